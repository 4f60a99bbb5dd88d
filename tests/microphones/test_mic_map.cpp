// The microphone seat map on a real project file: units reach their seats
// (and only theirs) through reloads and renumbering, every load shows the
// microphones off, the three resets, the delegates of the chosen agenda item
// in the captions, the hall size, and each state drawn with its picture.
#include "MicFixture.h"

#include "TMicRulesU.h"
#include "VaruU.h"

#include <QColor>
#include <QImage>

#include <atomic>
#include <thread>

namespace {
// The map with its caption text open to the test.
class TProbeMap : public TMicCtrlArrange {
public:
    using TMicCtrlArrange::TMicCtrlArrange;
    using TMicCtrlArrange::CaptionText;
};

class MicMap : public MicFixture {
protected:
    int Set(unsigned unit, int state, int preset = -1)
    {
        m_Index = preset;
        return m_Map->SetSeatMicState(unit, state, m_Index);
    }
    std::vector<int> States()
    {
        std::vector<int> out;
        for (int i = 0; i < m_Map->SeatCount(); ++i)
            out.push_back(m_Map->SeatState(i));
        return out;
    }
    int m_Index = -1;
};

TEST_F(MicMap, AUnitReachesItsOwnSeatThroughReloadsAndNothingElse)
{
    Seat("0001", "7", 1, 0, 0);
    Seat("0002", "8", 1, 70, 0);
    Seat("0003", "9", 1, 140, 0);
    Seat("0004", "5", 1, 210, 0);
    Seat("0005", "5", 1, 280, 0);
    Seat("0006", "abc", 1, 350, 0);
    Seat("0007", "12", 1, 420, 0);
    Load();
    // Every load shows the microphones off, whatever the file's L008 holds.
    EXPECT_EQ(States(), std::vector<int>(7, plxmic::kStateOff));

    EXPECT_EQ(Set(8, plxmic::kStateSpeaking), 1);
    EXPECT_EQ(m_Index, 1);
    EXPECT_EQ(m_Map->SeatState(1), plxmic::kStateSpeaking);
    // A unit without a seat: answered 1, the index left as preset, nothing changed.
    EXPECT_EQ(Set(1, plxmic::kStateSpeaking), 1);
    EXPECT_EQ(m_Index, -1);
    // Units 0 and 4000 are no units.
    EXPECT_EQ(Set(0, plxmic::kStateSpeaking), 0);
    EXPECT_EQ(Set(4000, plxmic::kStateSpeaking), 0);
    EXPECT_EQ(m_Index, -1);
    // Of two seats of one unit the later one (in seat order) is reached.
    EXPECT_EQ(Set(5, plxmic::kStateWaiting), 1);
    EXPECT_EQ(m_Index, 4);
    EXPECT_EQ(States(), (std::vector<int>{1, 4, 1, 1, 3, 1, 1}));

    // The hall plan saved with unit 12 renumbered 20 and a seat fewer.
    Exec("update L12 set L002 = '20' where L001 = '0007'");
    Exec("delete from L12 where L001 = '0001'");
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    EXPECT_EQ(States(), std::vector<int>(6, plxmic::kStateOff));
    EXPECT_EQ(Set(12, plxmic::kStateSpeaking), 1);
    EXPECT_EQ(m_Index, -1);
    EXPECT_EQ(Set(20, plxmic::kStateSpeaking), 1);
    EXPECT_EQ(m_Index, 5);
    EXPECT_EQ(Set(7, plxmic::kStateSpeaking), 1);
    EXPECT_EQ(m_Index, -1);
    EXPECT_EQ(m_Map->SeatOfUnit(8), 0);
}

TEST_F(MicMap, TheResetsTouchTheSeatsTheySayAndNoOthers)
{
    // Chairman speaking, two delegates speaking, an interpreter waiting, a delegate off.
    Seat("0001", "1", 0, 0, 0);
    Seat("0002", "2", 1, 70, 0);
    Seat("0003", "3", 1, 140, 0);
    Seat("0004", "4", 2, 210, 0);
    Seat("0005", "5", 1, 280, 0);
    Load();
    auto prepare = [&] {
        for (auto [unit, state] : {std::pair{1, 4}, {2, 4}, {3, 4}, {4, 3}})
            ASSERT_EQ(Set(unsigned(unit), state), 1);
    };
    struct TCase {
        const char* Name;
        int (TMicCtrlArrange::*Reset)();
        std::vector<int> Want;
    } cases[] = {
        {"all", &TMicCtrlArrange::ResetAllSeats, {1, 1, 1, 1, 1}},
        {"all but the chairman", &TMicCtrlArrange::ResetNonChairSeats, {4, 1, 1, 1, 1}},
        {"speakers but the chairman", &TMicCtrlArrange::ResetNonChairSpeakers, {4, 1, 1, 3, 1}},
    };
    for (const TCase& c : cases) {
        prepare();
        EXPECT_EQ((m_Map.get()->*c.Reset)(), 1) << c.Name;
        EXPECT_EQ(States(), c.Want) << c.Name;
    }
}

TEST_F(MicMap, CaptionsAndCardsNameTheDelegatesOfTheChosenAgendaItem)
{
    TProbeMap map(plxtest::AssetsDir() + "Images/");
    g_MicCtrlArrange = &map;
    Seat("0012", "300", 1, 0, 0, 60, 60, 1, "title");
    Seat("0013", "301", 1, 70, 0, 60, 60, 0, "plain title");
    Exec("insert into D04 (D001, D002, D012) values ('M1', 'Alice', 'Chair of the board')");
    Exec("insert into D04 (D001, D002, D012) values ('M2', 'Bob', 'Member')");
    Exec("insert into P15 (P001, P002, P003) values ('AG1', '0012', 'M1')");
    Exec("insert into P15 (P001, P002, P003) values ('AG2', '0012', 'M2')");
    ASSERT_EQ(map.LoadSeats(), 1);
    ASSERT_EQ(m_Assign->LoadAll(), 1);

    TEditArrange::TScopedLock lock(map);
    const TOneSeat& byName = *map.Seats()[0];
    const TOneSeat& byTitle = *map.Seats()[1];
    // No agenda item chosen: a seat that shows a name shows nothing.
    EXPECT_EQ(map.CaptionText(byName), "");
    EXPECT_EQ(map.CaptionText(byTitle), "plain title");
    ASSERT_EQ(map.LoadAgendaMembers("AG1"), 1);
    EXPECT_EQ(map.CaptionText(byName), "Alice");
    std::string name;
    EXPECT_EQ(map.GetSeatMemberName(12, name), 1);
    EXPECT_EQ(name, "Alice");
    TOneMember m;
    EXPECT_EQ(map.SeatMember("0012", m), 1);
    EXPECT_EQ(m.D012, "Chair of the board");
    EXPECT_EQ(map.SeatMember("0013", m), 0);
    // Another agenda item, another delegate; an item without assignments, none.
    ASSERT_EQ(map.LoadAgendaMembers("AG2"), 1);
    EXPECT_EQ(map.CaptionText(byName), "Bob");
    ASSERT_EQ(map.LoadAgendaMembers("nothing"), 1);
    EXPECT_EQ(map.CaptionText(byName), "");
    // Seat numbers 0 and 4000 are no seat numbers; an unassigned one leaves the text.
    name = "kept";
    EXPECT_EQ(map.GetSeatMemberName(0, name), 0);
    EXPECT_EQ(map.GetSeatMemberName(4000, name), 0);
    EXPECT_EQ(map.GetSeatMemberName(13, name), 1);
    EXPECT_EQ(name, "kept");
    g_MicCtrlArrange = m_Map.get();
}

TEST_F(MicMap, HallSizeHitTestAndRedrawByPosition)
{
    // No seats and no background: 690 x 685, white.
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    ASSERT_EQ(m_Map->LoadHallPlan(), 1);
    ASSERT_EQ(m_Map->GrowToExtent(), 1);
    ASSERT_EQ(m_Map->Redraw(), 1);
    {
        TEditArrange::TScopedLock lock(*m_Map);
        EXPECT_EQ(m_Map->HallWidth(), 690);
        EXPECT_EQ(m_Map->HallHeight(), 685);
        EXPECT_EQ(QColor(m_Map->Bitmap().pixel(345, 300)), QColor(Qt::white));
    }
    // A 1000 x 500 background widens the hall; a seat reaching 1200 widens it further.
    QImage bg(1000, 500, QImage::Format_RGB32);
    bg.fill(Qt::darkBlue);
    Exec("delete from M13");
    Exec("insert into M13 (M001, M002, M003) values (0, 0, :pic)", {{"pic", TEditArrange::BmpBytes(bg)}});
    ASSERT_EQ(m_Map->LoadHallPlan(), 1);
    ASSERT_EQ(m_Map->GrowToExtent(), 1);
    EXPECT_EQ(m_Map->HallWidth(), 1000);
    EXPECT_EQ(m_Map->HallHeight(), 685);
    Seat("0001", "1", 1, 1140, 10);
    Seat("0002", "2", 2, 100, 100, 50, 40);
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    ASSERT_EQ(m_Map->GrowToExtent(), 1);
    EXPECT_EQ(m_Map->HallWidth(), 1200);

    // A press exactly on a seat's right or bottom edge finds it, with its state.
    ASSERT_EQ(Set(2, plxmic::kStateWaiting), 1);
    TOneSeat s;
    EXPECT_EQ(m_Map->HitTestSeat(150, 140, s), 1);
    EXPECT_EQ(s.L001, "0002");
    EXPECT_EQ(s.L008, plxmic::kStateWaiting);
    EXPECT_EQ(m_Map->HitTestSeat(151, 140, s), 0);
    // Redrawn by position: the kind, or -1 past the list.
    EXPECT_EQ(m_Map->RedrawSeat(0u), 1);
    EXPECT_EQ(m_Map->RedrawSeat(1u), 2);
    EXPECT_EQ(m_Map->RedrawSeat(2u), -1);
    std::string unit, no;
    EXPECT_EQ(m_Map->SeatIds(1, unit, no), 2);
    EXPECT_EQ(unit + "/" + no, "2/0002");
    EXPECT_EQ(m_Map->SeatIds(2, unit, no), -1);
}

TEST_F(MicMap, EachStateIsDrawnWithItsKindsPicture)
{
    Seat("0001", "1", 0, 0, 0);
    Seat("0002", "2", 1, 70, 0);
    Seat("0003", "3", 2, 140, 0);
    Load();
    ASSERT_EQ(m_Map->GrowToExtent(), 1);
    ASSERT_EQ(m_Map->Redraw(), 1);
    // The same seat painted alone by the plain painter in a given state.
    auto reference = [](int kind, int state) {
        TEditArrange ref(plxtest::AssetsDir() + "Images/");
        auto seat = std::make_unique<TOneSeat>(kind);
        seat->L015 = seat->L016 = 60;
        seat->L008 = state;
        seat->L006 = 0;
        seat->L004 = "";
        ref.Seats().push_back(std::move(seat));
        ref.GrowToExtent();
        ref.Redraw();
        return ref.Bitmap().copy(0, 0, 60, 60).convertToFormat(QImage::Format_RGB32);
    };
    for (int state : {plxmic::kStateWaiting, plxmic::kStateSpeaking, plxmic::kStateOff})
        for (int kind = 0; kind < 3; ++kind) {
            int index = -1;
            ASSERT_EQ(m_Map->SetSeatMicState(unsigned(kind + 1), state, index), 1);
            ASSERT_EQ(m_Map->RedrawSeat(unsigned(index)), kind);
            TEditArrange::TScopedLock lock(*m_Map);
            const QImage drawn = m_Map->Bitmap().copy(kind * 70, 0, 60, 60).convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(drawn, reference(kind, state)) << "kind " << kind << " state " << state;
        }
}

// A project load shows every microphone off, also while a seat reload (after
// a hall-plan save, on a worker) keeps the states beside it: whether states
// are kept is the reload's own, never read by the load beside it.
TEST_F(MicMap, AProjectLoadBesideASeatReloadShowsEveryMicrophoneOff)
{
    AddHall(40);
    Load();
    std::atomic<bool> stop{false};
    std::thread reloads([&] {
        while (!stop)
            m_Map->ReloadSeatsKeepingStates();
    });
    int kept = 0;
    for (int round = 0; round < 100; ++round) {
        ASSERT_EQ(Set(5, plxmic::kStateSpeaking), 1);
        ASSERT_EQ(Set(6, plxmic::kStateWaiting), 1);
        ASSERT_EQ(m_Map->LoadSeats(), 1);
        std::vector<TMicCtrlArrange::TDeskEntry> speaking, waiting;
        ASSERT_EQ(m_Map->DeskLists(speaking, waiting), 1);
        kept += m_Map->SeatState(4) != plxmic::kStateOff || m_Map->SeatState(5) != plxmic::kStateOff ||
                !speaking.empty() || !waiting.empty();
    }
    stop = true;
    reloads.join();
    EXPECT_EQ(kept, 0);
}
}
