// The card-issuing window on a real project file: a free card issued, a
// card held by another delegate replaced or left, batch issuing, the card
// look-up, a look-up that failed; what reaches the delegate store's card list
// and the project file (never one card with two delegates); the reader
// started and stopped with the window; the delegate window's card buttons
// through the window's links; and the window in both languages.
#include "CardReaderFormsU.h"
#include "CardReaderTypesU.h"
#include "CardReaderU.h"
#include "RecordsFormsU.h"
#include "SettingsFormsU.h"
#include "TSerialPortU.h"
#include "TCardPanelU.h"
#include "TConferenceInfoOptU.h"
#include "TDBConU.h"
#include "TFRM_MembersU.h"
#include "TFRM_SaveCardU.h"
#include "TFRM_SelectListU.h"
#include "TMemberVectorOptU.h"
#include "TMsgBoxU.h"
#include "TRFCodeUnitU.h"
#include "TRFComConOptU.h"
#include "TRFComControlU.h"
#include "TRFReaderOptU.h"
#include "TRecordsCodesU.h"
#include "TRecordsHandlersU.h"
#include "TRfSimU.h"
#include "TThreadConU.h"
#include "ProjectFileFixture.h"
#include "TestSupport.h"
#include "TFormTextU.h"
#include "TextFit.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QCoreApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using plxui::LangOr;

namespace {
class SaveCard : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        m_ProjectFile = plxtest::MakeUiProject(m_Dir.Path(), GetParam());
        ASSERT_FALSE(m_ProjectFile.empty());
        std::filesystem::create_directory(g_PhotoPath);
        g_MemberVectorOpt = new TMemberVectorOpt();
        g_ConferenceInfoOpt = new TConferenceInfoOpt();
        auto timers = std::make_unique<TVirtualRFTimers>();
        m_Clock = timers.get();
        g_RFComConOpt = new TRFComConOpt(m_Codec, *g_MsgCon, nullptr, std::move(timers));
        for (const char* n : {"1", "2", "7"})
            g_MemberVectorOpt->AddList.Append(Member(n));
        ASSERT_EQ(g_MemberVectorOpt->Insert(), 1);
        plxwnd::Register(W_Members, &m_Members);
        FRM_SaveCard = new TFRM_SaveCard();
    }
    void TearDown() override
    {
        delete FRM_SaveCard;
        FRM_SaveCard = nullptr;
        plxwnd::Unregister(W_Members, &m_Members);
        delete g_RFComConOpt;
        g_RFComConOpt = nullptr;
        delete g_ConferenceInfoOpt;
        g_ConferenceInfoOpt = nullptr;
        delete g_MemberVectorOpt;
        g_MemberVectorOpt = nullptr;
        plxtest::FreeUiGlobals();
    }

    static TOneMember Member(const std::string& number, const std::string& card = "")
    {
        TOneMember m;
        m.D001 = number;
        m.D002 = "代表" + number;
        m.D003 = "男";
        m.D004 = "代表团" + number;
        m.D018 = card;
        return m;
    }
    static tagRFCardInfo* Card(const std::string& number) { return new tagRFCardInfo{number, 0}; }
    TFRM_SaveCard& W() { return *FRM_SaveCard; }

    // The pairs waiting in the card list, and the requests put, taken out.
    std::vector<std::pair<std::string, std::string>> TakePairs()
    {
        TMemberVector pairs;
        g_MemberVectorOpt->CardList.TakeAll(pairs);
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& p : pairs)
            out.emplace_back(p.D001, p.D018);
        return out;
    }
    std::vector<int> TakeQueued()
    {
        std::vector<int> out;
        while (g_MsgCon->Count() > 0) {
            tagMsgItem m;
            g_MsgCon->GetMsg(&m);
            out.push_back(m.code);
        }
        return out;
    }
    int NextRequests()
    {
        QCoreApplication::processEvents();
        const int n = m_Members.CountOf(plxrf::kNextMember);
        m_Members.Clear();
        return n;
    }
    std::string CardsStored()
    {
        std::string out;
        for (auto& r : plxtest::QueryRows(m_ProjectFile, "select D001, D018 from D04 order by D001"))
            out += r["D001"] + "=" + r["D018"] + " ";
        return out;
    }
    static std::string Line(QLabel* l) { return l->text().toStdString(); }
    // The window's reader on the given port, with a link on a clock the test
    // moves; the port and the link become the program's.
    TVirtualRFTimers* UsePort(TRFComControl& port, int number, int baud)
    {
        port.SetComParam(number, baud, 8, "None", 1.0f);
        auto timers = std::make_unique<TVirtualRFTimers>();
        TVirtualRFTimers* clock = timers.get();
        delete g_RFComConOpt;
        g_RFComConOpt = new TRFComConOpt(m_Codec, *g_MsgCon, &port, std::move(timers));
        port.SetLink(g_RFComConOpt, g_MsgCon);
        g_RFComControl = &port;
        return clock;
    }

    plxtest::TTempDir m_Dir;
    plxmsg::TRecorder m_Boxes;
    std::string m_ProjectFile;
    TRFCodeUnit m_Codec;
    TVirtualRFTimers* m_Clock = nullptr;
    plxtest::TMsgSink m_Members;
};

TEST_P(SaveCard, AFreeCardGoesToTheDelegateShown)
{
    W().SetMember(Member("1"));
    W().SetStartMode(0);
    W().ShowIssueLayout();
    W().OnCardFree(Card("00112233AABBCCDD"));
    EXPECT_EQ(W().Layout(), TFRM_SaveCard::lyIssue);
    EXPECT_EQ(TakePairs(), (std::vector<std::pair<std::string, std::string>>{{"1", "00112233AABBCCDD"}}));
    EXPECT_EQ(TakeQueued(), std::vector<int>{plxrec::kMemberSaveCards});
    EXPECT_EQ(Line(W().m_PnlAssign->CardLine()), "00112233AABBCCDD");
    EXPECT_EQ(Line(W().m_PnlAssign->NameLine()), "代表1");
    EXPECT_EQ(NextRequests(), 0);
    EXPECT_TRUE(m_Boxes.Boxes.empty());
}

TEST_P(SaveCard, BatchIssuingMovesOnAndNeverReplacesTheCardJustGiven)
{
    W().SetStartMode(1);
    W().SetMember(Member("1"));
    W().OnCardFree(Card("0000000000000001"));
    EXPECT_EQ(NextRequests(), 1);
    // The delegate window could not move on (the last delegate).
    W().OnCardFree(Card("0000000000000002"));
    EXPECT_EQ(TakePairs(), (std::vector<std::pair<std::string, std::string>>{{"1", "0000000000000001"}}));
    EXPECT_EQ(NextRequests(), 0);
    EXPECT_EQ(Line(W().m_LabStatus), g_Language->FRM_SaveCard_New_Text5);
    EXPECT_EQ(Line(W().m_PnlAssign->CardLine()), "0000000000000001");
    // The next delegate gets the next card.
    W().SetMember(Member("2"));
    W().OnCardFree(Card("0000000000000002"));
    EXPECT_EQ(TakePairs(), (std::vector<std::pair<std::string, std::string>>{{"2", "0000000000000002"}}));
    EXPECT_EQ(Line(W().m_LabStatus), "");
    // A card the delegate holds already: nothing written, on to the next.
    W().SetMember(Member("7", "00000000000000AA"));
    W().OnCardHeld(Card("00000000000000AA"), new TOneMember(Member("7", "00000000000000AA")));
    EXPECT_EQ(W().Layout(), TFRM_SaveCard::lyIssue);
    EXPECT_TRUE(TakePairs().empty());
    EXPECT_EQ(NextRequests(), 2);
}

TEST_P(SaveCard, ACardOfAnotherDelegateMovesOnlyWhenReplaced)
{
    // Delegate 7 holds the card; delegate 1 is shown.
    plxtest::ExecSql(m_ProjectFile, "update D04 set D018 = 'CAFE000000000007' where D001 = '7'");
    W().SetStartMode(0);
    W().SetMember(Member("1"));
    W().OnCardHeld(Card("CAFE000000000007"), new TOneMember(Member("7", "CAFE000000000007")));
    EXPECT_EQ(W().Layout(), TFRM_SaveCard::lyHolder);
    EXPECT_TRUE(W().m_GrpHolder->isVisibleTo(&W()));
    EXPECT_TRUE(W().m_GrpReplace->isVisibleTo(&W()));
    EXPECT_FALSE(W().m_GrpAssign->isVisibleTo(&W()));
    EXPECT_EQ(Line(W().m_PnlHolder->NameLine()), "代表7");
    EXPECT_EQ(Line(W().m_PnlReplace->NameLine()), "代表1");
    EXPECT_TRUE(TakePairs().empty());

    // Replace: the old holder gives the card up and delegate 1 gets it, in
    // that order, in one request; the window shows delegate 1 with the card;
    // a second press moves nothing.
    ASSERT_EQ(W().ReplaceCard(), 1);
    EXPECT_EQ(W().Layout(), TFRM_SaveCard::lyIssue);
    EXPECT_EQ(Line(W().m_PnlAssign->NameLine()), "代表1");
    EXPECT_EQ(Line(W().m_PnlAssign->CardLine()), "CAFE000000000007");
    EXPECT_EQ(NextRequests(), 0) << "one delegate's issuing stays with the delegate";
    W().SetMember(Member("2"));
    EXPECT_EQ(W().ReplaceCard(), 0);
    EXPECT_EQ(NextRequests(), 0);
    auto pairs = TakePairs();
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"7", ""}, {"1", "CAFE000000000007"}}));
    EXPECT_EQ(TakeQueued(), std::vector<int>{plxrec::kMemberSaveCards});
    for (auto& [number, card] : pairs) {
        TOneMember p;
        p.D001 = number;
        p.D018 = card;
        g_MemberVectorOpt->CardList.Append(p);
    }
    EXPECT_EQ(g_MemberVectorOpt->SaveCardList(), 1);
    EXPECT_EQ(CardsStored(), "1=CAFE000000000007 2= 7= ");

    // Abandon leaves the card where it is; a Replace afterwards does nothing.
    W().OnCardHeld(Card("CAFE000000000007"), new TOneMember(Member("1", "CAFE000000000007")));
    EXPECT_EQ(W().Layout(), TFRM_SaveCard::lyHolder);
    W().Abandon();
    EXPECT_EQ(W().Layout(), TFRM_SaveCard::lyIssue);
    EXPECT_EQ(W().ReplaceCard(), 0);
    EXPECT_TRUE(TakePairs().empty());
}

// Replace moves the card shown with its holder and no other: once a free
// card has been laid (and issued) the held card is off the screen and
// Replace is off; batch issuing moves on after a Replace as after a free card.
TEST_P(SaveCard, ReplaceMovesOnlyTheCardShownWithItsHolder)
{
    using TPairs = std::vector<std::pair<std::string, std::string>>;
    for (unsigned char batch : {0, 1}) {
        SCOPED_TRACE(int(batch));
        W().SetStartMode(batch);
        W().SetMember(Member("7"));
        W().ShowIssueLayout();
        EXPECT_FALSE(W().m_BtnReplace->isEnabled());
        // Delegate 2 holds C2: shown with its holder, Replace on.
        W().OnCardHeld(Card("00000000000000C2"), new TOneMember(Member("2", "00000000000000C2")));
        ASSERT_EQ(W().Layout(), TFRM_SaveCard::lyHolder);
        EXPECT_TRUE(W().m_BtnReplace->isEnabled());
        // A free card C9 is laid: issued to 7, and C2 is no longer shown.
        W().OnCardFree(Card("00000000000000C9"));
        EXPECT_EQ(W().Layout(), TFRM_SaveCard::lyIssue);
        EXPECT_FALSE(W().m_BtnReplace->isEnabled());
        EXPECT_EQ(W().ReplaceCard(), 0);
        EXPECT_EQ(TakePairs(), (TPairs{{"7", "00000000000000C9"}}));
        EXPECT_EQ(Line(W().m_PnlAssign->CardLine()), "00000000000000C9");
        NextRequests();
        TakeQueued();

        // C2 laid again for delegate 1: Replace moves C2, and says so.
        W().SetMember(Member("1"));
        W().OnCardHeld(Card("00000000000000C2"), new TOneMember(Member("2", "00000000000000C2")));
        ASSERT_EQ(W().ReplaceCard(), 1);
        EXPECT_EQ(TakePairs(), (TPairs{{"2", ""}, {"1", "00000000000000C2"}}));
        EXPECT_EQ(Line(W().m_PnlAssign->NameLine()), "代表1");
        EXPECT_EQ(Line(W().m_PnlAssign->CardLine()), "00000000000000C2");
        EXPECT_FALSE(W().m_BtnReplace->isEnabled());
        EXPECT_EQ(NextRequests(), batch ? 1 : 0);
        TakeQueued();
    }
}

// A card nobody holds is said to be held by no delegate, in the window's
// language; the panel keeps its captions instead of an empty name.
TEST_P(SaveCard, LookUpShowsTheHolderOrAFreeCardAndIssuesNothing)
{
    W().SetMember(Member("2"));
    W().SetLookupMode(1);
    W().ShowLookupLayout();
    W().OnCardFree(Card("0123456789ABCDEF"));
    EXPECT_EQ(W().Layout(), TFRM_SaveCard::lyLookup);
    EXPECT_EQ(Line(W().m_PnlLookup->NameLine()), LangOr(&TLanguage::FRM_Members_text47, "姓名"));
    EXPECT_EQ(Line(W().m_PnlLookup->CardLine()), "0123456789ABCDEF");
    EXPECT_FALSE(g_Language->FRM_SaveCard_New_Text14.empty());
    EXPECT_EQ(Line(W().m_LabStatus), g_Language->FRM_SaveCard_New_Text14);
    W().OnCardHeld(Card("0123456789ABCDEF"), new TOneMember(Member("7", "0123456789ABCDEF")));
    EXPECT_EQ(W().Layout(), TFRM_SaveCard::lyLookup);
    EXPECT_EQ(Line(W().m_PnlLookup->NameLine()), "代表7");
    EXPECT_EQ(Line(W().m_LabStatus), "");
    EXPECT_TRUE(TakePairs().empty());
    EXPECT_TRUE(TakeQueued().empty());
    // Issuing again clears the look-up.
    W().SetStartMode(0);
    W().ShowIssueLayout();
    W().OnCardFree(Card("0123456789ABCDEF"));
    EXPECT_EQ(TakePairs().size(), 1u);
}

TEST_P(SaveCard, ACardWhoseLookUpFailedIsNotIssued)
{
    W().SetStartMode(1);
    W().SetMember(Member("1"));
    W().OnLookupFailed(Card("00112233AABBCCDD"));
    EXPECT_TRUE(TakePairs().empty());
    EXPECT_TRUE(TakeQueued().empty());
    EXPECT_EQ(NextRequests(), 0);
    EXPECT_EQ(Line(W().m_LabStatus), g_Language->FRM_SaveCard_New_Text4);
}

TEST_P(SaveCard, TheReaderRunsWhileTheWindowIsShown)
{
    EXPECT_EQ(g_RFComConOpt->GetState(), -1);
    W().show();
    EXPECT_EQ(g_RFComConOpt->GetState(), 1);
    for (int t : {TRFComConOpt::kStepTimer, TRFComConOpt::kFirstStepTimer, TRFComConOpt::kWatchdogTimer})
        EXPECT_TRUE(m_Clock->Active(t));
    W().close();
    EXPECT_EQ(g_RFComConOpt->GetState(), 0);
    for (int t : {TRFComConOpt::kStepTimer, TRFComConOpt::kFirstStepTimer, TRFComConOpt::kWatchdogTimer})
        EXPECT_FALSE(m_Clock->Active(t));
    // A reply that comes after the close is dropped: the window stays
    // closed, the reader stopped, and nobody is given the card.
    W().SetMember(Member("1"));
    W().OnCardFree(Card("00112233AABBCCDD"));
    W().OnCardHeld(Card("CAFE000000000007"), new TOneMember(Member("7", "CAFE000000000007")));
    W().OnLookupFailed(Card("00112233AABBCCDD"));
    EXPECT_FALSE(W().isVisible());
    EXPECT_EQ(g_RFComConOpt->GetState(), 0);
    EXPECT_EQ(W().Layout(), TFRM_SaveCard::lyIssue);
    EXPECT_TRUE(TakePairs().empty());
    EXPECT_TRUE(TakeQueued().empty());
    EXPECT_EQ(NextRequests(), 0);
}

// Esc closes the window, as its title bar's close does: the reader stops.
TEST_P(SaveCard, EscClosesTheWindow)
{
    W().show();
    W().activateWindow();
    if (!plxtest::WaitUntil([this] { return QApplication::activeWindow() == &W(); }, std::chrono::seconds(2)))
        GTEST_SKIP() << "the platform does not activate windows";
    ASSERT_EQ(g_RFComConOpt->GetState(), 1);
    // The key as the keyboard delivers it: to the focused control first.
    QWidget* focus = QApplication::focusWidget();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(focus && W().isAncestorOf(focus) ? focus : &W(), &esc);
    EXPECT_FALSE(W().isVisible());
    EXPECT_EQ(g_RFComConOpt->GetState(), 0);
}

// The look-up shows holders and changes nobody: Replace is off (and does
// nothing when called), a looked-up holder is no holder a later Replace
// takes a card from, and each look-up opens empty.
TEST_P(SaveCard, TheLookUpChangesNoDelegateAndOpensEmpty)
{
    // An issuing session leaves a card number, a holder and a failure.
    W().SetStartMode(0);
    W().SetMember(Member("1"));
    W().ShowIssueLayout();
    W().show();
    W().OnCardFree(Card("0000000000000001"));
    W().OnCardHeld(Card("CAFE000000000007"), new TOneMember(Member("7", "CAFE000000000007")));
    W().OnLookupFailed(Card("x"));
    W().close();
    TakePairs();
    TakeQueued();

    W().SetLookupMode(1);
    W().ShowLookupLayout();
    W().show();
    EXPECT_EQ(Line(W().m_LabStatus), "");
    const std::string cardCaption = LangOr(&TLanguage::FRM_Members_text49, "卡号");
    EXPECT_EQ(Line(W().m_PnlLookup->CardLine()), cardCaption);
    EXPECT_EQ(Line(W().m_PnlLookup->NameLine()), LangOr(&TLanguage::FRM_Members_text47, "姓名"));
    EXPECT_FALSE(W().m_BtnReplace->isEnabled());
    EXPECT_TRUE(W().m_BtnAbandon->isEnabled());

    // Delegate 2 holds the looked-up card; the window last issued to 1.
    W().OnCardHeld(Card("0000000000000002"), new TOneMember(Member("2", "0000000000000002")));
    EXPECT_EQ(W().Layout(), TFRM_SaveCard::lyLookup);
    EXPECT_EQ(Line(W().m_PnlLookup->NameLine()), "代表2");
    EXPECT_EQ(W().ReplaceCard(), 0);
    EXPECT_TRUE(TakePairs().empty());
    EXPECT_TRUE(TakeQueued().empty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_Members.Received().empty());
    // Abandon empties the look-up and stays in it.
    W().Abandon();
    EXPECT_EQ(W().Layout(), TFRM_SaveCard::lyLookup);
    EXPECT_EQ(Line(W().m_PnlLookup->CardLine()), cardCaption);
    W().close();

    // Issuing again: the looked-up holder gives no card to anybody.
    W().SetStartMode(0);
    W().SetMember(Member("1"));
    W().ShowIssueLayout();
    EXPECT_TRUE(W().m_BtnNext->isEnabled());
    EXPECT_FALSE(W().m_BtnReplace->isEnabled());
    EXPECT_EQ(W().ReplaceCard(), 0);
    EXPECT_TRUE(TakePairs().empty());
}

// The four buttons are shown in every layout, and Previous and Next step
// the delegate window alike in every mode, the look-up included; the
// layout stays.
TEST_P(SaveCard, PreviousAndNextStepTheDelegateWindowInEveryLayout)
{
    const struct {
        const char* Name;
        std::function<void()> Enter;
        TFRM_SaveCard::TLayout Layout;
    } cases[] = {
        {"issue", [&] { W().SetStartMode(0); W().ShowIssueLayout(); }, TFRM_SaveCard::lyIssue},
        {"batch issue", [&] { W().SetStartMode(1); W().ShowIssueLayout(); }, TFRM_SaveCard::lyIssue},
        {"holder",
         [&] {
             W().SetStartMode(0);
             W().ShowIssueLayout();
             W().OnCardHeld(Card("CAFE000000000007"), new TOneMember(Member("7", "CAFE000000000007")));
         },
         TFRM_SaveCard::lyHolder},
        {"look-up", [&] { W().SetLookupMode(1); W().ShowLookupLayout(); }, TFRM_SaveCard::lyLookup},
        {"look-up of a held card",
         [&] {
             W().SetLookupMode(1);
             W().ShowLookupLayout();
             W().OnCardHeld(Card("CAFE000000000007"), new TOneMember(Member("7", "CAFE000000000007")));
         },
         TFRM_SaveCard::lyLookup},
    };
    W().SetMember(Member("2"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        W().show();
        c.Enter();
        ASSERT_EQ(W().Layout(), c.Layout);
        for (QPushButton* b : {W().m_BtnPrevious, W().m_BtnNext, W().m_BtnReplace, W().m_BtnAbandon})
            EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
        QCoreApplication::processEvents();
        m_Members.Clear();
        for (QPushButton* b : {W().m_BtnNext, W().m_BtnPrevious, W().m_BtnNext}) {
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
            b->click();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(m_Members.CountOf(plxrf::kNextMember), 2);
        EXPECT_EQ(m_Members.CountOf(plxrf::kPreviousMember), 1);
        m_Members.Clear();
        EXPECT_EQ(W().Layout(), c.Layout);
        EXPECT_TRUE(TakePairs().empty());
        W().close();
        TakeQueued();
    }
}

// The reader's state is the window's second status line, kept current while
// the window is shown; the box of a port that cannot be opened comes once a
// showing.
TEST_P(SaveCard, TheStatusLineTellsTheReadersState)
{
    setenv("PLENVOX_COM18", "/nonexistent/tty-card-reader", 1);
    TRFComControl port(nullptr, nullptr, g_MsgCon);
    TVirtualRFTimers* clock = UsePort(port, 18, 9600);
    const std::string missing = LangOr(&TLanguage::FRM_SaveCard_New_Text10, "读卡器：找不到串口 %1");
    auto expected = [&](std::string text) { return text.replace(text.find("%1"), 2, "18"); };

    W().show();
    EXPECT_EQ(Line(W().m_LabReader), expected(missing));
    EXPECT_EQ(m_Boxes.Boxes.size(), 1u);
    clock->Advance(3 * TRFComConOpt::kWatchdogMs);
    W().RefreshReaderStatus();
    EXPECT_EQ(Line(W().m_LabReader), expected(missing));
    EXPECT_EQ(m_Boxes.Boxes.size(), 1u) << "the watchdog's tries ask nothing";
    W().close();
    W().show();
    EXPECT_EQ(m_Boxes.Boxes.size(), 2u) << "once again at the next showing";
    W().close();

    // The reader answered once, then went silent.
    TRfSim sim;
    ASSERT_TRUE(sim.Start());
    setenv("PLENVOX_COM18", sim.SlavePath().c_str(), 1);
    W().show();
    EXPECT_EQ(Line(W().m_LabReader), LangOr(&TLanguage::FRM_SaveCard_New_Text8, "读卡器就绪"));
    g_RFComConOpt->OnReply(plxrf::kStatus0E);
    clock->Advance(4200);
    W().RefreshReaderStatus();
    std::string silent = LangOr(&TLanguage::FRM_SaveCard_New_Text9, "读卡器已 %1 秒无应答");
    EXPECT_EQ(Line(W().m_LabReader), silent.replace(silent.find("%1"), 2, "4"));
    const std::string lang = GetParam() == "Chinese" ? "zh" : "en";
    plxtest::Shot(&W(), "savecard_reader_" + lang);

    // The port goes away: the line says so at once, not blank until the
    // watchdog tries again.
    sim.Stop();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return port.Device().IsLost(); }));
    EXPECT_EQ(Line(W().m_LabReader),
              expected(LangOr(&TLanguage::FRM_SaveCard_New_Text13, "读卡器：串口 %1 已断开")));
    plxtest::ExpectTextsFit(&W(), "savecard_lost_" + lang);
    W().close();
    EXPECT_FALSE(port.IsOpen());

    // Held by another program: the box and the line say it is in use.
    TRfSim held;
    ASSERT_TRUE(held.Start());
    setenv("PLENVOX_COM18", held.SlavePath().c_str(), 1);
    TSerialPort other;
    other.SetPort(18);
    ASSERT_TRUE(other.Open());
    m_Boxes.Boxes.clear();
    W().show();
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, expected(LangOr(&TLanguage::TRFComControl_New_Text4, "")));
    EXPECT_EQ(Line(W().m_LabReader), expected(LangOr(&TLanguage::FRM_SaveCard_New_Text11, "")));
    plxtest::ExpectTextsFit(&W(), "savecard_in_use_" + lang);
    W().close();
    other.Close();
    g_RFComControl = nullptr;
    unsetenv("PLENVOX_COM18");
}

// In English every caption of the window is English, and the look-up is
// not captioned as an assignment.
TEST_P(SaveCard, EveryCaptionSpeaksTheWindowsLanguage)
{
    if (GetParam() != "English")
        GTEST_SKIP() << "the English texts";
    EXPECT_EQ(W().m_GrpHolder->title().toStdString(), "Held by");
    EXPECT_EQ(W().m_GrpLookup->title().toStdString(), "Card holder");
    EXPECT_NE(W().m_GrpLookup->title(), W().m_GrpAssign->title());
    W().show();
    for (QWidget* w : W().findChildren<QWidget*>()) {
        QString text;
        if (auto* g = qobject_cast<QGroupBox*>(w))
            text = g->title();
        else if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QPushButton*>(w))
            text = b->text();
        for (QChar c : text)
            EXPECT_FALSE(c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) << text.toStdString();
    }
    W().close();
}

TEST_P(SaveCard, TheConferenceTitleIsOnEveryCard)
{
    TOneConferenceInfo info;
    info.Title = "第十四届代表大会第二次会议";
    g_ConferenceInfoOpt->Items.ReplaceAll({info});
    SendMessage(&W(), 0x8121);
    for (TCardPanel* p : {W().m_PnlAssign, W().m_PnlHolder, W().m_PnlReplace, W().m_PnlLookup})
        EXPECT_EQ(p->TitleLine()->text().toStdString(), info.Title);
}

TEST_P(SaveCard, TextsFitInEveryLayout)
{
    TOneConferenceInfo info;
    info.Title = GetParam() == "Chinese" ? "第十四届全国人民代表大会第二次会议" : "Second Session of the 14th Congress";
    g_ConferenceInfoOpt->Items.ReplaceAll({info});
    W().RefreshTitle();
    TOneMember m = Member("1", "00112233AABBCCDD");
    m.D002 = GetParam() == "Chinese" ? "欧阳娜娜·买买提" : "Alexandra Montgomery-Fitzgerald";
    m.D004 = GetParam() == "Chinese" ? "新疆维吾尔自治区代表团" : "Delegation of the Northern Provinces";
    W().SetMember(m);
    W().show();
    const std::string lang = GetParam() == "Chinese" ? "zh" : "en";
    W().ShowIssueLayout();
    plxtest::ExpectTextsFit(&W(), "savecard_issue_" + lang);
    plxtest::Shot(&W(), "savecard_issue_" + lang);
    W().OnCardHeld(Card("CAFE000000000007"), new TOneMember(m));
    W().SetMember(Member("2"));
    W().OnCardHeld(Card("CAFE000000000007"), new TOneMember(m));
    plxtest::ExpectTextsFit(&W(), "savecard_holder_" + lang);
    plxtest::Shot(&W(), "savecard_holder_" + lang);
    W().SetLookupMode(1);
    W().OnLookupFailed(Card("x"));
    W().OnCardFree(Card("0123456789ABCDEF"));
    W().OnLookupFailed(Card("x"));
    plxtest::ExpectTextsFit(&W(), "savecard_lookup_" + lang);
    plxtest::Shot(&W(), "savecard_lookup_" + lang);
    W().close();
}

// The delegate window's card buttons through the window's links: batch
// issuing moves through the list as cards are read.
TEST_P(SaveCard, TheDelegateWindowIssuesCardsThroughItsButtons)
{
    plxwnd::Unregister(W_Members, &m_Members);
    FRM_SelectList = new TFRM_SelectList();
    FRM_Members = new TFRM_Members();
    plxcardui::LinkWindows();
    ASSERT_EQ(g_MemberVectorOpt->LoadAll(), 1);
    SendMessage(FRM_Members, plxrec::Done(plxrec::kMemberLoad));
    TakeQueued();
    FRM_Members->m_bsLVMember->clearSelection();
    // As the look-up's worker answers: a free card, then, once the delegate
    // window has moved on, the next one; then the operator closes.
    int step = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!W().isVisible())
            return;
        if (step == 0 && W().m_Current.D001 == "1") {
            PostMessage(FRM_SaveCard, plxrf::kCardFree, WPARAM(Card("0000000000000001")));
            step = 1;
        } else if (step == 1 && W().m_Current.D001 == "2") {
            PostMessage(FRM_SaveCard, plxrf::kCardFree, WPARAM(Card("0000000000000002")));
            step = 2;
        } else if (step == 2 && W().m_Current.D001 == "7") {
            W().close();
            step = 3;
        }
    });
    driver.start(5);
    bool hung = plxtest::RunModalGuarded([&] { FRM_Members->m_bsBtnBatchCard->click(); }, {&W()},
                                         std::chrono::seconds(20));
    EXPECT_FALSE(hung);
    EXPECT_EQ(TakePairs(),
              (std::vector<std::pair<std::string, std::string>>{{"1", "0000000000000001"}, {"2", "0000000000000002"}}));
    EXPECT_EQ(FRM_Members->SelectedRow(), 2);
    EXPECT_EQ(W().m_Current.D001, "7");
    delete FRM_Members;
    FRM_Members = nullptr;
    delete FRM_SelectList;
    FRM_SelectList = nullptr;
    plxwnd::Register(W_Members, &m_Members);
}

// The whole way of a card: laid on the simulated reader, polled over the
// pseudo-terminal, scanned, looked up in the project file, issued by the
// window and written by the delegate store; then the same card laid for
// another delegate, shown with its holder and replaced.
TEST_P(SaveCard, ACardLaidOnTheReaderIsIssuedThenReplaced)
{
    TRfSim sim;
    ASSERT_TRUE(sim.Start());
    setenv("PLENVOX_COM14", sim.SlavePath().c_str(), 1);
    TRFComControl port(nullptr, nullptr, g_MsgCon);
    TVirtualRFTimers* clock = UsePort(port, 14, 115200);
    TRFReaderOpt reader;
    g_RFReaderOpt = &reader;
    RegisterCardReaderHandlers();
    RegisterRecordsHandlers();
    ASSERT_EQ(port.OpenCom(), 1);
    {
        TThreadCon pool(*g_MsgCon, false, 4);
        W().SetStartMode(0);
        W().SetMember(Member("2"));
        W().ShowIssueLayout();
        W().show();
        sim.LayCard("C0FFEE0000000002");
        clock->Advance(TRFComConOpt::kFirstStepMs);
        // The reader answers at once: its clock moves on whenever the next
        // read-card frame waits for its gap.
        auto polled = [&](const std::function<bool()>& pred) {
            return plxtest::WaitUntil([&] {
                auto cells = g_RFComConOpt->QueuedCells();
                if (!cells.empty() && cells[0].Kind == plxrf::kWaitReadCard && cells[0].SendCount == 0)
                    clock->Advance(TRFComConOpt::kReadGapMs);
                return pred();
            });
        };
        ASSERT_TRUE(polled([&] { return CardsStored() == "1= 2=C0FFEE0000000002 7= "; }));
        EXPECT_EQ(Line(W().m_PnlAssign->CardLine()), "C0FFEE0000000002");

        W().SetMember(Member("1"));
        sim.LayCard("C0FFEE0000000002");
        ASSERT_TRUE(polled([&] { return W().Layout() == TFRM_SaveCard::lyHolder; }));
        EXPECT_EQ(Line(W().m_PnlHolder->NameLine()), "代表2");
        W().ReplaceCard();
        ASSERT_TRUE(plxtest::WaitUntil([&] { return CardsStored() == "1=C0FFEE0000000002 2= 7= "; }));
        W().close();
        EXPECT_EQ(g_RFComConOpt->GetState(), 0);
        EXPECT_FALSE(port.IsOpen());
        // A card read just before the close reaches nobody.
        g_MsgCon->PutMsg(plxrf::kCardRead, std::uintptr_t(Card("C0FFEE0000000009")));
        ASSERT_TRUE(plxtest::WaitUntil([&] { return g_MsgCon->Count() == 0; }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(W().isVisible());
        EXPECT_TRUE(g_MemberVectorOpt->CardList.empty());
    }
    port.CloseCom();
    g_RFComControl = nullptr;
    g_RFReaderOpt = nullptr;
    unsetenv("PLENVOX_COM14");
}

// The card-reader settings window closes the reader's port, and opens it
// again with the chosen values.
TEST_P(SaveCard, TheSettingsWindowReopensTheReadersPort)
{
    TRfSim sim;
    ASSERT_TRUE(sim.Start());
    setenv("PLENVOX_COM16", sim.SlavePath().c_str(), 1);
    TRFComControl port(nullptr);
    g_RFComControl = &port;
    plxcardui::LinkWindows();
    ASSERT_TRUE(g_SettingsLinks.CloseCardReader && g_SettingsLinks.ReopenCardReader);
    // While the card window is closed the values are taken, the port stays
    // closed; while it is shown the port opens again with them.
    EXPECT_EQ(g_SettingsLinks.ReopenCardReader(16, 56000, 7, "Odd", 2.0f), 1);
    EXPECT_FALSE(port.IsOpen());
    g_RFComConOpt->SetState(1);
    EXPECT_EQ(g_SettingsLinks.ReopenCardReader(16, 56000, 7, "Odd", 2.0f), 1);
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.Device().Port(), 16);
    TSerialPort::TLineSettings line;
    ASSERT_TRUE(port.Device().CurrentSettings(line));
    EXPECT_EQ(line.Rate, 56000u);
    EXPECT_EQ(g_SettingsLinks.CloseCardReader(), 1);
    EXPECT_FALSE(port.IsOpen());
    // A value the port cannot take leaves it closed.
    EXPECT_EQ(g_SettingsLinks.ReopenCardReader(16, 9600, 4, "None", 1.0f), 0);
    EXPECT_FALSE(port.IsOpen());
    g_SettingsLinks = TSettingsLinks{};
    g_RFComControl = nullptr;
    unsetenv("PLENVOX_COM16");
}

INSTANTIATE_TEST_SUITE_P(Languages, SaveCard, ::testing::Values("Chinese", "English"));
}
