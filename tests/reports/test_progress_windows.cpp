// The export progress windows: showing one queues its export with the
// right payload, the gauge follows begin, step and done in whatever order
// they come, and the window always closes: on success, and with a message
// on failure.
#include "ReportCodesU.h"
#include "ReportsFixture.h"
#include "TExportRunsU.h"
#include "TXlsxWriterU.h"
#include "TExcelConU.h"
#include "TFRM_ExcelConferSaveProcU.h"
#include "TFRM_ExcelFarSignExSaveProcU.h"
#include "TFRM_ExcelFarSignSaveProcU.h"
#include "TFRM_ExcelMeetSaveProcU.h"
#include "TFRM_ExcelSaveProcU.h"
#include "TFRM_ExcelSeatSaveProcU.h"
#include "TFRM_ExcelSignExSaveProcU.h"
#include "TFRM_ExcelSignSaveProcU.h"
#include "TFRM_ExcelUnSignSaveProcU.h"
#include "TFRM_ExcelVoteExSaveProcU.h"
#include "TFRM_ExcelVoteSaveProcU.h"
#include "TMsgBoxU.h"
#include "TMsgProcessThreadU.h"
#include "TTextBufferU.h"
#include "TWndRegistryU.h"
#include "TXlsxReaderU.h"
#include "VaruU.h"
#include "tagExcelOutInfoU.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include "TPlxGaugeU.h"

#include <atomic>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/resource.h>

using namespace plxreports;

namespace {
std::vector<std::unique_ptr<TFRM_ExcelProcBase>> AllWindows()
{
    std::vector<std::unique_ptr<TFRM_ExcelProcBase>> w;
    w.emplace_back(new TFRM_ExcelSaveProc);
    w.emplace_back(new TFRM_ExcelSeatSaveProc);
    w.emplace_back(new TFRM_ExcelMeetSaveProc);
    w.emplace_back(new TFRM_ExcelConferSaveProc);
    w.emplace_back(new TFRM_ExcelVoteExSaveProc);
    w.emplace_back(new TFRM_ExcelVoteSaveProc);
    w.emplace_back(new TFRM_ExcelSignSaveProc);
    w.emplace_back(new TFRM_ExcelSignExSaveProc);
    w.emplace_back(new TFRM_ExcelUnSignSaveProc);
    w.emplace_back(new TFRM_ExcelFarSignSaveProc);
    w.emplace_back(new TFRM_ExcelFarSignExSaveProc);
    return w;
}

// What a stand-in export saw of its start payload.
struct TSeen {
    int Code = 0;
    std::string File;
    std::string Id;
};
std::mutex g_SeenMutex;
std::vector<TSeen> g_Seen;

// A stand-in export: records the payload, frees it as the real handler
// does, and reports three steps against a count of two, stamped with the
// run as the real export stamps them.
int FakeExport(TMsgProcessThread*, int code, std::uintptr_t data)
{
    const TExportRuns::TRun run = TExportRuns::Claim(code, data);
    TSeen s{code, "", ""};
    for (const auto& e : kExports) {
        if (e.Start != code)
            continue;
        if (e.Payload == pkFileName) {
            s.File = TextOfBuffer(data);
            FreeTextBuffer(data);
        } else if (e.Payload == pkSignInfo) {
            auto* p = reinterpret_cast<tagSignExcelOutInfo*>(data);
            s.File = p->FileName;
            s.Id = p->TaskID;
            delete p;
        } else {
            auto* p = reinterpret_cast<tagVoteExcelOutInfo*>(data);
            s.File = p->FileName;
            s.Id = p->ProposalID;
            delete p;
        }
    }
    {
        std::lock_guard<std::mutex> g(g_SeenMutex);
        g_Seen.push_back(s);
    }
    g_MsgCon->PutMsg(code + 1, TExportRuns::CodeData(run, 2));
    for (int i = 0; i < 3; ++i)
        g_MsgCon->PutMsg(code + 2, TExportRuns::CodeData(run, 0));
    g_MsgCon->PutMsgWait(code + 3, TExportRuns::CodeData(run, 0), 1000);
    TExportRuns::Finish(run);
    return 1;
}
}

class ProgressWindows : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        // The real windows take the places of the stand-ins.
        plxwnd::Unregister(W_ExcelSaveProc, m_ExportWnd.get());
        std::lock_guard<std::mutex> g(g_SeenMutex);
        g_Seen.clear();
    }
    void Post(TFRM_ExcelProcBase& w, int code, WPARAM wp = 0)
    {
        PostMessage(w.Handle(), code, wp, 0);
        QCoreApplication::processEvents();
    }
};

TEST_F(ProgressWindows, EachWindowStartsItsExportWithItsPayloadAndClosesOnDone)
{
    // The fake export in place of the program's.
    for (const auto& e : kExports) {
        RegisterMsgHandler(e.Start, nullptr);
        RegisterMsgHandler(e.Start, FakeExport);
    }
    auto windows = AllWindows();
    ASSERT_EQ(windows.size(), std::size(kExports));
    for (size_t i = 0; i < windows.size(); ++i) {
        auto& w = *windows[i];
        SCOPED_TRACE(plxwnd::ClassName(w.Setup().Id));
        EXPECT_EQ(w.Setup().Start, kExports[i].Start);
        EXPECT_EQ(plxwnd::Get(w.Setup().Id), w.Handle());
        EXPECT_EQ(w.size(), i < 2 ? QSize(333, 66) : QSize(337, 75));
        EXPECT_EQ(w.windowTitle().toStdString(), "正在导出");
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
        w.m_FileName = m_Dir.File("target" + std::to_string(i) + ".xlsx");
        w.m_ID = "ID-" + std::to_string(i);
        EXPECT_EQ(w.ShowModal(), 1);
        EXPECT_FALSE(w.isVisible());
        // (The gauge's last state depends on the order in which the workers
        // relayed the codes; the order cases are tested below.)
        std::lock_guard<std::mutex> g(g_SeenMutex);
        ASSERT_EQ(g_Seen.size(), i + 1);
        EXPECT_EQ(g_Seen.back().Code, kExports[i].Start);
        EXPECT_EQ(g_Seen.back().File, w.m_FileName);
        EXPECT_EQ(g_Seen.back().Id, kExports[i].Payload == pkFileName ? "" : w.m_ID);
    }
    EXPECT_EQ(windows[0]->DoneText(), "完成导出 ");
    for (const auto& e : kExports)
        RegisterMsgHandler(e.Start, nullptr);
    EXPECT_EQ(windows[9]->BeginText(), "开始导出 ");
}

// Codes relayed by several workers arrive in any order; each is applied as
// it comes and the gauge never leaves its range.
TEST_F(ProgressWindows, CodesOutOfOrderKeepTheGaugeInRange)
{
    TFRM_ExcelMeetSaveProc w;
    const int s = w.Setup().Start;
    struct TStep {
        int Offset;   // 1 begin, 2 step, 3 done
        WPARAM Value;
        int WantValue, WantMax;
    };
    const std::vector<std::pair<const char*, std::vector<TStep>>> cases = {
        {"steps before begin", {{2, 0, 1, 35}, {2, 0, 2, 35}, {1, 10, 0, 10}, {2, 0, 1, 10}}},
        {"more steps than counted", {{1, 2, 0, 2}, {2, 0, 1, 2}, {2, 0, 2, 2}, {2, 0, 2, 2}, {2, 0, 2, 2}}},
        {"done before the last steps", {{1, 5, 0, 5}, {2, 0, 1, 5}, {3, 0, 5, 5}, {2, 0, 5, 5}}},
        {"begin with nothing to count", {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}},
        {"done alone", {{3, 0, 0, 0}}},
    };
    for (const auto& [name, steps] : cases) {
        SCOPED_TRACE(name);
        for (const auto& st : steps) {
            Post(w, s + st.Offset, st.Value);
            EXPECT_EQ(w.GaugeValue(), st.WantValue);
            EXPECT_EQ(w.GaugeMax(), st.WantMax);
            EXPECT_GE(w.m_Gauge->value(), w.m_Gauge->minimum());
            EXPECT_LE(w.m_Gauge->value(), w.m_Gauge->maximum());
        }
    }
    TFRM_ExcelSignSaveProc fresh;
    Post(fresh, fresh.Setup().Start + 3);
    EXPECT_EQ(fresh.GaugeValue(), 35);   // a window that never saw a begin code
    EXPECT_EQ(fresh.ProgressText(), "完成导出 ");
}

TEST_F(ProgressWindows, TheDelegateExportRunsBehindItsWindow)
{
    InsertMembers(50);
    TFRM_ExcelSaveProc w;
    // A file of the old fixed name in the program folder is left alone.
    std::ofstream(g_AppPath + "Exceltemplate.xls") << "kept";
    w.m_FileName = m_Dir.File("members.xlsx");
    plxmsg::TRecorder rec;
    EXPECT_EQ(w.ShowModal(), 1);
    // The export is confirmed as every save is.
    ASSERT_EQ(rec.Boxes.size(), 1u);
    EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Information);
    EXPECT_EQ(rec.Boxes[0].Text, "导出数据成功!");
    EXPECT_EQ(w.GaugeMax(), 51);
    EXPECT_TRUE(std::filesystem::exists(g_AppPath + "Exceltemplate.xls"));
    TXlsxReader r;
    ASSERT_TRUE(r.Open(w.m_FileName));
    TXlsSheet sheet;
    ASSERT_TRUE(r.ReadSheet(0, sheet));
    EXPECT_EQ(sheet.RowCount(), 51u);
}

// A failed export closes the window and says so; a window that cannot
// start its export closes at once instead of waiting for ever.
TEST_F(ProgressWindows, FailuresCloseTheWindowWithAMessage)
{
    InsertMembers(5);
    TFRM_ExcelSaveProc members;
    TFRM_ExcelSeatSaveProc seats;   // its export unregistered below
    RegisterMsgHandler(seats.Setup().Start, nullptr);
    struct TCase {
        const char* Name;
        TFRM_ExcelProcBase* Wnd;
        std::string File;
        bool WantBox;
    };
    const TCase cases[] = {
        {"unwritable target", &members, m_Dir.File("no/such/folder/m.xlsx"), true},
        {"no export behind the window", &seats, m_Dir.File("s.xlsx"), true},
        {"name too long", &members, m_Dir.File(std::string(1100, 'n')), true},
        {"no name", &members, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        plxmsg::TRecorder rec;
        c.Wnd->m_FileName = c.File;
        EXPECT_EQ(c.Wnd->ShowModal(), 0);
        EXPECT_FALSE(c.Wnd->isVisible());
        ASSERT_EQ(rec.Boxes.size(), c.WantBox ? 1u : 0u);
        if (c.WantBox) {
            EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Error);
            EXPECT_EQ(rec.Boxes[0].Caption, "提示");
            EXPECT_EQ(rec.Boxes[0].Text.rfind("导出数据失败!", 0), 0u) << rec.Boxes[0].Text;
        }
    }
}

TEST_F(ProgressWindows, RunExportAsksBeforeOverwritingAndCompletesTheName)
{
    InsertMembers(2);
    TFRM_ExcelSaveProc w;
    {
        plxmsg::TRecorder rec;
        rec.Files = {m_Dir.File("report")};
        EXPECT_EQ(w.RunExport("保存", "Excel文件"), 1);
        ASSERT_EQ(rec.Dialogs.size(), 1u);
        EXPECT_TRUE(rec.Dialogs[0].Save);
        EXPECT_EQ(rec.Dialogs[0].Filter, "Excel文件(*.xlsx)");
        ASSERT_EQ(rec.Boxes.size(), 1u);   // only the confirmation
        EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Information);
        EXPECT_EQ(w.m_FileName, m_Dir.File("report.xlsx"));
    }
    {
        plxmsg::TRecorder rec;
        rec.Files = {m_Dir.File("report.xlsx")};
        rec.Answers = {plxmsg::mrNo};
        int before = m_Queue->Count();
        EXPECT_EQ(w.RunExport("保存", "Excel文件"), 0);
        ASSERT_EQ(rec.Boxes.size(), 1u);
        EXPECT_EQ(rec.Boxes[0].Text, "文件已存在,是否覆盖?");
        EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Warning);
        EXPECT_EQ(m_Queue->Count(), before);
        EXPECT_FALSE(w.isVisible());
    }
    {
        plxmsg::TRecorder rec;
        rec.Files = {""};
        EXPECT_EQ(w.RunExport("保存", "Excel文件"), 0);
        EXPECT_TRUE(rec.Boxes.empty());
    }
}

namespace {
// A handler that takes an export's start code and answers nothing, as a
// handler registered for the same code by another part of the program would.
std::atomic<bool> g_Swallowed{false};
int SwallowExport(TMsgProcessThread*, int code, std::uintptr_t data)
{
    TMsgCon::FreePayload(code, data);
    g_Swallowed = true;
    return 1;
}
}

// An export whose answer never comes does not hold its window (and the report
// window under it) for ever: once it has been quiet for the progress windows'
// quiet time the window says the export is not answering and offers its way
// out, which ends it with the failure box. A done code that still comes ends
// it as usual: a slow export is never cut off.
TEST_F(ProgressWindows, AnExportThatNeverAnswersOffersAWayOut)
{
    TFRM_ExcelFarSignSaveProc w;
    const int s = w.Setup().Start;
    RegisterMsgHandler(s, nullptr);   // an export that never answers in place of the program's
    RegisterMsgHandler(s, SwallowExport);
    for (const bool doneComesLate : {false, true}) {
        SCOPED_TRACE(doneComesLate ? "the done code comes after the offer" : "the operator closes the window");
        g_Swallowed = false;
        plxmsg::TRecorder rec;
        w.m_FileName = m_Dir.File("far.xlsx");
        w.m_ID = "R1";
        bool offered = false;
        std::string text;
        QTimer poll;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!w.isVisible() || !g_Swallowed)
                return;
            if (!offered)
                EXPECT_FALSE(w.CloseOffered()) << "offered before the quiet time ran out";
            w.OnStallTimer();
            offered = w.CloseOffered();
            text = w.ProgressText();
            if (offered && w.CloseButton() && w.CloseButton()->isVisible() && !doneComesLate) {
                poll.stop();
                w.CloseButton()->click();
            } else if (offered || std::chrono::steady_clock::now() > until) {
                poll.stop();
                PostMessage(w.Handle(), s + 3, 0, LPARAM(w.Run()));   // the late answer
            }
        });
        poll.start(5);
        EXPECT_EQ(w.ShowModal(), doneComesLate ? 1 : 0);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(offered);
        EXPECT_EQ(text, "导出没有响应。");
        ASSERT_EQ(rec.Boxes.size(), 1u);
        if (doneComesLate) {
            EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Information);
            EXPECT_EQ(rec.Boxes[0].Text, "导出数据成功!");
        } else {
            EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Error);
            // Its payload was taken and nothing was written: the window can
            // say so.
            EXPECT_EQ(rec.Boxes[0].Text, "导出数据失败!\n导出已取消，没有写入文件。");
        }
    }
    // The next show starts without the offer.
    RegisterMsgHandler(s, nullptr);
    RegisterMsgHandler(s, FakeExport);
    w.m_FileName = m_Dir.File("far2.xlsx");
    plxmsg::TRecorder rec;
    EXPECT_EQ(w.ShowModal(), 1);
    EXPECT_FALSE(w.CloseOffered());
    EXPECT_EQ(w.size(), QSize(337, 75));
    RegisterMsgHandler(s, nullptr);
}

namespace {
// Runs body on every turn of a show's modal loop (every few milliseconds)
// until it answers true.
void WhileShown(TFRM_ExcelProcBase& w, std::function<bool()> body)
{
    auto* poll = new QTimer(&w);
    QObject::connect(poll, &QTimer::timeout, poll, [&w, poll, body] {
        if (w.isVisible() && body()) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(5);
}

// Occupies every worker of the fixture's pool until released, so that an
// export waits in the queue behind them.
constexpr int kBusyCode = 0x8305;   // put by nothing in the program
std::atomic<int> g_BusyWorkers{0};
std::atomic<bool> g_ReleaseWorkers{false};
int BusyWorker(TMsgProcessThread*, int, std::uintptr_t)
{
    ++g_BusyWorkers;
    while (!g_ReleaseWorkers)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --g_BusyWorkers;
    return 1;
}

// A stand-in export that put its workbook in place and then lost its done
// code: the run is past the point where it could be stopped.
int CommitsAndLosesItsAnswer(TMsgProcessThread*, int code, std::uintptr_t data)
{
    const TExportRuns::TRun run = TExportRuns::Claim(code, data);
    TExportRuns::Commit(run);
    TMsgCon::FreePayload(code, data);
    TExportRuns::Finish(run);
    g_Swallowed = true;
    return 1;
}

bool NoTemporaries(const std::string& dir)
{
    for (const auto& f : std::filesystem::directory_iterator(dir))
        if (f.path().extension() == ".tmp")
            return false;
    return true;
}
}

// How a job that waits is treated: one held up by the database lock or by
// busy workers is alive, so its quiet time never offers Cancel, and it ends
// with its workbook once it gets going. Cancel, when the operator presses
// it, keeps the file from appearing: the worker that gets to the job later
// writes nothing, and the window says so.
TEST_F(ProgressWindows, AWaitingExportIsAliveAndItsCancelKeepsTheFileAway)
{
    InsertMembers(20);
    const TMsgHandler before = FindMsgHandler(kBusyCode);
    RegisterMsgHandler(kBusyCode, BusyWorker);
    enum TWait { wLock, wQueue };
    struct TCase {
        const char* Name;
        TWait Wait;
        bool Cancel;
    };
    const TCase cases[] = {
        {"waits for the database lock", wLock, false},
        {"waits in the queue behind busy workers", wQueue, false},
        {"cancelled while it waits for the database lock", wLock, true},
        {"cancelled while it waits in the queue", wQueue, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFRM_ExcelSaveProc w;
        w.m_FileName = m_Dir.File("waiting" + std::to_string(n++) + ".xlsx");
        g_ReleaseWorkers = false;
        bool held = false;
        if (c.Wait == wLock) {
            ASSERT_EQ(m_DB->Lock(), 0);
            held = true;
        } else {
            for (int i = 0; i < 4; ++i)
                m_Queue->PutMsg(kBusyCode);
            ASSERT_TRUE(plxtest::WaitUntil([] { return g_BusyWorkers == 4; })) << g_BusyWorkers << " busy, " << m_Queue->Count() << " waiting";
        }
        const auto waiting = c.Wait == wLock ? TExportRuns::rsRunning : TExportRuns::rsQueued;
        plxmsg::TRecorder rec;
        bool askedWhileWaiting = false;
        TExportRuns::TRun run = 0;
        WhileShown(w, [&] {
            if (TExportRuns::State(w.Run()) != waiting)
                return false;
            run = w.Run();
            // The quiet time runs out while the job waits.
            w.OnStallTimer();
            EXPECT_FALSE(w.CloseOffered());
            EXPECT_FALSE(w.CloseButton()->isVisible());
            askedWhileWaiting = true;
            if (c.Cancel)
                w.CloseButton()->click();
            else if (held)
                held = m_DB->Unlock() != 1;
            else
                g_ReleaseWorkers = true;
            return true;
        });
        const int result = w.ShowModal();
        EXPECT_TRUE(askedWhileWaiting);
        // The job gets going after the window has closed (when cancelled).
        if (held)
            m_DB->Unlock();
        g_ReleaseWorkers = true;
        ASSERT_TRUE(plxtest::WaitUntil([&] { return TExportRuns::State(run) == TExportRuns::rsUnknown; }));
        ASSERT_TRUE(plxtest::WaitUntil([] { return g_BusyWorkers == 0; }));
        ASSERT_EQ(rec.Boxes.size(), 1u);
        if (c.Cancel) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Error);
            EXPECT_EQ(rec.Boxes[0].Text, "导出数据失败!\n导出已取消，没有写入文件。");
            EXPECT_FALSE(std::filesystem::exists(w.m_FileName));
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(rec.Boxes[0].Text, "导出数据成功!");
            TXlsxReader r;
            EXPECT_TRUE(r.Open(w.m_FileName));
        }
        EXPECT_TRUE(NoTemporaries(m_Dir.Path()));
    }
    RegisterMsgHandler(kBusyCode, before);
}

// Each show is a run of its own: a done code of an earlier run, arriving
// late, does not end the next one; and once the window has ended its run
// (the operator cancelled and the failure is being told), a done code of
// that run does not turn the outcome into success. A run whose workbook was
// already put in place cannot be cancelled, and the window says the file
// may still appear.
TEST_F(ProgressWindows, ACodeOfAnEarlierRunOrOfAnEndedRunChangesNothing)
{
    TFRM_ExcelFarSignSaveProc w;
    const int s = w.Setup().Start;
    w.m_ID = "R1";
    auto quietThenCancel = [&](std::function<void()> beforeCancel = nullptr) {
        WhileShown(w, [&w, beforeCancel] {
            if (!g_Swallowed)
                return false;
            w.OnStallTimer();
            if (!w.CloseOffered())
                return false;
            if (beforeCancel)
                beforeCancel();
            w.CloseButton()->click();
            return true;
        });
    };

    // A first run that never answers, cancelled.
    RegisterMsgHandler(s, nullptr);
    RegisterMsgHandler(s, SwallowExport);
    g_Swallowed = false;
    w.m_FileName = m_Dir.File("first.xlsx");
    quietThenCancel();
    {
        plxmsg::TRecorder rec;
        EXPECT_EQ(w.ShowModal(), 0);
    }
    const TExportRuns::TRun first = w.Run();

    // The next run gets the first one's late done code, then its own.
    g_Swallowed = false;
    w.m_FileName = m_Dir.File("second.xlsx");
    bool stillWaiting = false;
    WhileShown(w, [&] {
        if (!g_Swallowed)
            return false;
        EXPECT_NE(w.Run(), first);
        PostMessage(w.Handle(), s + 3, 0, LPARAM(first));
        QCoreApplication::processEvents();
        stillWaiting = w.isVisible() && w.ProgressText() != w.DoneText();
        PostMessage(w.Handle(), s + 3, 0, LPARAM(w.Run()));
        return true;
    });
    {
        plxmsg::TRecorder rec;
        EXPECT_EQ(w.ShowModal(), 1);
        EXPECT_TRUE(stillWaiting) << "the earlier run's done code ended the new run";
    }

    // A run's own done code while its cancellation is being told.
    g_Swallowed = false;
    w.m_FileName = m_Dir.File("third.xlsx");
    quietThenCancel();
    std::vector<plxmsg::TBox> boxes;
    auto old = plxmsg::SetResponder([&](const plxmsg::TBox& b) {
        boxes.push_back(b);
        PostMessage(w.Handle(), s + 3, 0, LPARAM(w.Run()));
        QCoreApplication::processEvents();
        return int(plxmsg::mrOK);
    });
    EXPECT_EQ(w.ShowModal(), 0);
    EXPECT_FALSE(w.LastExportOk());
    plxmsg::SetResponder(old);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Kind, plxmsg::TKind::Error);

    // A run past the point of no return.
    RegisterMsgHandler(s, nullptr);
    RegisterMsgHandler(s, CommitsAndLosesItsAnswer);
    g_Swallowed = false;
    w.m_FileName = m_Dir.File("fourth.xlsx");
    quietThenCancel();
    {
        plxmsg::TRecorder rec;
        EXPECT_EQ(w.ShowModal(), 0);
        ASSERT_EQ(rec.Boxes.size(), 1u);
        EXPECT_EQ(rec.Boxes[0].Text, "导出数据失败!\n导出已无法停止，文件可能仍会写入。");
    }
    RegisterMsgHandler(s, nullptr);
}

// A run cancelled while its worker already holds it stops there: after its
// rows are read it builds no workbook, and a workbook built in full is not
// put in place; no temporary file stays behind either way.
TEST_F(ProgressWindows, ARunCancelledWhileItsWorkerHoldsItWritesNoFile)
{
    InsertMembers(20);
    {
        SCOPED_TRACE("cancelled once its rows are read");
        TFRM_ExcelSaveProc w;
        w.m_FileName = m_Dir.File("read.xlsx");
        m_Excel->RowsRead = [](int) { TExportRuns::Cancel(TExportRuns::Current()); };
        plxmsg::TRecorder rec;
        EXPECT_EQ(w.ShowModal(), 0);
        m_Excel->RowsRead = nullptr;
        ASSERT_EQ(rec.Boxes.size(), 1u);
        EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Error);
        EXPECT_FALSE(std::filesystem::exists(w.m_FileName));
    }
    {
        SCOPED_TRACE("cancelled while its workbook is written");
        const std::string target = m_Dir.File("written.xlsx");
        const TExportRuns::TRun run = TExportRuns::Open(kExportMembers, 1);
        ASSERT_EQ(TExportRuns::Claim(kExportMembers, 1), run);
        TExportRuns::TScope scope(run);
        std::string why;
        EXPECT_FALSE(TExcelCon::SaveOver(target, [&](TXlsxWriter& book) {
            book.AddSheet();
            book.WriteText(0, 0, "x");
            EXPECT_TRUE(TExportRuns::Cancel(run));
        }, &why));
        EXPECT_FALSE(std::filesystem::exists(target));
        TExportRuns::Finish(run);
        TExportRuns::Close(run);
        EXPECT_EQ(TExportRuns::State(run), TExportRuns::rsUnknown);
    }
    EXPECT_TRUE(NoTemporaries(m_Dir.Path()));
}

// A failed export says why, in the window's language: the folder that does
// not exist, the target that is a folder, the full disk, the limit of the
// check that reads every written workbook back (lowered here so that a
// small workbook passes it; a delegate export of 250,000 rows passes the
// real one). The target stays as it was and no temporary file is left.
TEST_F(ProgressWindows, AFailedExportSaysWhy)
{
    InsertMembers(3000);
    auto told = [](const std::string& text, const std::string& arg) {
        std::string t = text;
        const size_t at = t.find("%1");
        if (at != std::string::npos)
            t.replace(at, 2, arg);
        return t;
    };
    const TLanguage& l = *g_Language;
    std::filesystem::create_directory(m_Dir.File("afolder.xlsx"));
    const std::string kept = m_Dir.File("kept.xlsx");
    std::ofstream(kept) << "the operator's previous workbook";
    const TXlsxReader::TLimits limits = TXlsxWriter::CheckLimits;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit fileSize{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &fileSize), 0);
    const struct {
        const char* Name;
        std::string File;
        std::string Reason;
        std::function<void()> Before, After;
    } cases[] = {
        {"no such folder", m_Dir.File("missing/m.xlsx"), told(l.FRM_ExcelConferSaveProc_Text7, m_Dir.File("missing")),
         {}, {}},
        {"a folder as the target", m_Dir.File("afolder.xlsx"),
         told(l.FRM_ExcelConferSaveProc_Text10, m_Dir.File("afolder.xlsx")), {}, {}},
        {"a full disk", kept, l.FRM_ExcelConferSaveProc_Text9,
         [&] {
             rlimit capped = fileSize;
             capped.rlim_cur = 32 << 10;
             setrlimit(RLIMIT_FSIZE, &capped);
         },
         [&] { setrlimit(RLIMIT_FSIZE, &fileSize); }},
        {"past the read-back's limit", kept, told(l.FRM_ExcelConferSaveProc_Text12, "工作表 Sheet1 单元格超过 40000 个"),
         [] { TXlsxWriter::CheckLimits.Cells = 40000; }, [&] { TXlsxWriter::CheckLimits = limits; }},
    };
    TFRM_ExcelSaveProc w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(c.Reason.empty());
        ASSERT_EQ(c.Reason.find("%1"), std::string::npos);
        plxmsg::TRecorder rec;
        w.m_FileName = c.File;
        if (c.Before)
            c.Before();
        const int shown = w.ShowModal();
        if (c.After)
            c.After();
        EXPECT_EQ(shown, 0);
        ASSERT_EQ(rec.Boxes.size(), 1u);
        EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Error);
        EXPECT_EQ(rec.Boxes[0].Text, l.Msg74 + "\n" + c.Reason);
    }
    std::signal(SIGXFSZ, oldHandler);
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "the operator's previous workbook");
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir.File("afolder.xlsx")));
    EXPECT_FALSE(std::filesystem::exists(m_Dir.File("missing")));
    EXPECT_TRUE(NoTemporaries(m_Dir.Path()));
}
