#pragma once
// The microphone desk's windows on a real project file: a program folder
// with the shipped pictures, skins and language files; the agenda, the
// conference information, the seat assignments and the microphone map; a
// small pool of real workers running the handlers; a central-unit command
// queue without a port or timers, whose cells show each frame the workers
// queued; the control window, the seat card and the switch list; the project
// loaded as opening it does. Message boxes are answered by plxmsg::TRecorder.
#include "CentralUnitTypesU.h"
#include "MicrophonesFormsU.h"
#include "HallRows.h"
#include "ProjectFileFixture.h"
#include "TCodeUnitU.h"
#include "TComConOptU.h"
#include "TConfCaldrOptU.h"
#include "TConferenceInfoOptU.h"
#include "TDBConU.h"
#include "TFRM_CtrlMicU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MicControlU.h"
#include "TFRM_ShowSeatMicU.h"
#include "TLanguageU.h"
#include "TLoadStepsU.h"
#include "TMicCodesU.h"
#include "TMicCtrlArrangeU.h"
#include "TMicHandlersU.h"
#include "TMicImpactU.h"
#include "TMicRulesU.h"
#include "TMsgBoxU.h"
#include "TRecordsHandlersU.h"
#include "TRecordsLoadStepsU.h"
#include "TRollupGroupU.h"
#include "TSeatMapBoxU.h"
#include "TSeatWithMemHandlersU.h"
#include "TSeatWithMemOptU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TestSupport.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include "TMsgProcessThreadU.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace micui {
using Bytes = std::vector<unsigned char>;

class TMicUiTest : public ::testing::Test {
protected:
    virtual std::string Language() const { return "Chinese"; }

    void SetUp() override
    {
        plxtest::EnsureApp();
        plxtest::PlaceProgramFolder(m_Dir.Path());
        plxtest::MakeUiGlobals(m_Dir.Path(), Language());
        m_ProjectFile = m_Dir.File("meeting.plx");
        g_DBCon = new TDBCon(g_AppPath, [this] { return m_ProjectFile; });
        ASSERT_GT(g_DBCon->EnsureDatabase(), 0);
        std::filesystem::copy_file(g_DBCon->TemplatePath(), m_ProjectFile);
        m_Link = std::make_unique<TComConOpt>(m_Codec, m_Impact, *g_MsgCon, nullptr, false);
        g_ComConOpt = m_Link.get();
        RegisterRecordsHandlers();
        RegisterMicrophoneHandlers();
        plxload::ClearStepOperations();
        plxload::SetStepOperation(2, plxrecload::LoadConferenceInfo);
        plxload::SetStepOperation(8, plxrecload::LoadConfCaldr);
        plxload::SetStepOperation(15, plxmic::LoadMicSeats);
        plxload::SetStepOperation(16, plxseatload::LoadSeatAssignments);
        FRM_MicControl = new TFRM_MicControl();
        FRM_CtrlMic = new TFRM_CtrlMic();
        FRM_ShowSeatMic = new TFRM_ShowSeatMic();
        Open();
    }

    void TearDown() override
    {
        Close();
        delete FRM_ShowSeatMic;
        delete FRM_CtrlMic;
        delete FRM_MicControl;
        QCoreApplication::processEvents();
        plxload::ClearStepOperations();
        g_ComConOpt = nullptr;
        m_Link.reset();
        plxtest::FreeUiGlobals();
    }

    // The stores and the workers, loaded as opening the project loads them.
    void Open()
    {
        g_ConfCaldrOpt = new TConfCaldrOpt();
        g_ConferenceInfoOpt = new TConferenceInfoOpt();
        g_SeatWithMemOpt = new TSeatWithMemOpt();
        g_MicCtrlArrange = new TMicCtrlArrange(g_AppPath + "Images/");
        TMicCtrlArrange::Install(g_MicCtrlArrange);
        W()->m_PaintBox->SetMap(g_MicCtrlArrange);
        m_Pool = new TThreadCon(*g_MsgCon, false, kWorkers);
        ASSERT_TRUE(plxload::RunLoadSteps(W_FileLoadProc, [] { return 1; }));
        Settle();
    }

    void Close()
    {
        delete m_Pool;
        m_Pool = nullptr;
        QCoreApplication::processEvents();
        TMicCtrlArrange::Install(nullptr);
        delete g_MicCtrlArrange;
        delete g_SeatWithMemOpt;
        delete g_ConferenceInfoOpt;
        delete g_ConfCaldrOpt;
        g_MicCtrlArrange = nullptr;
        g_SeatWithMemOpt = nullptr;
        g_ConferenceInfoOpt = nullptr;
        g_ConfCaldrOpt = nullptr;
    }

    void Reopen()
    {
        Close();
        Open();
    }

    TFRM_MicControl* W() { return FRM_MicControl; }
    TFRM_ShowSeatMic* Card() { return FRM_ShowSeatMic; }
    TFRM_CtrlMic* List() { return FRM_CtrlMic; }

    void Exec(const std::string& sql) { plxtest::ExecSql(m_ProjectFile, sql); }

    // Seats 0001..n with unit IDs 1..n in rows of perRow from (10, 10) (seat
    // 0001 the chairman's when chairFirst), captioned with their delegate's
    // name; a delegate "代表<n>" / "position <n>" at every seat for the
    // agenda item, when one is given.
    void AddSeats(int n, const std::string& agenda = "", bool chairFirst = false, int perRow = 20)
    {
        plxtest::THall hall;
        hall.Seats = n;
        hall.Agenda = agenda;
        hall.NamePrefix = "代表";
        hall.PositionPrefix = "position ";
        hall.PerRow = perRow;
        hall.Left = hall.Top = 10;
        hall.ChairFirst = chairFirst;
        hall.Captions = true;
        plxtest::WriteHall(m_ProjectFile, hall);
    }
    void AddAgenda(const std::string& id, const std::string& name)
    {
        Exec("insert into I09 (I001, I002) values ('" + id + "', '" + name + "')");
    }
    // The agenda item chosen in the window's combo, as the operator chooses it.
    void ChooseAgenda(int index) { W()->m_cbAgenda->setCurrentIndex(index); }

    // --- reports and commands as they travel --------------------------------------
    // A report of the central unit put as the frame scanner puts it; waits
    // until the window has handled what the worker posted.
    void Report(int code, int unit)
    {
        g_MsgCon->PutMsg(code, std::uintptr_t(unit));
        Settle();
    }
    void ModeReport(int mode, int maxCode)
    {
        g_MsgCon->PutMsg(plxmic::kReportMode, std::uintptr_t(new tagMicModeRec{mode, maxCode}));
        Settle();
    }
    // The frames the workers queued for the central unit since the last call.
    std::vector<Bytes> TakeFrames()
    {
        Settle();
        std::vector<Bytes> out;
        for (const auto& c : m_Link->QueuedCells()) {
            out.push_back(c.Frame);
            m_Link->AckCmd(&c.Tag);
        }
        // What no echo takes off (the settings request) goes after its writes.
        while (!m_Link->QueuedCells().empty())
            m_Link->SendQueueHead();
        return out;
    }
    // Frames of several requests, in no particular order: the workers take
    // the requests at once, so their frames may be queued in any order.
    static std::vector<Bytes> Sorted(std::vector<Bytes> frames)
    {
        std::sort(frames.begin(), frames.end());
        return frames;
    }
    std::vector<Bytes> TakeSorted() { return Sorted(TakeFrames()); }
    static Bytes UnitFrame(int unit, int op)
    {
        return {0xFE, 0x11, static_cast<unsigned char>(((unit >> 8) & 0x0F) << 4 | op),
                static_cast<unsigned char>(unit & 0xFF), 0xFC};
    }

    std::vector<std::string> Rows(const TFRM_MemberGupListView* l) const
    {
        std::vector<std::string> out;
        for (int r = 0; r < l->RowCount(); ++r)
            out.push_back(l->Caption(r) + "|" + l->SubItem(r, 0) + "|" + l->SubItem(r, 1));
        return out;
    }
    int SeatState(int unit) { return g_MicCtrlArrange->SeatState(g_MicCtrlArrange->SeatOfUnit(unsigned(unit))); }

    int BoxCount(const std::string& text) const
    {
        int n = 0;
        for (const auto& b : m_Boxes.Boxes)
            n += b.Text.find(text) != std::string::npos;
        return n;
    }
    std::string Lang(std::string TLanguage::*m) const { return g_Language->*m; }

    // Waits until every message put so far has been handled by the workers
    // (each of them meets the others at a barrier put behind the messages)
    // and the windows have handled what the workers posted.
    void Settle()
    {
        static std::atomic<int> arrived{0};
        static std::mutex mutex;
        static std::condition_variable met;
        RegisterMsgHandler(kBarrier, [](TMsgProcessThread*, int, std::uintptr_t) {
            std::unique_lock<std::mutex> g(mutex);
            // The round this worker belongs to ends when all have arrived.
            const int roundEnd = (arrived.load() / kWorkers + 1) * kWorkers;
            ++arrived;
            met.notify_all();
            met.wait(g, [roundEnd] { return arrived.load() >= roundEnd; });
            return 1;
        });
        const int target = arrived.load() + kWorkers;
        for (int i = 0; i < kWorkers; ++i)
            g_MsgCon->PutMsg(kBarrier);
        EXPECT_TRUE(plxtest::WaitUntil([&] { return arrived.load() >= target; }));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static constexpr int kWorkers = 4;
    static constexpr int kBarrier = 0x82FE;   // a code no part of the program uses

    plxtest::TTempDir m_Dir;
    std::string m_ProjectFile;
    TCodeUnit m_Codec;
    TMicImpact m_Impact;
    std::unique_ptr<TComConOpt> m_Link;
    TThreadCon* m_Pool = nullptr;
    plxmsg::TRecorder m_Boxes;
};

class TMicUiEnglish : public TMicUiTest {
protected:
    std::string Language() const override { return "English"; }
};
}
