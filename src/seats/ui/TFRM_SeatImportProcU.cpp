/*
 * Describes the import's messages and texts to the base progress form and adds its own file name
 * check and failure handling. A real showing checks m_FileName, copies it to m_Param and hands
 * over to TProcForm. A failure message arrives in WndProc, which frees its text buffer and ends a
 * visible window through CloseLater; m_LastFailure keeps the reason for the caller.
 */
#include "TFRM_SeatImportProcU.h"

#include "ReportCodesU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TReportTextU.h"
#include "TTextBufferU.h"
#include "VaruU.h"

#include <QShowEvent>
#include <QTimer>

#include <exception>

using plxui::Box;

using namespace plxreports;

TFRM_SeatImportProc* FRM_SeatImportProc = nullptr;

TFRM_SeatImportProc::TFRM_SeatImportProc(QWidget* parent) : TProcForm(Definition(), parent)
{
}

// Static because the constructor calls it to feed the base class, before this object's own members
// exist.
TProcForm::TDef TFRM_SeatImportProc::Definition()
{
    TDef d;
    d.Id = W_SeatImportProc;
    d.StartCode = kSeatImportStart;
    d.HasParam = true;
    d.FirstBeginCode = kSeatImportReadBegin;
    d.FirstStepCode = kSeatImportRowRead;
    d.FirstDoneCode = kSeatImportReadDone;
    d.FirstBeginText = &TLanguage::FRM_SeatImportProc_Text2;
    d.FirstStepText = &TLanguage::FRM_SeatImportProc_Text3;
    d.FirstDoneText = &TLanguage::FRM_SeatImportProc_Text4;
    d.BeginCode = kSeatImportWriteBegin;
    d.StepCode = kSeatImportRowWritten;
    d.DoneCode = kSeatImportDone;
    // The message that ends the write phase is also the close code; the end of the read phase has
    // a code of its own.
    d.CloseCode = kSeatImportDone;
    d.Caption = &TLanguage::FRM_SeatImportProc_Text1;
    d.BeginText = &TLanguage::FRM_SeatImportProc_Text1;
    d.StepText = &TLanguage::FRM_SeatImportProc_Text5;
    d.DoneText = &TLanguage::FRM_SeatImportProc_Text6;
    return d;
}

void TFRM_SeatImportProc::showEvent(QShowEvent* e)
{
    // Spontaneous events come from the window system, for example on restoring a minimised window;
    // they must not reset the failure text or the parameter.
    if (e->spontaneous()) {
        TProcForm::showEvent(e);
        return;
    }
    m_LastFailure.clear();
    // A name that is empty or does not fit the start buffer is refused here:
    // a shortened path would name another file.
    if (m_FileName.empty() || m_FileName.size() >= kTextBufSize) {
        TPlxForm::showEvent(e);
        // An empty name closes the window silently, while a too long one also shows a message.
        CloseLater(m_FileName.empty() ? std::string()
                                      : UiText("文件名太长", "The file name is too long"));
        return;
    }
    m_Param = m_FileName;
    TProcForm::showEvent(e);
}

void TFRM_SeatImportProc::CloseLater(const std::string& failure)
{
    // Closed from the event loop, so that a modal showing that has not
    // started its loop yet still ends.
    m_LastFailure = failure;
    // The text is captured by value, so a later change of m_LastFailure does not alter the
    // message. With this as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this, failure] {
        hide();
        if (!failure.empty())
            Box(plxmsg::TKind::Error, failure);
    });
}

bool TFRM_SeatImportProc::WndProc(TWinMsgEvent& msg)
{
    if (msg.Msg == kSeatImportFailed) {
        std::string why;
        try {
            why = TextOfBuffer(msg.WParam);
        } catch (const std::exception&) {
        }
        // Freed on both paths, also when reading the text threw.
        plxreports::FreeTextBuffer(msg.WParam);
        if (isVisible())
            CloseLater(why.empty() ? UiText("座位导入失败", "The seat import failed") : why);
        else
            m_LastFailure = why;
        return true;
    }
    // Cleared before the base class handles the code that closes the window.
    if (msg.Msg == kSeatImportDone)
        m_LastFailure.clear();
    return TProcForm::WndProc(msg);
}
