// The microphone switch list: every seat with its state, the speaking and
// waiting units ticked on showing; open within the mode's limit (a warning
// and nothing sent exactly where the limit is passed, nothing in APPLY
// mode, the settings asked for while the maximum is unknown); close takes
// waiting units off the list before it closes speakers; a seat whose unit ID
// names no unit is skipped with a message, the others still sent.
#include "MicUiFixture.h"

#include <QAction>
#include <QPushButton>

namespace micui {
namespace {
class SwitchList : public TMicUiTest {
protected:
    void SetUp() override
    {
        TMicUiTest::SetUp();
        AddSeats(30, "", true);
        Reopen();
    }
    TFRM_MemberGupListView* L() { return List()->m_List; }
    // Shown from the control window's list button, as the operator opens it.
    void Show()
    {
        ASSERT_EQ(W()->ListButtonClick(), 1);
        ASSERT_TRUE(List()->isVisible());
    }
    std::vector<int> TickedUnits()
    {
        std::vector<int> out;
        for (int r = 0; r < L()->RowCount(); ++r)
            if (L()->Checked(r))
                out.push_back(std::stoi(L()->SubItem(r, 0)));
        return out;
    }
    void Tick(std::initializer_list<int> units, bool on = true)
    {
        for (int u : units)
            L()->SetChecked(u - 1, on);
    }
    void UntickAll() { L()->TickAll(false); }
    std::string Msg156() const { return Lang(&TLanguage::Msg156); }
    std::vector<Bytes> Opens(std::initializer_list<int> units)
    {
        std::vector<Bytes> out;
        for (int u : units)
            out.push_back(UnitFrame(u, 0));
        return out;
    }
};

TEST_F(SwitchList, ShowingListsEverySeatWithItsStateAndTicksWhoSpeaksOrWaits)
{
    ModeReport(plxmic::kNormal, 2);
    Report(plxmic::kReportOpened, 3);
    Report(plxmic::kReportOpened, 5);
    Report(plxmic::kReportWaiting, 7);
    Show();
    ASSERT_EQ(L()->RowCount(), 30);
    EXPECT_EQ(L()->Caption(0), "0001");
    EXPECT_EQ(L()->SubItem(0, 1), "seat 1");
    EXPECT_EQ(L()->SubItem(2, 2), Lang(&TLanguage::FRM_CtrlMic_text15));
    EXPECT_EQ(L()->SubItem(6, 2), Lang(&TLanguage::FRM_CtrlMic_text16));
    EXPECT_EQ(L()->SubItem(1, 2), Lang(&TLanguage::FRM_CtrlMic_text18));
    EXPECT_EQ(TickedUnits(), (std::vector<int>{3, 5, 7}));
    // In APPLY mode the waiting units are the requests; refresh reads again.
    List()->hide();
    ModeReport(plxmic::kApply, 2);
    Report(plxmic::kReportWaiting, 9);
    Show();
    EXPECT_EQ(L()->SubItem(8, 2), Lang(&TLanguage::FRM_CtrlMic_text17));
    EXPECT_EQ(TickedUnits(), (std::vector<int>{9}));
    Report(plxmic::kReportOpened, 11);
    EXPECT_EQ(L()->SubItem(10, 2), Lang(&TLanguage::FRM_CtrlMic_text18));   // not followed while open
    List()->m_btnRefresh->click();
    EXPECT_EQ(L()->SubItem(10, 2), Lang(&TLanguage::FRM_CtrlMic_text15));
    EXPECT_EQ(TickedUnits(), (std::vector<int>{9, 11}));
}

TEST_F(SwitchList, OpenRefusesExactlyWhereTheModesLimitIsPassed)
{
    // NORMAL, maximum 4, units 3 and 5 speaking: one more ticked is 3 + 2 = 5.
    ModeReport(plxmic::kNormal, 2);
    Report(plxmic::kReportOpened, 3);
    Report(plxmic::kReportOpened, 5);
    TakeFrames();
    Show();
    Tick({8});
    List()->m_btnOpen->click();
    EXPECT_EQ(BoxCount(Msg156()), 1);
    EXPECT_TRUE(TakeFrames().empty());
    Tick({3, 5}, false);
    List()->m_btnOpen->click();
    EXPECT_EQ(TakeFrames(), Opens({8}));
    EXPECT_EQ(TickedUnits(), (std::vector<int>{8}));   // ticks stay
    List()->hide();

    // FIFO, maximum 2: three ticked are refused whoever speaks, two are sent.
    ModeReport(plxmic::kFifo, 1);
    Show();
    Tick({2, 4, 6});
    List()->m_btnOpen->click();
    EXPECT_EQ(BoxCount(Msg156()), 2);
    EXPECT_TRUE(TakeFrames().empty());
    Tick({6}, false);
    List()->m_btnOpen->click();
    EXPECT_EQ(TakeSorted(), Opens({2, 4}));
    List()->hide();

    // FREE with 18 speaking (not ticked): three more pass 20, two do not.
    ModeReport(plxmic::kFree, 0);
    for (int u = 2; u <= 19; ++u)
        Report(plxmic::kReportOpened, u);
    TakeFrames();
    Show();
    UntickAll();
    Tick({25, 26, 27});
    List()->m_miOpen->trigger();
    EXPECT_EQ(BoxCount(Msg156()), 3);
    EXPECT_TRUE(TakeFrames().empty());
    Tick({27}, false);
    List()->m_miOpen->trigger();
    EXPECT_EQ(TakeSorted(), Opens({25, 26}));
    List()->hide();

    // APPLY: open does nothing and says nothing.
    ModeReport(plxmic::kApply, 3);
    Show();
    Tick({2});
    m_Boxes.Boxes.clear();
    List()->m_btnOpen->click();
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(SwitchList, BeforeTheUnitsReportOpenAsksForTheSettingsInsteadOfRefusingSilently)
{
    TakeFrames();
    Show();
    Tick({4});
    List()->m_btnOpen->click();
    EXPECT_EQ(BoxCount(Lang(&TLanguage::FRM_CtrlMic_text20)), 1);
    EXPECT_EQ(BoxCount(Msg156()), 0);
    EXPECT_EQ(TakeFrames(), (std::vector<Bytes>{{0xFE, 0x00, 0x03, 0x00, 0xFC}}));
    // Once the unit has reported, the list knows the maximum.
    ModeReport(plxmic::kFifo, 0);
    List()->m_btnOpen->click();
    EXPECT_EQ(TakeFrames(), Opens({4}));
}

TEST_F(SwitchList, ASeatWithoutAUnitNumberIsSkippedAndTheOthersAreStillSent)
{
    Exec("update L12 set L002 = 'A5' where L001 = '0005'");
    Exec("update L12 set L002 = '' where L001 = '0006'");
    Exec("update L12 set L002 = '4200' where L001 = '0007'");
    Reopen();
    ModeReport(plxmic::kFree, 3);
    TakeFrames();
    Show();
    for (int r : {3, 4, 5, 6, 7})
        L()->SetChecked(r, true);
    List()->m_btnOpen->click();
    // Seats 0004 and 0008 are sent; 0005, 0006 and 0007 named in one message.
    EXPECT_EQ(TakeSorted(), Opens({4, 8}));
    ASSERT_EQ(BoxCount(Lang(&TLanguage::FRM_CtrlMic_text19)), 1);
    EXPECT_NE(m_Boxes.Boxes.back().Text.find("0005, 0006, 0007"), std::string::npos);
    // Close: a unit ID that names no unit is never listed (the lists are
    // the map's, kept by unit number), so nothing is sent for it, never
    // unit 0: the reports of units 5 and 4200 reach no seat.
    Report(plxmic::kReportWaiting, 5);
    Report(plxmic::kReportOpened, 4200);
    EXPECT_EQ(W()->SpeakingCount() + W()->WaitingCount(), 0);
    List()->RefreshList();
    L()->SetChecked(4, true);
    L()->SetChecked(6, true);
    List()->m_btnClose->click();
    EXPECT_TRUE(TakeFrames().empty());
    EXPECT_EQ(BoxCount(Lang(&TLanguage::FRM_CtrlMic_text19)), 1);
}

TEST_F(SwitchList, CloseTakesWaitingUnitsOffTheListBeforeItClosesSpeakers)
{
    ModeReport(plxmic::kNormal, 3);
    Report(plxmic::kReportOpened, 3);
    Report(plxmic::kReportOpened, 4);
    Report(plxmic::kReportWaiting, 4);   // in both lists
    Report(plxmic::kReportWaiting, 5);
    TakeFrames();
    Show();
    EXPECT_EQ(TickedUnits(), (std::vector<int>{3, 4, 5}));
    Tick({9});   // in neither list
    List()->m_btnClose->click();
    EXPECT_EQ(TakeSorted(), Sorted({UnitFrame(4, 3), UnitFrame(5, 3), UnitFrame(3, 1)}));
    EXPECT_EQ(TickedUnits(), (std::vector<int>{9}));
    List()->m_miClose->trigger();
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(SwitchList, AClickOnARowEnablesOpenAndCloseOnlyWhileSomethingIsTicked)
{
    ModeReport(plxmic::kFifo, 1);
    Show();
    List()->SetCaptions();
    // No row selected: a click changes nothing.
    L()->Select(-1);
    List()->m_btnOpen->setEnabled(false);
    EXPECT_EQ(List()->ListClick(), 0);
    EXPECT_FALSE(List()->m_btnOpen->isEnabled());
    L()->Select(2);
    L()->setCurrentCell(2, 0);
    Tick({3});
    EXPECT_EQ(List()->ListClick(), 1);
    EXPECT_TRUE(List()->m_btnOpen->isEnabled());
    EXPECT_TRUE(List()->m_miClose->isEnabled());
    // A double click toggles the focused row: the last tick gone, both off.
    EXPECT_EQ(List()->ListDblClick(), 1);
    EXPECT_FALSE(L()->Checked(2));
    List()->ListClick();
    EXPECT_FALSE(List()->m_btnOpen->isEnabled());
    EXPECT_FALSE(List()->m_btnClose->isEnabled());
    EXPECT_FALSE(List()->m_miOpen->isEnabled());
    // Check all and uncheck all from the popup menu.
    L()->TickAllAction()->trigger();
    EXPECT_EQ(L()->CheckedCount(), 30);
    L()->UntickAllAction()->trigger();
    EXPECT_EQ(L()->CheckedCount(), 0);
}
}
}
