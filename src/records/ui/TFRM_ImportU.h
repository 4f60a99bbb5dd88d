#pragma once
// The delegate import window: the workbook, the photo folder and the photo
// naming mode, a log of the import and a gauge. Its start button queues the
// import; the importer's codes, relayed by the workers, move the gauge and
// fill the log. A failed import is shown in the log and in a message box.
// Before an import replaces delegates the operator is asked, and its end is
// told with the number of delegates imported. Choosing a workbook and
// starting an import empty the log and the bar.
//
// One import at a time: from the moment an import is queued until its end
// or its failure comes back, what describes it (the workbook, the photo
// folder, the naming mode, both Browse buttons and Start) takes nothing, so
// the log and the bar stay those of the import that runs. The window still
// closes (its title bar's button, Esc); the import then runs to its end,
// which is told as always.
//
// The log takes its lines in batches: an import of 20,000 rows brings some
// 40,000 lines, and one append for each (a layout and a scroll every time)
// kept the window busy for seconds after the import itself had ended. The
// lines wait at most kLogFlushMs, and every line is in the log before the
// import's end or failure is shown. The log is a list of its lines
// (TImportLog), which holds them in a fraction of a text document's room.
#include "TPlxFormU.h"

#include <QStringList>

#include <functional>
#include <string>

class QGroupBox;
class QTimer;
class QLineEdit;
class QListView;
class TImportLog;
class TPlxGauge;
class QPushButton;
class QRadioButton;

class TFRM_Import : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_Import(QWidget* parent = nullptr);
    ~TFRM_Import() override;

    int BuildControls();
    void BrowseFile();
    void BrowseFolder();
    // 1 queued; 0 refused with a message, or nothing done while an import
    // runs; -1 on an error.
    int StartImport();
    // An import is queued and its end or failure has not come back.
    bool Running() const { return m_Running; }

    // The folder dialog; tests replace it. Answers "" when cancelled.
    static std::function<std::string(const std::string& title, const std::string& start)> FolderChooser;

    int GaugeValue() const { return m_Value; }
    int GaugeMax() const { return m_Max; }
    const std::string& ProgressText() const { return m_Text; }
    // The log with the lines still waiting for it.
    std::string LogText() const;
    // Appends the waiting lines to the log in one step.
    void FlushLog();
    static constexpr int kLogFlushMs = 100;

    QLineEdit* m_FileEdit = nullptr;
    QLineEdit* m_FolderEdit = nullptr;
    QRadioButton* m_RadioNumber = nullptr;
    QRadioButton* m_RadioName = nullptr;
    QRadioButton* m_RadioNumberName = nullptr;
    QListView* m_Log = nullptr;          // the log's lines, one a row
    TImportLog* m_LogLines = nullptr;
    TPlxGauge* m_Gauge = nullptr;
    QPushButton* m_StartButton = nullptr;
    QPushButton* m_FileButton = nullptr;     // Browse for the workbook
    QPushButton* m_FolderButton = nullptr;   // Browse for the photo folder

protected:
    bool WndProc(TWinMsgEvent& msg) override;

private:
    void SetGauge(int value, int max, const std::string& text);
    // Locks or frees everything that describes the import.
    void SetRunning(bool running);
    // Choosing a workbook or starting an import: the log and the bar empty.
    void ClearRun();
    void AppendLog(const std::string& line);
    // A refused or failed import: the bar empties and says so, the reason
    // goes into the log and into an error box.
    void ShowFailure(const std::string& text);

    QStringList m_PendingLog;
    QTimer* m_LogTimer = nullptr;
    std::string m_InitialDir;
    int m_Value = 0;
    int m_Max = 35;
    int m_Imported = 0;   // the delegates the running import writes
    bool m_Running = false;
    std::string m_Text;
};

extern TFRM_Import* FRM_Import;
