/*
 * Builds one card face from stacked child widgets and fills it from a member record, from captions
 * or from a bare card number. The constructor fixes the positions, and the Show methods only swap
 * texts and the picture. Each text passes through the same fitting call, with 14 points as the
 * upper and 8 as the lower font size. The captions are kept in the panel, so it can return to its
 * empty look without its owner.
 */
#include "TCardPanelU.h"

#include "TFRM_MembersImageU.h"
#include "TFRM_MembersPhotoU.h"
#include "TOneMemberU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QLabel>

using plxui::Q;

namespace {
constexpr int kLinePoints = 14;
constexpr int kLineMinPoints = 8;

QFont Arial(int points)
{
    QFont f("Arial");
    f.setPointSize(points);
    return f;
}
}

TCardPanel::TCardPanel(QWidget* parent, const std::string& background) : QWidget(parent)
{
    setObjectName("TCardPanel");
    // A QWidget subclass draws its style sheet border only with this attribute; the name selector
    // below keeps that border off the child widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("#TCardPanel { border: 1px solid #7f8ea3; }");
    // Created first so that it lies beneath the title, photo and lines, since later siblings stack
    // on top. It gets its size in resizeEvent.
    m_Back = new TFRM_MembersImage(this);
    m_Back->SetImage(TFRM_MembersPhoto::LoadPicture(background));

    // The conference title: one line, centred both ways, white on the picture.
    m_Title = new QLabel(this);
    m_Title->setGeometry(70, 10, 230, 70);
    m_Title->setFont(Arial(kLinePoints));
    m_Title->setAlignment(Qt::AlignCenter);
    m_Title->setWordWrap(false);
    m_Title->setStyleSheet("QLabel { color: #ffffff; background: transparent; }");

    m_PhotoFrame = new QWidget(this);
    m_PhotoFrame->setGeometry(10, 85, 85, 102);
    m_Photo = new TFRM_MembersImage(m_PhotoFrame);
    m_Photo->setGeometry(0, 0, 85, 102);
    ShowDefaultPhoto();

    auto line = [this](int top) {
        auto* l = new QLabel(this);
        l->setGeometry(100, top, 200, 25);
        l->setFont(Arial(kLinePoints));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet("QLabel { background: #ffffff; color: #000000; }");
        return l;
    };
    m_Name = line(90);
    m_Delegation = line(125);
    m_Card = line(160);
}

void TCardPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_Back->setGeometry(rect());
}

void TCardPanel::SetLine(QLabel* l, const std::string& text)
{
    plxui::SetFittedText(l, Q(text), kLinePoints, kLineMinPoints);
}

void TCardPanel::SetTitle(const std::string& title)
{
    plxui::SetFittedText(m_Title, Q(title), kLinePoints, kLineMinPoints);
}

void TCardPanel::ShowDefaultPhoto()
{
    m_Photo->SetImage(TFRM_MembersPhoto::LoadPicture(g_AppPath + "Images/Pic_Men.bmp"));
}

void TCardPanel::SetCaptions(const std::string& name, const std::string& delegation, const std::string& card)
{
    m_Captions[0] = name;
    m_Captions[1] = delegation;
    m_Captions[2] = card;
    // Redraws at once, so new captions also replace a member on show.
    ShowEmpty();
}

void TCardPanel::ShowEmpty()
{
    SetLine(m_Name, m_Captions[0]);
    SetLine(m_Delegation, m_Captions[1]);
    SetLine(m_Card, m_Captions[2]);
    ShowDefaultPhoto();
}

void TCardPanel::ShowMember(const TOneMember& m)
{
    SetLine(m_Name, m.D002);
    // With D004 empty and D011 "Unit 3" the line reads "Unit 3"; with both empty it is blank.
    SetLine(m_Delegation, m.D004.empty() ? m.D011 : m.D004);
    SetLine(m_Card, m.D018);
    m_Photo->SetImage(TFRM_MembersPhoto::PhotoOrDefault(m, g_PhotoPath, g_AppPath));
}

// Changes the card line alone and stores nothing: the next ShowMember or ShowEmpty overwrites the
// number.
void TCardPanel::ShowCardNumber(const std::string& card)
{
    SetLine(m_Card, card);
}
