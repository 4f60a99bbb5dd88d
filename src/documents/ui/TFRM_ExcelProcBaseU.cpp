#include "TFRM_ExcelProcBaseU.h"

#include "TExcelFileU.h"
#include "TExportRunsU.h"
#include "TFileOpsU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TPlxGaugeU.h"
#include "TProcFormGuardU.h"
#include "TReportTextU.h"
#include "TSkinUnitU.h"
#include "TTextBufferU.h"
#include "VaruU.h"
#include "tagExcelOutInfoU.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include <exception>

using plxui::Lang;
using plxui::Box;

TFRM_ExcelProcBase::TFRM_ExcelProcBase(const TSetup& setup, QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_Setup(setup)
{
    setWindowTitle(QString::fromStdString(m_Setup.FixedTexts ? std::string("正在导出")
                                                            : Lang(&TLanguage::FRM_ExcelConferSaveProc_Text1)));
    setFixedSize(m_Setup.ClientWidth, m_Setup.ClientHeight);
    SetCentred(this);
    setAttribute(Qt::WA_StyledBackground, true);
    // The shared AquaT skin, as every progress window of the program.
    TSkinUnit::Apply(g_SkinUnit2, this);
    try {
        m_Label = new QLabel(this);
        m_Label->setGeometry(10, 10, 300, 17);
        m_Gauge = new TPlxGauge(this);
        m_Gauge->setGeometry(m_Label->x(), m_Label->y() + m_Label->height(), m_Label->width(), 25);
        m_Gauge->SetShowPercent(true);
        m_Gauge->SetShowProgressText(true);
        SetGauge(0, 35, std::string());
        m_Guard = new TProcFormGuard(this, m_Setup.ClientWidth, m_Setup.ClientHeight);
        m_Guard->Offered = [this] { SetGauge(m_Value, m_Max, Lang(&TLanguage::FRM_ExcelConferSaveProc_Text4)); };
        // A run waiting in the queue or held by a worker (reading under the
        // database lock, writing or checking its workbook) is alive however
        // long it is quiet.
        m_Guard->StillAlive = [this] { return TExportRuns::Alive(m_Run); };
        m_Guard->Pressed = [this] { CancelRun(); };
    } catch (const std::exception&) {
    }
    plxwnd::Register(m_Setup.Id, Handle());
}

TFRM_ExcelProcBase::~TFRM_ExcelProcBase()
{
    // A run still going writes nothing for a window that is gone.
    if (m_Run && !m_MayClose)
        TExportRuns::Cancel(m_Run);
    TExportRuns::Close(m_Run);
    plxwnd::Unregister(m_Setup.Id, Handle());
}

void TFRM_ExcelProcBase::CancelRun()
{
    if (m_MayClose)
        return;
    // Either the run is stopped before its workbook is put in place, or it
    // is past that point and the operator is told the file may appear.
    const bool stopped = TExportRuns::Cancel(m_Run);
    Finish(false, Lang(stopped ? &TLanguage::FRM_ExcelConferSaveProc_Text5 : &TLanguage::FRM_ExcelConferSaveProc_Text6));
}

bool TFRM_ExcelProcBase::CloseOffered() const
{
    return m_Guard && m_Guard->CloseOffered();
}

void TFRM_ExcelProcBase::OnStallTimer()
{
    if (m_Guard)
        m_Guard->OnStallTimer();
}

QPushButton* TFRM_ExcelProcBase::CloseButton() const
{
    return m_Guard ? m_Guard->Button() : nullptr;
}

std::string TFRM_ExcelProcBase::BeginText() const
{
    return m_Setup.FixedTexts ? std::string("开始导出 ") : Lang(&TLanguage::FRM_ExcelConferSaveProc_Text2);
}

std::string TFRM_ExcelProcBase::StepText() const
{
    return m_Setup.FixedTexts ? std::string("正在导出 ") : Lang(&TLanguage::FRM_ExcelConferSaveProc_Text1);
}

std::string TFRM_ExcelProcBase::DoneText() const
{
    return m_Setup.FixedTexts ? std::string("完成导出 ") : Lang(&TLanguage::FRM_ExcelConferSaveProc_Text3);
}

void TFRM_ExcelProcBase::SetGauge(int value, int max, const std::string& text)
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

void* TFRM_ExcelProcBase::NewPayload() const
{
    switch (m_Setup.Payload) {
    case plxreports::pkFileName: return plxreports::NewTextBuffer(m_FileName);
    case plxreports::pkSignInfo: return new tagSignExcelOutInfo{m_FileName, m_ID};
    case plxreports::pkVoteInfo: return new tagVoteExcelOutInfo{m_FileName, m_ID};
    }
    return nullptr;
}

void TFRM_ExcelProcBase::FreePayload(void* p) const
{
    TMsgCon::FreePayload(m_Setup.Start, reinterpret_cast<std::uintptr_t>(p));
}

void TFRM_ExcelProcBase::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    if (e->spontaneous())
        return;
    m_MayClose = false;
    m_LastOk = false;
    // Every show is a run of its own: codes of an earlier one change nothing.
    TExportRuns::Close(m_Run);
    m_Run = 0;
    try {
        if (m_Guard)
            m_Guard->Start();
        SetGauge(0, m_Max, m_Setup.ClearTextOnShow ? std::string() : m_Text);
        // The target is only ever the operator's chosen file: nothing in the
        // program folder is deleted or copied around an export.
        if (m_FileName.empty()) {
            Finish(false, std::string(), false);
            return;
        }
        if (m_FileName.size() >= size_t(plxreports::kTextBufferSize)) {
            Finish(false, plxreports::UiText("文件名太长", "The file name is too long"));
            return;
        }
        if (!g_MsgCon || !FindMsgHandler(m_Setup.Start)) {
            Finish(false, plxreports::UiText("此导出不可用", "This export is not available"));
            return;
        }
        void* payload = NewPayload();
        m_Run = TExportRuns::Open(m_Setup.Start, reinterpret_cast<std::uintptr_t>(payload));
        if (g_MsgCon->PutMsgWait(m_Setup.Start, reinterpret_cast<std::uintptr_t>(payload), 2000) != 1) {
            FreePayload(payload);
            Finish(false, plxreports::UiText("请求队列已满", "The request queue is full"));
        }
    } catch (const std::exception&) {
        Finish(false, std::string());
    }
}

void TFRM_ExcelProcBase::Finish(bool ok, const std::string& why, bool tell)
{
    // Closed from the event loop so that a failure found while showing
    // still ends a modal showing that has not started its loop yet.
    m_LastOk = ok;
    m_MayClose = true;
    if (m_Guard)
        m_Guard->Stop();
    // The window is done with its run (its number stays, so that a code of
    // the run that still comes is known for what it is).
    TExportRuns::Close(m_Run);
    QTimer::singleShot(0, this, [this, ok, why, tell] {
        close();
        // A finished export is confirmed as every save is.
        if (ok && tell)
            Box(plxmsg::TKind::Information, &TLanguage::Msg75);
        if (!ok && tell) {
            std::string text = Lang(&TLanguage::Msg74);
            if (!why.empty())
                text = text.empty() ? why : text + "\n" + why;
            if (!text.empty())
                Box(plxmsg::TKind::Error, text);
        }
    });
}

void TFRM_ExcelProcBase::closeEvent(QCloseEvent* e)
{
    // The operator cannot close the window; it closes when the export ends.
    if (!m_MayClose) {
        e->ignore();
        return;
    }
    TPlxForm::closeEvent(e);
    if (m_Loop)
        m_Loop->quit();
}

bool TFRM_ExcelProcBase::WndProc(TWinMsgEvent& msg)
{
    const int s = m_Setup.Start;
    try {
        if (msg.Msg >= s + 1 && msg.Msg <= s + 3) {
            // A code of another run (an earlier show's, arriving late), or
            // one that comes after this run was ended here (cancelled, or
            // while its outcome is being told), changes nothing.
            if (TExportRuns::TRun(msg.LParam) != m_Run || m_MayClose)
                return true;
            if (m_Guard)
                m_Guard->Touch();
        }
        if (msg.Msg == s + 1) {
            SetGauge(0, int(msg.WParam), BeginText());
            return true;
        }
        if (msg.Msg == s + 2) {
            SetGauge(m_Value + 1, m_Max, StepText());
            return true;
        }
        if (msg.Msg == s + 3) {
            bool ok = msg.WParam == 0;
            SetGauge(m_Max, m_Max, DoneText());
            // A failed run says why, as its worker found it.
            if (isVisible())
                Finish(ok, ok ? std::string() : TExportRuns::Reason(m_Run));
            else
                m_LastOk = ok;
            return true;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::WndProc(msg);
}

int TFRM_ExcelProcBase::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    // A refusal found while showing closes the window from the loop below,
    // so the loop always has its end.
    QEventLoop loop;
    m_Loop = &loop;
    if (isVisible())
        loop.exec();
    m_Loop = nullptr;
    return m_LastOk ? 1 : 0;
}

int TFRM_ExcelProcBase::RunExport(const std::string& dialogTitle, const std::string& filterName,
                                  const std::string& id, const std::string& initialDir)
{
    plxmsg::TFileDialog dlg;
    dlg.Save = true;
    dlg.Title = dialogTitle;
    dlg.Filter = filterName + "(*.xlsx)";
    dlg.InitialDir = initialDir;
    dlg.DefaultExt = "xlsx";
    std::string name = TExcelFile::CompleteFileName(plxmsg::ChooseFile(dlg));
    if (name.empty())
        return 0;
    if (plxfile::FileExists(name)) {
        int a = Box(plxmsg::TKind::Warning, &TLanguage::Msg96, plxmsg::mbYes | plxmsg::mbNo);
        if (a != plxmsg::mrYes)
            return 0;
    }
    m_FileName = name;
    m_ID = id;
    return ShowModal();
}
