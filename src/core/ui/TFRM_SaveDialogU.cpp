/*
 * Shows a save's progress on a single gauge that is driven by messages. The first step is a show
 * of the window, which puts the start code in the queue; the codes that answer it arrive in
 * WndProc, which sets the gauge's range, advances it and finally closes the window.
 */
#include "TFRM_SaveDialogU.h"

#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TPlxGaugeU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QShowEvent>

#include <exception>

using plxui::Lang;

TFRM_SaveDialog::TFRM_SaveDialog(QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    try {
        setAttribute(Qt::WA_StyledBackground, true);
        setWindowTitle("保存对话框");
        BuildControls();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    plxwnd::Register(W_SaveDialog, this);
}

TFRM_SaveDialog::~TFRM_SaveDialog()
{
    plxwnd::Unregister(W_SaveDialog, this);
}

void TFRM_SaveDialog::BuildControls()
{
    TSkinUnit::Apply(g_SkinUnit1, this);
    setFixedSize(kClientW, kClientH);
    m_Gauge = new TPlxGauge(this);
    m_Gauge->setGeometry(0, 0, kClientW, 30);
    m_Gauge->SetMinValue(0);
    m_Gauge->SetMaxValue(10);
    m_Gauge->SetValue(0);
    m_Gauge->SetShowPercent(true);
    m_Gauge->SetShowProgressText(true);
    plxui::CentreOnScreen(this);
}

void TFRM_SaveDialog::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Without this test such an event would queue the save a second time.
    if (!e->spontaneous())
        FormShow();
}

void TFRM_SaveDialog::FormShow()
{
    if (g_MsgCon)
        g_MsgCon->PutMsg(kStartCode, 0);
}

bool TFRM_SaveDialog::WndProc(TWinMsgEvent& msg)
{
    try {
        switch (msg.Msg) {
        case kBeginCode:
            m_Gauge->SetValue(0);
            // The begin message carries the number of steps in WParam; with 50, the gauge runs
            // from 0 to 50, one per step message.
            m_Gauge->SetMaxValue(int(msg.WParam));
            m_Gauge->SetProgressText(Lang(&TLanguage::FRM_SaveDialog_text1));
            return true;
        case kStepCode:
            if (m_Gauge->MaxValue() >= m_Gauge->Value()) {
                m_Gauge->SetValue(m_Gauge->Value() + 1);
                m_Gauge->SetProgressText(Lang(&TLanguage::FRM_SaveDialog_text2));
            }
            return true;
        case kDoneCode:
            // The gauge is set to its end whatever number of steps arrived.
            m_Gauge->SetValue(m_Gauge->MaxValue());
            m_Gauge->SetProgressText(Lang(&TLanguage::FRM_SaveDialog_text3));
            close();
            return true;
        default:
            break;
        }
    } catch (const std::exception&) {
        // passed on below
    }
    return TPlxForm::WndProc(msg);
}
