#include "TFRM_FileLoadProcU.h"

#include "TFreeMemoryU.h"

#include "TConfigU.h"
#include "TCoreUiLinksU.h"
#include "TFormTextU.h"
#include "TInitFileThreadU.h"
#include "TLanguageU.h"
#include "TLoadStepsU.h"
#include "TMsgBoxU.h"
#include "TPlxGaugeU.h"
#include "TProcFormGuardU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <exception>

using plxui::Box;

namespace {
constexpr int kClientW = 333;
constexpr int kClientH = 66;
}

TFRM_FileLoadProc::TFRM_FileLoadProc(QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    try {
        setAttribute(Qt::WA_StyledBackground, true);
        setWindowTitle(g_Language ? plxui::Q(g_Language->TFRM_FileLoadProc_Text1) : QString());
        BuildControls();
    } catch (const std::exception&) {
    }
    plxwnd::Register(W_FileLoadProc, this);
}

TFRM_FileLoadProc::~TFRM_FileLoadProc()
{
    plxwnd::Unregister(W_FileLoadProc, this);
}

int TFRM_FileLoadProc::BuildControls()
{
    try {
        setFixedSize(kClientW, kClientH);
        TSkinUnit::Apply(g_SkinUnit2, this);
        m_Label = new QLabel(this);
        m_Label->setGeometry(10, 10, 300, 17);
        m_Gauge = new TPlxGauge(this);
        m_Gauge->setGeometry(m_Label->x(), m_Label->y() + m_Label->height(), m_Label->width(), 24);
        m_Gauge->SetValue(0);
        m_Gauge->SetMinValue(0);
        m_Gauge->SetMaxValue(35);
        m_Gauge->SetShowPercent(true);
        m_Gauge->SetShowProgressText(true);
        // The way out of a pass that went quiet: hidden until it is offered.
        m_Guard = new TProcFormGuard(this, kClientW, kClientH, kStallMs);
        m_Guard->Pressed = [this] { close(); };
        m_BtnClose = m_Guard->Button();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TFRM_FileLoadProc::ShowModal()
{
    plxui::ShowModal(this);
    return m_Loaded;
}

void TFRM_FileLoadProc::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TFRM_FileLoadProc::FormShow()
{
    try {
        m_Loaded = false;
        m_Guard->Start();
        plxui::CentreOnScreen(this);
        m_Gauge->SetValue(0);
        // A parked thread is woken for a pass. One that is still busy (the
        // end of a pass that was given up, or a pass that has just posted its
        // last code and is on its way to park) is asked for one more pass
        // after it: the wake is remembered, so this show always gets a pass.
        if (g_InitFileThread)
            g_InitFileThread->Resume();
    } catch (const std::exception&) {
    }
}

void TFRM_FileLoadProc::StepGauge()
{
    if (m_Gauge->Value() < m_Gauge->MaxValue())
        m_Gauge->SetValue(m_Gauge->Value() + 1);
}

bool TFRM_FileLoadProc::WndProc(TWinMsgEvent& msg)
{
    const int code = msg.Msg;
    try {
        const plxload::TLoadStep* step = plxload::StepOfCode(code);
        if (step || code == plxload::kDbDone || code == plxload::kDbFail || code == plxload::kAllLoaded) {
            m_Guard->Touch();
        }
        if (code == plxload::kDbDone) {
            StepGauge();
            std::string text;
            if (g_Language)
                text = g_Language->FRM_Login_Text20 + " " + (g_Config ? g_Config->DBServerName : std::string())
                     + " ......" + g_Language->FRM_Login_Text21;
            m_Label->setText(plxui::Q(text));
            return true;
        }
        if (step) {
            StepGauge();
            const std::string text = plxui::LangText(plxload::TextKeyOfCode(code));
            m_Label->setText(plxui::Q(text));
            if (code == step->Fail && isVisible()) {
                // Which file is wrong and how, when the database told.
                const std::string reason = plxload::LastFailureReason();
                EndFailed(reason.empty() ? text : text + "\n" + reason);
            }
            return true;
        }
        if (code == plxload::kDbFail) {
            if (isVisible()) {
                std::string text;
                if (g_Language)
                    text = g_Language->Msg16 + g_Language->Msg17 + g_Language->Msg18
                         + (g_Config ? g_Config->DBServerName : std::string()) + g_Language->Msg20;
                if (const std::string reason = plxload::LastFailureReason(); !reason.empty())
                    text += "\n" + reason;
                EndFailed(text);
            }
            return true;
        }
        if (code == plxload::kAllLoaded) {
            // Only the pass of the current show completes it; a pass that ends
            // after the window was closed changes nothing.
            if (isVisible() && !m_Loaded) {
                m_Guard->Stop();
                if (g_Config)
                    g_Config->WriteLastProjectFileName(g_Config->GetLastProjectFileName());
                if (g_CoreUiLinks.ClearUndo)
                    g_CoreUiLinks.ClearUndo();
                m_Loaded = true;
                plxmem::ReturnFreeMemory();   // what the load freed, the old project's lists
                close();
            }
            return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

bool TFRM_FileLoadProc::CloseOffered() const
{
    return m_Guard && m_Guard->CloseOffered();
}

void TFRM_FileLoadProc::OnStallTimer()
{
    if (!m_Loaded)
        m_Guard->OnStallTimer();
}

void TFRM_FileLoadProc::EndFailed(const std::string& text)
{
    // The pass has ended: once the operator has read why, the window closes
    // by itself and its caller goes back to the project that was open.
    m_Guard->Stop();
    Box(plxmsg::TKind::Error, text);
    close();
}
