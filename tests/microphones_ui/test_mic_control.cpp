// The microphone control window on a real project file with real workers:
// the central unit's reports change the seats and the lists (chairman seats
// never listed, a unit at most once), the mode and volume reports set the
// radios and sliders, the operator's radios, sliders and buttons queue their
// frames, the settings are asked for while the maximum is unknown, the
// agenda item names the seats, and the tea-service list.
#include "MicUiFixture.h"

#include "CentralUnitU.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>

#include <fstream>
#include <iterator>

#include "TSignBySeatOptU.h"
#include "TextFit.h"

namespace micui {
namespace {
class MicControl : public TMicUiTest {
protected:
    void Hall(int n = 40)
    {
        AddAgenda("AG1", "全体会议");
        AddSeats(n, "AG1", true);
        Reopen();
        ChooseAgenda(0);
    }
    std::vector<std::string> Speaking() { return Rows(W()->m_lvSpeak); }
    std::vector<std::string> Waiting() { return Rows(W()->m_lvWait); }
    int Checked(QRadioButton* const (&radios)[4])
    {
        for (int i = 0; i < 4; ++i)
            if (radios[i]->isChecked())
                return i;
        return -1;
    }
};

TEST_F(MicControl, AModeReportSetsTheRadiosAndStartsFromAClearDesk)
{
    Hall();
    Report(plxmic::kReportOpened, 12);
    Report(plxmic::kReportWaiting, 20);
    ASSERT_EQ(Speaking().size(), 1u);
    ModeReport(plxmic::kNormal, 1);
    EXPECT_EQ(Checked(W()->m_rbMode), plxmic::kNormal);
    EXPECT_EQ(Checked(W()->m_rbMax), 1);   // the radio "2"
    EXPECT_EQ(W()->m_MaxCount, 2);
    EXPECT_TRUE(Speaking().empty());
    EXPECT_TRUE(Waiting().empty());
    EXPECT_EQ(SeatState(12), plxmic::kStateOff);
    EXPECT_EQ(SeatState(20), plxmic::kStateOff);
    EXPECT_EQ(W()->m_grpWait->title().toStdString(), Lang(&TLanguage::FRM_MicControl_text7));
    // The same report again empties the lists again.
    Report(plxmic::kReportOpened, 15);
    ModeReport(plxmic::kNormal, 1);
    EXPECT_TRUE(Speaking().empty());
    // APPLY: the waiting list becomes the request list with its approve item;
    // an unknown mode and maximum are kept as received and change no radio.
    ModeReport(plxmic::kApply, 3);
    EXPECT_EQ(W()->m_grpWait->title().toStdString(), Lang(&TLanguage::FRM_MicControl_text6));
    EXPECT_TRUE(W()->m_ApproveAttached);
    EXPECT_EQ(W()->m_MaxCount, 6);
    ModeReport(5, 7);
    EXPECT_EQ(W()->m_Mode, 5);
    EXPECT_EQ(W()->m_MaxCode, 7);
    EXPECT_EQ(Checked(W()->m_rbMode), plxmic::kApply);
    EXPECT_EQ(Checked(W()->m_rbMax), 3);
    EXPECT_EQ(W()->m_MaxCount, 6);
}

TEST_F(MicControl, ReportsFillTheListsOncePerUnitAndNeverWithTheChairman)
{
    Hall();
    // The lists and the switch-list button are there for the operator to see and use.
    for (QWidget* c : std::initializer_list<QWidget*>{W()->m_grpSpeak, W()->m_grpWait, W()->m_btnList})
        EXPECT_TRUE(c->isVisibleTo(W()));
    ModeReport(plxmic::kNormal, 2);
    Report(plxmic::kReportOpened, 12);
    Report(plxmic::kReportOpened, 15);
    EXPECT_EQ(Speaking(), (std::vector<std::string>{"12|代表12|position 12", "15|代表15|position 15"}));
    EXPECT_EQ(W()->SpeakingCount(), 2);
    EXPECT_EQ(SeatState(12), plxmic::kStateSpeaking);
    // A second opened report adds nothing; a closed report takes the row off.
    Report(plxmic::kReportOpened, 12);
    EXPECT_EQ(Speaking().size(), 2u);
    Report(plxmic::kReportClosed, 12);
    EXPECT_EQ(Speaking(), (std::vector<std::string>{"15|代表15|position 15"}));
    EXPECT_EQ(SeatState(12), plxmic::kStateOff);
    // Waiting, then opened: the unit moves from one list to the other.
    Report(plxmic::kReportWaiting, 20);
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"20|代表20|position 20"}));
    EXPECT_EQ(SeatState(20), plxmic::kStateWaiting);
    Report(plxmic::kReportOpened, 20);
    EXPECT_TRUE(Waiting().empty());
    EXPECT_EQ(Speaking().back(), "20|代表20|position 20");
    // A waiting unit that gives up.
    Report(plxmic::kReportWaiting, 21);
    Report(plxmic::kReportWaitCancelled, 21);
    EXPECT_TRUE(Waiting().empty());
    EXPECT_EQ(SeatState(21), plxmic::kStateOff);
    // The chairman (unit 1) speaks on the map and in no list.
    Report(plxmic::kReportOpened, 1);
    EXPECT_EQ(SeatState(1), plxmic::kStateSpeaking);
    EXPECT_EQ(Speaking().size(), 2u);
    // A unit no seat carries changes nothing.
    Report(plxmic::kReportOpened, 99);
    EXPECT_EQ(Speaking().size(), 2u);
    // Second opens and closes list as the seat shows: a speaker keeps its
    // place, a unit opened is listed, one closed leaves the list.
    Report(plxmic::kReportOpened2, 15);
    Report(plxmic::kReportOpened2, 30);
    EXPECT_EQ(SeatState(30), plxmic::kStateSpeaking);
    EXPECT_EQ(Speaking(), (std::vector<std::string>{"15|代表15|position 15", "20|代表20|position 20",
                                                    "30|代表30|position 30"}));
    Report(plxmic::kReportClosed2, 30);
    EXPECT_EQ(SeatState(30), plxmic::kStateOff);
    EXPECT_EQ(Speaking().size(), 2u);
}

TEST_F(MicControl, TheBEventAndARunStartingResetByMode)
{
    Hall();
    RegisterCentralUnitHandlers();   // the start echoes
    auto fill = [&] {
        Report(plxmic::kReportOpened, 1);   // the chairman
        for (int u : {2, 3})
            Report(plxmic::kReportOpened, u);
        for (int u : {4, 5, 6})
            Report(plxmic::kReportWaiting, u);
    };
    // APPLY: the speakers are cut off, the three requests stay.
    ModeReport(plxmic::kApply, 3);
    fill();
    Report(plxmic::kReportB, 4050);
    EXPECT_TRUE(Speaking().empty());
    EXPECT_EQ(Waiting().size(), 3u);
    EXPECT_EQ(SeatState(2), plxmic::kStateOff);
    EXPECT_EQ(SeatState(4), plxmic::kStateWaiting);
    EXPECT_EQ(SeatState(1), plxmic::kStateSpeaking);
    // A sign-in or vote starting clears the requests too in APPLY mode.
    Report(cucode::SignStartEcho, 0);
    EXPECT_TRUE(Waiting().empty());
    EXPECT_EQ(SeatState(4), plxmic::kStateOff);
    EXPECT_EQ(SeatState(1), plxmic::kStateSpeaking);
    // FIFO: the B event empties both lists; a run starting changes nothing.
    ModeReport(plxmic::kFifo, 3);
    fill();
    Report(cucode::VoteStartEcho, 0);
    EXPECT_EQ(Speaking().size(), 2u);
    Report(plxmic::kReportB, 4050);
    EXPECT_TRUE(Speaking().empty());
    EXPECT_TRUE(Waiting().empty());
    EXPECT_EQ(SeatState(5), plxmic::kStateOff);
}

TEST_F(MicControl, RadiosSlidersAndCloseAllQueueTheirFrames)
{
    Hall(4);
    TakeFrames();
    // Before any report: "4" gives mode 0 with maximum code 2; then APPLY keeps the code.
    W()->m_rbMax[2]->pressed();
    W()->m_rbMode[plxmic::kApply]->pressed();
    // A press on a radio already checked queues again.
    W()->m_rbMode[plxmic::kApply]->pressed();
    EXPECT_EQ(TakeSorted(), Sorted({{0xFE, 0x01, 0x00, 0x02, 0xFC},
                                    {0xFE, 0x01, 0x00, 0x32, 0xFC},
                                    {0xFE, 0x01, 0x00, 0x32, 0xFC}}));
    // The bass slider left at 70 snaps to 80 (step 2); treble left at 70 stays.
    W()->m_sldBass->setSliderPosition(70);
    W()->BassClick();
    EXPECT_EQ(W()->m_sldBass->value(), 80);
    W()->m_sldTreble->setSliderPosition(70);
    W()->TrebleClick();
    EXPECT_EQ(W()->m_sldTreble->value(), 70);
    W()->m_sldMaster->setSliderPosition(160);
    W()->MasterClick();
    EXPECT_EQ(TakeSorted(), Sorted({{0xFE, 0x01, 0x01, 0x02, 0xFC},
                                    {0xFE, 0x01, 0x01, 0x22, 0xFC},
                                    {0xFE, 0x01, 0x41, 0x22, 0xFC}}));
    // A volume report moves the sliders and queues nothing.
    g_MsgCon->PutMsg(plxmic::kReportVolume, std::uintptr_t(new tagVolumeRec{1, 3, 4}));
    Settle();
    EXPECT_EQ(W()->m_sldBass->value(), 40);
    EXPECT_EQ(W()->m_sldTreble->value(), 120);
    EXPECT_EQ(W()->m_sldMaster->value(), 160);
    W()->m_btnCloseAll->click();
    EXPECT_EQ(TakeFrames(), (std::vector<Bytes>{{0xFE, 0x11, 0xFB, 0xD2, 0xFC}}));
}

TEST_F(MicControl, TheSettingsAreAskedForWhileTheMaximumIsUnknownAndTheWindowSaysSo)
{
    Hall(4);
    TakeFrames();
    EXPECT_FALSE(W()->m_lblSettings->text().isEmpty());
    W()->setWindowState(Qt::WindowNoState);
    W()->show();
    EXPECT_EQ(TakeFrames(), (std::vector<Bytes>{{0xFE, 0x00, 0x03, 0x00, 0xFC}}));
    W()->hide();
    ModeReport(plxmic::kFree, 0);
    EXPECT_TRUE(W()->m_lblSettings->text().isEmpty());
    W()->show();
    EXPECT_TRUE(TakeFrames().empty());
    // Closing the window closes the seat card.
    Card()->show();
    W()->close();
    EXPECT_FALSE(Card()->isVisible());
}

// The desk opens with an agenda item chosen: the one in use (the key
// sign-in task in hand here), else the first. A change of item names the
// seats and every unit already listed; an agenda reload keeps the choice;
// a show takes a new item in use and otherwise keeps the operator's choice.
TEST_F(MicControl, TheAgendaItemInUseOrTheFirstNamesTheSeatsAndEveryListedUnit)
{
    AddAgenda("AG1", "全体会议");
    AddAgenda("AG2", "分组会议");
    AddSeats(5, "AG1");
    Exec("insert into D04 (D001, D002, D012) values ('X3', '代表X3', 'guest')");
    Exec("insert into P15 (P001, P002, P003) values ('AG2', '0003', 'X3')");
    Reopen();
    auto chosen = [&] { return W()->m_cbAgenda->currentText().toStdString(); };
    ASSERT_EQ(W()->m_cbAgenda->count(), 2);
    EXPECT_EQ(chosen(), "全体会议") << "nothing in use: the first";
    Report(plxmic::kReportOpened, 3);
    Report(plxmic::kReportWaiting, 4);
    EXPECT_EQ(Speaking(), (std::vector<std::string>{"3|代表3|position 3"}));
    ChooseAgenda(1);
    std::string name;
    g_MicCtrlArrange->GetSeatMemberName(3, name);
    EXPECT_EQ(name, "代表X3");
    EXPECT_EQ(Speaking(), (std::vector<std::string>{"3|代表X3|guest"}));
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"4||"})) << "nobody sits at unit 4 for this item";
    // An agenda edit refills the combo and keeps the item chosen.
    AddAgenda("AG0", "开幕");
    g_MsgCon->PutMsg(0x8172);
    Settle();
    EXPECT_EQ(W()->m_cbAgenda->count(), 3);
    EXPECT_EQ(chosen(), "分组会议");
    EXPECT_EQ(Speaking(), (std::vector<std::string>{"3|代表X3|guest"}));

    // A key sign-in task on AG1 in hand: the window shows with AG1.
    TSignBySeatOpt tasks;
    tasks.m_CurrentTask.F001 = "T1";
    tasks.m_CurrentTask.F004 = "AG1";
    g_SignBySeatOpt = &tasks;
    W()->show();
    Settle();
    EXPECT_EQ(chosen(), "全体会议");
    EXPECT_EQ(Speaking(), (std::vector<std::string>{"3|代表3|position 3"}));
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"4|代表4|position 4"}));
    // The operator's choice stays while the same item is in use.
    ChooseAgenda(2);
    W()->hide();
    W()->show();
    EXPECT_EQ(chosen(), "分组会议");
    W()->hide();
    g_SignBySeatOpt = nullptr;
}

TEST_F(MicControl, ApprovingARequestOpensItsUnit)
{
    Hall(10);
    ModeReport(plxmic::kApply, 2);
    TakeFrames();
    Report(plxmic::kReportWaiting, 7);
    EXPECT_EQ(W()->ApproveRequest(), 0);   // no row selected
    W()->m_lvWait->Select(0);
    EXPECT_EQ(W()->ApproveRequest(), 1);
    EXPECT_EQ(TakeFrames(), (std::vector<Bytes>{UnitFrame(7, 0)}));
    // The row stays until the unit reports.
    EXPECT_EQ(Waiting().size(), 1u);
}

TEST_F(MicControl, TeaServiceRequestsAreListedOnceAndMarkedDone)
{
    Hall(20);
    g_MsgCon->PutMsg(plxmic::kServiceRequested, 12);
    g_MsgCon->PutMsg(plxmic::kServiceRequested, 12);
    Settle();
    TFRM_MemberGupListView* l = W()->m_lvService;
    ASSERT_EQ(l->RowCount(), 1);
    EXPECT_EQ(l->SubItem(0, 0), "代表12");
    EXPECT_EQ(l->SubItem(0, 1), Lang(&TLanguage::TFRM_MicControl_New_text5));
    EXPECT_EQ(W()->m_lblServiceNotice->text().toStdString(), Lang(&TLanguage::TFRM_MicControl_New_text7));
    EXPECT_EQ(W()->MarkServiceDone(), 0);   // nothing selected
    l->Select(0);
    EXPECT_EQ(W()->MarkServiceDone(), 1);
    EXPECT_EQ(l->SubItem(0, 1), Lang(&TLanguage::TFRM_MicControl_New_text6));
    EXPECT_EQ(W()->MarkServiceDone(), 0);   // already done
    EXPECT_EQ(TakeFrames(), (std::vector<Bytes>{{0xFE, 0x0F, 0x00, 0x0C, 0xFC}}));
    // Asked again: pending once more, still one row.
    g_MsgCon->PutMsg(plxmic::kServiceRequested, 12);
    g_MsgCon->PutMsg(plxmic::kServiceRequested, 5);
    Settle();
    ASSERT_EQ(l->RowCount(), 2);
    EXPECT_EQ(l->SubItem(0, 1), Lang(&TLanguage::TFRM_MicControl_New_text5));
    g_MsgCon->PutMsg(plxmic::kServiceWithdrawn, 12);
    Settle();
    EXPECT_FALSE(W()->m_lblServiceNotice->text().isEmpty());
    g_MsgCon->PutMsg(plxmic::kServiceWithdrawn, 5);
    Settle();
    EXPECT_EQ(l->RowCount(), 0);
    EXPECT_TRUE(W()->m_lblServiceNotice->text().isEmpty());
}

TEST_F(MicControl, TheMapFollowsTheHallPlanAndItsSidePanelFolds)
{
    Hall(60);
    EXPECT_EQ(W()->m_PaintBox->width(), g_MicCtrlArrange->HallWidth());
    EXPECT_GE(g_MicCtrlArrange->HallWidth(), 20 * 70);
    // The hall plan saved with a seat moved down: the reload sizes the map again.
    Exec("update L12 set L013 = 2000 where L001 = '0060'");
    g_MicCtrlArrange->LoadSeats();
    plxwnd::Post(W_MicControl, plxmic::kSeatsReloaded);
    Settle();
    EXPECT_EQ(W()->m_PaintBox->height(), 2060);
    W()->setWindowState(Qt::WindowNoState);
    W()->resize(1024, 768);
    W()->show();
    W()->ToggleSidePanel();
    EXPECT_FALSE(W()->m_RightPanel->isVisible());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(W()->m_PaintBox, &dbl);
    EXPECT_TRUE(W()->m_RightPanel->isVisible());
    W()->hide();
}
}
}

namespace micui {
namespace {
// The speaking and waiting lists share the side panel's height beyond its
// other groups (no empty space under the panel, no scrolling), at the
// smallest screen and a large one, and take the room a group rolled up
// leaves; every text still fits, in either language.
template <class TBase>
class MicLists : public TBase {
protected:
    void Run(const std::string& tag)
    {
        this->AddAgenda("AG1", "全体会议");
        this->AddSeats(40, "AG1", true);
        this->Reopen();
        TFRM_MicControl* w = this->W();
        w->setWindowState(Qt::WindowNoState);
        w->show();
        for (QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
            w->resize(size);
            this->Settle();
            const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height()) + tag;
            QWidget* column = w->m_RightPanel->widget();
            const int panel = w->m_RightPanel->viewport()->height();
            EXPECT_LE(column->height(), panel) << at;
            EXPECT_GE(column->height(), panel - 2) << at << ": the lists leave no room unused";
            EXPECT_GT(w->m_lvSpeak->height(), TFRM_MicControl::kListH) << at;
            EXPECT_EQ(w->m_lvSpeak->height(), w->m_lvWait->height()) << at;
            plxtest::ExpectTextsFit(w, "mic lists " + at);
        }
        const int before = w->m_lvSpeak->height();
        w->m_grpVolume->SetRolledUp(true);
        this->Settle();
        EXPECT_GT(w->m_lvSpeak->height(), before + 40) << "the volumes' room goes to the lists";
        EXPECT_GE(w->m_RightPanel->widget()->height(), w->m_RightPanel->viewport()->height() - 2);
        w->hide();
    }
};

// The speaking and waiting lists show all three columns side by side
// inside the list, headers whole, at the smallest screen and a large one,
// with names and positions as delegates have them; a text too long for
// its column is cut, the cell's tool tip holding it whole.
template <class TBase>
class MicColumns : public TBase {
protected:
    void Run(const std::string& tag)
    {
        const bool english = this->Language() == "English";
        this->AddAgenda("AG1", "全体会议");
        this->AddSeats(40, "AG1", true);
        this->Exec(english ? "update D04 set D002 = 'Alexandra Montgomery', D012 = 'Vice chairman of the committee'"
                           : "update D04 set D002 = '欧阳建国', D012 = '常务委员会副委员长'");
        this->Exec(english ? "update D04 set D002 = 'Li', D012 = 'Member' where D001 in (select D001 from D04 limit 2)"
                           : "update D04 set D002 = '张三', D012 = '委员' where D001 in (select D001 from D04 limit 2)");
        this->Reopen();
        this->ChooseAgenda(0);
        TFRM_MicControl* w = this->W();
        w->setWindowState(Qt::WindowNoState);
        w->show();
        this->ModeReport(plxmic::kNormal, 3);
        for (int u : {2, 3, 4})
            this->Report(plxmic::kReportOpened, u);
        for (int u : {5, 6})
            this->Report(plxmic::kReportWaiting, u);
        for (QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
            w->resize(size);
            this->Settle();
            const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height()) + tag;
            for (TFRM_MemberGupListView* l : {w->m_lvSpeak, w->m_lvWait}) {
                SCOPED_TRACE(at + (l == w->m_lvSpeak ? " speaking" : " waiting"));
                ASSERT_GE(l->RowCount(), 2);
                QHeaderView* h = l->horizontalHeader();
                EXPECT_EQ(h->offset(), 0);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), l->viewport()->width())
                        << "column " << c << " reaches out of the list";
                    EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << "the header of column " << c << " is cut";
                }
                for (int r = 0; r < l->RowCount(); ++r)
                    for (int c = 1; c < 3; ++c)
                        if (QTableWidgetItem* it = l->item(r, c))
                            if (static_cast<QAbstractItemView*>(l)->sizeHintForColumn(c) > h->sectionSize(c))
                                EXPECT_EQ(it->toolTip(), it->text()) << r << ", " << c;
            }
        }
        w->hide();
    }
};

using MicColumnsChinese = MicColumns<TMicUiTest>;
using MicColumnsEnglish = MicColumns<TMicUiEnglish>;

TEST_F(MicColumnsChinese, AllThreeColumnsShowInsideTheLists)
{
    Run("_zh");
}

TEST_F(MicColumnsEnglish, AllThreeColumnsShowInsideTheLists)
{
    Run("_en");
}

using MicListsChinese = MicLists<TMicUiTest>;
using MicListsEnglish = MicLists<TMicUiEnglish>;

TEST_F(MicListsChinese, TheListsTakeThePanelsRoom)
{
    Run("_zh");
}

TEST_F(MicListsEnglish, TheListsTakeThePanelsRoom)
{
    Run("_en");
}
}
}

namespace micui {
namespace {
// The microphone chapter of the manual, in the window's language, names
// every group of the side panel in every mode.
template <class TBase>
class MicManual : public TBase {
protected:
    void Run(const std::string& folder)
    {
        std::ifstream in(std::string(PLX_MANUAL_SOURCES) + "/" + folder + "/15-microphones.md");
        ASSERT_TRUE(in) << folder;
        const std::string chapter((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (int mode : {plxmic::kNormal, plxmic::kApply}) {
            this->ModeReport(mode, 2);
            const QList<TRollupGroup*> groups = this->W()->m_RightPanel->widget()->template findChildren<TRollupGroup*>();
            EXPECT_EQ(groups.size(), 7);
            for (TRollupGroup* g : groups) {
                const std::string title = g->title().toStdString();
                EXPECT_FALSE(title.empty());
                EXPECT_NE(chapter.find(title), std::string::npos) << "the manual does not name \"" << title << "\"";
            }
        }
    }
};

using MicManualChinese = MicManual<TMicUiTest>;
using MicManualEnglish = MicManual<TMicUiEnglish>;

TEST_F(MicManualChinese, TheChapterNamesEveryGroupOfThePanel)
{
    Run("zh");
}

TEST_F(MicManualEnglish, TheChapterNamesEveryGroupOfThePanel)
{
    Run("en");
}
}
}
