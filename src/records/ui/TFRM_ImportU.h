#pragma once
// The delegate import window: the workbook, the photo folder and the photo
// naming mode, a log of the import and a gauge. Its start button queues the
// import; the importer's codes, relayed by the workers, move the gauge and
// fill the log. A failed import is shown in the log and in a message box.
#include "TPlxFormU.h"

#include <functional>
#include <string>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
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
    // 1 queued; 0 refused with a message; -1 on an error.
    int StartImport();

    // The folder dialog; tests replace it. Answers "" when cancelled.
    static std::function<std::string(const std::string& title, const std::string& start)> FolderChooser;

    int GaugeValue() const { return m_Value; }
    int GaugeMax() const { return m_Max; }
    const std::string& ProgressText() const { return m_Text; }
    std::string LogText() const;

    QLineEdit* m_FileEdit = nullptr;
    QLineEdit* m_FolderEdit = nullptr;
    QRadioButton* m_RadioNumber = nullptr;
    QRadioButton* m_RadioName = nullptr;
    QRadioButton* m_RadioNumberName = nullptr;
    QPlainTextEdit* m_Log = nullptr;
    TPlxGauge* m_Gauge = nullptr;
    QPushButton* m_StartButton = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;

private:
    void SetGauge(int value, int max, const std::string& text);
    void AppendLog(const std::string& line);

    std::string m_InitialDir;
    int m_Value = 0;
    int m_Max = 35;
    std::string m_Text;
};

extern TFRM_Import* FRM_Import;
