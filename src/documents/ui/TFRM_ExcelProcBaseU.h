#pragma once
// The common window of the export progress windows: a label and a gauge in
// a small modal window without a close button. Showing it queues the
// export's start code with the payload naming the target; the window
// procedure moves the gauge on the begin (S+1) and step (S+2) codes and
// closes on the done code (S+3), telling the operator whether the export
// succeeded (Msg75, as every save is confirmed) or failed. The codes come in
// the order the export queued them (the queue relays them in order), so done
// is the last; each is applied as it comes and the gauge never leaves its
// range.
//
// Every show is a run of its own (TExportRuns): the worker stamps the run on
// each code, and a code of another run, such as the late done code of an
// earlier show, changes nothing. Once the window has ended its run (its
// outcome is being told, or the operator cancelled), no code changes the
// outcome any more.
//
// An export whose codes stop coming does not hold the window for ever: once
// it has been quiet for the progress windows' quiet time (TProcFormGuard)
// and is no longer alive (it is neither waiting in the queue nor held by a
// worker: it never started, or its answer went astray), the window says the
// export is not answering and offers Cancel. Cancel stops the run before its
// workbook is put in place and says no file was written; when the run is
// already past that point it says plainly that the workbook may still
// appear. A done code that comes before the button is pressed still ends the
// window as usual.
#include "ReportCodesU.h"
#include "TExportRunsU.h"
#include "TPlxFormU.h"

#include <string>

class QEventLoop;
class QLabel;
class QPushButton;
class TPlxGauge;
class TProcFormGuard;

class TFRM_ExcelProcBase : public TPlxForm {
    Q_OBJECT
public:
    struct TSetup {
        TWndId Id;
        int Start;                         // S
        plxreports::TPayloadKind Payload;
        bool FixedTexts;                   // the two by-delegate windows
        bool ClearTextOnShow;
        int ClientWidth, ClientHeight;
    };

    TFRM_ExcelProcBase(const TSetup& setup, QWidget* parent = nullptr);
    ~TFRM_ExcelProcBase() override;

    // Set by the caller before showing.
    std::string m_FileName;
    std::string m_ID;

    // Shows the window modally; returns when it has closed: 1 when the
    // export put its workbook in place, 0 otherwise.
    int ShowModal();

    // The steps a window offering an export runs before showing this one:
    // the save dialog, the name completed with ".xlsx", the question before
    // overwriting a file; then m_FileName (and m_ID) are set and the window
    // is shown modally. 1 exported, 0 cancelled or failed.
    int RunExport(const std::string& dialogTitle, const std::string& filterName, const std::string& id = "",
                  const std::string& initialDir = "");

    const TSetup& Setup() const { return m_Setup; }
    int GaugeValue() const { return m_Value; }
    int GaugeMax() const { return m_Max; }
    std::string ProgressText() const { return m_Text; }
    bool LastExportOk() const { return m_LastOk; }
    // The close offered after the export went quiet, and the quiet time's
    // handler (tests call it instead of waiting).
    bool CloseOffered() const;
    void OnStallTimer();
    QPushButton* CloseButton() const;
    // The run of the current (or last) show; 0 before the first.
    TExportRuns::TRun Run() const { return m_Run; }
    // Texts of begin, step and done.
    std::string BeginText() const;
    std::string StepText() const;
    std::string DoneText() const;

    QLabel* m_Label = nullptr;
    TPlxGauge* m_Gauge = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void SetGauge(int value, int max, const std::string& text);
    void Finish(bool ok, const std::string& why, bool tell = true);
    void* NewPayload() const;
    void FreePayload(void* p) const;
    void CancelRun();

    TSetup m_Setup;
    int m_Value = 0;
    int m_Max = 35;
    std::string m_Text;
    bool m_MayClose = false;
    bool m_LastOk = false;
    QEventLoop* m_Loop = nullptr;
    TProcFormGuard* m_Guard = nullptr;
    TExportRuns::TRun m_Run = 0;
};
