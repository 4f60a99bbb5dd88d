/*
 * Runs the login dialog, from the entry of user and password to the end of the start-up load.
 * DoLogin checks the entries, copies them to g_Config, switches from the entry panel to the
 * progress panel, starts the watchdog and wakes g_SysInitThread. Codes arriving in WndProc then
 * move the gauge and restart the watchdog, until 0x8103 saves the settings and closes the window,
 * or a failure leads through EndAttempt back to the entry panel. m_AttemptEnded silences late
 * codes of an abandoned attempt, and m_AwaitingAnswer limits releases of the thread to a wait that
 * has begun.
 */
#include "TFRM_LoginU.h"

#include "TFreeMemoryU.h"

#include "TConfigU.h"
#include "TFormTextU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TLoadStepsU.h"
#include "TMsgBoxU.h"
#include "TPlxGaugeU.h"
#include "TSkinUnitU.h"
#include "TSysInitThreadU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <exception>

using plxui::Q;
using plxui::S;
using plxui::Box;

namespace {
constexpr int kPicSize = 60;
constexpr int kPicGap = 30;
constexpr int kBannerH = 96;

// The label belongs to its parent, which deletes it. The path is joined without a separator, so
// g_AppPath has to end with one.
QLabel* MakePicture(QWidget* parent, int x, int y, const std::string& file)
{
    auto* l = new QLabel(parent);
    l->setGeometry(x, y, kPicSize, kPicSize);
    l->setScaledContents(true);   // stretched into its place
    l->setPixmap(plxui::LoadPicture(g_AppPath + file, true));
    return l;
}

QLabel* MakeBanner(QWidget* parent, int y)
{
    auto* l = new QLabel(parent);
    l->setGeometry(0, y, TFRM_Login::kClientW, kBannerH);
    l->setScaledContents(true);
    l->setPixmap(plxui::LoadPicture(g_AppPath + "Images/Login_Banner.bmp"));
    return l;
}
}

TFRM_Login::TFRM_Login(QWidget* owner)
    : TPlxForm(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    try {
        m_LoginOK = 0;
        setAttribute(Qt::WA_StyledBackground, true);
        setWindowTitle("Plenvox");
        setFixedSize(kClientW, kClientH);
        TSkinUnit::Apply(g_SkinUnit1, this);
        BuildControls();
        LoadLoginConfig();
        LightUserCheck(false);
        LightLoadSystemCfg(false);
        LightReadyGo(false);
        SetCaptions();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    // Set up outside the try, so the timer works even if building stopped early. Being single-shot
    // it fires once per quiet spell; each start() begins the full interval again.
    m_Watchdog.setSingleShot(true);
    m_Watchdog.setInterval(kWatchdogMs);
    connect(&m_Watchdog, &QTimer::timeout, this, [this] { OnWatchdog(); });
    plxwnd::Register(W_Login, this);
}

TFRM_Login::~TFRM_Login()
{
    plxwnd::Unregister(W_Login, this);
}

// Builds both panels over the same client area, with only the login panel showing at first. The
// captions set here are the built-in ones, which stay when SetCaptions finds no language loaded.
void TFRM_Login::BuildControls()
{
    // --- login panel
    m_PnlLogin = new QWidget(this);
    m_PnlLogin->setGeometry(0, 0, kClientW, kClientH);
    m_ImgBanner = MakeBanner(m_PnlLogin, 0);

    const int labX = 30, labW = 84, edtX = 120, edtW = 150, btnX = 282, btnW = 100;
    m_LabUser = new QLabel("用户", m_PnlLogin);
    m_LabUser->setGeometry(labX, 128, labW, 24);
    m_LabUser->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_EdtUser = new QLineEdit(m_PnlLogin);
    m_EdtUser->setGeometry(edtX, 128, edtW, 24);
    m_BtnOK = new QPushButton("确定", m_PnlLogin);
    m_BtnOK->setGeometry(btnX, 127, btnW, 26);
    m_BtnOK->setDefault(true);

    m_LabPassword = new QLabel("密码", m_PnlLogin);
    m_LabPassword->setGeometry(labX, 164, labW, 24);
    m_LabPassword->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_EdtPassword = new QLineEdit(m_PnlLogin);
    m_EdtPassword->setGeometry(edtX, 164, edtW, 24);
    m_EdtPassword->setEchoMode(QLineEdit::Password);
    m_EdtPassword->installEventFilter(this);
    m_BtnCancel = new QPushButton("取消", m_PnlLogin);
    m_BtnCancel->setGeometry(btnX, 163, btnW, 26);

    m_LabHost = new QLabel(m_PnlLogin);
    m_LabHost->setGeometry(labX, 236, labW, 24);
    m_LabHost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_LabHost->hide();
    // Hidden, yet in use: DoLogin refuses an empty text here, SaveLoginConfig adds the text to the
    // server list, and the database server field copies it while the two addresses are tied
    // together.
    m_CbxServer = new QComboBox(m_PnlLogin);
    m_CbxServer->setEditable(true);
    m_CbxServer->setGeometry(edtX, 236, edtW, 24);
    m_CbxServer->hide();

    m_ChkAutoLogin = new QCheckBox("自动登陆", m_PnlLogin);
    m_ChkAutoLogin->setGeometry(edtX, 202, 130, 22);
    m_ChkRecordPWD = new QCheckBox("记住密码", m_PnlLogin);
    m_ChkRecordPWD->setGeometry(edtX, 226, 130, 22);
    // The two check boxes wear the second skin.
    TSkinUnit::Apply(g_SkinUnit2, m_ChkAutoLogin);
    TSkinUnit::Apply(g_SkinUnit2, m_ChkRecordPWD);

    m_LabVersion = new QLabel(m_PnlLogin);
    m_LabVersion->setObjectName("m_LabVersion");
    m_LabVersion->setGeometry(kClientW - 200, kClientH - 26, 188, 18);
    m_LabVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_LabVersion->setStyleSheet("color: #7d8795;");

    m_GbxDB = new QGroupBox("数据库连接设置", m_PnlLogin);
    m_GbxDB->setGeometry(20, 236, kClientW - 40, 140);
    m_ChkSameAsServer = new QCheckBox("使用与控制服务器相同地址", m_GbxDB);
    m_ChkSameAsServer->setGeometry(12, 22, 300, 22);
    m_LabDBServer = new QLabel("服务器", m_GbxDB);
    m_LabDBServer->setGeometry(8, 48, 80, 24);
    m_LabDBServer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_EdtDBServer = new QLineEdit(m_GbxDB);
    m_EdtDBServer->setGeometry(96, 48, 200, 24);
    m_LabDBUser = new QLabel("用户", m_GbxDB);
    m_LabDBUser->setGeometry(8, 78, 80, 24);
    m_LabDBUser->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_EdtDBUser = new QLineEdit(m_GbxDB);
    m_EdtDBUser->setGeometry(96, 78, 200, 24);
    m_LabDBPassword = new QLabel("密码", m_GbxDB);
    m_LabDBPassword->setGeometry(8, 108, 80, 24);
    m_LabDBPassword->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_EdtDBPassword = new QLineEdit(m_GbxDB);
    m_EdtDBPassword->setGeometry(96, 108, 200, 24);
    m_EdtDBPassword->setEchoMode(QLineEdit::Password);
    m_GbxDB->hide();

    // --- progress panel
    m_PnlProgress = new QWidget(this);
    m_PnlProgress->setGeometry(0, 0, kClientW, kClientH);
    // Each picture is 60 wide with a gap of 30, so the three places start at x0, x0 + 90 and x0 +
    // 180. The gray and the light version share one place, and LightPair decides which of them
    // shows.
    const int x0 = kClientW / 7, y0 = kClientH / 7;
    const int x1 = x0 + kPicSize + kPicGap, x2 = x1 + kPicSize + kPicGap;
    m_ImgUserCheckGray = MakePicture(m_PnlProgress, x0, y0, "Images/UserCheck_Gray.bmp");
    m_ImgUserCheckLight = MakePicture(m_PnlProgress, x0, y0, "Images/UserCheck_Light.bmp");
    m_ImgLoadCfgGray = MakePicture(m_PnlProgress, x1, y0, "Images/LoadSystemCfg_Gray.bmp");
    m_ImgLoadCfgLight = MakePicture(m_PnlProgress, x1, y0, "Images/LoadSystemCfg_Light.bmp");
    m_ImgReadyGoGray = MakePicture(m_PnlProgress, x2, y0, "Images/ReadyGo_Gray.bmp");
    m_ImgReadyGoLight = MakePicture(m_PnlProgress, x2, y0, "Images/ReadyGo_Light.bmp");
    m_LabStatus = new QLabel(m_PnlProgress);
    m_LabStatus->setGeometry(x0, y0 + kPicSize + 10, 300, 20);
    m_Gauge = new TPlxGauge(m_PnlProgress);
    m_Gauge->setGeometry(x0, m_LabStatus->y() + m_LabStatus->height(), 300, 22);
    m_Gauge->SetMinValue(0);
    m_Gauge->SetMaxValue(kGaugeMax);
    m_Gauge->SetValue(0);
    m_Gauge->SetShowPercent(true);
    m_Gauge->SetShowProgressText(true);
    MakeBanner(m_PnlProgress, kClientH - kBannerH);

    // --- events
    connect(m_BtnOK, &QPushButton::clicked, this, [this] { DoLogin(); });
    connect(m_BtnCancel, &QPushButton::clicked, this, [this] { close(); });
    // Enter in a field logs in by itself.
    SetDialogButtons(nullptr, m_BtnCancel);
    for (QLineEdit* e : {m_EdtUser, m_EdtPassword, m_EdtDBServer, m_EdtDBUser, m_EdtDBPassword})
        connect(e, &QLineEdit::returnPressed, this, [this] { DoLogin(); });
    if (m_CbxServer->lineEdit())
        connect(m_CbxServer->lineEdit(), &QLineEdit::returnPressed, this, [this] { DoLogin(); });
    // Connected before LoadLoginConfig fills the list, which is why that method blocks the combo
    // box's signals.
    connect(m_CbxServer, &QComboBox::currentTextChanged, this, [this](const QString&) { OnServerChange(); });
    // clicked comes only from the operator, not from setChecked, so loading the settings does not
    // run this handler.
    connect(m_ChkSameAsServer, &QCheckBox::clicked, this, [this](bool) { OnSameAsServerClick(); });

    m_PnlLogin->show();
    m_PnlProgress->hide();
    // The group starts rolled up.
    m_DBGroupRolledUp = true;
    // The children are hidden one by one because RollUpDBGroup shows and hides them the same way.
    // The group box itself was hidden above, and RollUpDBGroup does not change that.
    for (QObject* c : m_GbxDB->children())
        if (auto* w = qobject_cast<QWidget*>(c))
            w->hide();
    m_GbxDB->resize(m_GbxDB->width(), 22);
}

// Fills the login panel from g_Config once, during construction. The server list has to come
// before the database server field, which may take its text from the combo box.
void TFRM_Login::LoadLoginConfig()
{
    if (!g_Config)
        return;
    m_LastUserText = g_Config->LastUser;
    // Kept even when the password is not to be shown, because FormShow needs it for an automatic
    // login.
    m_LastPasswordText = g_Config->LastPassword;
    m_EdtUser->setText(Q(m_LastUserText));
    if (g_Config->LastRecordPWD)
        m_EdtPassword->setText(Q(m_LastPasswordText));
    {
        // Without the blocker, OnServerChange would run for texts that are current only while the
        // list is being filled.
        QSignalBlocker block(m_CbxServer);
        m_CbxServer->clear();
        for (const auto& s : g_Config->ServerList)
            m_CbxServer->addItem(Q(s));
        const int pos = g_Config->SevPos;
        // Qt selects the first item added to an empty combo box, so a stored position that does
        // not fit must be undone explicitly: position 3 in a list of two becomes -1, and the edit
        // text is cleared as well.
        m_CbxServer->setCurrentIndex(pos >= 0 && pos < m_CbxServer->count() ? pos : -1);
        if (m_CbxServer->currentIndex() < 0)
            m_CbxServer->setEditText(QString());
    }
    m_ChkAutoLogin->setChecked(g_Config->LastAutoLogin);
    m_ChkRecordPWD->setChecked(g_Config->LastRecordPWD);
    m_ChkSameAsServer->setChecked(g_Config->SameAsServer);
    m_EdtDBServer->setText(g_Config->SameAsServer ? m_CbxServer->currentText() : Q(g_Config->DBServerName));
    // With the same address in use the field only mirrors the control server, so it is locked
    // against typing.
    m_EdtDBServer->setEnabled(!g_Config->SameAsServer);
    m_EdtDBUser->setText(Q(g_Config->DBUser));
    m_EdtDBPassword->setText(Q(g_Config->DBPassword));
}

void TFRM_Login::SetCaptions()
{
    if (!g_Language)
        return;
    // Widens a check box for a longer caption but never below its built width of 130. It must run
    // after setText, since the size hint depends on the text.
    auto fit = [](QCheckBox* c) { c->resize(std::max(130, c->sizeHint().width()), c->height()); };
    const TLanguage& l = *g_Language;
    m_LabUser->setText(Q(l.FRM_Login_Text1));
    m_LabPassword->setText(Q(l.FRM_Login_Text2));
    m_LabHost->setText(Q(l.FRM_Login_Text3));
    m_LabDBServer->setText(Q(l.FRM_Login_Text4));
    m_LabDBUser->setText(Q(l.FRM_Login_Text5));
    m_LabDBPassword->setText(Q(l.FRM_Login_Text6));
    m_BtnOK->setText(Q(l.FRM_Login_Text7));
    m_BtnCancel->setText(Q(l.FRM_Login_Text8));
    m_ChkAutoLogin->setText(Q(l.FRM_Login_Text9));
    m_ChkRecordPWD->setText(Q(l.FRM_Login_Text10));
    fit(m_ChkAutoLogin);
    fit(m_ChkRecordPWD);
    m_ChkSameAsServer->setText(Q(l.FRM_Login_Text11));
    m_GbxDB->setTitle(Q(l.FRM_Login_Text12));
    m_LabVersion->setText(Q(l.FRM_Login_Text19 + " 4.2.0"));
}

// Blocks until the window closes. The result is 1 only after WndProc accepted a 0x8103; the
// constructor and each new attempt set it to 0, so closing after a failed attempt returns 0.
int TFRM_Login::ShowModal()
{
    plxui::CentreOnScreen(this);
    plxui::ShowModal(this);
    return m_LoginOK;
}

void TFRM_Login::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // A spontaneous show, such as restoring the window, must not start an automatic login again.
    if (!e->spontaneous())
        FormShow();
}

void TFRM_Login::FormShow()
{
    try {
        m_EdtPassword->setFocus();
        // Stored passwords that cannot be opened: say why, and leave the
        // login to the operator, who types them again.
        if (g_Config && g_Config->SecretsUnreadable()) {
            Warn(plxsecret::KeyProblemText(g_Config->SecretProblem(), g_Config->EnglishInUse()));
            return;
        }
        if (g_Config && g_Config->LastAutoLogin) {
            // The field may still be empty here, because LoadLoginConfig fills it only when the
            // password is to be remembered.
            m_EdtPassword->setText(Q(m_LastPasswordText));
            DoLogin();
        }
    } catch (const std::exception&) {
    }
}

bool TFRM_Login::eventFilter(QObject* o, QEvent* e)
{
    // Delayed until the event loop runs again: a mouse click that gives the focus is still to be
    // handled by the field and would clear a selection made now. With the field as context object,
    // the call is dropped if the field is gone by then.
    if (o == m_EdtPassword && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_EdtPassword, [this] { m_EdtPassword->selectAll(); });
    return TPlxForm::eventFilter(o, e);
}

void TFRM_Login::Warn(const std::string& text)
{
    Box(plxmsg::TKind::Warning, text);
}

// Starts an attempt and does not wait for its outcome. Returns 1 when the attempt was started, 0
// when a needed entry is blank and -1 on an exception. The password may be empty; user, server,
// database server and database user may not, and the first blank one ends the check.
int TFRM_Login::DoLogin()
{
    try {
        const TLanguage* l = g_Language;
        auto msg = [l](std::string TLanguage::*m) { return l ? l->*m : std::string(); };
        if (TrimStr(S(m_EdtUser->text())).empty()) {
            Warn(msg(&TLanguage::Msg10));
            return 0;
        }
        if (TrimStr(S(m_CbxServer->currentText())).empty()) {
            Warn(msg(&TLanguage::Msg11));
            return 0;
        }
        if (TrimStr(S(m_EdtDBServer->text())).empty()) {
            Warn(msg(&TLanguage::Msg12));
            return 0;
        }
        if (TrimStr(S(m_EdtDBUser->text())).empty()) {
            Warn(msg(&TLanguage::Msg13));
            return 0;
        }
        m_LoginOK = 0;
        m_Gauge->SetValue(0);
        m_Gauge->SetProgressText(std::string());
        if (g_Config) {
            // Changes the settings in memory only; SaveLoginConfig writes them out once the login
            // has been accepted. They are set before the thread is woken, so that the attempt
            // cannot start ahead of them.
            g_Config->LastUser = TrimStr(S(m_EdtUser->text()));
            g_Config->LastPassword = TrimStr(S(m_EdtPassword->text()));
            g_Config->SevPos = m_CbxServer->currentIndex();
            g_Config->DBServerName = TrimStr(S(m_EdtDBServer->text()));
            g_Config->DBUser = TrimStr(S(m_EdtDBUser->text()));
            g_Config->DBPassword = TrimStr(S(m_EdtDBPassword->text()));
        }
        m_LabStatus->clear();
        // Also marks the attempt as running. This has to precede the wake, because WndProc ignores
        // failures while the attempt counts as ended.
        ShowLoginPanel(false);
        m_Watchdog.start();
        // A parked thread is woken; one still finishing an attempt that was
        // given up runs the new attempt right after it (the wake is kept).
        if (g_SysInitThread) {
            // Cleared before Resume, so the woken thread does not meet the result of an earlier
            // login.
            g_SysInitThread->SetLoginOK(false);
            g_SysInitThread->Resume();
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Stores what the accepted login used. User, password and server position come from g_Config,
// where DoLogin put them; the check boxes and database fields are read from the window, so the
// controls must still exist. Returns -1 without settings or on an exception.
int TFRM_Login::SaveLoginConfig()
{
    if (!g_Config)
        return -1;
    try {
        TConfig& c = *g_Config;
        // Spans all the writes below and ends with the try block, on a normal return as well as on
        // an exception.
        TConfig::TUpdate once(c);
        c.WriteLastUser(c.LastUser);
        c.WriteLastPassword(c.LastPassword);
        c.AddServer(TrimStr(S(m_CbxServer->currentText())));
        c.WriteSevPos(c.SevPos);
        c.WriteLastAutoLogin(m_ChkAutoLogin->isChecked() ? "1" : "0");
        c.LastAutoLogin = m_ChkAutoLogin->isChecked();
        c.WriteLastRecordPWD(m_ChkRecordPWD->isChecked() ? "1" : "0");
        c.LastRecordPWD = m_ChkRecordPWD->isChecked();
        c.WriteSameAsServer(m_ChkSameAsServer->isChecked() ? "1" : "0");
        c.WriteDBServerName(TrimStr(S(m_EdtDBServer->text())));
        c.WriteDBUser(TrimStr(S(m_EdtDBUser->text())));
        c.WriteDBPassword(TrimStr(S(m_EdtDBPassword->text())));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Switches panels and the attempt state together: true shows the entry panel and ends the attempt,
// false shows the progress panel and marks it running. Either way the three pictures go back to
// gray. The watchdog is stopped here but started by the caller.
int TFRM_Login::ShowLoginPanel(bool show)
{
    try {
        SetAttemptEnded(show ? 1 : 0);
        LightUserCheck(false);
        LightLoadSystemCfg(false);
        LightReadyGo(false);
        if (show) {
            m_Watchdog.stop();
            m_PnlProgress->hide();
            m_PnlLogin->show();
            m_EdtPassword->setFocus();
        } else {
            m_PnlLogin->hide();
            m_PnlProgress->show();
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Shows exactly one picture of a pair. A missing picture, left by an unfinished build, makes the
// call do nothing.
static void LightPair(QLabel* gray, QLabel* light, bool on)
{
    if (!gray || !light)
        return;
    light->setVisible(on);
    gray->setVisible(!on);
}

int TFRM_Login::LightUserCheck(bool light)
{
    LightPair(m_ImgUserCheckGray, m_ImgUserCheckLight, light);
    return 1;
}

int TFRM_Login::LightLoadSystemCfg(bool light)
{
    LightPair(m_ImgLoadCfgGray, m_ImgLoadCfgLight, light);
    return 1;
}

int TFRM_Login::LightReadyGo(bool light)
{
    LightPair(m_ImgReadyGoGray, m_ImgReadyGoLight, light);
    return 1;
}

// Reads the flag under the same mutex as SetAttemptEnded, so calls from different threads do not
// race.
unsigned char TFRM_Login::GetAttemptEnded()
{
    std::lock_guard<std::recursive_mutex> g(m_Cs);
    return m_AttemptEnded;
}

void TFRM_Login::SetAttemptEnded(unsigned char v)
{
    std::lock_guard<std::recursive_mutex> g(m_Cs);
    m_AttemptEnded = v;
}

// Stops at kGaugeMax, so extra codes cannot push the gauge past its end.
void TFRM_Login::StepGauge()
{
    if (m_Gauge->Value() < kGaugeMax)
        m_Gauge->SetValue(m_Gauge->Value() + 1);
}

// The text set here is more than display: OnWatchdog reads it back to tell how far the attempt had
// come.
void TFRM_Login::SetStatus(const std::string& text)
{
    m_LabStatus->setText(Q(text));
}

// The common end of a failed attempt. The login panel returns only after the message has been
// shown.
void TFRM_Login::EndAttempt(const std::string& text)
{
    // The attempt is over before the box is shown, so that codes still
    // arriving while it is open are not reported again.
    m_Watchdog.stop();
    SetAttemptEnded(1);
    Warn(text);
    ShowLoginPanel(true);
}

void TFRM_Login::ReleaseStartUpThread()
{
    // Only a thread that is waiting for the answer is released: a release
    // kept for a thread that no longer waits would let its next wait pass
    // before the answer of that attempt has arrived.
    if (!m_AwaitingAnswer)
        return;
    // Cleared before the release, so one kAllLoaded leads to one release at most, even if both an
    // answer and the watchdog come here.
    m_AwaitingAnswer = false;
    if (g_SysInitThread)
        g_SysInitThread->ReleaseLogin();
}

namespace {
// A failure text with the database's account of which file is wrong and how.
std::string WithReason(const std::string& text)
{
    // The reason goes on a line of its own; when there is none, the text stays as it was.
    const std::string reason = plxload::LastFailureReason();
    return reason.empty() ? text : text + "\n" + reason;
}
}

// Turns the codes of an attempt into progress, failure or a finished login. A good run brings the
// database and step codes, then kAllLoaded, then 0x8103 as the answer to the login. Returns false
// for foreign codes and true for its own, also when handling one threw.
bool TFRM_Login::WndProc(TWinMsgEvent& msg)
{
    const int code = msg.Msg;
    const TLanguage* l = g_Language;
    auto txt = [l](std::string TLanguage::*m) { return l ? l->*m : std::string(); };
    try {
        // Null when the code belongs to no load step; the codes outside the step table are
        // compared one by one below.
        const plxload::TLoadStep* step = plxload::StepOfCode(code);
        const bool ours = step || code == plxload::kDbDone || code == plxload::kDbFail || code == plxload::kAllLoaded
                       || code == 0x8103 || code == 0x8104 || code == 0x8105;
        if (!ours)
            return false;
        // Every code of a running attempt shows that it is still alive.
        if (!GetAttemptEnded() && m_PnlProgress->isVisible())
            m_Watchdog.start();

        // The first picture is lit by the database connection, not by the answer to the login,
        // which comes last.
        if (code == plxload::kDbDone) {
            StepGauge();
            SetStatus(txt(&TLanguage::FRM_Login_Text20) + " " + (g_Config ? g_Config->DBServerName : std::string())
                      + " ......" + txt(&TLanguage::FRM_Login_Text21));
            LightUserCheck(true);
        } else if (code == plxload::kDbFail) {
            if (!GetAttemptEnded())
                EndAttempt(WithReason(txt(&TLanguage::Msg16) + txt(&TLanguage::Msg17) + txt(&TLanguage::Msg18)
                                      + (g_Config ? g_Config->DBServerName : std::string()) + txt(&TLanguage::Msg20)));
        } else if (step) {
            // Every code of a step moves the gauge and shows its text, a failure included. Only
            // Done and Fail do more: the first Done lights the second picture, and later ones
            // leave it lit.
            StepGauge();
            const std::string text = plxui::LangText(plxload::TextKeyOfCode(code));
            SetStatus(text);
            if (code == step->Done) {
                LightLoadSystemCfg(true);
            } else if (code == step->Fail) {
                // A failure of an attempt that was already given up is not
                // reported again.
                if (!GetAttemptEnded())
                    EndAttempt(WithReason(text));
            }
        } else if (code == plxload::kAllLoaded) {
            // The windows have taken their copies (their codes came first):
            // what the load freed goes back to the system.
            plxmem::ReturnFreeMemory();
            StepGauge();
            SetStatus(txt(&TLanguage::FRM_Login_Text82));
            LightReadyGo(true);
            // From here on a release is meant for this wait. Set even for an abandoned attempt,
            // whose thread would otherwise stay waiting when its answer comes.
            m_AwaitingAnswer = true;
        } else if (code == 0x8103) {
            StepGauge();
            SetStatus(txt(&TLanguage::FRM_Login_Text83));
            // Fills the gauge whatever the number of codes counted so far.
            m_Gauge->SetValue(m_Gauge->MaxValue());
            // An answer counts only for a running attempt in a visible window. Otherwise nothing
            // is saved or marked as logged in, but a waiting thread is still let go.
            if (!GetAttemptEnded() && isVisible()) {
                m_Watchdog.stop();
                // Set before close(), since ShowModal returns this value once the window is
                // closed. The thread's own flag is likewise set before the release, so it finds
                // the login done when it continues.
                m_LoginOK = 1;
                SaveLoginConfig();
                if (g_SysInitThread)
                    g_SysInitThread->SetLoginOK(true);
                ReleaseStartUpThread();
                SetStatus(txt(&TLanguage::FRM_Login_Text84));
                close();
            } else {
                ReleaseStartUpThread();
            }
        } else if (code == 0x8104 || code == 0x8105) {
            // Released before EndAttempt, whose message box would otherwise hold up the waiting
            // thread until the operator answers it.
            ReleaseStartUpThread();
            if (!GetAttemptEnded())
                EndAttempt(code == 0x8104 ? txt(&TLanguage::Msg19) : txt(&TLanguage::Msg20));
        }
        return true;
    } catch (const std::exception&) {
        return true;
    }
}

void TFRM_Login::OnWatchdog()
{
    try {
        // A timeout can still arrive when the attempt has just ended; these checks keep it from
        // reporting a finished or successful login as failed.
        if (GetAttemptEnded() || !m_PnlProgress->isVisible() || m_LoginOK)
            return;
        // The attempt went quiet: the login check gave no answer, or the
        // loading stopped without reporting. Report it and go back to the
        // login panel; a start-up thread waiting for the answer is released
        // (it finds the login not done and parks again).
        std::string text = S(m_LabStatus->text());
        const std::string failed = g_Language ? g_Language->FRM_Login_Text17 : std::string();
        ReleaseStartUpThread();
        // The last status comes first and the failure text below it, so the message names the step
        // at which the attempt went quiet.
        EndAttempt(text.empty() ? failed : text + "\n" + failed);
    } catch (const std::exception&) {
    }
}

// Updates g_Config at once, because OnServerChange looks there and not at the check box. Unticking
// leaves the copied address in the field as a starting point for editing.
void TFRM_Login::OnSameAsServerClick()
{
    const bool same = m_ChkSameAsServer->isChecked();
    if (g_Config)
        g_Config->SameAsServer = same;
    if (same)
        m_EdtDBServer->setText(m_CbxServer->currentText());
    m_EdtDBServer->setEnabled(!same);
}

// Keeps the database server equal to the control server while they are tied; otherwise the
// operator's own entry stays.
void TFRM_Login::OnServerChange()
{
    if (g_Config && g_Config->SameAsServer)
        m_EdtDBServer->setText(m_CbxServer->currentText());
}

void TFRM_Login::RollUpDBGroup(bool rolledUp)
{
    // The design size holds the group rolled up; unrolled, it is 140 high
    // and the window grows by that less 10 pixels.
    constexpr int kUnrolledH = 140;
    constexpr int kRolledH = 22;
    // Without this test a repeated call would change the window height a second time.
    if (rolledUp == m_DBGroupRolledUp)
        return;
    m_DBGroupRolledUp = rolledUp;
    // The cast passes over children that are not widgets, which have nothing to show or hide.
    for (QObject* c : m_GbxDB->children())
        if (auto* w = qobject_cast<QWidget*>(c))
            w->setVisible(!rolledUp);
    m_GbxDB->resize(m_GbxDB->width(), rolledUp ? kRolledH : kUnrolledH);
    // Unrolling adds 130 pixels and rolling up takes the same 130 away, so a window 300 high goes
    // to 430 and back to 300. The login panel follows, or the unrolled group would be cut off at
    // its lower edge.
    const int h = height() + (rolledUp ? -(kUnrolledH - 10) : (kUnrolledH - 10));
    setFixedSize(kClientW, h);
    m_PnlLogin->resize(kClientW, h);
}
