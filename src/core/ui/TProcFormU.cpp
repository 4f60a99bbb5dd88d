/*
 * Drives a progress window from a table of codes and texts, TDef. A show resets the state of the
 * last run and queues the start code; WndProc turns the codes that come back into gauge moves, and
 * the close code calls close(), which closeEvent may still refuse. Only after that close does
 * WndProc choose a message box, from m_JobFailed and m_Unasked. The guard is started by the show,
 * touched by each code the window knows, and stopped when the close code comes or a close is
 * accepted.
 */
#include "TProcFormU.h"

#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TPlxGaugeU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <cstring>
#include <exception>

TProcForm::TProcForm(const TDef& def, QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_Def(def)
{
    try {
        if (m_Def.CaptionButtons)
            setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                           | Qt::WindowCloseButtonHint);
        setAttribute(Qt::WA_StyledBackground, true);
        setWindowTitle(plxui::Q(Text(m_Def.Caption)));
        m_Param = m_Def.InitialParam;
        BuildControls();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    // The start code's text buffer is freed by whoever drops the message.
    if (m_Def.HasParam)
        TMsgCon::SetPayloadDeleter(m_Def.StartCode, &FreeTextBuffer);
    if (m_Def.Id != W_Count)
        plxwnd::Register(m_Def.Id, this);
}

TProcForm::~TProcForm()
{
    if (m_Def.Id != W_Count)
        plxwnd::Unregister(m_Def.Id, this);
}

std::string TProcForm::Text(TText t) const
{
    // A text left null in TDef gives an empty string.
    return t ? plxui::Lang(t) : std::string();
}

void TProcForm::BuildControls()
{
    setFixedSize(m_Def.ClientWidth, m_Def.ClientHeight);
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

    // The way out of a job that stopped: hidden until it is offered.
    m_Guard = new TProcFormGuard(this, m_Def.ClientWidth, m_Def.ClientHeight);
    m_Guard->Pressed = [this] {
        // Set before close(), because closeEvent runs inside that call and would otherwise apply
        // the close guard.
        m_ForceClose = true;
        close();
    };
    m_BtnClose = m_Guard->Button();
    // Esc presses Close once it is offered.
    SetDialogButtons(nullptr, m_BtnClose);
}

void TProcForm::MarkNextShowUnasked(TWndId id)
{
    if (auto* w = qobject_cast<TProcForm*>(plxui::FormOf(id)))
        w->MarkNextShowUnasked();
}

int TProcForm::ShowModal()
{
    plxui::ShowModal(this);
    // The result is the same however the job ended; Completed() and JobFailed() tell the outcome.
    return 1;
}

char* TProcForm::MakeTextBuffer(const std::string& text)
{
    char* buf = new char[kTextBufSize]();
    // A text of 2000 bytes is cut to 1023; the last byte stays zero from the () above, so the text
    // is always terminated.
    std::memcpy(buf, text.data(), std::min(text.size(), kTextBufSize - 1));
    return buf;
}

void TProcForm::FreeTextBuffer(int, std::uintptr_t data)
{
    delete[] reinterpret_cast<char*>(data);
}

void TProcForm::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // The window system shows the window again by itself, for example after it was minimised;
    // starting the job there would queue it twice.
    if (e->spontaneous())
        return;
    FormShow();
}

void TProcForm::FormShow()
{
    try {
        // Every show starts with the way out hidden again.
        m_ForceClose = false;
        m_JobFailed = false;
        m_Completed = false;
        // The mark moves from the next show to this one and is cleared, so a later show is
        // confirmed again unless it is marked anew.
        m_Unasked = m_UnaskedNext;
        m_UnaskedNext = false;
        setFixedSize(m_Def.ClientWidth, m_Def.ClientHeight);
        plxui::CentreOnScreen(this);
        if (m_Gauge)
            m_Gauge->SetValue(0);
        if (m_Guard)
            m_Guard->Start();
        if (!g_MsgCon)
            return;
        // Each show allocates a new buffer that leaves with the message, so the window must not
        // use or free it after this call.
        if (m_Def.HasParam)
            g_MsgCon->PutMsg(m_Def.StartCode, reinterpret_cast<std::uintptr_t>(MakeTextBuffer(m_Param)));
        else
            g_MsgCon->PutMsg(m_Def.StartCode, 0);
    } catch (const std::exception&) {
    }
}

bool TProcForm::WndProc(TWinMsgEvent& msg)
{
    const int code = msg.Msg;
    bool handled = false;
    try {
        // Zero marks an unused phase code, so a message with code 0 must not match one.
        const bool first = code != 0 && (code == m_Def.FirstBeginCode || code == m_Def.FirstStepCode
                                         || code == m_Def.FirstDoneCode);
        if (first || code == m_Def.BeginCode || code == m_Def.StepCode || code == m_Def.DoneCode
            || code == m_Def.CloseCode || (m_Def.FailCode != 0 && code == m_Def.FailCode)) {
            handled = true;
            if (m_Guard)
                m_Guard->Touch();
        }
        if (first && code == m_Def.FirstBeginCode) {
            m_Gauge->SetValue(0);
            m_Gauge->SetMaxValue(int(msg.WParam));
            m_Gauge->SetProgressText(Text(m_Def.FirstBeginText));
        }
        if (first && code == m_Def.FirstStepCode && m_Gauge->Value() <= m_Gauge->MaxValue()) {
            m_Gauge->SetValue(m_Gauge->Value() + 1);
            m_Gauge->SetProgressText(Text(m_Def.FirstStepText));
        }
        if (first && code == m_Def.FirstDoneCode) {
            m_Gauge->SetValue(m_Gauge->MaxValue());
            m_Gauge->SetProgressText(Text(m_Def.FirstDoneText));
        }
        if (code == m_Def.BeginCode) {
            m_Gauge->SetValue(0);
            m_Gauge->SetMaxValue(int(msg.WParam));
            m_Gauge->SetProgressText(Text(m_Def.BeginText));
        }
        if (code == m_Def.StepCode) {
            if (m_Gauge->Value() <= m_Gauge->MaxValue()) {
                m_Gauge->SetValue(m_Gauge->Value() + 1);
                m_Gauge->SetProgressText(Text(m_Def.StepText) + (m_Def.StepTextBlank ? " " : ""));
            }
        }
        if (code == m_Def.DoneCode) {
            m_Gauge->SetValue(m_Gauge->MaxValue());
            m_Gauge->SetProgressText(Text(m_Def.DoneText));
        }
        // The job's failure reply: the close code may not come.
        if (m_Def.FailCode != 0 && code == m_Def.FailCode && isVisible()) {
            m_JobFailed = true;
            if (g_Language)
                m_Gauge->SetProgressText(g_Language->Msg8);
            if (m_Guard)
                m_Guard->Offer();
        }
        if (code == m_Def.CloseCode) {
            if (m_Guard)
                m_Guard->Stop();
            if (isVisible()) {
                close();
                // closeEvent may have refused, so the window's visibility, not the call, tells
                // whether the job counts as completed.
                m_Completed = !m_JobFailed && !isVisible();
                // Told once the window has gone (a guarded window that
                // refused to close tells nothing).
                bool warning = false;
                const std::string said = (!m_JobFailed && m_Def.Outcome) ? m_Def.Outcome(!m_Unasked, warning) : "";
                // After a failure only FailedText counts, as Outcome is not called. Otherwise text
                // from Outcome comes first, even for an unasked save; when it is empty, an asked
                // save shows SavedText and an unasked one shows nothing.
                const TText outcome = m_JobFailed ? m_Def.FailedText : m_Unasked ? nullptr : m_Def.SavedText;
                if (!isVisible() && !said.empty())
                    plxui::Box(warning ? plxmsg::TKind::Warning : plxmsg::TKind::Information, said);
                else if (!isVisible() && outcome)
                    plxui::Box(m_JobFailed ? plxmsg::TKind::Error : plxmsg::TKind::Information, outcome);
            }
        }
    } catch (const std::exception&) {
    }
    // handled was set before the gauge work, so a known code counts as handled even when that work
    // threw.
    return handled;
}

void TProcForm::OnStallTimer()
{
    if (m_Guard)
        m_Guard->OnStallTimer();
}

void TProcForm::closeEvent(QCloseEvent* e)
{
    // With m_CloseGuard at 1, a gauge at 3 of 10 keeps the window open and one at 10 of 10 lets it
    // close.
    if (!m_ForceClose && m_Def.HasCloseGuard && m_CloseGuard != 0 && m_Gauge
        && m_Gauge->Value() != m_Gauge->MaxValue()) {
        e->ignore();
        return;
    }
    if (m_Guard)
        m_Guard->Stop();
    m_ForceClose = false;
    TPlxForm::closeEvent(e);
}
