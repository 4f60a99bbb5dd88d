// The microphone desk against the simulated central unit over a
// pseudo-terminal, with thirty workers: in each of the four modes the
// delegates of a 200-seat hall press their keys and the operator works the
// desk (the seat card, the switch list, approving a request, close all);
// after every step the seats and the lists show what the unit holds: the
// chairman never listed, no unit twice.
#include "MicUiFixture.h"

#include "LinkFixture.h"
#include "TFRM_MemberGupListViewU.h"
#include "TSeatsHandlersU.h"
#include "TWinMsgU.h"

#include <QPushButton>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

namespace micui {
namespace {
constexpr int kSeats = 200;

class MicDesk : public TMicUiTest {
protected:
    void TearDown() override
    {
        m_Rig.reset();
        g_MsgCon = m_OwnQueue;
        g_ComConOpt = m_Link.get();
        TMicUiTest::TearDown();
    }
    void StartRig()
    {
        m_OwnQueue = g_MsgCon;
        m_Rig = std::make_unique<cutest::TLinkRig>(7, 30);
        // This program's handlers, in place of the recorder's.
        cutest::TRecorder::HandOver([] {
            RegisterMicrophoneHandlers();
            RegisterRecordsHandlers();
        });
        ASSERT_EQ(m_Rig->Port->OpenCom(), 1);
        m_Rig->Sim.SetMicDesk(true);
        m_Rig->Sim.SetChairUnits({1});
    }
    // The send timer's work: each queued command written, the next once the
    // unit's echo has taken it. The head is written again after two seconds
    // without (the link's poll, which the unit's first answer does not take
    // off, goes on its second write), not after the timer's 250 ms: a busy
    // machine brings an echo later than that, and the head would go twice.
    void Flush()
    {
        for (int guard = 0; guard < 200 && !m_Rig->Link->QueuedCells().empty(); ++guard) {
            const size_t before = m_Rig->Link->QueuedCells().size();
            m_Rig->Link->SendQueueHead();
            m_Rig->PumpUntil([&] { return m_Rig->Link->QueuedCells().size() < before; }, 2000);
        }
    }
    // Waits until what the operator put has reached the unit.
    void Send(size_t commands)
    {
        ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Rig->Link->QueuedCells().size() >= commands; }));
        Flush();
    }
    std::set<std::string> Units(const TFRM_MemberGupListView* l)
    {
        std::set<std::string> out;
        for (int r = 0; r < l->RowCount(); ++r)
            out.insert(l->Caption(r));
        return out;
    }
    // The window shows what the unit holds: every seat's state, the
    // delegates speaking and waiting in the lists, each once, no chairman.
    ::testing::AssertionResult ShowsTheUnit()
    {
        std::string why;
        const bool same = plxtest::WaitUntil([&] {
            std::set<std::string> speaking, waiting;
            for (int u = 1; u <= kSeats; ++u) {
                const int state = m_Rig->Sim.MicState(u);
                if (SeatState(u) != state) {
                    why = "seat " + std::to_string(u) + " shows " + std::to_string(SeatState(u)) + ", the unit holds " +
                          std::to_string(state);
                    return false;
                }
                if (u != 1 && state == plxmic::kStateSpeaking)
                    speaking.insert(std::to_string(u));
                if (u != 1 && state == plxmic::kStateWaiting)
                    waiting.insert(std::to_string(u));
            }
            if (Units(W()->m_lvSpeak) != speaking || size_t(W()->m_lvSpeak->RowCount()) != speaking.size()) {
                why = "speaking list";
                return false;
            }
            if (Units(W()->m_lvWait) != waiting || size_t(W()->m_lvWait->RowCount()) != waiting.size()) {
                why = "waiting list";
                return false;
            }
            return true;
        });
        return same ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << why;
    }
    int Row(const TFRM_MemberGupListView* l, int unit)
    {
        for (int r = 0; r < l->RowCount(); ++r)
            if (l->Caption(r) == std::to_string(unit))
                return r;
        return -1;
    }

    std::unique_ptr<cutest::TLinkRig> m_Rig;
    TMsgCon* m_OwnQueue = nullptr;
};

TEST_F(MicDesk, SeatsAndListsFollowTheUnitInAllFourModes)
{
    AddAgenda("AG1", "全体会议");
    AddSeats(kSeats, "AG1", true);
    Reopen();
    ChooseAgenda(0);
    StartRig();
    std::mt19937 rng(2024);
    auto presses = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Unit 1 is the chairman's; the others the delegates'.
            ASSERT_TRUE(m_Rig->Sim.PressMicKey(1 + int(rng() % 60)));
            // The next press once the unit's report has reached the window
            // (a delegate's key is not pressed twice within a report's way).
            ASSERT_TRUE(ShowsTheUnit()) << "press " << i;
        }
    };
    struct TMode {
        int Mode, MaxCode;
    } modes[] = {{plxmic::kFifo, 1}, {plxmic::kNormal, 1}, {plxmic::kFree, 3}, {plxmic::kApply, 2}};
    for (const TMode& m : modes) {
        SCOPED_TRACE("mode " + std::to_string(m.Mode));
        // The operator sets the mode; the unit's echo is its report.
        W()->ModeRadioPress(m.Mode);
        Send(1);
        W()->MaxRadioPress(m.MaxCode);
        Send(1);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_MaxCode == m.MaxCode && W()->m_Mode == m.Mode; }));
        ASSERT_TRUE(ShowsTheUnit());
        presses(60);

        // The operator opens a seat from its card, where the card allows it.
        for (int unit = 61; unit <= 70; ++unit) {
            ASSERT_EQ(W()->MapMouseDown((unit - 1) % 20 * 70 + 40, (unit - 1) / 20 * 70 + 40), 1);
            QPushButton* first = Card()->m_Btn[Card()->VisiblePair()][0];
            if (first->isVisible() && first->isEnabled()) {
                first->click();
                Send(1);
                ASSERT_TRUE(ShowsTheUnit()) << "card of unit " << unit;
                break;
            }
            Card()->hide();
        }
        if (m.Mode == plxmic::kApply) {
            // A request approved from the request list.
            ASSERT_TRUE(m_Rig->Sim.PressMicKey(80));
            ASSERT_TRUE(ShowsTheUnit());
            W()->m_lvWait->Select(Row(W()->m_lvWait, 80));
            ASSERT_EQ(W()->ApproveRequest(), 1);
            Send(1);
            ASSERT_TRUE(ShowsTheUnit());
            EXPECT_EQ(m_Rig->Sim.MicState(80), plxmic::kStateSpeaking);
        } else {
            // Two seats opened from the switch list, within the limit.
            ASSERT_EQ(W()->ListButtonClick(), 1);
            TFRM_MemberGupListView* l = List()->m_List;
            l->TickAll(false);
            l->SetChecked(89, true);
            if (m.Mode != plxmic::kFifo || W()->MaxCount() >= 2)
                l->SetChecked(90, true);
            if (List()->OpenChecked() > 0)
                Send(size_t(l->CheckedCount()));
            ASSERT_TRUE(ShowsTheUnit());
            List()->hide();
        }
        presses(30);
        // Close all: the unit's echo resets the window as the mode says.
        W()->CloseAllClick();
        Send(1);
        ASSERT_TRUE(ShowsTheUnit());
    }
    EXPECT_EQ(m_Rig->Port->OpenCom(), 1);
}

// Every report that resets the desk takes its place among the unit's reports:
// with key reports written right behind it, in the same write, the seats
// and the lists show what the unit holds once they have arrived. Many
// rounds in every mode, for a mode change at the unit's panel, the echo of
// the operator's mode command, the close-all echo, and (APPLY mode) the
// echoes of a sign-in start and a vote start.
TEST_F(MicDesk, AResetTakesItsPlaceAmongTheReportsRightBehindIt)
{
    AddAgenda("AG1", "全体会议");
    AddSeats(kSeats, "AG1", true);
    Reopen();
    ChooseAgenda(0);
    StartRig();
    std::mt19937 rng(57);
    // A few units of the first forty (the chairman's among them), so that
    // the keys behind a reset often meet seats that were on before it.
    auto someUnits = [&](int n) {
        std::vector<int> units;
        while (int(units.size()) < n) {
            const int u = 1 + int(rng() % 40);
            if (std::find(units.begin(), units.end(), u) == units.end())
                units.push_back(u);
        }
        return units;
    };
    struct TMode {
        int Mode, MaxCode;
    };
    struct TCase {
        const char* Name;
        bool ApplyOnly;
        std::function<void(const TMode&, const std::vector<int>& behind)> Reset;
    };
    const std::vector<TCase> cases = {
        {"a mode change at the unit's panel", false,
         [&](const TMode& m, const std::vector<int>& behind) {
             ASSERT_TRUE(m_Rig->Sim.ChangeModeAtUnit(m.Mode, m.MaxCode, behind));
         }},
        {"the echo of the operator's mode command", false,
         [&](const TMode& m, const std::vector<int>& behind) {
             m_Rig->Sim.PressBehindNextEcho(behind, 0x01);
             W()->ModeRadioPress(m.Mode);
             Send(1);
         }},
        {"the close-all echo", false,
         [&](const TMode&, const std::vector<int>& behind) {
             m_Rig->Sim.PressBehindNextEcho(behind, 0x11);
             W()->CloseAllClick();
             Send(1);
         }},
        {"the echo of a sign-in start", true,
         [&](const TMode&, const std::vector<int>& behind) {
             m_Rig->Sim.PressBehindNextEcho(behind, 0x03);
             m_Rig->Link->SendSignPrelude();
             m_Rig->Link->SendSignStart(25);
             Send(2);
         }},
        {"the echo of a vote start", true,
         [&](const TMode&, const std::vector<int>& behind) {
             m_Rig->Sim.PressBehindNextEcho(behind, 0x02);
             m_Rig->Link->SendVoteStart();
             Send(1);
         }},
    };
    const TMode modes[] = {{plxmic::kFifo, 1}, {plxmic::kNormal, 1}, {plxmic::kFree, 3}, {plxmic::kApply, 2}};
    for (const TMode& m : modes) {
        SCOPED_TRACE("mode " + std::to_string(m.Mode));
        W()->ModeRadioPress(m.Mode);
        Send(1);
        W()->MaxRadioPress(m.MaxCode);
        Send(1);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_MaxCode == m.MaxCode && W()->m_Mode == m.Mode; }));
        for (const TCase& c : cases) {
            if (c.ApplyOnly && m.Mode != plxmic::kApply)
                continue;
            SCOPED_TRACE(c.Name);
            for (int round = 0; round < 8; ++round) {
                // Seats on before the reset.
                for (int unit : someUnits(4)) {
                    ASSERT_TRUE(m_Rig->Sim.PressMicKey(unit));
                    ASSERT_TRUE(ShowsTheUnit()) << "round " << round << ", before the reset";
                }
                c.Reset(m, someUnits(1 + round % 3));
                ASSERT_TRUE(ShowsTheUnit()) << "round " << round;
            }
        }
    }
}

// The unit's own second open, second close and speak request, each with a
// key report in the same write, in every mode: after each the seats and the
// lists show what the unit holds, in the unit's order (a speaker keeps its
// place), on the map and in the window alike. A second close takes the unit
// off the speaking list: its seat shows off.
TEST_F(MicDesk, TheListsFollowTheUnitsOwnReportsAndKeepItsOrder)
{
    AddAgenda("AG1", "全体会议");
    AddSeats(kSeats, "AG1", true);
    Reopen();
    ChooseAgenda(0);
    StartRig();
    auto captions = [](const TFRM_MemberGupListView* l) {
        std::vector<std::string> out;
        for (int r = 0; r < l->RowCount(); ++r)
            out.push_back(l->Caption(r));
        return out;
    };
    auto texts = [](const std::vector<int>& units) {
        std::vector<std::string> out;
        for (int u : units)
            out.push_back(std::to_string(u));
        return out;
    };
    // Both lists in the order the unit keeps them, the map's and the window's.
    auto inTheUnitsOrder = [&] {
        return plxtest::WaitUntil([&] {
            std::vector<TMicCtrlArrange::TDeskEntry> speaking, waiting;
            if (g_MicCtrlArrange->DeskLists(speaking, waiting) <= 0)
                return false;
            std::vector<std::string> mapSpeaking, mapWaiting;
            for (const auto& e : speaking)
                mapSpeaking.push_back(e.UnitId);
            for (const auto& e : waiting)
                mapWaiting.push_back(e.UnitId);
            const auto unitSpeaking = texts(m_Rig->Sim.Speakers());
            const auto unitWaiting = texts(m_Rig->Sim.WaitingUnits());
            return mapSpeaking == unitSpeaking && mapWaiting == unitWaiting &&
                   captions(W()->m_lvSpeak) == unitSpeaking && captions(W()->m_lvWait) == unitWaiting;
        });
    };
    struct TCase {
        const char* Name;
        int Op, Unit;
        std::vector<int> Behind;
    } cases[] = {
        {"second open of a speaker", 7, 6, {9}},
        {"second open of a waiting unit", 7, 8, {3}},
        {"second open of a unit that is off", 7, 12, {9}},
        {"second open of the chairman", 7, 1, {9}},
        {"second close of a speaker", 8, 6, {9}},
        {"speak request of a delegate", 0x0B, 12, {9}},
    };
    const struct {
        int Mode, MaxCode;
    } modes[] = {{plxmic::kFifo, 2}, {plxmic::kNormal, 1}, {plxmic::kFree, 3}, {plxmic::kApply, 2}};
    for (const auto& m : modes) {
        SCOPED_TRACE("mode " + std::to_string(m.Mode));
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            // Everything off; units 6 and 3 speaking, then unit 8's key.
            ASSERT_TRUE(m_Rig->Sim.ChangeModeAtUnit(m.Mode, m.MaxCode));
            ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_Mode == m.Mode && W()->m_MaxCode == m.MaxCode; }));
            ASSERT_TRUE(ShowsTheUnit());
            for (int unit : {6, 3}) {
                if (m.Mode == plxmic::kApply) {
                    g_MsgCon->PutMsg(plxmic::kOpen, std::uintptr_t(unit));
                    Send(1);
                } else {
                    ASSERT_TRUE(m_Rig->Sim.PressMicKey(unit));
                }
                ASSERT_TRUE(ShowsTheUnit()) << "unit " << unit;
            }
            ASSERT_TRUE(m_Rig->Sim.PressMicKey(8));
            ASSERT_TRUE(ShowsTheUnit());
            ASSERT_TRUE(inTheUnitsOrder());
            ASSERT_TRUE(m_Rig->Sim.ReportAtUnit(c.Op, c.Unit, c.Behind));
            EXPECT_TRUE(ShowsTheUnit());
            EXPECT_TRUE(inTheUnitsOrder());
        }
    }
}

// The seat reload after a hall-plan save or a seat import runs beside the
// unit's reports: the seats and lists still show what the unit holds after
// it, the reports that came during it included.
TEST_F(MicDesk, ASeatReloadKeepsWhatTheUnitHolds)
{
    AddAgenda("AG1", "全体会议");
    AddSeats(kSeats, "AG1", true);
    Reopen();
    ChooseAgenda(0);
    StartRig();
    for (const int mode : {plxmic::kNormal, plxmic::kApply}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        W()->ModeRadioPress(mode);
        Send(1);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_Mode == mode; }));
        for (int unit : {1, 3, 5, 7, 9, 11, 13, 15})
            ASSERT_TRUE(m_Rig->Sim.PressMicKey(unit));
        ASSERT_TRUE(ShowsTheUnit());
        // More keys on their way while the seats are read again.
        for (int unit : {17, 19, 5})
            ASSERT_TRUE(m_Rig->Sim.PressMicKey(unit));
        plxseats::ReloadSeats();
        ASSERT_TRUE(ShowsTheUnit());
    }
}

// The seat card against the project's simulated unit as an operator meets
// it (desk on, keys 5 to 9: NORMAL mode with four microphones, four
// delegates speaking and one waiting) while the link check goes on: every
// 3 s the link flag is cleared, then the unit is polled and answers. Those
// routine answers ask the unit for nothing, so no settings answer switches
// the map off behind the unit's back: the card offers what the desk's table
// says for a speaking seat, the waiting one and an off seat at the limit.
TEST_F(MicDesk, TheCardFollowsTheUnitWhileTheLinkIsChecked)
{
    AddAgenda("AG1", "全体会议");
    AddSeats(kSeats, "AG1", true);
    Reopen();
    ChooseAgenda(0);
    StartRig();
    int up = 0;
    const TCuSim::TFrame settingsRequest = TCuSim::Frame(0x00, 0x03, 0x00);
    auto linkRound = [&](bool first) {
        m_Rig->Link->LinkCheckTick();   // the flag cleared
        m_Rig->Link->LinkCheckTick();   // the unit polled
        Flush();
        ASSERT_TRUE(m_Rig->PumpUntil([&] { return m_Rig->Link->GetLinkUp(up) == 1 && up == 1; }));
        if (first)   // the request the link queued as it came up, written
            ASSERT_TRUE(plxtest::WaitUntil([&] {
                Flush();
                return m_Rig->Sim.CountOf(settingsRequest) == 1;
            }));
        Flush();
    };
    // The unit's first answer: the link comes up and asks for the unit's
    // settings, which the window learns (NORMAL, four microphones).
    linkRound(true);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->MaxCount() == 4 && W()->m_Mode == plxmic::kNormal; }));
    for (int unit = 5; unit <= 9; ++unit)
        ASSERT_TRUE(m_Rig->Sim.PressMicKey(unit));
    ASSERT_TRUE(ShowsTheUnit());
    for (int round = 0; round < 3; ++round) {
        linkRound(false);
        ASSERT_TRUE(ShowsTheUnit()) << "after link-check round " << round;
    }
    EXPECT_EQ(m_Rig->Sim.CountOf(settingsRequest), 1) << "the settings were asked once";

    const struct {
        int Unit;
        plxmic::TCardPair Pair;
        bool First, Second;
    } rows[] = {{5, plxmic::kPairOpenClose, false, true},   // speaking: close
                {9, plxmic::kPairWait, false, true},        // waiting: cancel the wait
                {10, plxmic::kPairWait, true, false}};      // off, four speaking: wait
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Unit);
        ASSERT_EQ(W()->MapMouseDown((r.Unit - 1) % 20 * 70 + 40, (r.Unit - 1) / 20 * 70 + 40), 1);
        EXPECT_TRUE(Card()->isVisible());
        EXPECT_EQ(Card()->m_Unit, r.Unit);
        EXPECT_EQ(Card()->VisiblePair(), r.Pair);
        EXPECT_EQ(Card()->m_Btn[r.Pair][0]->isEnabled(), r.First);
        EXPECT_EQ(Card()->m_Btn[r.Pair][1]->isEnabled(), r.Second);
    }
    Card()->hide();
}

// What the desk hands on (the counts that decide the seat card's buttons and
// the switch list's limit, the units the switch list shows and ticks) is
// what the map holds as the unit reported it, also while the desk's own
// lists wait to be drawn again: here the seat events that redraw them are
// held back, as a burst of reports holds them on a busy desk.
TEST_F(MicDesk, TheUnitsAndCountsTheDeskHandsOnFollowTheMapBeforeItsListsAreDrawn)
{
    AddAgenda("AG1", "全体会议");
    AddSeats(kSeats, "AG1", true);
    Reopen();
    ChooseAgenda(0);
    StartRig();
    W()->ModeRadioPress(plxmic::kNormal);
    Send(1);
    W()->MaxRadioPress(1);
    Send(1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_Mode == plxmic::kNormal && W()->MaxCount() > 0; }));
    ASSERT_TRUE(ShowsTheUnit());

    struct THold : QObject {
        std::vector<std::pair<int, unsigned>> Held;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (!TWinMsgEvent::IsWinMsg(e))
                return false;
            const auto* m = static_cast<TWinMsgEvent*>(e);
            using namespace plxmic;
            for (int code : {kSeatOpened, kSeatClosed, kSeatWaiting, kSeatWaitCancelled, kReportOpened2, kReportClosed2})
                if (m->Msg == code) {
                    Held.emplace_back(m->Msg, unsigned(m->WParam));
                    return true;
                }
            return false;
        }
    } hold;
    W()->installEventFilter(&hold);
    auto texts = [](const std::vector<int>& units) {
        std::vector<std::string> out;
        for (int u : units)
            out.push_back(std::to_string(u));
        return out;
    };
    // More delegates than the maximum press their keys: some speak, the
    // others wait.
    for (int unit = 5; unit < 5 + W()->MaxCount() + 2; ++unit)
        ASSERT_TRUE(m_Rig->Sim.PressMicKey(unit));
    const std::vector<std::string> speaking = texts(m_Rig->Sim.Speakers());
    const std::vector<std::string> waiting = texts(m_Rig->Sim.WaitingUnits());
    ASSERT_EQ(int(speaking.size()), W()->MaxCount());
    ASSERT_EQ(waiting.size(), 2u);
    ASSERT_TRUE(plxtest::WaitUntil([&] {
        std::vector<TMicCtrlArrange::TDeskEntry> s, w;
        return g_MicCtrlArrange->DeskLists(s, w) > 0 && s.size() == speaking.size() && w.size() == waiting.size();
    })) << "the reports never reached the map";
    ASSERT_EQ(W()->m_lvSpeak->RowCount() + W()->m_lvWait->RowCount(), 0) << "the lists were drawn already";

    EXPECT_EQ(W()->SpeakingUnits(), speaking);
    EXPECT_EQ(W()->WaitingUnits(), waiting);
    EXPECT_EQ(W()->SpeakingCount(), int(speaking.size()));
    EXPECT_EQ(W()->WaitingCount(), int(waiting.size()));
    // The switch list: the states of the seats and the speakers' ticks.
    ASSERT_EQ(W()->ListButtonClick(), 1);
    TFRM_MemberGupListView* l = List()->m_List;
    auto rowOf = [l](const std::string& unit) {
        for (int r = 0; r < l->RowCount(); ++r)
            if (l->SubItem(r, 0) == unit)
                return r;
        return -1;
    };
    for (const std::string& u : speaking)
        EXPECT_EQ(l->SubItem(rowOf(u), 2), Lang(&TLanguage::FRM_CtrlMic_text15)) << "unit " << u;
    for (const std::string& u : waiting)
        EXPECT_EQ(l->SubItem(rowOf(u), 2), Lang(&TLanguage::FRM_CtrlMic_text16)) << "unit " << u;
    l->TickAll(false);
    ASSERT_EQ(W()->CheckSpeakersInSwitchList(), 1);
    EXPECT_EQ(l->CheckedCount(), int(speaking.size()));
    for (const std::string& u : speaking)
        EXPECT_TRUE(l->Checked(rowOf(u))) << "unit " << u;
    List()->hide();

    // The held events let through: the lists are drawn as the map says.
    W()->removeEventFilter(&hold);
    for (const auto& [msg, index] : hold.Held)
        W()->QueueSeatEvent(msg, index);
    W()->FlushSeatEvents(true);
    EXPECT_TRUE(ShowsTheUnit());
}
}
}
