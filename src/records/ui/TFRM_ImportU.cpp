#include "TFRM_ImportU.h"

#include "ReportCodesU.h"
#include "TFileOpsU.h"
#include "TFormTextU.h"
#include "TImportLogU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TPlxGaugeU.h"
#include "TRecordsCodesU.h"
#include "TReportTextU.h"
#include "TSkinUnitU.h"
#include "TTextBufferU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <exception>

using plxui::Q;
using plxui::Lang;
using plxui::LangOr;

using namespace plxreports;

TFRM_Import* FRM_Import = nullptr;

std::function<std::string(const std::string&, const std::string&)> TFRM_Import::FolderChooser =
    [](const std::string& title, const std::string& start) {
        return QFileDialog::getExistingDirectory(FRM_Import, QString::fromStdString(title), QString::fromStdString(start))
            .toStdString();
    };

TFRM_Import::TFRM_Import(QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Closed by its title bar's button, or by Esc.
    SetEscapeCloses();
    m_InitialDir = QDir::currentPath().toStdString();
    m_LogTimer = new QTimer(this);
    m_LogTimer->setSingleShot(true);
    m_LogTimer->setInterval(kLogFlushMs);
    connect(m_LogTimer, &QTimer::timeout, this, [this] { FlushLog(); });
    BuildControls();
    plxwnd::Register(W_Import, Handle());
}

TFRM_Import::~TFRM_Import()
{
    plxwnd::Unregister(W_Import, Handle());
}

int TFRM_Import::BuildControls()
{
    try {
        setWindowTitle(Q(Lang(&TLanguage::FRM_Import_Text1)));
        setFixedSize(523, 503);
        SetCentred(this);
        setAttribute(Qt::WA_StyledBackground, true);
        TSkinUnit::Apply(g_SkinUnit1, this);
        auto group = [this](int top, int height, const std::string& caption) {
            auto* g = new QGroupBox(Q(caption), this);
            g->setGeometry(10, top, 490, height);
            return g;
        };
        auto* fileGroup = group(10, 60, Lang(&TLanguage::FRM_Import_Text8));
        m_FileEdit = new QLineEdit(fileGroup);
        m_FileEdit->setGeometry(10, 25, 390, 24);
        m_FileButton = new QPushButton(Q(Lang(&TLanguage::FRM_Import_Text9)), fileGroup);
        m_FileButton->setGeometry(m_FileEdit->x() + m_FileEdit->width() + 10, 25, 70, 24);
        connect(m_FileButton, &QPushButton::clicked, this, [this] { BrowseFile(); });

        auto* folderGroup = group(fileGroup->y() + fileGroup->height() + 10, 60, Lang(&TLanguage::FRM_Import_Text10));
        m_FolderEdit = new QLineEdit(folderGroup);
        m_FolderEdit->setGeometry(10, 25, 390, 24);
        m_FolderButton = new QPushButton(Q(Lang(&TLanguage::FRM_Import_Text9)), folderGroup);
        m_FolderButton->setGeometry(m_FolderEdit->x() + m_FolderEdit->width() + 10, 25, 70, 24);
        connect(m_FolderButton, &QPushButton::clicked, this, [this] { BrowseFolder(); });

        auto* namingGroup = group(folderGroup->y() + folderGroup->height() + 10, 60, Lang(&TLanguage::FRM_Import_Text11));
        // The radios sit inside the group's frame, 10 in from either side
        // as the fields of the groups above; the last takes what is left.
        m_RadioNumber = new QRadioButton(Q(Lang(&TLanguage::FRM_Import_Text12)), namingGroup);
        m_RadioNumber->setGeometry(10, 25, 150, 24);
        m_RadioName = new QRadioButton(Q(Lang(&TLanguage::FRM_Import_Text13)), namingGroup);
        m_RadioName->setGeometry(160, 25, 140, 24);
        m_RadioNumberName = new QRadioButton(Q(Lang(&TLanguage::FRM_Import_Text14)), namingGroup);
        m_RadioNumberName->setGeometry(300, 25, namingGroup->width() - 10 - 300, 24);
        auto* radios = new QButtonGroup(this);
        radios->addButton(m_RadioNumber);
        radios->addButton(m_RadioName);
        radios->addButton(m_RadioNumberName);
        m_RadioNumberName->setChecked(true);

        auto* logGroup = group(namingGroup->y() + namingGroup->height() + 10, 200, Lang(&TLanguage::FRM_Import_Text15));
        m_LogLines = new TImportLog(this);
        m_Log = new QListView(logGroup);
        m_Log->setModel(m_LogLines);
        m_Log->setUniformItemSizes(true);
        m_Log->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_Log->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_Log->setGeometry(2, 18, 486, 180);
        m_Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

        auto* progressGroup = group(logGroup->y() + logGroup->height() + 10, 50, Lang(&TLanguage::FRM_Import_Text16));
        // The start button is as wide as its caption needs (70 at least);
        // the gauge takes the rest of the row.
        m_StartButton = new QPushButton(Q(Lang(&TLanguage::FRM_Import_Text16)), progressGroup);
        const int startW = std::max(70, m_StartButton->sizeHint().width());
        m_Gauge = new TPlxGauge(progressGroup);
        m_Gauge->setGeometry(10, 25, 390 + 70 - startW, 20);
        m_Gauge->SetShowPercent(true);
        m_Gauge->SetShowProgressText(true);
        m_StartButton->setGeometry(m_Gauge->x() + m_Gauge->width() + 10, 20, startW, 26);
        connect(m_StartButton, &QPushButton::clicked, this, [this] { StartImport(); });
        SetGauge(0, 35, std::string());
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_Import::SetGauge(int value, int max, const std::string& text)
{
    m_Max = max < 0 ? 0 : max;
    m_Value = value < 0 ? 0 : (value > m_Max ? m_Max : value);
    m_Text = text;
    if (!m_Gauge)
        return;
    m_Gauge->SetMinValue(0);
    m_Gauge->SetMaxValue(m_Max);
    m_Gauge->SetValue(m_Value);
    m_Gauge->SetProgressText(text);
}

void TFRM_Import::SetRunning(bool running)
{
    m_Running = running;
    const std::initializer_list<QWidget*> settings = {m_FileEdit,    m_FileButton, m_FolderEdit,      m_FolderButton,
                                                      m_RadioNumber, m_RadioName,  m_RadioNumberName, m_StartButton};
    for (QWidget* w : settings)
        if (w)
            w->setEnabled(!running);
}

void TFRM_Import::AppendLog(const std::string& line)
{
    if (!m_Log)
        return;
    m_PendingLog.append(Q(line));
    if (!m_LogTimer->isActive())
        m_LogTimer->start();
}

void TFRM_Import::FlushLog()
{
    m_LogTimer->stop();
    if (!m_Log || m_PendingLog.isEmpty())
        return;
    m_LogLines->Append(m_PendingLog);
    m_PendingLog.clear();
    m_Log->scrollToBottom();
}

std::string TFRM_Import::LogText() const
{
    if (!m_Log)
        return std::string();
    std::string text = m_LogLines->Text();
    for (const QString& line : m_PendingLog)
        text += (text.empty() ? "" : "\n") + line.toStdString();
    return text;
}

void TFRM_Import::BrowseFile()
{
    // The workbook of the running import stays in the field.
    if (m_Running)
        return;
    plxmsg::TFileDialog dlg;
    dlg.Title = Lang(&TLanguage::FRM_Import_Text17);
    dlg.Filter = Lang(&TLanguage::FRM_Import_Text19) + "(*.xlsx *.xls)";
    dlg.InitialDir = m_InitialDir;
    std::string f = Trim(plxmsg::ChooseFile(dlg));
    if (f.empty())
        return;
    m_FileEdit->setText(Q(f));
    // What the log and the bar told was of the workbook chosen before.
    ClearRun();
}

void TFRM_Import::ClearRun()
{
    m_PendingLog.clear();
    m_LogTimer->stop();
    if (m_LogLines)
        m_LogLines->Clear();
    SetGauge(0, 35, std::string());
}

void TFRM_Import::BrowseFolder()
{
    if (m_Running)
        return;
    std::string d = Trim(FolderChooser ? FolderChooser(Lang(&TLanguage::FRM_Import_Text18), m_InitialDir) : "");
    if (!d.empty())
        m_FolderEdit->setText(Q(d));
}

int TFRM_Import::StartImport()
{
    try {
        // The log and the bar are those of the import that runs.
        if (m_Running)
            return 0;
        // A new start: nothing of the last one stays in the log or the bar,
        // neither behind the question nor beside a refusal. The codes of the
        // import are relayed by different workers and may overtake each
        // other, so the log is not emptied on the first of them.
        ClearRun();
        const std::string caption = Lang(&TLanguage::FRM_Import_Text20);
        std::string file = Trim(m_FileEdit->text().toStdString());
        if (file.empty()) {
            plxmsg::Show(plxmsg::TKind::Error, caption, Lang(&TLanguage::FRM_Import_Msg1));
            return 0;
        }
        if (!plxfile::FileExists(file)) {
            plxmsg::Show(plxmsg::TKind::Error, caption, Lang(&TLanguage::FRM_Import_Msg2));
            return 0;
        }
        const std::string folder = Trim(m_FolderEdit->text().toStdString());
        const int mode = m_RadioNumberName->isChecked() ? 2 : m_RadioName->isChecked() ? 1 : 0;
        // The sheet is checked first: one the import would refuse is refused
        // here with the same reason, before any question. The import then
        // replaces every delegate: the operator is asked, told how many the
        // project holds and how many rows come instead.
        std::size_t held = 0, brought = 0;
        std::string why;
        const auto check = TOPT_ExcelImportToDB::CheckImport(file, mode, held, brought, why);
        if (check == TOPT_ExcelImportToDB::ckRefused) {
            ShowFailure(TOPT_ExcelImportToDB::FailureText(why));
            return 0;
        }
        if (check == TOPT_ExcelImportToDB::ckReady && held > 0) {
            const QString text = Q(Lang(&TLanguage::FRM_Import_Msg3)).arg(held).arg(brought);
            if (plxmsg::Show(plxmsg::TKind::Confirmation, caption, text.toStdString(), plxmsg::mbYes | plxmsg::mbNo)
                != plxmsg::mrYes)
                return 0;
        }
        auto* cell = new tagImportCell;
        cell->ExcelFile = file;
        cell->PhotoFolder = folder;
        cell->NamingMode = mode;
        if (!g_MsgCon) {
            delete cell;
            return -1;
        }
        // The window waits for the import's end or failure; a start the
        // full queue would drop is refused here, so it never waits in vain.
        if (!g_MsgCon->TryPutMsg(kImportStart, reinterpret_cast<std::uintptr_t>(cell))) {
            delete cell;
            ShowFailure(TOPT_ExcelImportToDB::FailureText(
                LangOr(&TLanguage::FRM_Import_Msg6, "程序正忙，导入没有开始，请稍后再试")));
            return 0;
        }
        SetRunning(true);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_Import::ShowFailure(const std::string& text)
{
    // The bar tells that nothing was imported, not the last import's end.
    SetGauge(0, m_Max, LangOr(&TLanguage::FRM_Import_Text21, "导入失败"));
    AppendLog(text);
    FlushLog();
    SetRunning(false);
    plxmsg::Show(plxmsg::TKind::Error, Lang(&TLanguage::FRM_Import_Text20), text);
}

bool TFRM_Import::WndProc(TWinMsgEvent& msg)
{
    const int code = msg.Msg;
    if (code < kImportWarning || (code > kImportDone && code != kImportFailed))
        return TPlxForm::WndProc(msg);
    // The log lines belong to this window once delivered.
    std::string line;
    if (code == kImportWarning || code == kImportRowRead || code == kImportFailed) {
        line = TextOfBuffer(msg.WParam);
        FreeTextBuffer(msg.WParam);
    }
    try {
        switch (code) {
        case kImportWarning:
            AppendLog(line);
            break;
        case kImportReadBegin:
            SetGauge(0, int(msg.WParam), Lang(&TLanguage::FRM_Import_Text2));
            AppendLog(Lang(&TLanguage::FRM_Import_Text2));
            break;
        case kImportRowRead:
            SetGauge(m_Value + 1, m_Max, Lang(&TLanguage::FRM_Import_Text3));
            AppendLog(line);
            break;
        case kImportReadDone:
            SetGauge(m_Max, m_Max, Lang(&TLanguage::FRM_Import_Text4));
            AppendLog(Lang(&TLanguage::FRM_Import_Text4));
            break;
        case kImportWriteBegin:
            m_Imported = int(msg.WParam);
            SetGauge(0, int(msg.WParam), Lang(&TLanguage::FRM_Import_Text5));
            AppendLog(Lang(&TLanguage::FRM_Import_Text5));
            break;
        case kImportRowWritten:
            SetGauge(m_Value + 1, m_Max, Lang(&TLanguage::FRM_Import_Text6));
            break;
        case kImportDone:
            SetGauge(m_Max, m_Max, Lang(&TLanguage::FRM_Import_Text7));
            AppendLog(Lang(&TLanguage::FRM_Import_Text7));
            FlushLog();
            SetRunning(false);
            plxwnd::Post(W_Members, plxrec::kMembersReplaced);
            if (g_MsgCon)
                g_MsgCon->PutMsg(kReloadMembers);
            {
                // The photos that could not be written are counted in the
                // end's word and named in the log.
                std::string text = Q(Lang(&TLanguage::FRM_Import_Msg4)).arg(m_Imported).toStdString();
                const int unwritten = int(msg.WParam);
                if (unwritten > 0)
                    text += "\n" + Q(LangOr(&TLanguage::FRM_Import_Msg5, "有 %1 张相片未能写入程序的相片文件夹，导入明细中列出了每一张。"))
                                        .arg(unwritten)
                                        .toStdString();
                plxmsg::Show(unwritten > 0 ? plxmsg::TKind::Warning : plxmsg::TKind::Information,
                             Lang(&TLanguage::FRM_Import_Text20), text);
            }
            break;
        case kImportFailed:
            ShowFailure(line);
            break;
        }
    } catch (const std::exception&) {
    }
    return true;
}
