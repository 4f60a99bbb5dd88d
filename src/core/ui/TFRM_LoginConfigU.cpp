/*
 * Edits the stored login options and the network port in a small fixed-size dialog. The
 * constructor builds the controls and registers the window; a show started by the program then
 * copies the values of g_Config into them, so edits left from a cancelled visit are dropped. OK
 * and Enter in the port field both end in SaveOptions, which checks the port before it updates
 * g_Config and writes the values out. Cancel closes without touching g_Config. While g_Config is
 * null the controls stay unfilled and a save returns -1.
 */
#include "TFRM_LoginConfigU.h"

#include "TConfigU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <charconv>
#include <exception>

using plxui::Q;
using plxui::S;
using plxui::LangOrBuiltIn;

namespace {
// The window's outer height (client area and title bar), from which the
// panel's height is measured.
constexpr int kTitleH = 30;
constexpr int kBoxH = 20;
constexpr int kBtnW = 75;
constexpr int kBtnH = 25;
constexpr int kPortMax = 65535;
}

TFRM_LoginConfig::TFRM_LoginConfig(QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    try {
        setAttribute(Qt::WA_StyledBackground, true);
        setWindowTitle(Q(LangOrBuiltIn(&TLanguage::FRM_LoginConfig_Text1, "登录设置")));
        setFixedSize(kClientW, kClientH);
        TSkinUnit::Apply(g_SkinUnit1, this);
        BuildControls();
        plxui::CentreOnScreen(this);
    } catch (const std::exception&) {
        // used as far as it was built
    }
    // Done outside the try, so a half-built window is registered too and the destructor's
    // Unregister has its counterpart.
    plxwnd::Register(W_LoginConfig, this);
}

TFRM_LoginConfig::~TFRM_LoginConfig()
{
    plxwnd::Unregister(W_LoginConfig, this);
}

void TFRM_LoginConfig::BuildControls()
{
    m_bsPanel = new QWidget(this);
    m_bsPanel->setObjectName("m_bsPanel");
    m_bsPanel->setAttribute(Qt::WA_StyledBackground, true);
    m_bsPanel->setStyleSheet("#m_bsPanel { border: 1px solid #a9b5c5; border-radius: 4px; }");
    // The panel becomes 285 by 154 pixels: 305 - 20 wide and 224 + 30 - 100 high. It ends at y
    // 164, which puts the buttons at y 169.
    m_bsPanel->setGeometry(10, 10, kClientW - 20, kClientH + kTitleH - 100);

    m_bsChkAutoLogin = new QCheckBox(Q(LangOrBuiltIn(&TLanguage::FRM_LoginConfig_Text2, "自动登录")), m_bsPanel);
    m_bsChkAutoLogin->setGeometry(10, 10, 250, kBoxH);
    TSkinUnit::Apply(g_SkinUnit2, m_bsChkAutoLogin);
    m_bsChkRecordPWD = new QCheckBox(Q(LangOrBuiltIn(&TLanguage::FRM_LoginConfig_Text3, "记录密码")), m_bsPanel);
    m_bsChkRecordPWD->setGeometry(10, m_bsChkAutoLogin->y() + kBoxH + 10, 250, kBoxH);
    TSkinUnit::Apply(g_SkinUnit2, m_bsChkRecordPWD);
    m_bsChkSameAsServer =
        new QCheckBox(Q(LangOrBuiltIn(&TLanguage::FRM_LoginConfig_Text4, "数据库与控制服务器一致")), m_bsPanel);
    m_bsChkSameAsServer->setGeometry(10, m_bsChkRecordPWD->y() + kBoxH + 10, 200, kBoxH);
    // Hidden but still placed, because the port row takes its position from it: 70 + 20 + 10 gives
    // y 100. Its tick is still filled and saved with the others.
    m_bsChkSameAsServer->hide();

    m_bsLblNetPort = new QLabel(Q(LangOrBuiltIn(&TLanguage::FRM_LoginConfig_Text5, "网络端口: ")), m_bsPanel);
    // At least 60 wide, and wide enough for its text in either language.
    const int labW = std::max(60, m_bsLblNetPort->fontMetrics().horizontalAdvance(m_bsLblNetPort->text()) + 4);
    m_bsLblNetPort->setGeometry(10, m_bsChkSameAsServer->y() + kBoxH + 10, labW, kBoxH + 2);
    m_bsEdtNetPort = new QLineEdit(m_bsPanel);
    m_bsEdtNetPort->setGeometry(m_bsLblNetPort->x() + labW + 5, m_bsLblNetPort->y(), 100, kBoxH + 2);
    connect(m_bsEdtNetPort, &QLineEdit::returnPressed, this, [this] { EdtNetPortKeyPress(); });

    m_btnOk = new QPushButton(Q(LangOrBuiltIn(&TLanguage::FRM_LoginConfig_Text6, "确定")), this);
    m_btnOk->setGeometry(m_bsPanel->x() + 30, m_bsPanel->y() + m_bsPanel->height() + 5, kBtnW, kBtnH);
    m_btnCancel = new QPushButton(Q(LangOrBuiltIn(&TLanguage::FRM_LoginConfig_Text8, "取消")), this);
    m_btnCancel->setGeometry(m_btnOk->x() + kBtnW + 50, m_btnOk->y(), kBtnW, kBtnH);
    for (QPushButton* b : {m_btnOk, m_btnCancel})
        b->setAutoDefault(false);
    connect(m_btnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    // Enter in the port field saves by itself.
    SetDialogButtons(nullptr, m_btnCancel);
}

void TFRM_LoginConfig::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored; refilling then would wipe what the operator has typed.
    if (!e->spontaneous())
        FormShow();
}

void TFRM_LoginConfig::FormShow()
{
    if (!g_Config)
        return;
    m_bsChkAutoLogin->setChecked(g_Config->LastAutoLogin);
    m_bsChkRecordPWD->setChecked(g_Config->LastRecordPWD);
    m_bsChkSameAsServer->setChecked(g_Config->SameAsServer);
    m_bsEdtNetPort->setText(QString::number(g_Config->NetPortNo));
}

// Cuts blanks and control characters from both ends and then demands one whole number: " 8080 "
// gives 8080, while "80a" and an empty text give 0.
int TFRM_LoginConfig::ParsePortNo(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    // from_chars accepts no plus sign, so one is skipped by hand. A minus is parsed and then
    // refused by the range check.
    if (b < e && text[b] == '+')
        ++b;
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, v);
    if (b == e || ec != std::errc() || end != text.data() + e)
        return 0;
    // Parsing into a long long keeps a value such as 70000 intact, so it is refused here and not
    // cut down to some valid port.
    return v >= 1 && v <= kPortMax ? int(v) : 0;
}

int TFRM_LoginConfig::SaveOptions()
{
    try {
        if (!g_Config)
            return -1;
        // The port is checked first: a refused number stores nothing.
        const int port = ParsePortNo(S(m_bsEdtNetPort->text()));
        if (port == 0) {
            plxmsg::Show(plxmsg::TKind::Error, LangOrBuiltIn(&TLanguage::FRM_LoginConfig_Text7, "提示"),
                         LangOrBuiltIn(&TLanguage::FRM_LoginConfig_Msg1, "填写的网络端口号不正确!"), plxmsg::mbOK);
            return 0;
        }
        g_Config->LastAutoLogin = m_bsChkAutoLogin->isChecked();
        g_Config->LastRecordPWD = m_bsChkRecordPWD->isChecked();
        g_Config->SameAsServer = m_bsChkSameAsServer->isChecked();
        // This object lives to the end of the try block, so it spans the four writes and close(),
        // and it is destroyed as well when one of them throws.
        TConfig::TUpdate once(*g_Config);
        g_Config->WriteLastAutoLogin(g_Config->LastAutoLogin ? "1" : "0");
        g_Config->WriteLastRecordPWD(g_Config->LastRecordPWD ? "1" : "0");
        g_Config->WriteSameAsServer(g_Config->SameAsServer ? "1" : "0");
        g_Config->NetPortNo = port;
        g_Config->WriteNetPortNo(port);
        close();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_LoginConfig::BtnOkClick()
{
    SaveOptions();
}

void TFRM_LoginConfig::BtnCancelClick()
{
    close();
}

void TFRM_LoginConfig::EdtNetPortKeyPress()
{
    SaveOptions();
}
