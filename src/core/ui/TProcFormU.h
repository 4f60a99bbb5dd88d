#pragma once
// The base of the small modal progress windows of jobs that a worker runs for
// another window. Showing the window queues the job's start code; the job's
// begin, step and done codes (posted back by the relay handlers, possibly out
// of order) move the gauge, and the close code closes the window, which ends
// the opener's modal show.
//
// A job that fails or stops without its close code must not leave the opener
// waiting for ever: when the start handler's failure reply reaches the
// window, or when no code has arrived for a while, the window
// offers a button that closes it (TProcFormGuard). The failure reply goes to
// the opener; a window that is posted the same code offers its close at once.
//
// A job that saves something confirms it as every save of the program does:
// once the window has closed on its close code with no failure reply in
// between, an information box says so (SavedText); a failure reply followed
// by the close code ends in an error box instead (FailedText), for jobs
// whose opener does not report the failure itself. A save the operator did
// not ask for (one that runs as a window closes or a tab is left) is marked
// before its show and tells only a failure.
#include "TPlxFormU.h"
#include "TProcFormGuardU.h"
#include "TWndRegistryU.h"

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class TLanguage;
class TPlxGauge;

class TProcForm : public TPlxForm {
    Q_OBJECT
public:
    using TText = std::string TLanguage::*;
    struct TDef {
        TWndId Id = W_Count;
        int StartCode = 0;
        int BeginCode = 0;
        int StepCode = 0;
        int DoneCode = 0;
        int CloseCode = 0;
        // The start handler's failure reply (0: the job has none).
        int FailCode = 0;
        TText Caption = nullptr;
        TText BeginText = nullptr;
        TText StepText = nullptr;
        TText DoneText = nullptr;
        TText SavedText = nullptr;    // the confirmation of a finished save
        TText FailedText = nullptr;   // the report of a failed one
        // What a finished save tells in place of SavedText, when it has more
        // to say (nothing to save, part not written): the text and whether
        // it is a warning; empty: SavedText as usual. asked: the operator
        // asked for the save.
        std::function<std::string(bool asked, bool& warning)> Outcome;
        bool StepTextBlank = false;   // a blank follows the step text
        // A job in two phases (read, then write) reports its first phase with
        // begin (count), step and done codes of its own; 0: no first phase.
        int FirstBeginCode = 0;
        int FirstStepCode = 0;
        int FirstDoneCode = 0;
        TText FirstBeginText = nullptr;
        TText FirstStepText = nullptr;
        TText FirstDoneText = nullptr;
        bool HasParam = false;        // the start code carries m_Param in a text buffer
        std::string InitialParam;
        bool HasCloseGuard = false;
        bool CaptionButtons = false;  // the window's frame offers its own buttons
        int ClientWidth = 333;
        int ClientHeight = 66;
    };

    // Quiet time after which a window still waiting offers to be closed.
    static constexpr int kStallMs = TProcFormGuard::kStallMs;
    // Size of the text buffer that carries m_Param with the start code.
    static constexpr size_t kTextBufSize = 1024;

    TProcForm(const TDef& def, QWidget* parent = nullptr);
    ~TProcForm() override;

    // Shows the window modally; returns when it has closed itself.
    int ShowModal();
    // The next show is of a save the operator did not ask for: a finished
    // save is not confirmed, a failed one is still told. Holds for that one
    // show only.
    void MarkNextShowUnasked() { m_UnaskedNext = true; }
    // The same for the progress window registered under id (nothing when
    // there is none).
    static void MarkNextShowUnasked(TWndId id);

    // The job's text parameter (an agenda-item or task id) of the windows
    // that carry one; set by the opener before the show.
    std::string m_Param;
    // While non-zero the window refuses to close as long as the gauge is not
    // full (an offered close always goes ahead).
    unsigned char m_CloseGuard = 0;

    QLabel* m_Label = nullptr;
    TPlxGauge* m_Gauge = nullptr;
    QPushButton* m_BtnClose = nullptr;

    const TDef& Def() const { return m_Def; }
    bool CloseOffered() const { return m_Guard && m_Guard->CloseOffered(); }
    // The failure reply arrived during this show.
    bool JobFailed() const { return m_JobFailed; }
    // The last show ended on the job's close code with no failure reply in
    // between: the job finished (false while shown, and after a close the
    // operator made or a failure).
    bool Completed() const { return m_Completed; }
    // The stall timer's handler (tests call it instead of waiting).
    void OnStallTimer();
    // Builds the start code's text buffer from m_Param (zero-filled, at most
    // kTextBufSize - 1 bytes of text); the worker that takes it frees it with
    // delete[].
    static char* MakeTextBuffer(const std::string& text);
    // The clean-up of that buffer, registered for the start code.
    static void FreeTextBuffer(int code, std::uintptr_t data);

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildControls();
    void FormShow();
    std::string Text(TText t) const;

    TDef m_Def;
    TProcFormGuard* m_Guard = nullptr;
    bool m_ForceClose = false;
    bool m_JobFailed = false;
    bool m_Completed = false;
    bool m_UnaskedNext = false;
    bool m_Unasked = false;   // this show's save was not asked for
};
