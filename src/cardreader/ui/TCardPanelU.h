#pragma once
// One card panel of the card-issuing window: the card's background picture
// stretched over a bordered panel, the conference title on it, the delegate's
// photo in a frame and three lines (name, delegation, card number).
//
// The lines show their captions until a delegate is shown. A text wider than
// its line is shown in a smaller font, then cut with an ellipsis (the whole
// text is the tool tip), so a long name never spills over the card.
#include <QWidget>

#include <string>

class QLabel;
class TFRM_MembersImage;
class TOneMember;

class TCardPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 200;

    // background: the picture file stretched over the panel.
    TCardPanel(QWidget* parent, const std::string& background);

    void SetTitle(const std::string& title);
    // The line captions shown while no delegate is.
    void SetCaptions(const std::string& name, const std::string& delegation, const std::string& card);
    // Name, delegation (the unit when it has none), card number and photo
    // (the default picture by sex when the delegate has none).
    void ShowMember(const TOneMember& m);
    void ShowCardNumber(const std::string& card);
    // Back to its look at creation: the captions and the default picture.
    void ShowEmpty();

    QLabel* TitleLine() const { return m_Title; }
    QLabel* NameLine() const { return m_Name; }
    QLabel* DelegationLine() const { return m_Delegation; }
    QLabel* CardLine() const { return m_Card; }
    TFRM_MembersImage* Photo() const { return m_Photo; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    static void SetLine(QLabel* l, const std::string& text);
    void ShowDefaultPhoto();

    TFRM_MembersImage* m_Back = nullptr;
    QLabel* m_Title = nullptr;
    QWidget* m_PhotoFrame = nullptr;
    TFRM_MembersImage* m_Photo = nullptr;
    QLabel* m_Name = nullptr;
    QLabel* m_Delegation = nullptr;
    QLabel* m_Card = nullptr;
    std::string m_Captions[3];
};
