// The seat microphone card: opened by a press on a seat of the control
// window's map with the seat's delegate, its buttons by the desk's table
// from the window's mode and lists (never those of the seat before), its
// commands with the seat's unit, and its place at the pointer inside the
// screen's work area.
#include "MicUiFixture.h"

#include "TSeatCardU.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace micui {
namespace {
class MicCard : public TMicUiTest {
protected:
    void SetUp() override
    {
        TMicUiTest::SetUp();
        AddAgenda("AG1", "全体会议");
        AddSeats(30, "AG1", true);
        Reopen();
        ChooseAgenda(0);
    }
    // A press on the middle of a unit's seat (seats 60 x 60, 20 a row, from 10, 10).
    void Press(int unit)
    {
        const int i = unit - 1;
        ASSERT_EQ(W()->MapMouseDown(i % 20 * 70 + 40, i / 20 * 70 + 40), 1);
    }
    struct TShown {
        plxmic::TCardPair Pair;
        bool First, Second;
        bool operator==(const TShown&) const = default;
    };
    TShown Shown()
    {
        const plxmic::TCardPair p = Card()->VisiblePair();
        for (int k = 0; k < 4; ++k)
            for (QPushButton* b : Card()->m_Btn[k])
                EXPECT_EQ(b->isHidden(), k != p) << "pair " << k;
        return {p, Card()->m_Btn[p][0]->isEnabled(), Card()->m_Btn[p][1]->isEnabled()};
    }
};

TEST_F(MicCard, ThePairAndItsButtonsFollowTheDesksTableForEveryRow)
{
    using namespace plxmic;
    struct TCase {
        const char* Name;
        int Mode, MaxCode;
        std::vector<int> Speaking, Waiting;   // units reported before the press
        int Unit;
        TShown Want;
    } cases[] = {
        {"chairman off", kApply, 1, {}, {}, 1, {kPairChair, true, false}},
        {"chairman speaking", kFifo, 1, {1}, {}, 1, {kPairChair, false, true}},
        {"FIFO off", kFifo, 0, {2}, {}, 5, {kPairOpenClose, true, false}},
        {"FIFO speaking", kFifo, 1, {5}, {}, 5, {kPairOpenClose, false, true}},
        {"NORMAL off with room", kNormal, 1, {2}, {}, 5, {kPairOpenClose, true, false}},
        {"NORMAL full, one waiting", kNormal, 1, {2, 3}, {4}, 5, {kPairWait, true, false}},
        {"NORMAL full, two waiting", kNormal, 1, {2, 3}, {4, 6}, 5, {kPairWait, false, false}},
        {"NORMAL waiting", kNormal, 1, {2, 3}, {5}, 5, {kPairWait, false, true}},
        {"NORMAL speaking", kNormal, 1, {5}, {}, 5, {kPairOpenClose, false, true}},
        {"FREE off, five speak, maximum 1", kFree, 0, {2, 3, 4, 6, 7}, {}, 5, {kPairOpenClose, true, false}},
        {"FREE off, 20 speak", kFree, 3,
         {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, {}, 5,
         {kPairOpenClose, false, false}},
        {"FREE speaking", kFree, 3, {5}, {}, 5, {kPairOpenClose, false, true}},
        {"APPLY off", kApply, 2, {}, {}, 5, {kPairAllowRefuse, false, false}},
        {"APPLY requesting", kApply, 2, {}, {5}, 5, {kPairAllowRefuse, true, true}},
        {"APPLY speaking", kApply, 2, {5}, {}, 5, {kPairOpenClose, false, true}},
        // Not in the table: every button off, whatever the seat before offered.
        {"FIFO waiting", kFifo, 2, {}, {5}, 5, {kPairOpenClose, false, false}},
        {"FREE waiting", kFree, 2, {}, {5}, 5, {kPairOpenClose, false, false}},
        {"chairman waiting", kNormal, 2, {}, {1}, 1, {kPairChair, false, false}},
    };
    for (const TCase& c : cases) {
        ModeReport(c.Mode, c.MaxCode);
        for (int u : c.Speaking)
            Report(kReportOpened, u);
        for (int u : c.Waiting)
            Report(kReportWaiting, u);
        // The seat before offered everything it could.
        Card()->ShowPair(kPairWait);
        Card()->EnableButtons(true);
        Press(c.Unit);
        EXPECT_EQ(Shown(), c.Want) << c.Name;
        EXPECT_TRUE(Card()->isVisible()) << c.Name;
        Card()->hide();
    }
}

TEST_F(MicCard, TheCardShowsTheSeatsDelegateAndSendsForItsUnit)
{
    Exec("update D04 set D004 = '', D011 = 'Unit of 7', D003 = '" + Lang(&TLanguage::Global_Text1) + "' where D001 = 'D7'");
    Exec("update D04 set D003 = 'x', D020 = 'missing.jpg' where D001 = 'D8'");
    QImage photo(40, 50, QImage::Format_RGB32);
    photo.fill(Qt::green);
    std::filesystem::create_directories(g_PhotoPath);
    ASSERT_TRUE(photo.save(QString::fromStdString(g_PhotoPath + "d9.jpg"), "JPEG"));
    Exec("update D04 set D020 = 'd9.jpg' where D001 = 'D9'");
    Exec("insert into B02 (B001) values ('第四次全体会议')");
    Reopen();
    // The load step of the conference information gives the card its title.
    EXPECT_EQ(Card()->m_Title->text().toStdString(), "第四次全体会议");
    ChooseAgenda(0);
    ModeReport(plxmic::kFifo, 1);
    TakeFrames();

    Press(7);
    EXPECT_EQ(Card()->windowTitle().toStdString(), Lang(&TLanguage::FRM_ShowSeatMic_text1) + "0007    " +
                                                       Lang(&TLanguage::FRM_ShowSeatMic_text2) + "7");
    EXPECT_EQ(Card()->m_Name->text().toStdString(), "代表7");
    EXPECT_EQ(Card()->m_Delegation->text().toStdString(), "Unit of 7");
    EXPECT_EQ(Card()->m_Position->text().toStdString(), "position 7");
    EXPECT_EQ(Card()->m_PhotoShown, g_AppPath + "Images/Pic_Men.bmp");
    Card()->m_Btn[plxmic::kPairOpenClose][0]->click();
    EXPECT_FALSE(Card()->isVisible());
    EXPECT_EQ(TakeFrames(), (std::vector<Bytes>{UnitFrame(7, 0)}));
    // A missing photo gives the default of the delegate's sex; a JPEG shows.
    Press(8);
    EXPECT_EQ(Card()->m_PhotoShown, g_AppPath + "Images/Pic_Women.bmp");
    Press(9);
    EXPECT_EQ(Card()->m_PhotoShown, g_PhotoPath + "d9.jpg");
    // The chairman's pair sends the second form of the commands.
    Press(1);
    Card()->m_Btn[plxmic::kPairChair][0]->click();
    EXPECT_EQ(TakeFrames(), (std::vector<Bytes>{UnitFrame(1, 7)}));
    // Cancel sends nothing.
    Press(9);
    Card()->m_BtnCancel->click();
    EXPECT_FALSE(Card()->isVisible());
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(MicCard, ASeatWithoutAUsableUnitOrDelegateSendsNothingAndStaysOpen)
{
    Exec("update L12 set L002 = '' where L001 = '0010'");
    Exec("update L12 set L002 = '5000' where L001 = '0011'");
    Exec("delete from P15 where P002 = '0012'");
    Reopen();
    ChooseAgenda(0);
    ModeReport(plxmic::kApply, 1);
    TakeFrames();
    for (int unit : {10, 11}) {
        Press(unit);
        EXPECT_EQ(Card()->m_Unit, 0);
        for (int k : {0, 1}) {
            Card()->m_Btn[plxmic::kPairAllowRefuse][k]->setEnabled(true);
            Card()->m_Btn[plxmic::kPairAllowRefuse][k]->click();
        }
        EXPECT_TRUE(Card()->isVisible());
        EXPECT_TRUE(TakeFrames().empty());
    }
    const std::string caption = Card()->windowTitle().toStdString();
    EXPECT_EQ(caption.substr(caption.size() - 4), "5000");
    Press(10);
    EXPECT_EQ(Card()->windowTitle().toStdString(), Lang(&TLanguage::FRM_ShowSeatMic_text1) + "0010    " +
                                                       Lang(&TLanguage::FRM_ShowSeatMic_text2));
    // No delegate at the seat: the three placeholders and the male picture.
    Press(12);
    EXPECT_EQ(Card()->m_Name->text().toStdString(), Lang(&TLanguage::FRM_ShowSeatMic_text9));
    EXPECT_EQ(Card()->m_Delegation->text().toStdString(), Lang(&TLanguage::FRM_ShowSeatMic_text11));
    EXPECT_EQ(Card()->m_Position->text().toStdString(), Lang(&TLanguage::FRM_ShowSeatMic_text10));
    EXPECT_EQ(Card()->m_PhotoShown, g_AppPath + "Images/Pic_Men.bmp");
    // A press beside every seat opens nothing.
    Card()->hide();
    EXPECT_EQ(W()->MapMouseDown(5, 5), 0);
    EXPECT_FALSE(Card()->isVisible());
}

// With the card open, a press on another seat of the map (which makes the
// map's window the active one) moves the card to that seat's pointer, in
// front and active, so that Esc closes it.
TEST_F(MicCard, APressOnAnotherSeatBringsTheCardThereInFront)
{
    ModeReport(plxmic::kNormal, 2);
    W()->show();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& [unit, at] : std::vector<std::pair<int, QPoint>>{{3, {100, 100}}, {5, {300, 200}}, {4, {60, 80}}}) {
        SCOPED_TRACE(unit);
        W()->activateWindow();
        if (!plxtest::WaitUntil([&] { return QApplication::activeWindow() == W(); }, std::chrono::seconds(2)))
            GTEST_SKIP() << "the platform does not activate windows";
        QCursor::setPos(at);
        Press(unit);
        EXPECT_EQ(Card()->m_Unit, unit);
        EXPECT_EQ(Card()->pos(), TSeatCard::PopUpPosition(at, Card()->frameGeometry().size(), area));
        EXPECT_TRUE(plxtest::WaitUntil([&] { return QApplication::activeWindow() == Card(); }, std::chrono::seconds(2)));
    }
    Card()->hide();
    W()->hide();
}

TEST(MicCardPlace, TheCardOpensAtThePointerInsideTheWorkArea)
{
    const QSize card(340, 309);
    struct TCase {
        const char* Name;
        QPoint Cursor;
        QRect Area;
        QPoint Want;
    } cases[] = {
        {"room below and right", {100, 100}, {0, 0, 1024, 768}, {100, 100}},
        {"near the bottom: above", {100, 500}, {0, 0, 1024, 768}, {100, 191}},
        {"within 30 of the bottom counts as near", {100, 430}, {0, 0, 1024, 768}, {100, 121}},
        {"just clear of the margin", {100, 429}, {0, 0, 1024, 768}, {100, 429}},
        {"near the right: left of it", {900, 100}, {0, 0, 1024, 768}, {560, 100}},
        {"bottom right corner", {1000, 740}, {0, 0, 1024, 768}, {660, 431}},
        {"a work area that starts below a panel", {50, 40}, {0, 60, 1024, 708}, {50, 60}},
        {"a second screen", {1900, 1000}, {1024, 0, 1280, 1024}, {1900, 691}},
        {"a second screen, its right edge", {2200, 1000}, {1024, 0, 1280, 1024}, {1860, 691}},
        {"an area smaller than the card", {10, 10}, {0, 0, 300, 200}, {0, 0}},
    };
    for (const TCase& c : cases) {
        const QPoint at = TSeatCard::PopUpPosition(c.Cursor, card, c.Area);
        EXPECT_EQ(at, c.Want) << c.Name;
        if (c.Area.width() >= card.width() && c.Area.height() >= card.height())
            EXPECT_TRUE(c.Area.contains(QRect(at, card))) << c.Name;
    }
}
}
}
