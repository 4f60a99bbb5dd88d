// The door server against simulated terminals over real TCP on 127.0.0.1:
// the remote task's start, continue and end reach every door (with the
// resend of a door that does not answer, ticked by hand), door sign-ins are
// recorded once each and the counts go back, the display's lamps, counts
// and latest sign-ins, and who may connect at all.
#include "DoorServerFixture.h"

#include "TDoorServerCodesU.h"
#include "TMsgBoxU.h"
#include "TSignControlCodesU.h"
#include "tagDoorCountsU.h"

#include <QNetworkProxy>
#include <QTcpServer>

#include <algorithm>

namespace {
class DoorServer : public DoorServerFixture {};
}

TEST_F(DoorServer, ARemoteTaskStartedContinuedAndEndedReachesEveryDoor)
{
    Start(3, 5);
    std::vector<TDoorSim*> sims;
    for (int i = 1; i <= 3; ++i)
        sims.push_back(&Connect(i));
    sims[2]->AnswerSignTokens = false;   // this one never answers
    SetTask(2, plxdoorsvr::kStart);
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));

    // First tick: every door gets its start token; two answer at once.
    m_Opt->OnResendTimer();
    ASSERT_TRUE(Pump([&] { return sims[0]->CountOf("ACK_STARTSIGN") == 1 && sims[2]->CountOf("ACK_STARTSIGN") == 1; }));
    EXPECT_EQ(sims[0]->Tokens().back().Text, "T1");
    ASSERT_TRUE(Pump([&] {
        auto doors = m_Opt->Doors();
        return doors[0].Replies.empty() && doors[1].Replies.empty();
    }));
    // The silent door gets it at three ticks in a row, then no more.
    for (int tick = 0; tick < 4; ++tick)
        m_Opt->OnResendTimer();
    ASSERT_TRUE(Pump([&] { return sims[2]->CountOf("ACK_STARTSIGN") == 3; }));
    EXPECT_EQ(sims[0]->CountOf("ACK_STARTSIGN"), 1);
    EXPECT_TRUE(m_Opt->Doors()[2].Replies.empty());

    SetTask(2, plxdoorsvr::kContinue);
    SetTask(3, plxdoorsvr::kEnd);
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    m_Opt->OnResendTimer();
    ASSERT_TRUE(Pump([&] { return sims[1]->CountOf("ACK_CONTISIGN") == 1; }));
    // The server has taken the door's answer before the next tick: only the
    // end token waits (else the tick writes the continue token again).
    ASSERT_TRUE(Pump([&] { return m_Opt->Doors()[1].Replies.size() == 1; }));
    m_Opt->OnResendTimer();
    ASSERT_TRUE(Pump([&] { return sims[1]->CountOf("ACK_ENDSIGN") == 1; }));
    // The end token names the task that was ended.
    EXPECT_EQ(sims[1]->Tokens().back().Text, "T1");
}

TEST_F(DoorServer, ACountTokenBehindAnUnansweredOneGoesAtTheFourthTick)
{
    Start(1, 1);
    TDoorSim& sim = Connect(1);
    sim.AnswerSignTokens = false;
    SetTask(2, plxdoorsvr::kStart);
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    m_Queue->PutMsg(plxdoorsvr::kCounts, reinterpret_cast<std::uintptr_t>(new tagDoorCounts{5, 0, 300}));
    ASSERT_TRUE(Pump([&] { return m_Opt->Doors()[0].Replies.size() == 2; }));
    for (int tick = 0; tick < 3; ++tick)
        m_Opt->OnResendTimer();
    ASSERT_TRUE(Pump([&] { return sim.CountOf("ACK_STARTSIGN") == 3; }));
    EXPECT_EQ(sim.CountOf("ACK_REFLASH_NUM"), 0);
    m_Opt->OnResendTimer();
    ASSERT_TRUE(Pump([&] { return sim.CountOf("ACK_REFLASH_NUM") == 1; }));
    EXPECT_EQ(sim.LastCounts(), (std::vector<int>{5, 0, 300}));
    m_Opt->OnResendTimer();
    EXPECT_TRUE(m_Opt->Doors()[0].Replies.empty());   // written once
}

// Counts go to a door the moment nothing waits ahead of them (queued, or
// the token ahead answered), not at the next tick; counts read earlier that
// a worker hands over late never replace newer ones.
TEST_F(DoorServer, CountsReachEveryDoorAtOnceAndNeverGoBack)
{
    Start(3, 1);
    std::vector<TDoorSim*> sims;
    for (int i = 1; i <= 3; ++i)
        sims.push_back(&Connect(i));
    ASSERT_TRUE(Pump([&] { return m_Server->ConnectionCount() == 3; }));
    auto counts = [](std::uint32_t s, std::uint32_t k1, std::uint32_t k2, std::uint64_t seq) {
        tagDoorCounts c{s, k1, k2};
        c.Seq = seq;
        return c;
    };
    ASSERT_EQ(m_Opt->SendRefreshNum(counts(7, 1, 2, 2)), 1);
    ASSERT_EQ(m_Opt->SendRefreshNum(counts(5, 0, 0, 1)), 1);   // read before the one above
    ASSERT_TRUE(Pump([&] {
        return std::all_of(sims.begin(), sims.end(), [](TDoorSim* s) { return !s->LastCounts().empty(); });
    }));
    for (TDoorSim* s : sims) {
        EXPECT_EQ(s->LastCounts(), (std::vector<int>{7, 1, 2}));
        EXPECT_EQ(s->CountOf("ACK_REFLASH_NUM"), 1);
    }
    EXPECT_TRUE(m_Opt->Doors()[0].Replies.empty());

    // Behind a start token the counts wait; its answer lets them go.
    SetTask(2, plxdoorsvr::kStart);
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    ASSERT_EQ(m_Opt->SendRefreshNum(counts(8, 1, 2, 3)), 1);
    EXPECT_EQ(m_Opt->Doors()[0].Replies.size(), 2u);
    m_Opt->OnResendTimer();
    ASSERT_TRUE(Pump([&] {
        return std::all_of(sims.begin(), sims.end(), [](TDoorSim* s) { return s->LastCounts().at(0) == 8; });
    }));
    for (TDoorSim* s : sims)
        EXPECT_EQ(s->CountOf("ACK_STARTSIGN"), 1);
}

TEST_F(DoorServer, DoorSignInsAreRecordedOnceEachShownAndCountedBackToTheDoors)
{
    Start(2, 12);
    TDoorSim& east = Connect(1);
    TDoorSim& west = Connect(2);
    SetTask(2, plxdoorsvr::kStart);
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    for (int n = 1; n <= 9; ++n)
        east.Sign(MemberId(n));
    east.Sign(MemberId(1));   // the same card again
    west.Sign(MemberId(10));
    west.Sign(MemberId(1));   // one delegate at two doors
    west.Sign("NOBODY");
    ASSERT_TRUE(Pump([&] {
        auto d = m_Display->Doors();
        return d.size() == 2 && d[0].SignCount == 9 && d[1].SignCount == 2;
    }));
    EXPECT_EQ(Signed(), 10);
    EXPECT_EQ(Count("S18"), 12);   // the log: one row per delegate and door (the stranger included)
    auto doors = m_Display->Doors();
    ASSERT_EQ(doors[0].Members.size(), 7u);
    EXPECT_EQ(doors[0].Members.front().Member.D001, MemberId(9));   // newest first
    EXPECT_EQ(doors[0].Members.back().Member.D001, MemberId(3));
    EXPECT_EQ(Rows("select R003 from R17 where R002 = :m", {{"m", MemberId(10)}}).at(0).at("R003"), "2");

    // The output screen's recount (0x820D) makes 0x8308; its counts reach every door.
    int signedCount = 0;
    ASSERT_EQ(m_Remote->CountKind0Signed(signedCount), 1);
    m_Queue->PutMsg(plxdoorsvr::kCounts, reinterpret_cast<std::uintptr_t>(new tagDoorCounts{std::uint32_t(signedCount), 0, 0}));
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    ASSERT_TRUE(TickUntil([&] { return !east.LastCounts().empty() && !west.LastCounts().empty(); }));
    EXPECT_EQ(east.LastCounts()[0], 10);
    EXPECT_EQ(west.LastCounts()[0], 10);
}

TEST_F(DoorServer, LampsFollowTheConnectionsAlsoAfterTheDoorsAreReloaded)
{
    Start(3, 1);
    TDoorSim& one = Connect(1);
    Connect(3);
    ASSERT_TRUE(Pump([&] {
        auto d = m_Display->Doors();
        return d[0].Online == 1 && d[1].Online == 0 && d[2].Online == 1;
    }));
    // A sign-in refresh while a door goes away does not put its old lamp back.
    SetTask(2, plxdoorsvr::kStart);
    one.Disconnect();
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0 && m_Display->Doors()[0].Online == 0; }));
    EXPECT_EQ(m_Display->RefreshDoorSigns(), 1);
    EXPECT_EQ(m_Display->Doors()[0].Online, 0);
    EXPECT_EQ(m_Display->Doors()[2].Online, 1);

    // The door records reloaded: the display shows the connections as they are.
    ASSERT_EQ(m_Display->LoadDoors(), 1);
    EXPECT_EQ(m_Display->Doors()[2].Online, 0);
    ASSERT_EQ(plxdoorload::LoadDoorServer(), 1);   // queues the online update
    ASSERT_TRUE(Pump([&] { return m_Display->Doors()[2].Online == 1; }));

    // The bitmap: a green lamp for door 3, a red one for door 1.
    ASSERT_EQ(m_Display->Redraw(), 1);
    const QImage img = m_Display->Bitmap();
    EXPECT_EQ(img.pixelColor(20, 20), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(20, 178 * 2 + 20), QColor(0, 255, 0));
}

TEST_F(DoorServer, OnlyRegisteredAddressesAreServed)
{
    Start(1, 2);
    TDoorSim stranger;
    stranger.Connect("127.0.0.1", m_Server->Port(), "127.0.0.99");   // closed at once
    stranger.Sign(MemberId(1));
    SetTask(2, plxdoorsvr::kStart);
    ASSERT_TRUE(Pump([&] { return m_Server->Refused() == 1 && !stranger.IsConnected(); }));
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    EXPECT_EQ(m_Server->ConnectionCount(), 0);
    EXPECT_EQ(m_Opt->RingCounts().at(0).Tokens + m_Opt->RingCounts().at(0).Skipped, 0u);
    EXPECT_EQ(Signed(), 0);
}

TEST_F(DoorServer, AProxyOfTheSystemsSettingsStandsNotBetweenTheDoorsAndTheServer)
{
    // A SOCKS proxy that nothing serves: a server that listened through it
    // would not start, and no door would reach it.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", 1));
    struct TRestore {
        ~TRestore() { QNetworkProxy::setApplicationProxy(QNetworkProxy()); }
    } restore;
    Start(1, 1);
    TDoorSim& door = Connect(1);
    ASSERT_TRUE(Pump([&] { return m_Server->ConnectionCount() == 1; }));
    SetTask(2, plxdoorsvr::kStart);
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    door.Sign(MemberId(1));
    ASSERT_TRUE(Pump([&] { return Signed() == 1; }));
}

TEST_F(DoorServer, AStartOnATakenPortIsShownOnceAndSucceedsLaterWhenThePortIsFree)
{
    Start(1, 1);
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::AnyIPv4, 0));
    std::vector<plxmsg::TBox> boxes;
    auto saved = plxmsg::SetResponder([&](const plxmsg::TBox& b) {
        boxes.push_back(b);
        return int(plxmsg::mrOK);
    });
    TDoorTcpSvrCon server(other.serverPort(), m_Queue);
    EXPECT_EQ(server.StartServer(), -1);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.at(0).Kind, plxmsg::TKind::Error);
    EXPECT_FALSE(server.IsListening());
    const int port = other.serverPort();
    other.close();
    server.ApplyPort(port);
    EXPECT_EQ(server.StartServer(), 1);
    EXPECT_EQ(boxes.size(), 1u);
    plxmsg::SetResponder(saved);
}

// A door's newest connection takes its tokens (before, the first one did,
// and a half-open one left by a restarted terminal took them all).
TEST_F(DoorServer, ADoorsNewestConnectionReplacesItsOlderOnes)
{
    Start(1, 1);
    // A terminal that restarted leaves a half-open connection behind.
    TDoorSim& stale = Connect(1);
    ASSERT_TRUE(Pump([&] { return m_Server->ConnectionCount() == 1; }));
    TDoorSim& fresh = Connect(1);
    ASSERT_TRUE(Pump([&] { return stale.WasClosed() && m_Server->ConnectionCount() == 1; }));
    m_Queue->PutMsg(plxdoorsvr::kPoll);
    ASSERT_TRUE(TickUntil([&] { return fresh.CountOf("ACK_ONLINE") == 1; }));
    EXPECT_TRUE(stale.Tokens().empty());
    EXPECT_EQ(m_Display->Doors().at(0).Online, 1);

    // One address never holds more than one connection.
    for (int n = 0; n < 40; ++n)
        Connect(1);
    ASSERT_TRUE(Pump([&] { return m_Sims.back()->IsConnected() && m_Server->ConnectionCount() == 1; }));
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    EXPECT_EQ(m_Display->Doors().at(0).Online, 1);
    m_Sims.back()->Disconnect();
    ASSERT_TRUE(Pump([&] { return m_Display->Doors().at(0).Online == 0; }));
}
