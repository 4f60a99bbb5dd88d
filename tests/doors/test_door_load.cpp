// The door server under load over real TCP: unregistered clients connect,
// send garbage and stay, while five registered doors sign thousands of
// delegates in; every sign-in is recorded once, the UI thread stays free,
// and nothing grows without bound. Its own executable: the sign-ins are
// written one durable transaction each, which takes minutes on a loaded
// machine.
#include "DoorServerFixture.h"

#include "TDoorServerCodesU.h"

#include <QTimer>

namespace {
class DoorLoad : public DoorServerFixture {};
}

TEST_F(DoorLoad, UnregisteredClientsFloodingBesideFiveDoorsLoseNoSignIn)
{
    constexpr int kDoors = 5, kMembers = 4000, kStrangers = 200;
    Start(kDoors, kMembers);
    UseWorkers();
    SetTask(2, plxdoorsvr::kStart);
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));

    // The UI thread stays responsive: the longest gap between two ticks of
    // a 10 ms timer is measured throughout.
    QElapsedTimer since;
    since.start();
    qint64 longest = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, since.restart());
    });
    beat.start(10);

    std::vector<std::unique_ptr<TDoorSim>> strangers;
    for (int i = 1; i <= kStrangers; ++i) {
        auto s = std::make_unique<TDoorSim>();
        s->Connect("127.0.0.1", m_Server->Port(), QString("127.0.1.%1").arg(i), 2000);
        s->SendRaw(QByteArray(512, char(i)));
        strangers.push_back(std::move(s));
    }
    std::vector<TDoorSim*> doors;
    for (int d = 1; d <= kDoors; ++d)
        doors.push_back(&Connect(d));
    for (int n = 1; n <= kMembers; ++n)
        doors[size_t(n % kDoors)]->Sign(MemberId(n));
    // Watched through the display alone, so that the test's own look takes
    // no database lock on this thread.
    auto shown = [&] {
        int total = 0;
        for (const auto& d : m_Display->Doors())
            total += d.SignCount;
        return total;
    };
    ASSERT_TRUE(Pump([&] { return shown() == kMembers && m_Queue->Count() == 0; }, 600000)) << shown() << " shown";
    beat.stop();
    EXPECT_EQ(Signed(), kMembers);
    EXPECT_EQ(Count("S18"), kMembers);
    EXPECT_EQ(m_Server->Refused(), unsigned(kStrangers));
    EXPECT_EQ(m_Server->ConnectionCount(), kDoors);
    EXPECT_EQ(m_Queue->Dropped(), 0u);
    for (const auto& c : m_Opt->RingCounts())
        EXPECT_EQ(c.Resets, 0u);
    EXPECT_LT(longest, 3000) << "the UI thread was held " << longest << " ms";
}
