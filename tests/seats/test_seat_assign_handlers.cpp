// The worker handlers of the seat assignments: replies to the seat
// assignment window, the progress relayed to the two progress windows, and
// a progress window that is always ended, also by a blank id or a failure.
#include "SeatAssignFixture.h"
#include "TMsgProcessThreadU.h"
#include "TSeatWithMemCodesU.h"
#include "TSeatWithMemHandlersU.h"
#include "TWndRegistryU.h"

#include <QCoreApplication>

#include <cstring>
#include <map>
#include <memory>

namespace {
using namespace plxseatmem;

// Stands in for the worker and the three windows: each handler is looked up by its code and run on
// the test's own thread, and sinks registered under the window ids record what it sends. Store
// calls and handlers may leave further codes in the queue, so a test that expects relayed progress
// calls Run first and RunQueued after it, then reads the sinks.
class SeatAssignHandlers : public SeatAssignFixture {
protected:
    void SetUp() override
    {
        SeatAssignFixture::SetUp();
        plxtest::EnsureApp();
        RegisterSeatWithMemHandlers();
        for (TWndId id : {W_SeatByMem, W_SaveSeatWithMemProc, W_AutoSeatMemProc}) {
            m_Sinks[id] = std::make_unique<plxtest::TMsgSink>();
            plxwnd::Register(id, m_Sinks[id].get());
        }
    }
    void TearDown() override
    {
        for (auto& [id, sink] : m_Sinks)
            plxwnd::Unregister(id, sink.get());
        SeatAssignFixture::TearDown();
    }
    // Copies at most 1023 bytes into a zeroed buffer of 1024, so the text stays null-terminated
    // even when it is cut.
    static std::uintptr_t Text(const std::string& s)
    {
        char* buf = new char[1024]();
        std::memcpy(buf, s.data(), std::min<size_t>(s.size(), 1023));
        return reinterpret_cast<std::uintptr_t>(buf);
    }
    // The assertion leaves only this function, so the calling test goes on after an unknown code.
    // Events are processed before returning so that posted messages have reached the sinks when
    // the test looks.
    void Run(int code, std::uintptr_t data = 0)
    {
        TMsgHandler h = FindMsgHandler(code);
        ASSERT_NE(h, nullptr) << std::hex << code;
        h(nullptr, code, data);
        QCoreApplication::processEvents();
    }
    // Hands every code the store put to its handler, as the workers do.
    void RunQueued()
    {
        for (const tagMsgItem& m : TakeQueued())
            Run(m.code, m.data);
    }
    // The id must be one opened in SetUp; for another, the map would add a null pointer that is
    // then dereferenced.
    plxtest::TMsgSink& Sink(TWndId id) { return *m_Sinks[id]; }
    std::map<TWndId, std::unique_ptr<plxtest::TMsgSink>> m_Sinks;
};

TEST_F(SeatAssignHandlers, ASaveReadsTheItemBackKeepsOtherItemsAndClosesItsWindow)
{
    AddSeat("0001", "101");
    AddSeat("0002", "102");
    AddMember("M1", "one");
    AddMember("M2", "two");
    ASSERT_EQ(m_Store->AssignMember("01", "0001", "", 1, Member("M1")), 1);
    ASSERT_EQ(m_Store->AssignMember("02", "0002", "", 1, Member("M2")), 1);   // unsaved

    Run(kSaveItem, Text("01"));
    RunQueued();
    EXPECT_TRUE(Sink(W_SeatByMem).Has(Done(kSaveItem)));
    EXPECT_FALSE(Sink(W_SeatByMem).Has(Failed(kSaveItem)));
    // One assignment gives four messages: the begin with a count of 1, one step, the item's done
    // code and the end.
    const auto got = Sink(W_SaveSeatWithMemProc).Received();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].Msg, kSaveBegin);
    EXPECT_EQ(got[0].WParam, 1u);
    EXPECT_EQ(got[3].Msg, kSaveEnd);
    TSeatWithMemVector seats;
    ASSERT_EQ(m_Store->CopyAgendaItem("01", seats), 1);
    // The seat was assigned with an empty unit, so "101" can only have come from the seat table.
    EXPECT_EQ(seats.at(0).UnitId, "101");   // read back from the table
    EXPECT_EQ(Pairs("02"), (std::vector<std::string>{"0002=M2"}));
}

TEST_F(SeatAssignHandlers, AFailedSaveIsReportedAndStillEndsTheProgressWindow)
{
    ASSERT_EQ(m_Store->AssignMember("01", "0001", "", 1, Member("M1")), 1);
    SetProjectPath(GarbageFile());
    Run(kSaveItem, Text("01"));
    RunQueued();
    EXPECT_TRUE(Sink(W_SeatByMem).Has(Failed(kSaveItem)));
    // The store puts no end code when a save fails, so this one has to come from the handler.
    EXPECT_TRUE(Sink(W_SaveSeatWithMemProc).Has(kSaveEnd));
    // A blank id: refused, reported, ended.
    Sink(W_SeatByMem).Clear();
    Sink(W_SaveSeatWithMemProc).Clear();
    // The queue is not run here: both replies must come from the handler's own run.
    Run(kSaveItem, Text("   "));
    EXPECT_TRUE(Sink(W_SeatByMem).Has(Failed(kSaveItem)));
    EXPECT_TRUE(Sink(W_SaveSeatWithMemProc).Has(kSaveEnd));
}

TEST_F(SeatAssignHandlers, SeatByNumberAlwaysEndsItsProgressWindow)
{
    // Seat and delegate share the number 7, which makes one pair: a begin with a count of 1, one
    // message between, and the done code.
    AddSeat("0001", "101", "7");
    AddMember("M1", "one", "7");
    Run(kSeatByNumber, Text("01"));
    RunQueued();
    const auto got = Sink(W_AutoSeatMemProc).Received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].Msg, kByNumberBegin);
    EXPECT_EQ(got[0].WParam, 1u);
    EXPECT_EQ(got[2].Msg, kByNumberDone);
    EXPECT_EQ(Pairs("01"), (std::vector<std::string>{"0001=M1"}));

    struct TCase {
        const char* What;
        const char* Id;
        bool Garbage;
        bool Reported;
    };
    // The failure case comes last because the unreadable project file stays set. A blank id ends
    // the window without a failure report.
    for (const TCase& c : {TCase{"blank id", "  ", false, false}, TCase{"failure", "01", true, true}}) {
        SCOPED_TRACE(c.What);
        Sink(W_AutoSeatMemProc).Clear();
        Sink(W_SeatByMem).Clear();
        if (c.Garbage)
            SetProjectPath(GarbageFile());
        Run(kSeatByNumber, Text(c.Id));
        RunQueued();
        // Exactly one done code, so a second one from the handler or the queue would fail too.
        EXPECT_EQ(Sink(W_AutoSeatMemProc).CountOf(kByNumberDone), 1);
        EXPECT_EQ(Sink(W_SeatByMem).Has(kByNumberFailed), c.Reported);
    }
}

TEST_F(SeatAssignHandlers, ReloadRepliesToTheSeatAssignmentWindow)
{
    Run(kLoad);
    EXPECT_TRUE(Sink(W_SeatByMem).Has(Done(kLoad)));
    SetProjectPath(GarbageFile());
    Run(kLoad);
    EXPECT_TRUE(Sink(W_SeatByMem).Has(Failed(kLoad)));
}
}
