#include "TSeatCardU.h"

#include "TConferenceInfoOptU.h"
#include "TConfigU.h"
#include "TFRM_MembersPhotoU.h"
#include "TLanguageU.h"
#include "TOneMemberU.h"
#include "TPendingStoreU.h"
#include "TRecordsCodesU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <exception>

using plxui::Q;

namespace {
constexpr int kButtonH = 28, kButtonTop = 20;
// The button group's and the upper panel's least width, and their left edge.
constexpr int kPanelW = 315, kPanelLeft = 10;
// The widths of the title and of the three texts on the least wide panel.
constexpr int kTitleW = 230, kInfoW = 200;
// What a skinned button keeps beside its text (padding and border, each side).
constexpr int kButtonPadding = 13;
// Keep a card this far above the work area's bottom edge.
constexpr int kBottomMargin = 30;

QLabel* InfoLabel(QWidget* parent, int top)
{
    auto* l = new QLabel(parent);
    l->setGeometry(100, top, kInfoW, 25);
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(14);
    l->setFont(f);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
    return l;
}
}

TSeatCard::TSeatCard(bool centreFirst, QWidget* parent) : TPlxForm(parent, Qt::Dialog), m_CentreFirst(centreFirst)
{
    setWindowTitle(QStringLiteral("查看"));
}

QPoint TSeatCard::PopUpPosition(QPoint cursor, QSize size, QRect workArea)
{
    const int w = size.width(), h = size.height();
    int top = (cursor.y() + h > workArea.bottom() + 1 - kBottomMargin) ? cursor.y() - h : cursor.y();
    int left = (cursor.x() + w > workArea.right() + 1) ? cursor.x() - w : cursor.x();
    // Whatever the pointer's place, the whole card stays on the work area
    // (its top-left corner wins where the card is larger than the area).
    left = std::max(workArea.left(), std::min(left, workArea.right() + 1 - w));
    top = std::max(workArea.top(), std::min(top, workArea.bottom() + 1 - h));
    return {left, top};
}

void TSeatCard::BuildCard()
{
    TSkinUnit::Apply(g_SkinUnit3, this);
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedSize(kWidth, kHeight);

    m_Outer = new QFrame(this);
    m_Outer->setGeometry(kPanelLeft, 10, kPanelW, 205);
    m_Outer->setFrameShape(QFrame::StyledPanel);
    m_Background = new QLabel(m_Outer);
    m_Background->setGeometry(0, 0, kPanelW, 205);
    m_Background->setScaledContents(true);
    // The background picture the settings name (their default when the
    // named file is missing); a picture that cannot be read leaves it plain.
    const std::string bg = (g_Config && !g_Config->BgpicPath.empty()) ? g_Config->BgpicPath
                                                                      : g_AppPath + "Images/Pic_BackGround.bmp";
    QPixmap pic = plxui::LoadPicture(bg);
    if (pic.isNull())
        pic = plxui::LoadPicture(g_AppPath + "Images/Pic_BackGround.bmp");
    if (!pic.isNull())
        m_Background->setPixmap(pic);

    m_Title = new QLabel(m_Outer);
    m_Title->setGeometry(70, 10, kTitleW, 70);
    m_Title->setAlignment(Qt::AlignCenter);
    m_Title->setWordWrap(false);
    QFont tf(QStringLiteral("Arial"));
    tf.setPointSize(14);
    m_Title->setFont(tf);
    m_Title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    m_Photo = new QLabel(m_Outer);
    m_Photo->setGeometry(10, 85, 85, 102);
    m_Photo->setScaledContents(true);
    m_Name = InfoLabel(m_Outer, 90);
    m_Delegation = InfoLabel(m_Outer, 125);
    m_Position = InfoLabel(m_Outer, 160);
    ShowPicture(g_AppPath + "Images/Pic_Men.bmp");

    m_Group = new QGroupBox(this);
    m_Group->setGeometry(kPanelLeft, 225, kPanelW, 55);
}

QPushButton* TSeatCard::CardButton(int column, std::function<void()> action)
{
    auto* b = new QPushButton(m_Group);
    b->setGeometry(10 + column * (kButtonW + 10), kButtonTop, kButtonW, kButtonH);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    m_Buttons.emplace_back(b, column);
    return b;
}

void TSeatCard::SetButtonText(QPushButton* b, const QString& text)
{
    b->setText(text);
    LayOutButtons();
}

void TSeatCard::LayOutButtons()
{
    int widths[3] = {kButtonW, kButtonW, kButtonW};
    for (auto& [b, column] : m_Buttons) {
        b->ensurePolished();
        const int need = b->fontMetrics().horizontalAdvance(b->text()) + 2 * kButtonPadding;
        widths[column] = std::max(widths[column], std::min(need, kMaxButtonW));
    }
    int x = 10;
    for (int column = 0; column < 3; ++column) {
        for (auto& [b, c] : m_Buttons)
            if (c == column) {
                b->setGeometry(x, kButtonTop, widths[column], kButtonH);
                // Wider than the widest button: a smaller font.
                plxui::FitText(b, b->text(), widths[column] - 2 * kButtonPadding);
            }
        x += widths[column] + 10;
    }
    const int panel = std::max(kPanelW, x);
    m_Group->resize(panel, m_Group->height());
    m_Outer->resize(panel, m_Outer->height());
    m_Background->resize(panel, m_Background->height());
    // The title and the three texts keep their left edges and their
    // margins to the panel's right edge.
    const int grow = panel - kPanelW;
    m_Title->resize(kTitleW + grow, m_Title->height());
    for (QLabel* l : {m_Name, m_Delegation, m_Position})
        l->resize(kInfoW + grow, l->height());
    setFixedSize(kWidth + grow, kHeight);
}

void TSeatCard::SetPlaceholders(const std::string& name, const std::string& delegation, const std::string& position)
{
    m_NameText = name;
    m_DelegationText = delegation;
    m_PositionText = position;
    m_Name->setText(Q(name));
    m_Delegation->setText(Q(delegation));
    m_Position->setText(Q(position));
}

bool TSeatCard::ShowPicture(const std::string& path)
{
    const QImage img = TFRM_MembersPhoto::LoadPicture(path);
    if (img.isNull())
        return false;
    m_Photo->setPixmap(QPixmap::fromImage(img));
    m_PhotoShown = path;
    return true;
}

int TSeatCard::ShowMember(const TOneMember& m)
{
    try {
        if (m.D001.empty()) {
            SetPlaceholders(m_NameText, m_DelegationText, m_PositionText);
            m_Name->setToolTip(QString());
            m_Delegation->setToolTip(QString());
            m_Position->setToolTip(QString());
            ShowPicture(g_AppPath + "Images/Pic_Men.bmp");
            return 1;
        }
        plxui::SetElidedText(m_Name, Q(m.D002));
        plxui::SetElidedText(m_Delegation, Q(TPendingStore::Trim(m.D004).empty() ? m.D011 : m.D004));
        plxui::SetElidedText(m_Position, Q(m.D012));
        // The rule every window shows a delegate's photo by: the photo file,
        // the stored photo, the default picture of the sex.
        std::string source;
        const QImage img = TFRM_MembersPhoto::PhotoOrDefault(m, g_PhotoPath, g_AppPath, &source);
        if (img.isNull()) {
            m_Photo->clear();
            m_PhotoShown.clear();
            return 1;
        }
        m_Photo->setPixmap(QPixmap::fromImage(img));
        m_PhotoShown = source;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TSeatCard::LoadPhoto(const std::string& path)
{
    try {
        if (TPendingStore::Trim(path).empty())
            return 0;
        return ShowPicture(path) ? 1 : 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int TSeatCard::LoadDefaultPhoto(const std::string& sex)
{
    if (ShowPicture(TFRM_MembersPhoto::DefaultPhotoPath(g_AppPath, sex)))
        return 1;
    m_Photo->clear();
    m_PhotoShown.clear();
    return -1;
}

int TSeatCard::ShowConferenceTitle()
{
    if (!g_ConferenceInfoOpt || g_ConferenceInfoOpt->LockItems() != 0)
        return 0;
    try {
        if (!g_ConferenceInfoOpt->Items.empty())
            plxui::SetElidedText(m_Title, Q(g_ConferenceInfoOpt->Items[0].Title));
    } catch (const std::exception&) {
    }
    g_ConferenceInfoOpt->UnlockItems();
    return 1;
}

int TSeatCard::ShowAt(int x, int y)
{
    QScreen* s = QGuiApplication::screenAt(QPoint(x, y));
    if (!s)
        s = QGuiApplication::primaryScreen();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const int w = frameGeometry().width() > 0 ? frameGeometry().width() : width();
    const int h = frameGeometry().height() > 0 ? frameGeometry().height() : height();
    if (!m_CentreFirst || m_ShownOnce) {
        setProperty("plxCentred", false);
        move(PopUpPosition(QPoint(x, y), QSize(w, h), area));
    }
    m_ShownOnce = true;
    show();
    raise();
    // In front and active, also when it was open already and the press on
    // the map brought the map's window forward: the card moves to the new
    // seat where the operator sees it, and Esc reaches it.
    activateWindow();
    return 1;
}

int TSeatCard::ShowAtCursor()
{
    const QPoint at = QCursor::pos();
    return ShowAt(at.x(), at.y());
}

bool TSeatCard::WndProc(TWinMsgEvent& msg)
{
    if (msg.Msg == plxrec::kStepConfInfoDone || msg.Msg == plxrec::kConfInfoLoad + 1)
        ShowConferenceTitle();
    return TPlxForm::WndProc(msg);
}
