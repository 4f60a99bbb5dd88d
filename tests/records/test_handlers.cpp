// The request handlers of the records: which windows get which reply, the
// replies through the real worker pool, and the load steps.
#include "RecordsFixture.h"
#include "TMsgProcessThreadU.h"
#include "TRecordsCodesU.h"
#include "TRecordsHandlersU.h"
#include "TRecordsLoadStepsU.h"
#include "TThreadConU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "WindowSinks.h"

#include <QCoreApplication>

#include <memory>
#include <set>

namespace {
using namespace std::chrono_literals;

// Holds every window that kRoutes names. Each one gets a sink, so a reply that reaches the wrong
// window among them is noticed, not only one that is absent.
const std::vector<TWndId> kWindows = {W_ConferenceInfo, W_Members,  W_SaveCard, W_ShowSeat,   W_ShowSeatMic,
                                      W_MemberGup,      W_SeatByMem, W_SignByMemSet, W_Calendar, W_SignSet,
                                      W_Proposal,       W_MicControl};

class Handlers : public RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        plxtest::EnsureApp();
        RegisterRecordsHandlers();
        m_Sinks.Open(kWindows);
    }
    // Undoes SetUp in reverse: the sinks are closed before the base fixture deletes the stores.
    void TearDown() override
    {
        m_Sinks.CloseAll();
        RecordsFixture::TearDown();
    }

    plxtest::TWindowSinks m_Sinks;
};

// One request with the windows expected to hear of it. Success is sent as Code + 1 to the Ok
// windows and failure as Code + 2 to the Fail windows: 0x8140 answers 0x8141 to four windows, but
// 0x8142 to W_Members alone.
struct Route {
    int Code;
    std::set<TWndId> Ok;
    std::set<TWndId> Fail;
};

// Success may go to several windows, failure goes to a single one in each row. The card request
// 0x815B is not listed, because its reply also carries counts and has a test of its own.
const std::vector<Route> kRoutes = {
    {0x8123, {W_ConferenceInfo, W_Members, W_SaveCard, W_ShowSeat, W_ShowSeatMic}, {W_ConferenceInfo}},
    {0x8126, {W_ConferenceInfo}, {W_ConferenceInfo}},
    {0x8140, {W_Members, W_MemberGup, W_SeatByMem, W_SignByMemSet}, {W_Members}},
    {0x8143, {W_Members}, {W_Members}},
    {0x8146, {W_Members}, {W_Members}},
    {0x8149, {W_Members}, {W_Members}},
    {0x8172, {W_Calendar, W_SignSet, W_SeatByMem, W_SignByMemSet, W_Proposal, W_MicControl}, {W_Calendar}},
    {0x8175, {W_Calendar}, {W_Calendar}},
    {0x8178, {W_Calendar}, {W_Calendar}},
    {0x817B, {W_Calendar}, {W_Calendar}},
    {0x8181, {W_MemberGup}, {W_MemberGup}},
    {0x8184, {W_MemberGup}, {W_MemberGup}},
    {0x8187, {W_MemberGup}, {W_MemberGup}},
    {0x818A, {W_MemberGup}, {W_MemberGup}},
    {0x8190, {W_MemberGup}, {W_MemberGup}},
    {0x8193, {W_MemberGup}, {W_MemberGup}},
    {0x8196, {W_MemberGup}, {W_MemberGup}},
};

TEST_F(Handlers, EachRequestRepliesToItsWindows)
{
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(r.Code);
        m_Sinks.Clear();
        // Nothing is pending in the stores at this point, so the loop also shows that an operation
        // with an empty list counts as done.
        plxtest::RunHandler(r.Code);
        EXPECT_EQ(m_Sinks.Receivers(r.Code + 1), r.Ok);
        EXPECT_TRUE(m_Sinks.Receivers(r.Code + 2).empty());
    }
    // A failing operation: the stores are gone.
    g_ConferenceInfoOpt = nullptr;
    // Only the globals are cleared. The fixture still holds the stores in its members and deletes
    // them from there in TearDown.
    g_MemberVectorOpt = nullptr;
    g_ConfCaldrOpt = nullptr;
    g_MemberGupOpt = nullptr;
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(r.Code);
        m_Sinks.Clear();
        plxtest::RunHandler(r.Code);
        EXPECT_EQ(m_Sinks.Receivers(r.Code + 2), r.Fail);
        EXPECT_TRUE(m_Sinks.Receivers(r.Code + 1).empty());
    }
}

TEST_F(Handlers, FailedStatementIsNeverReportedDone)
{
    // The agenda store accepts names of up to 100 characters, so this insert fails. The handler
    // must answer 0x8177 (0x8175 + 2) and must not send 0x8176.
    m_Agenda->AddList.Append(Entry("1", std::string(300, 'x')));
    plxtest::RunHandler(0x8175);
    EXPECT_EQ(m_Sinks.Receivers(0x8177), std::set<TWndId>{W_Calendar});
    EXPECT_TRUE(m_Sinks.Receivers(0x8176).empty());
}

TEST_F(Handlers, CardReplyCountsWrittenAndRefusedPairs)
{
    m_Members->AddList.Append(Member("1", "a", "A"));
    m_Members->AddList.Append(Member("2", "b"));
    ASSERT_EQ(m_Members->Insert(), 1);
    TOneMember pair;
    pair.D001 = "2";
    pair.D018 = "B";
    m_Members->CardList.Append(pair);
    plxtest::RunHandler(0x815B);
    ASSERT_TRUE(m_Sinks[W_Members]->WaitFor(0x815C, 2s));
    auto got = m_Sinks[W_Members]->Received();
    // WParam counts the pairs written and LParam those that were not.
    EXPECT_EQ(got.back().WParam, 1u);
    EXPECT_EQ(got.back().LParam, 0);

    pair.D018 = "A";   // held by delegate 1
    m_Members->CardList.Append(pair);
    pair.D001 = "1";   // already holds A
    m_Members->CardList.Append(pair);
    plxtest::RunHandler(0x815B);
    // Neither pair is written, so the reply is 0x815D. LParam is 2 because a card its delegate
    // already holds counts together with a refused one. The pair of the first request is not
    // counted again.
    ASSERT_TRUE(m_Sinks[W_Members]->WaitFor(0x815D, 2s));
    got = m_Sinks[W_Members]->Received();
    EXPECT_EQ(got.back().WParam, 0u);
    EXPECT_EQ(got.back().LParam, 2);
    EXPECT_EQ(Rows("select D018 from D04 where D001 = '2'")[0]["D018"], "B");
}

TEST_F(Handlers, RequestsThroughTheWorkerPool)
{
    m_Members->AddList.Append(Member("1", "O'Neil"));
    m_Members->AddList.Append(Member("2", "Smith"));
    {
        // The block ends the pool's life before TearDown deletes the stores that its workers use.
        TThreadCon pool(*m_Queue, false, 3);
        m_Queue->PutMsg(plxrec::kMemberInsert);
        // The reply has to arrive before the load is queued. In a pool the load could otherwise
        // overtake the insert and read fewer than the two delegates.
        ASSERT_TRUE(m_Sinks[W_Members]->WaitFor(0x8144, 5s));
        m_Queue->PutMsg(plxrec::kMemberLoad);
        for (TWndId id : {W_Members, W_MemberGup, W_SeatByMem, W_SignByMemSet})
            ASSERT_TRUE(m_Sinks[id]->WaitFor(0x8141, 5s)) << plxwnd::ClassName(id);
        EXPECT_EQ(m_Members->Items.Count(), 2u);
        // The filter text is a lone quote character, which only the first delegate's name
        // contains. It must be searched for as text and not end the SQL string.
        ASSERT_EQ(plxfilter::PutMemberFilter(mfkName, "'"), 1);
        ASSERT_TRUE(m_Sinks[W_MemberGup]->WaitFor(0x819A, 5s));
        ASSERT_TRUE(m_Sinks[W_SeatByMem]->WaitFor(0x819A, 5s));
        TMemberVector subset;
        m_Members->Items.CopyAll(subset);
        // The filter result has replaced the contents of Items, which held two delegates after the
        // load.
        ASSERT_EQ(subset.size(), 1u);
        EXPECT_EQ(subset[0].D002, "O'Neil");
    }
    EXPECT_FALSE(m_Sinks[W_Members]->Has(0x8145));
}

TEST_F(Handlers, LoadStepsRunTheStoreLoads)
{
    // One row in each table is enough to tell a load that ran from one that did not. The K11 row
    // joins group g to delegate 1, which gives Details its one entry.
    Exec("insert into D04 (D001) values ('1')");
    Exec("insert into I09 (I001) values ('1')");
    Exec("insert into J10 (J001) values ('g')");
    Exec("insert into K11 (K001, K002) values ('g', '1')");
    Exec("insert into B02 (B001) values ('title')");
    EXPECT_EQ(plxrecload::LoadConferenceInfo(), 1);
    EXPECT_EQ(plxrecload::LoadMembers(), 1);
    EXPECT_EQ(plxrecload::LoadMemberGups(), 1);
    EXPECT_EQ(plxrecload::LoadMemberGupDetails(), 1);
    EXPECT_EQ(plxrecload::LoadConfCaldr(), 1);
    EXPECT_EQ(m_Info->Items.Count(), 1u);
    EXPECT_EQ(m_Members->Items.Count(), 1u);
    EXPECT_EQ(m_Groups->Items.Count(), 1u);
    EXPECT_EQ(m_Groups->Details.Count(), 1u);
    EXPECT_EQ(m_Agenda->Items.Count(), 1u);
    // A load step can fail in two ways, and both give -1: the statement fails because its table is
    // gone, or, as with the delegates below, there is no store to call.
    Exec("drop table I09");
    EXPECT_EQ(plxrecload::LoadConfCaldr(), -1);
    g_MemberVectorOpt = nullptr;
    EXPECT_EQ(plxrecload::LoadMembers(), -1);
}
}
