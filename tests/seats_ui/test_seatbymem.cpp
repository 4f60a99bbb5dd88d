// The seat assignment window on a real project file with real workers and
// the real progress windows: the operator seats 200 delegates in a hall of
// 200 seats for two agenda items, by seat number and by dragging, saves,
// and finds both items again after the project is reopened; a drag moves a
// delegate seated elsewhere; the right button unseats; the filter fills the
// window's own list only; failures are shown and never hang a progress
// window.
#include "SeatByMemFixture.h"

#include "NumberOrderCases.h"
#include "TLanguageU.h"
#include "TRecordsCodesU.h"
#include "TSeatCodesU.h"
#include "TSeatWithMemCodesU.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

namespace {
TEST_F(SeatByMemWindow, TwoAgendaItemsSeatedByNumberAndByDraggingSurviveAReopen)
{
    Hall(200);
    Delegates(200, 11);   // delegates 11..200 carry their seat number
    AgendaItems(2);
    Load(200, 2);

    // Item 01: first by seat number (190 delegates), then the ten others by hand.
    ChooseAgenda(0);
    Modal([&] { W()->m_BtnByNumber->click(); });
    EXPECT_EQ(Pairs("01").size(), 190u);
    EXPECT_EQ(DelegateAt("01", "0011"), "M0011");
    for (int i = 1; i <= 10; ++i)
        DragToSeat("M" + Num(i), i);
    EXPECT_EQ(Pairs("01").size(), 200u);
    EXPECT_EQ(MapCaptions()["0003"], "代表3");
    Modal([&] { W()->m_BtnSave->click(); });
    EXPECT_EQ(BoxCount(Text(&TLanguage::Msg31)), 0);

    // Item 02: by hand; a delegate dragged again moves, and another delegate
    // dropped on a taken seat replaces its delegate.
    ChooseAgenda(1);
    EXPECT_TRUE(MapCaptions().empty());
    DragToSeat("M0005", 1);
    DragToSeat("M0006", 2);
    DragToSeat("M0005", 3);   // moves from seat 1 to seat 3
    DragToSeat("M0007", 2);   // replaces M0006
    EXPECT_EQ(Pairs("02"), (std::vector<std::string>{"0002=M0007", "0003=M0005"}));
    // A right click on seat 3 unseats; on an empty seat or outside every seat it changes nothing.
    QPoint at = SeatCentre(3);
    W()->RemoveAssignmentAt(at.x(), at.y());
    W()->RemoveAssignmentAt(5, 5);
    at = SeatCentre(4);
    W()->RemoveAssignmentAt(at.x(), at.y());
    EXPECT_EQ(Pairs("02"), (std::vector<std::string>{"0002=M0007"}));
    DragToSeat("M0005", 3);
    Modal([&] { W()->m_BtnSave->click(); });
    // Item 01 is untouched by the second save.
    EXPECT_EQ(Pairs("01").size(), 200u);

    Load(200, 2);
    EXPECT_EQ(Pairs("01").size(), 200u);
    EXPECT_EQ(DelegateAt("01", "0004"), "M0004");
    EXPECT_EQ(DelegateAt("01", "0200"), "M0200");
    EXPECT_EQ(Pairs("02"), (std::vector<std::string>{"0002=M0007", "0003=M0005"}));
    EXPECT_EQ(Rows("select count(*) as n from P15").at(0).at("n"), "202");
    ChooseAgenda(1);
    EXPECT_EQ(MapCaptions()["0003"], "代表5");
}

TEST_F(SeatByMemWindow, SavingOneItemKeepsTheUnsavedChangesOfAnother)
{
    Hall(10);
    Delegates(10, 100);
    AgendaItems(2);
    Load(10, 2);
    ChooseAgenda(1);
    DragToSeat("M0001", 1);   // item 02: not saved
    ChooseAgenda(0);
    DragToSeat("M0002", 2);
    Modal([&] { W()->m_BtnSave->click(); });
    EXPECT_EQ(Pairs("02"), (std::vector<std::string>{"0001=M0001"}));
    EXPECT_EQ(Pairs("01"), (std::vector<std::string>{"0002=M0002"}));
    EXPECT_EQ(BoxCount(Text(&TLanguage::FRM_SaveSeatWithMemProc_Text4)), 1) << "the save is confirmed";
}

TEST_F(SeatByMemWindow, WithoutAnAgendaItemTheDelegateListAndSeatByNumberAsk)
{
    Hall(4);
    Delegates(4, 1);
    AgendaItems(1);
    Load(4, 1);
    const std::string ask = Text(&TLanguage::TFRM_SeatByMemNew_Msg1);
    QWidget* vp = Members()->viewport();
    const QPoint start = Members()->visualRect(Members()->model()->index(0, 1)).center();
    Mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    Mouse(vp, QEvent::MouseMove, start + QPoint(5, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(Members()->Dragging());
    Mouse(vp, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(BoxCount(ask), 1);
    W()->m_BtnByNumber->click();
    EXPECT_EQ(BoxCount(ask), 2);
    // Nothing dropped, nothing seated.
    EXPECT_EQ(W()->DropMember(40, 40), 0);
    EXPECT_TRUE(g_SeatWithMemOpt->Items.empty());
    // A drop outside every seat changes nothing either.
    ChooseAgenda(0);
    Members()->Select(0);
    EXPECT_EQ(W()->DropMember(2000, 2000), 0);
    EXPECT_TRUE(Pairs("01").empty());
}

TEST_F(SeatByMemWindow, TheFilterFillsTheWindowsOwnListOnly)
{
    Hall(2);
    Delegates(3, 100);
    Exec("update D04 set D002 = '50%_[off]''s' where D001 = 'M0002'");
    AgendaItems(1);
    Load(3, 1);
    struct TCase {
        int Kind;
        const char* Text;
        int Rows;
    };
    for (const TCase& c : {TCase{1, "%", 1}, TCase{1, "_", 1}, TCase{1, "'", 1}, TCase{1, "[", 1},
                           TCase{1, "代表", 2}, TCase{1, "nobody", 0}, TCase{2, "第1代表团", 1}, TCase{0, "", 3}}) {
        SCOPED_TRACE(c.Text);
        W()->m_CmbFilterKind->setCurrentIndex(c.Kind);
        W()->m_EdtFilter->setText(QString::fromUtf8(c.Text));
        W()->m_MemberCopy.assign(7, TOneMember());   // no answer has this size
        W()->m_BtnFilter->click();
        ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_MemberCopy.size() != 7; }));
        EXPECT_EQ(int(W()->m_MemberCopy.size()), c.Rows);
        EXPECT_EQ(Members()->RowCount(), c.Rows);
        EXPECT_EQ(g_MemberVectorOpt->Items.Count(), 3u);   // what the other windows show
    }
}

TEST_F(SeatByMemWindow, AFailedSaveIsShownLeavesTheTableAndClosesTheProgressWindow)
{
    Hall(3);
    Delegates(3, 100);
    AgendaItems(1);
    Exec("insert into P15 (P001, P002, P003) values ('01', '0003', 'M0003')");
    Load(3, 1);
    ChooseAgenda(0);
    DragToSeat("M0001", 1);
    Exec("create trigger no_p15 before insert on P15 begin select raise(abort, 'refused'); end");
    Modal([&] { W()->m_BtnSave->click(); });
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg31)));
    EXPECT_EQ(BoxCount(Text(&TLanguage::FRM_SaveSeatWithMemProc_Text4)), 0) << "a failed save is not confirmed";
    EXPECT_EQ(Rows("select P002 from P15").size(), 1u);
    EXPECT_EQ(Rows("select P002 from P15").at(0).at("P002"), "0003");
    // The item keeps what was made in memory.
    EXPECT_EQ(Pairs("01"), (std::vector<std::string>{"0003=M0003", "0001=M0001"}));
}
}

namespace {
TEST_F(SeatByMemWindow, ASeatByNumberThatFailsIsShownAndEndsItsProgressWindow)
{
    Hall(3);
    Delegates(3, 1);
    AgendaItems(1);
    Load(3, 1);
    ChooseAgenda(0);
    DragToSeat("M0001", 2);
    Exec("drop table L12");
    Modal([&] { W()->m_BtnByNumber->click(); });
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg8)));
    EXPECT_EQ(Pairs("01"), (std::vector<std::string>{"0002=M0001"}));
}

TEST_F(SeatByMemWindow, FailuresReportedByTheWorkersAreShown)
{
    Load(0, 0);
    struct TCase {
        int Code;
        std::string TLanguage::*Text;
    };
    for (const TCase& c : {TCase{plxseatmem::Failed(plxseatmem::kLoad), &TLanguage::Msg152},
                           TCase{plxseatmem::kStepLoadFail, &TLanguage::Msg152},
                           TCase{plxseatmem::Failed(plxseatmem::kSaveItem), &TLanguage::Msg31},
                           TCase{plxseatmem::kByNumberFailed, &TLanguage::Msg8}}) {
        const int before = BoxCount(Text(c.Text));
        plxwnd::Post(W_SeatByMem, c.Code);
        EXPECT_TRUE(WaitForBox(Text(c.Text), before + 1)) << std::hex << c.Code;
        EXPECT_EQ(LastBox()->Kind, plxmsg::TKind::Error);
    }
}

TEST_F(SeatByMemWindow, TheMapFollowsASavedHallPlan)
{
    Hall(3);
    Delegates(3, 1);
    AgendaItems(1);
    Load(3, 1);
    ChooseAgenda(0);
    DragToSeat("M0002", 3);
    const QSize before = W()->m_PaintBox->size();
    // The hall grows: a seat far to the right, saved and reloaded as the
    // hall-plan save does; the captions stay with their seats.
    Exec("insert into L12 (L001, L002, L009, L013, L014, L015, L016) values ('0099', '99', '99', 10, 1500, 60, 60)");
    ASSERT_EQ(g_MemSetArrange->LoadSeats(), 1);
    plxwnd::Post(W_SeatByMem, plxseats::kSeatsReloaded);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_PaintBox->width() > before.width(); }));
    EXPECT_GE(W()->m_PaintBox->width(), 1560);
    EXPECT_EQ(MapCaptions()["0003"], "代表2");
}
}

// The delegate list shows the numbers by their value, and a delegate
// dragged from a row is the one that row shows.
TEST_F(SeatByMemWindow, TheDelegateListShowsNumbersByTheirValue)
{
    Hall(2);
    AgendaItems(1);
    for (const plxtest::TNumberOrderCase& c : plxtest::NumberOrderCases()) {
        SCOPED_TRACE(c.Name);
        Exec("delete from D04");
        for (const std::string& n : c.Stored)
            AddDelegate(n, "代表" + n, "男", "代表团");
        Load(int(c.Stored.size()), 1);
        std::vector<std::string> shown;
        for (int r = 0; r < Members()->RowCount(); ++r)
            shown.push_back(Members()->Caption(r));
        EXPECT_EQ(shown, c.Shown);
        ChooseAgenda(0);
        const std::string last = c.Shown.back();
        DragToSeat(last, 1);
        EXPECT_EQ(DelegateAt("01", "0001"), last);
        EXPECT_EQ(Members()->SubItem(RowOfMember(last), 0), "代表" + last);
    }
}

// A name wider than its seat is cut on the map; the seat's tool tip shows
// it whole. Outside every seat there is no tip.
TEST_F(SeatByMemWindow, ASeatsToolTipShowsTheWholeNameTheMapCuts)
{
    const std::string name = "Alexandra Montgomery";   // D002 holds 20 characters
    Hall(3);
    Exec("insert into D04 (D001,D002,D003,D004,D007,D019) values ('M0001','" + name + "','女','','','0')");
    AgendaItems(1);
    Load(1, 1);
    ChooseAgenda(0);
    DragToSeat("M0001", 1);
    ASSERT_EQ(MapCaptions()["0001"], name);
    QWidget* box = W()->m_PaintBox;
    auto help = [&](QPoint at) {
        QHelpEvent e(QEvent::ToolTip, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &e);
    };
    help(SeatCentre(1));
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), name);
    help(QPoint(5, 5));
    EXPECT_TRUE(plxtest::WaitUntil([] { return !QToolTip::isVisible(); })) << "no tip outside the seats";
}

// The agenda list's third column, captioned as the title, shows each
// entry's title.
TEST_F(SeatByMemWindow, TheAgendaListShowsEachTitle)
{
    Exec("insert into I09 (I001,I002,I003,I004) values ('01','第一次全体会议','','开幕式'),"
         "('02','第二次全体会议','x','闭幕式')");
    Load(0, 2);
    EXPECT_EQ(Agenda()->SubItem(0, 1), "开幕式");
    EXPECT_EQ(Agenda()->SubItem(1, 1), "闭幕式");
}

// A window never shown makes neither the delegate copy nor the rows of the
// two lists on a load; a reader or the first show makes them, exactly as a
// shown window's load does; from then on every load fills them at once.
namespace {
class SeatByMemNeverShown : public SeatByMemWindow {
protected:
    // Every row of a list: caption, sub-items, image, tool tip.
    static std::vector<std::string> Snapshot(TFRM_MemberGupListView* l)
    {
        std::vector<std::string> out;
        for (int r = 0; r < l->RowCount(); ++r) {
            std::string row = l->Caption(r);
            for (int k = 0; k + 1 < l->columnCount(); ++k)
                row += "|" + l->SubItem(r, k);
            row += "|" + std::to_string(l->ImageOf(r));
            for (int c = 0; c < l->columnCount(); ++c)
                row += "|" + (l->item(r, c) ? l->item(r, c)->toolTip().toStdString() : std::string("-"));
            out.push_back(row);
        }
        return out;
    }
    void ExpectNothingHeld()
    {
        EXPECT_TRUE(W()->MembersPending());
        EXPECT_TRUE(W()->AgendaPending());
        EXPECT_EQ(W()->m_LstMembers->rowCount(), 0);
        EXPECT_EQ(W()->m_LstAgenda->rowCount(), 0);
        EXPECT_TRUE(W()->m_MemberCopy.empty());
        EXPECT_TRUE(W()->m_CaldrCopy.empty());
    }
    void WaitForTheLoad()
    {
        ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->MembersPending() && W()->AgendaPending(); }));
    }
    // The lists as the window shows them after a load while it is shown.
    std::pair<std::vector<std::string>, std::vector<std::string>> ShownLists()
    {
        W()->show();
        plxwnd::Send(W_SeatByMem, plxrec::Done(plxrec::kMemberLoad));
        plxwnd::Send(W_SeatByMem, plxrec::Done(plxrec::kCaldrLoad));
        return {Snapshot(W()->m_LstMembers), Snapshot(W()->m_LstAgenda)};
    }
};

TEST_F(SeatByMemNeverShown, ReadersMakeTheListsAShownWindowHas)
{
    Hall(3);
    Delegates(3, 1);
    Exec("update D04 set D002 = 'Alexandra Montgomery', D003 = '女' where D001 = 'M0002'");
    AgendaItems(2);
    Reopen();
    WaitForTheLoad();
    ExpectNothingHeld();
    // Another load while they wait does no work; the filter kind goes back
    // to the first as a load always did.
    W()->m_CmbFilterKind->setCurrentIndex(3);
    plxwnd::Send(W_SeatByMem, plxrec::Done(plxrec::kMemberLoad));
    plxwnd::Send(W_SeatByMem, plxrec::kStepCaldrDone);
    ExpectNothingHeld();
    EXPECT_EQ(W()->m_CmbFilterKind->currentIndex(), 0);

    // The selected agenda item is asked for: the agenda rows are made (none selected).
    std::string caption;
    EXPECT_FALSE(W()->SelectedAgenda(caption));
    EXPECT_FALSE(W()->AgendaPending());
    EXPECT_EQ(W()->m_CaldrCopy.size(), 2u);
    EXPECT_EQ(W()->m_LstAgenda->rowCount(), 2);
    EXPECT_TRUE(W()->MembersPending());
    // A drop asks for the delegate rows.
    EXPECT_EQ(W()->DropMember(40, 40), 0);
    EXPECT_FALSE(W()->MembersPending());
    EXPECT_EQ(W()->m_MemberCopy.size(), 3u);
    const auto made = std::make_pair(Snapshot(W()->m_LstMembers), Snapshot(W()->m_LstAgenda));
    ASSERT_EQ(made.first.size(), 3u);
    EXPECT_EQ(W()->m_LstMembers->SubItem(1, 0), "Alexandra Montgomery");
    EXPECT_EQ(W()->m_LstMembers->ImageOf(1), 1);
    EXPECT_EQ(made, ShownLists());

    // Made once, a load while hidden again fills them at once.
    W()->hide();
    Exec("insert into D04 (D001,D002,D003,D004,D007,D019) values ('M0004','代表4','男','','','0')");
    ASSERT_EQ(g_MemberVectorOpt->LoadAll(), 1);
    plxwnd::Send(W_SeatByMem, plxrec::Done(plxrec::kMemberLoad));
    EXPECT_FALSE(W()->MembersPending());
    EXPECT_EQ(W()->m_LstMembers->rowCount(), 4);
    EXPECT_EQ(W()->m_MemberCopy.size(), 4u);
}

TEST_F(SeatByMemNeverShown, TheFirstShowMakesTheListsAndTheFilterAnswerReplacesThem)
{
    Hall(3);
    Delegates(5, 1);
    AgendaItems(3);
    Reopen();
    WaitForTheLoad();
    ExpectNothingHeld();
    W()->setWindowState(Qt::WindowNoState);
    W()->resize(1024, 768);
    W()->show();
    EXPECT_FALSE(W()->MembersPending());
    EXPECT_FALSE(W()->AgendaPending());
    const auto made = std::make_pair(Snapshot(W()->m_LstMembers), Snapshot(W()->m_LstAgenda));
    EXPECT_EQ(made.first.size(), 5u);
    EXPECT_EQ(made.second.size(), 3u);
    EXPECT_EQ(made, ShownLists());

    // On a window never shown, this window's own filter answer is the list.
    Reopen();
    WaitForTheLoad();
    W()->m_CmbFilterKind->setCurrentIndex(1);
    W()->m_EdtFilter->setText(QStringLiteral("代表3"));
    W()->m_BtnFilter->click();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !W()->MembersPending(); }));
    ASSERT_EQ(W()->m_MemberCopy.size(), 1u);
    EXPECT_EQ(W()->m_LstMembers->rowCount(), 1);
    EXPECT_EQ(W()->MemberList()->Caption(0), "M0003");
    EXPECT_TRUE(W()->AgendaPending());
}
}
