#include "TFRM_ShowSeatU.h"

#include "TFormBuildU.h"
#include "SigninFormsU.h"
#include "TCheckListDlgU.h"
#include "TConferenceInfoOptU.h"
#include "TConfigU.h"
#include "TFRM_CtrlSignU.h"
#include "TFRM_MembersPhotoU.h"
#include "THandSeatListU.h"
#include "TLanguageU.h"
#include "TOneMemberU.h"
#include "TPendingStoreU.h"
#include "TRecordsCodesU.h"
#include "TSignBySeatOptU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <cstdlib>
#include <exception>

using plxui::Q;

namespace {
std::string T(std::string TLanguage::*key, const char* def)
{
    return TCheckListDlg::Text(key, def);
}

QLabel* InfoLabel(QWidget* parent, int top)
{
    auto* l = new QLabel(parent);
    l->setGeometry(100, top, 200, 25);
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(14);
    l->setFont(f);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
    return l;
}
}

TFRM_ShowSeat::TFRM_ShowSeat(QWidget* parent) : TPlxForm(parent, Qt::Dialog)
{
    setWindowTitle(QStringLiteral("查看"));
    try {
        BuildControls();
        SetCaptions();
    } catch (const std::exception&) {
    }
    plxui::CentreOnScreen(this);
    plxwnd::Register(W_ShowSeat, this);
}

TFRM_ShowSeat::~TFRM_ShowSeat()
{
    plxui::UnregisterForm(W_ShowSeat, this, FRM_ShowSeat);
}

int TFRM_ShowSeat::BuildControls()
{
    TSkinUnit::Apply(g_SkinUnit3, this);
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedSize(340, 309);

    m_Outer = new QFrame(this);
    m_Outer->setGeometry(10, 10, 315, 205);
    m_Outer->setFrameShape(QFrame::StyledPanel);
    m_Background = new QLabel(m_Outer);
    m_Background->setGeometry(0, 0, 315, 205);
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
    m_Title->setGeometry(70, 10, 230, 70);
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
    m_Group->setGeometry(10, 225, 315, 55);
    auto button = [this](int left, auto action) {
        auto* b = new QPushButton(m_Group);
        b->setGeometry(left, 20, 90, 28);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    m_BtnCtrl = button(10, [this] { CtrlSign(); });
    m_BtnHand = button(110, [this] { HandSign(); });
    m_BtnCancel = button(210, [this] { close(); });
    return 1;
}

int TFRM_ShowSeat::SetCaptions()
{
    m_Name->setText(Q(T(&TLanguage::FRM_ShowSeat_text3, "姓名")));
    m_Delegation->setText(Q(T(&TLanguage::FRM_ShowSeat_text4, "代表团")));
    m_Position->setText(Q(T(&TLanguage::FRM_ShowSeat_text5, "职位")));
    const std::pair<QPushButton*, std::string> buttons[] = {
        {m_BtnCtrl, T(&TLanguage::FRM_ShowSeat_text6, "控制签到")},
        {m_BtnHand, T(&TLanguage::FRM_ShowSeat_text7, "补充签到")},
        {m_BtnCancel, T(&TLanguage::FRM_ShowSeat_text8, "取消")}};
    // A caption too long for its 90-pixel button goes on two lines, broken
    // at the blank nearest its middle.
    for (const auto& [b, text] : buttons) {
        QString t = Q(text);
        if (b->fontMetrics().horizontalAdvance(t) > b->width() - 16) {
            int best = -1;
            for (int i = 0; i < t.size(); ++i)
                if (t[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - int(t.size()) / 2) < std::abs(best - int(t.size()) / 2)))
                    best = i;
            if (best > 0)
                t[best] = QLatin1Char('\n');
            b->setGeometry(b->x(), 17, b->width(), 34);
        }
        b->setText(t);
        QString longest;
        for (const QString& line : t.split(QLatin1Char('\n')))
            if (b->fontMetrics().horizontalAdvance(line) > b->fontMetrics().horizontalAdvance(longest))
                longest = line;
        plxui::FitText(b, longest, b->width() - 16);
        b->setText(t);
    }
    return 1;
}

bool TFRM_ShowSeat::ShowPicture(const std::string& path)
{
    const QImage img = TFRM_MembersPhoto::LoadPicture(path);
    if (img.isNull())
        return false;
    m_Photo->setPixmap(QPixmap::fromImage(img));
    m_PhotoShown = path;
    return true;
}

int TFRM_ShowSeat::SetSeat(const std::string& seatNo, const std::string& unitId, const TOneMember& member)
{
    try {
        m_SeatNo = seatNo;
        m_UnitId = unitId;
        m_Unit = plxhandseat::ControlUnitOf(unitId);
        setWindowTitle(Q(T(&TLanguage::FRM_ShowSeat_text1, "") + " " + seatNo + "    " +
                         T(&TLanguage::FRM_ShowSeat_text2, "") + unitId));
        return ShowMember(member);
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ShowSeat::ShowMember(const TOneMember& m)
{
    try {
        if (m.D001.empty()) {
            SetCaptions();
            ShowPicture(g_AppPath + "Images/Pic_Men.bmp");
            return 1;
        }
        plxui::SetElidedText(m_Name, Q(m.D002));
        plxui::SetElidedText(m_Delegation, Q(TPendingStore::Trim(m.D004).empty() ? m.D011 : m.D004));
        plxui::SetElidedText(m_Position, Q(m.D012));
        if (LoadPhoto(TFRM_MembersPhoto::PhotoPathOf(g_PhotoPath, m.D020)) <= 0)
            LoadDefaultPhoto(m.D003);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ShowSeat::LoadPhoto(const std::string& path)
{
    try {
        if (TPendingStore::Trim(path).empty())
            return 0;
        return ShowPicture(path) ? 1 : 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ShowSeat::LoadDefaultPhoto(const std::string& sex)
{
    const bool male = g_Language && sex == g_Language->Global_Text1;
    const std::string path = g_AppPath + (male ? "Images/Pic_Men.bmp" : "Images/Pic_Women.bmp");
    if (ShowPicture(path))
        return 1;
    m_Photo->clear();
    m_PhotoShown.clear();
    return -1;
}

int TFRM_ShowSeat::EnableSignButtons()
{
    bool running = false;
    if (g_SignBySeatOpt && g_SignBySeatOpt->LockTasks() == 0) {
        running = g_SignBySeatOpt->m_CurrentTask.F003 == 2;
        g_SignBySeatOpt->UnlockTasks();
    }
    m_BtnCtrl->setEnabled(running);
    m_BtnHand->setEnabled(running);
    return 1;
}

int TFRM_ShowSeat::ShowAt(int x, int y)
{
    QScreen* s = QGuiApplication::screenAt(QPoint(x, y));
    if (!s)
        s = QGuiApplication::primaryScreen();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const int w = frameGeometry().width() > 0 ? frameGeometry().width() : width();
    const int h = frameGeometry().height() > 0 ? frameGeometry().height() : height();
    const int top = (y + h > area.bottom() + 1 - 30) ? y - h : y;
    const int left = (x + w > area.right() + 1) ? x - w : x;
    // The first card is centred (its place at a window's first show); every
    // later card opens at the pointer.
    if (m_ShownOnce) {
        setProperty("plxCentred", false);
        move(left, top);
    }
    m_ShownOnce = true;
    show();
    raise();
    return 1;
}

int TFRM_ShowSeat::ShowAtCursor()
{
    const QPoint at = QCursor::pos();
    return ShowAt(at.x(), at.y());
}

int TFRM_ShowSeat::CtrlSign()
{
    if (m_Unit == 0)
        return 0;
    TFRM_CtrlSign::QueueUnit(m_Unit);
    close();
    return 1;
}

int TFRM_ShowSeat::HandSign()
{
    try {
        if (TPendingStore::Trim(m_SeatNo).empty())
            return 0;
        std::string id;
        int notBySeat = 0;
        if (g_SignBySeatOpt && g_SignBySeatOpt->LockTasks() == 0) {
            id = g_SignBySeatOpt->m_CurrentTask.F001;
            notBySeat = g_SignBySeatOpt->m_CurrentTask.F019;
            g_SignBySeatOpt->UnlockTasks();
        }
        // The seat's unit signs: the same event its key press would give.
        if (!TPendingStore::Trim(id).empty())
            g_SignBySeatOpt->QueueSeatSign(id, m_UnitId, notBySeat);
    } catch (const std::exception&) {
    }
    close();
    return 1;
}

int TFRM_ShowSeat::ShowConferenceTitle()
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

bool TFRM_ShowSeat::WndProc(TWinMsgEvent& msg)
{
    if (msg.Msg == plxrec::kStepConfInfoDone || msg.Msg == plxrec::kConfInfoLoad + 1)
        ShowConferenceTitle();
    return TPlxForm::WndProc(msg);
}
