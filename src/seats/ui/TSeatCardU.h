#pragma once
// What the seat cards of the live seat maps share (the sign-in card and the
// microphone card): a small window opened at the mouse pointer by a press on
// a seat, showing the conference title over the hall's background picture
// and the photo, name, delegation and position of the delegate assigned to
// the seat, with a row of buttons below. A card derives from it, adds its
// buttons to the button group (three columns) and its caption.
//
// Every caption stands on one line in its own font: a column of buttons is
// as wide as its widest caption needs (at least kButtonW), and the button
// group and the card widen with the row (at least kWidth), the upper
// panel's texts with them.
//
// Photos: by the one rule of TFRM_MembersPhoto::PhotoOrDefault: the plain
// file name D020 inside the photo folder (a name with a folder part is never
// followed), else the photo stored with the delegate, else the default
// picture for the delegate's sex (read alike in both languages).
// A missing picture file leaves its place empty; the card is always built
// whole.
//
// The title follows the conference information: the card shows it again on
// the load step's done code (0x8121) and after each save of it (0x8124).
#include "TPlxFormU.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class TOneMember;

class TSeatCard : public TPlxForm {
    Q_OBJECT
public:
    // The card's size with buttons of the least width.
    static constexpr int kWidth = 340, kHeight = 309;
    static constexpr int kButtonW = 90;
    // The widest a button grows; a longer caption gets a smaller font.
    static constexpr int kMaxButtonW = 300;

    // Where a card of the given size opens for a press at the cursor: at the
    // cursor, above it when it would reach within 30 pixels of the work
    // area's bottom, left of it when it would pass the right edge, and in
    // any case inside the work area.
    static QPoint PopUpPosition(QPoint cursor, QSize size, QRect workArea);

    // The delegate's texts and photo; an empty delegate (no D001) shows the
    // three placeholder texts and the male default picture.
    int ShowMember(const TOneMember& member);
    // 1 shown, 0 no such file (or no plain name), -1 failure.
    int LoadPhoto(const std::string& path);
    // Pic_Men.bmp for the male sex (TFRM_MembersPhoto::IsMale), else Pic_Women.bmp.
    int LoadDefaultPhoto(const std::string& sex);
    int ShowConferenceTitle();
    // Opens the card for a press at (x, y) (screen pixels) / at the pointer.
    int ShowAt(int x, int y);
    int ShowAtCursor();

    // The picture shown as photo ("" none), for tests.
    std::string m_PhotoShown;

    QFrame* m_Outer = nullptr;
    QLabel* m_Background = nullptr;
    QLabel* m_Title = nullptr;
    QLabel* m_Photo = nullptr;
    QLabel* m_Name = nullptr;
    QLabel* m_Delegation = nullptr;
    QLabel* m_Position = nullptr;
    QGroupBox* m_Group = nullptr;

protected:
    // centreFirst: the first showing is centred on the screen (the sign-in
    // card's place at its first show); every later one opens at the pointer.
    explicit TSeatCard(bool centreFirst, QWidget* parent = nullptr);

    // The skinned card with its upper panel and the empty button group.
    void BuildCard();
    // A button of the group's row in column 0, 1 or 2.
    QPushButton* CardButton(int column, std::function<void()> action);
    // The caption, on one line; the row and the card take the width it
    // needs (LayOutButtons).
    void SetButtonText(QPushButton* b, const QString& text);
    // The texts the three labels show while no delegate is shown.
    void SetPlaceholders(const std::string& name, const std::string& delegation, const std::string& position);

    bool WndProc(TWinMsgEvent& msg) override;

private:
    bool ShowPicture(const std::string& path);
    // Each column as wide as its widest caption (hidden buttons included,
    // so that the card keeps its width when another pair shows), the
    // group, the upper panel and the card as wide as the row.
    void LayOutButtons();

    std::vector<std::pair<QPushButton*, int>> m_Buttons;   // with their columns

    bool m_CentreFirst;
    bool m_ShownOnce = false;
    std::string m_NameText, m_DelegationText, m_PositionText;
};
