/*
 * Shows a short progress window whose gauge is moved by a timer and not by answers to the
 * commands. The caller stores the step count in m_Steps and then shows the window; showEvent runs
 * FormShow, which resets the gauge to that count and starts the timer, and TimerTick moves the
 * gauge until it is full.
 */
#include "TFRM_CtrlSignProcU.h"

#include "TFormBuildU.h"
#include "SigninFormsU.h"
#include "TCheckListDlgU.h"
#include "TLanguageU.h"
#include "TPlxGaugeU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QLabel>
#include <QShowEvent>

#include <algorithm>
#include <exception>

TFRM_CtrlSignProc::TFRM_CtrlSignProc(QWidget* parent) : TPlxForm(parent, Qt::Dialog)
{
    try {
        BuildControls();
    } catch (const std::exception&) {
    }
    m_Timer.setInterval(kTickMs);
    connect(&m_Timer, &QTimer::timeout, this, [this] { TimerTick(); });
    plxui::CentreOnScreen(this);
    plxwnd::Register(W_CtrlSignProc, this);
}

TFRM_CtrlSignProc::~TFRM_CtrlSignProc()
{
    m_Timer.stop();
    plxui::UnregisterForm(W_CtrlSignProc, this, FRM_CtrlSignProc);
}

int TFRM_CtrlSignProc::BuildControls()
{
    TSkinUnit::Apply(g_SkinUnit2, this);
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedSize(333, 66);
    setWindowTitle(plxui::Q(TCheckListDlg::Text(&TLanguage::FRM_CtrlSignProc_Text1, "正在发送")));
    m_Label = new QLabel(this);
    m_Label->setGeometry(10, 10, 300, 17);
    m_Gauge = new TPlxGauge(this);
    m_Gauge->setGeometry(10, 30, 300, 22);
    m_Gauge->SetMinValue(0);
    // 35 only stands until the first show, when FormShow puts m_Steps in its place.
    m_Gauge->SetMaxValue(35);
    m_Gauge->SetValue(0);
    return 1;
}

void TFRM_CtrlSignProc::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    FormShow();
}

void TFRM_CtrlSignProc::hideEvent(QHideEvent* e)
{
    m_Timer.stop();
    TPlxForm::hideEvent(e);
}

void TFRM_CtrlSignProc::FormShow()
{
    m_Gauge->SetValue(0);
    m_Gauge->SetMaxValue(m_Steps);
    m_Gauge->SetProgressText(std::string());
    m_Timer.start();
}

// With m_Steps 3 the first tick takes the gauge from 0 to 1 and on to 2, and the second reaches 3
// and closes; with 0 or 1 the first tick already closes.
void TFRM_CtrlSignProc::TimerTick()
{
    try {
        if (m_Gauge->Value() == 0) {
            m_Gauge->SetValue(1);
            m_Gauge->SetProgressText(TCheckListDlg::Text(&TLanguage::FRM_CtrlSignProc_Text2, "开始控制签到 "));
        }
        if (m_Gauge->MaxValue() >= m_Gauge->Value()) {
            m_Gauge->SetValue(std::min(m_Gauge->Value() + 1, std::max(m_Gauge->MaxValue(), 1)));
            m_Gauge->SetProgressText(TCheckListDlg::Text(&TLanguage::FRM_CtrlSignProc_Text3, "正在控制签到 "));
        }
        if (m_Gauge->Value() >= m_Gauge->MaxValue()) {
            m_Gauge->SetProgressText(TCheckListDlg::Text(&TLanguage::FRM_CtrlSignProc_Text4, "完成控制签到 "));
            m_Timer.stop();
            close();
        }
    } catch (const std::exception&) {
        // Stopping here keeps a failing tick from coming back every 250 ms, and closing keeps the
        // window from staying up with a halted gauge.
        m_Timer.stop();
        close();
    }
}
