// The output screen and the status window through a live meeting: key
// sign-in, votes with results shown live or after the end, ratings, remote
// sign-in, projected material, the proposal's own page, and the same numbers
// repeated to the quick control panel and the status window.
#include "LiveFixture.h"
#include "ProjectionContentU.h"
#include "TCaptionStripU.h"
#include "TProjectPictureU.h"
#include "TProjectionCodesU.h"
#include "TRemoteCounterU.h"
#include "TRichTextAreaU.h"
#include "TScreenPlaceU.h"
#include "TUiUtilU.h"
#include "TSignByMemCodesU.h"
#include "TSignControlCodesU.h"
#include "TWndRegistryU.h"
#include "tagDoorCountsU.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPieSeries>
#include <QPieSlice>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <functional>

namespace {
using namespace live;
using V = std::vector<std::string>;
using TView = TCountPanelDef::TView;

class LiveScreen : public TLiveTest {
protected:
    void Post(int msg, WPARAM w = 0)
    {
        plxwnd::Post(W_OnlyOutPut, msg, w);
        Settle();
    }
    // Takes the requests queued so far.
    std::vector<tagMsgItem> Queued()
    {
        std::vector<tagMsgItem> out;
        while (g_MsgCon->Count() > 0) {
            tagMsgItem m;
            g_MsgCon->GetMsg(&m);
            out.push_back(m);
        }
        return out;
    }
    // What a chart of a panel holds now, read from the chart itself (the
    // panel's own readers first bring a chart behind up to date).
    static double InPie(TCountPanel* p, int row)
    {
        auto* pie = qobject_cast<QPieSeries*>(p->PieView()->chart()->series().value(0));
        return pie && pie->slices().value(row) ? pie->slices().value(row)->value() : -1;
    }
    static double InBars(TCountPanel* p, int row)
    {
        auto* bars = qobject_cast<QBarSeries*>(p->BarView()->chart()->series().value(0));
        return bars && bars->barSets().value(row) ? bars->barSets().value(row)->at(0) : -1;
    }
    // Runs one test of this suite again in a process of its own, on a
    // primary monitor of 1280 x 1024 with a projector of 1920 x 1080 right
    // of it.
    void RunOnTwoMonitors(const char* test)
    {
        const std::string config = m_Dir.File("two-screens.json");
        std::ofstream(config) << R"({"screens": [
            {"name": "desk", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96},
            {"name": "projector", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96,
             "logicalBaseDpi": 96}]})";
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + QString::fromStdString(config));
        env.insert("PLX_TWO_SCREENS", "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=LiveScreen.") + test});
        ASSERT_TRUE(child.waitForFinished(120000));
        const std::string out = child.readAll().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out;
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    }
    static bool TwoMonitors()
    {
        if (QGuiApplication::screens().size() == 2)
            return true;
        EXPECT_EQ(std::getenv("PLX_TWO_SCREENS"), nullptr) << "the two monitors were not set up";
        return false;
    }
};

TEST_F(LiveScreen, KeySignInCountsOnTheScreenTheStatusWindowAndThePanel)
{
    StartKeyTask("T1");
    TCountPanel* p = Out()->m_BySeat;
    EXPECT_EQ(Out()->CurrentPage(), p);
    EXPECT_TRUE(Out()->isVisible());
    // The task's display settings: titled, as text, its captions.
    EXPECT_TRUE(p->TitleShown());
    EXPECT_EQ(p->Title().toStdString(), "第一次全体会议");
    EXPECT_EQ(p->View(), TView::vText);
    EXPECT_EQ(p->Caption(1).toStdString(), "实到人数:");
    EXPECT_EQ(Values(p), (V{"8", "0", "8"}));
    EXPECT_EQ(m_Log.Last("SetSignCaptions"), "SetSignCaptions 应到人数: 实到人数: 缺席人数:");
    EXPECT_EQ(m_Log.Last("ShowSignCounts"), "ShowSignCounts 8 0 8");
    EXPECT_EQ(Led()->CurrentPanel(), Led()->m_SignPanel);
    EXPECT_EQ(Texts(Led()->m_SignCaptions), (V{"应到人数:", "实到人数:", "缺席人数:"}));
    EXPECT_EQ(Texts(Led()->m_SignValues), (V{"8", "0", "8"}));

    Sign({1, 2, 3});
    EXPECT_EQ(Values(p), (V{"8", "3", "5"}));
    // The pie is drawn from signed and absent; the legend lists all three.
    EXPECT_EQ(p->PieValue(0), 0);
    EXPECT_EQ(p->PieValue(1), 3);
    EXPECT_EQ(p->BarValue(0), 8);
    EXPECT_EQ(p->BarValue(2), 5);
    EXPECT_EQ(p->LegendText(TView::vPie, 0).toStdString(), "应到人数: 8");
    EXPECT_EQ(p->LegendText(TView::vBar, 2).toStdString(), "缺席人数: 5");
    EXPECT_EQ(p->AxisMax(), 9u);
    EXPECT_EQ(m_Log.Last("ShowSignCounts"), "ShowSignCounts 8 3 5");
    EXPECT_EQ(Texts(Led()->m_SignValues), (V{"8", "3", "5"}));
    EXPECT_EQ(Led()->m_Line->text().toStdString(), "代表3 已签到\n已到38%");

    // A unit whose seat has no delegate counts but leaves the line; the
    // next named one shows the share with both.
    Sign({7});
    EXPECT_EQ(Values(p), (V{"8", "4", "4"}));
    EXPECT_EQ(Led()->m_Line->text().toStdString(), "代表3 已签到\n已到38%");
    Sign({4});
    EXPECT_EQ(Led()->m_Line->text().toStdString(), "代表4 已签到\n已到62%");
}

TEST_F(LiveScreen, CountsAreHeldAtTheExpectedCountAndAnUntitledTaskShowsNoTitle)
{
    // No task: nothing expected, nothing counts.
    Post(plxsign::kSignExpected);
    TCountPanel* p = Out()->m_BySeat;
    EXPECT_EQ(Values(p), (V{"0", "0", "0"}));
    EXPECT_EQ(p->AxisMax(), 1u);
    Post(plxsign::kSignCounted);
    EXPECT_EQ(Values(p), (V{"0", "0", "0"}));

    // T2: 40 expected, a title of blanks, shown as a pie.
    StartKeyTask("T2");
    EXPECT_FALSE(p->TitleShown());
    EXPECT_EQ(p->View(), TView::vPie);
    EXPECT_EQ(Values(p), (V{"40", "0", "40"}));
    EXPECT_EQ(p->AxisMax(), 43u);
    for (int i = 0; i < 45; ++i)
        Post(plxsign::kSignCounted);
    EXPECT_EQ(Values(p), (V{"40", "40", "0"}));
    EXPECT_EQ(m_Log.Last("ShowSignCounts"), "ShowSignCounts 40 40 0");
}

TEST_F(LiveScreen, AContinuedSignInGoesOnFromTheSignInsTheTaskHolds)
{
    StartKeyTask("T1");
    Sign({1, 2, 3});
    EndKeyTask();
    ContinueKeyTask("T1");
    EXPECT_EQ(Values(Out()->m_BySeat), (V{"8", "3", "5"}));
    EXPECT_EQ(Texts(Led()->m_SignValues), (V{"8", "3", "5"}));
    Sign({4});
    EXPECT_EQ(Values(Out()->m_BySeat), (V{"8", "4", "4"}));
    EXPECT_EQ(Led()->m_Line->text().toStdString(), "代表4 已签到\n已到50%");
}

TEST_F(LiveScreen, AVoteCountsItsKeysAndShowsItsResultLiveAndAtTheEnd)
{
    StartVote("P1");
    TCountPanel* keys = Out()->m_KeyCount;
    TCountPanel* result = Out()->m_VoteResult;
    EXPECT_EQ(Out()->CurrentPage(), keys);
    EXPECT_EQ(keys->Title().toStdString(), "表决进行中");
    EXPECT_EQ(Values(keys), (V{"40", "0", "40"}));
    EXPECT_EQ(Values(result), (V{"0", "0", "0", "40"}));
    EXPECT_EQ(result->AxisMax(), 43u);
    EXPECT_EQ(m_Log.Last("ShowKeyCounts"), "ShowKeyCounts 40 0 40");
    EXPECT_EQ(m_Log.Last("ShowVoteResult"), "ShowVoteResult 0 0 0 40");
    EXPECT_EQ(m_Log.Calls.back(), "ShowKeyCountPanel");
    EXPECT_EQ(Led()->CurrentPanel(), Led()->m_VotePanel);

    for (int u = 1; u <= 13; ++u)
        Press(u, 1);
    EXPECT_EQ(Values(keys), (V{"40", "13", "27"}));
    EXPECT_EQ(Values(result), (V{"13", "0", "0", "27"}));
    EXPECT_EQ(m_Log.Last("ShowKeyCounts"), "ShowKeyCounts 40 13 27");
    EXPECT_EQ(m_Log.Last("ShowVoteResult"), "ShowVoteResult 13 0 0 27");
    EXPECT_EQ(Texts(Led()->m_VoteCounts), (V{"13票", "0票", "0票", "27人"}));
    EXPECT_EQ(Texts(Led()->m_VotePercents), (V{"32%", "0%", "0%", "68%"}));
    // A unit that changes its key changes the result, not the count.
    Press(13, 3);
    EXPECT_EQ(Values(keys), (V{"40", "13", "27"}));
    EXPECT_EQ(Values(result), (V{"12", "0", "1", "27"}));

    EndVote();
    EXPECT_EQ(Out()->CurrentPage(), result);
    EXPECT_EQ(m_Log.Last("ShowVoteResultPanel"), "ShowVoteResultPanel");
    // 12 of 40 is below one half: not passed, five seconds after the end.
    EXPECT_FALSE(Led()->m_PassedTimer.isActive());
    ASSERT_TRUE(Led()->m_NotPassedTimer.isActive());
    EXPECT_EQ(Led()->m_NotPassedTimer.interval(), 5000);
    EXPECT_EQ(Led()->CurrentPanel(), Led()->m_VotePanel);
    Led()->NotPassedTimer();
    EXPECT_EQ(Led()->CurrentPanel(), Led()->m_NotPassedPanel);
}

// A count costs only what is on the screen: the result's chart behind the
// key counts waits, and takes every count when it comes to the front; the
// chart of the other view takes them when that view is chosen.
TEST_F(LiveScreen, AChartBehindTakesItsCountsWhenItComesToTheFront)
{
    StartVote("P1");
    TCountPanel* result = Out()->m_VoteResult;
    result->ShowView(TView::vPie);
    const double barBefore = InBars(result, 0);
    ASSERT_EQ(Out()->CurrentPage(), Out()->m_KeyCount);
    for (int u = 1; u <= 5; ++u)
        Press(u, 1);
    Press(6, 3);
    EXPECT_EQ(Values(result), (V{"5", "0", "1", "34"}));
    EXPECT_EQ(InPie(result, 0), 0);
    EXPECT_EQ(InPie(result, 3), 40);

    EndVote();
    ASSERT_EQ(Out()->CurrentPage(), result);
    for (auto [row, n] : {std::pair{0, 5.0}, {1, 0.0}, {2, 1.0}, {3, 34.0}})
        EXPECT_EQ(InPie(result, row), n) << "row " << row;
    EXPECT_EQ(result->LegendText(TView::vPie, 3).right(2), "34");
    EXPECT_EQ(InBars(result, 0), barBefore);
    result->ShowView(TView::vBar);
    for (auto [row, n] : {std::pair{0, 5.0}, {1, 0.0}, {2, 1.0}, {3, 34.0}})
        EXPECT_EQ(InBars(result, row), n) << "row " << row;
    // A chart in front takes each count as it comes.
    result->SetCount(1, 2);
    EXPECT_EQ(InBars(result, 1), 2);
}

TEST_F(LiveScreen, AResultShownAfterTheEndIsHeldUntilThen)
{
    StartVote("P2");
    for (int u = 1; u <= 5; ++u)
        Press(u, 1);
    for (int u = 6; u <= 8; ++u)
        Press(u, 3);
    TCountPanel* result = Out()->m_VoteResult;
    EXPECT_EQ(Values(result), (V{"0", "0", "0", "32"}));
    EXPECT_EQ(m_Log.Last("ShowVoteResult"), "ShowVoteResult 0 0 0 32");
    EXPECT_EQ(Texts(Led()->m_VoteCounts), (V{"0票", "0票", "0票", "32人"}));

    EndVote();
    EXPECT_EQ(Out()->CurrentPage(), result);
    EXPECT_EQ(Values(result), (V{"5", "0", "3", "32"}));
    EXPECT_EQ(result->PieValue(0), 5);
    EXPECT_EQ(m_Log.Last("ShowVoteResult"), "ShowVoteResult 5 0 3 32");
    // Percentages of the vote's total: 12.5 and 7.5 to the even neighbour.
    EXPECT_EQ(Texts(Led()->m_VoteCounts), (V{"5票", "0票", "3票", "32人"}));
    EXPECT_EQ(Texts(Led()->m_VotePercents), (V{"12%", "0%", "8%", "80%"}));
}

TEST_F(LiveScreen, ARatingShowsFiveKeysAndTheNextVoteShowsOnlyItsOwnResult)
{
    // A rating whose result waits for its end.
    StartVote("P4");
    EXPECT_EQ(m_Log.Last("SetRateCaptions"), "SetRateCaptions 优秀: 良好: 中等: 及格: 较差: 未按:");
    EXPECT_EQ(Led()->CurrentPanel(), Led()->m_RatePanel);
    Press(1, 1);
    Press(2, 2);
    Press(3, 5);
    EndVote();
    EXPECT_EQ(Out()->CurrentPage(), Out()->m_RateResult);
    EXPECT_EQ(Values(Out()->m_RateResult), (V{"1", "1", "0", "0", "1", "37"}));
    EXPECT_EQ(m_Log.Last("ShowRateResult"), "ShowRateResult 1 1 0 0 1 37");
    // Ratings drop the remainder: 2.5% and 92.5%.
    EXPECT_EQ(Texts(Led()->m_RatePercents), (V{"2%", "2%", "0%", "0%", "2%", "92%"}));
    EXPECT_FALSE(Led()->m_PassedTimer.isActive() || Led()->m_NotPassedTimer.isActive());

    // A vote that ends before any key is pressed shows its own empty result.
    m_Log.Calls.clear();
    StartVote("P1");
    EndVote();
    EXPECT_EQ(Out()->CurrentPage(), Out()->m_VoteResult);
    EXPECT_EQ(Values(Out()->m_VoteResult), (V{"0", "0", "0", "40"}));
    EXPECT_EQ(m_Log.Count("ShowRateResult"), 0);
    EXPECT_EQ(m_Log.Last("ShowVoteResult"), "ShowVoteResult 0 0 0 40");
    EXPECT_EQ(Texts(Led()->m_VoteCounts), (V{"0票", "0票", "0票", "40人"}));
}

TEST_F(LiveScreen, TheStatusWindowReturnsToSignInAtTheNextStart)
{
    StartVote("P1");
    for (int u = 1; u <= 30; ++u)
        Press(u, 1);
    EndVote();
    ASSERT_TRUE(Led()->m_PassedTimer.isActive());   // 30 of 40
    Led()->PassedTimer();
    EXPECT_EQ(Led()->CurrentPanel(), Led()->m_PassedPanel);
    EXPECT_EQ(Led()->m_Passed->text().toStdString(), "通   过");

    StartKeyTask("T1");
    EXPECT_EQ(Led()->CurrentPanel(), Led()->m_SignPanel);
    EXPECT_EQ(Led()->m_Line->text().toStdString(), "会议签到\n实时状态");
    Sign({5});
    EXPECT_EQ(Texts(Led()->m_SignValues), (V{"8", "1", "7"}));
    EXPECT_EQ(Led()->m_Line->text().toStdString(), "代表5 已签到\n已到12%");
}

TEST_F(LiveScreen, EachPassResultShowsFiveSecondsAfterItsOwnCode)
{
    plxwnd::Post(W_LED, plxvote::kPassed);
    QCoreApplication::processEvents();
    plxwnd::Post(W_LED, plxvote::kNotPassed);
    QCoreApplication::processEvents();
    ASSERT_TRUE(Led()->m_PassedTimer.isActive());
    ASSERT_TRUE(Led()->m_NotPassedTimer.isActive());
    Led()->PassedTimer();
    EXPECT_EQ(Led()->CurrentPanel(), Led()->m_PassedPanel);
    EXPECT_FALSE(Led()->m_PassedTimer.isActive());
    Led()->NotPassedTimer();
    EXPECT_EQ(Led()->CurrentPanel(), Led()->m_NotPassedPanel);
}

TEST_F(LiveScreen, StatusWindowPercentagesOfABaseOfZeroAreZero)
{
    const TCountMirror::u32 keys[5] = {1, 1, 1, 0, 0};
    Led()->ShowRateResult(keys, 0, 3);
    EXPECT_EQ(Texts(Led()->m_RatePercents), (V{"33%", "33%", "33%", "0%", "0%", "0%"}));
    Led()->ShowRateResult(keys, 4, 0);
    EXPECT_EQ(Texts(Led()->m_RatePercents), (V{"0%", "0%", "0%", "0%", "0%", "0%"}));
    EXPECT_EQ(Texts(Led()->m_RateCounts), (V{"1票", "1票", "1票", "0票", "0票", "4人"}));
    Led()->ShowVoteResult(7, 0, 0, 0, 0);
    EXPECT_EQ(Texts(Led()->m_VotePercents), (V{"0%", "0%", "0%", "0%"}));
}

TEST_F(LiveScreen, AProposalWithAPromptShowsItsOwnPageUnderItsTitle)
{
    TOneProposal p = g_ProposalOpt->Items.Raw()[size_t(ProposalPosition("P1"))];
    p.E060 = 1;
    p.E054 = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\par\\pard \\par\\pard First line\\par Second line\\par}";
    p.E054_2 = 0x00FF00;
    p.E055 = "Arial";
    p.E056 = 40;
    p.E057 = "关于预算的议案";
    p.E058 = 20;
    p.E059 = 10;
    p.E065 = 1;
    ASSERT_TRUE(g_ProposalOpt->EditList.Append(p));
    ASSERT_EQ(g_ProposalOpt->Update(), 1);
    ASSERT_EQ(g_ProposalOpt->LoadAll(), 1);

    StartVote("P1");
    ASSERT_EQ(Out()->CurrentPage(), Out()->m_RichText);
    EXPECT_EQ(Out()->m_RichText->BackgroundColor(), 0x00FF00);
    QTextDocument* doc = Out()->m_RichText->document();
    std::vector<std::string> lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines.push_back(b.text().toStdString());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ((V{lines[0], lines[1], lines[2], lines[3], lines[4]}),
              (V{" ", "关于预算的议案", " ", "First line", "Second line"}));
    const QTextBlock title = doc->findBlockByNumber(1);
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat tf = title.begin().fragment().charFormat();
    EXPECT_EQ(tf.fontWeight(), QFont::Bold);
    EXPECT_EQ(tf.fontPointSize(), 40);
    EXPECT_EQ(doc->findBlockByNumber(0).begin().fragment().charFormat().fontPointSize(), 20);
    EXPECT_EQ(doc->findBlockByNumber(2).begin().fragment().charFormat().fontPointSize(), 10);

    // Projecting the process again shows the page again; the result panel
    // is the vote's.
    Post(plxvote::kProjectResult);
    EXPECT_EQ(Out()->CurrentPage(), Out()->m_VoteResult);
    Post(plxvote::kProjectProcess);
    EXPECT_EQ(Out()->CurrentPage(), Out()->m_RichText);
}

// A picture file image of the format, a plain colour.
std::string Picture(const char* format)
{
    QImage img(32, 24, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes.toStdString();
}

TEST_F(LiveScreen, ProjectedMaterialShowsOnItsPageAndTheWindowComesBack)
{
    auto project = [this](std::string content, int kind, int color) {
        Run(plxproj::kContent, std::uintptr_t(new ProjectionContent{std::move(content), color, kind, 0}));
    };
    struct TCase {
        std::string Name, Content;
        int Kind;
        bool Text;
        bool Red;
    };
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Subtitle\\par}";
    const std::vector<TCase> cases = {
        {"a bitmap", Picture("BMP"), 1, false, true},
        {"a JPEG on the second attempt", Picture("JPG"), 1, false, true},
        {"neither: the picture page without a message", "not a picture", 1, false, false},
        {"kind 2 is rich text", rtf, 2, true, false},
        {"kind 0 is rich text", rtf, 0, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        project(c.Content, c.Kind, 0x123456);
        EXPECT_TRUE(Out()->isVisible());
        EXPECT_EQ(Out()->CurrentPage(), c.Text ? static_cast<QWidget*>(Out()->m_RichText) : Out()->m_Picture);
        // The background colour follows the record for either kind.
        EXPECT_EQ(Out()->m_RichText->BackgroundColor(), 0x123456);
        if (c.Red) {
            const QColor px = Out()->m_Picture->Image().pixelColor(1, 1);
            EXPECT_TRUE(px.red() > 240 && px.green() < 16 && px.blue() < 16) << px.name().toStdString();
        }
    }
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    EXPECT_EQ(Out()->m_RichText->toPlainText().toStdString(), "Subtitle");

    // Hidden, then empty content: the window shows its last page again.
    Post(plxproj::kHideOutput);
    EXPECT_FALSE(Out()->isVisible());
    project("", 1, 0);
    EXPECT_TRUE(Out()->isVisible());
    EXPECT_EQ(Out()->CurrentPage(), Out()->m_RichText);
    Post(plxproj::kHideOutput);
    Post(plxproj::kShowOutput);
    EXPECT_TRUE(Out()->isVisible());
    EXPECT_EQ(Out()->CurrentPage(), Out()->m_RichText);

    // Esc hides it, so the operator's own windows are never covered for good.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(Out(), &esc);
    EXPECT_FALSE(Out()->isVisible());
}

TEST_F(LiveScreen, TheScreenCoversTheMonitorRightOfThePrimaryOne)
{
    if (TwoMonitors()) {
        // Run below with a primary monitor and a projector right of it.
        Post(plxproj::kShowOutput);
        EXPECT_EQ(Out()->geometry(), QRect(1280, 0, 1920, 1080));
        return;
    }
    // One monitor: the window covers it.
    Post(plxproj::kShowOutput);
    ASSERT_TRUE(Out()->isVisible());
    EXPECT_EQ(Out()->geometry(), QGuiApplication::primaryScreen()->geometry());

    // The same on two monitors side by side.
    RunOnTwoMonitors("TheScreenCoversTheMonitorRightOfThePrimaryOne");
}

// Started or continued from the operator's window, the screen that comes up
// over the operator's own monitor takes the keys: Esc hides it (and does not
// reach the window behind), and the focus goes back to that window. On a
// projector of its own the screen leaves the focus where it is.
TEST_F(LiveScreen, EscHidesTheScreenOverTheOperatorsMonitorAndTheFocusGoesBack)
{
    const bool two = TwoMonitors();
    QWidget desk;   // the window the operator works in
    int escapes = 0;
    struct TEscCount : QObject {
        int* N;
        explicit TEscCount(int* n) : N(n) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                ++*N;
            return false;
        }
    } counter(&escapes);
    desk.installEventFilter(&counter);
    desk.setGeometry(100, 100, 500, 400);
    desk.show();
    desk.activateWindow();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return QApplication::activeWindow() == &desk; }));

    struct TCase {
        const char* Name;
        std::function<void()> Bring;
    };
    const std::vector<TCase> cases = {
        {"Start", [this] { StartKeyTask("T1"); }},
        {"Continue",
         [this] {
             EndKeyTask();
             ContinueKeyTask("T1");
         }},
        {"show the screen", [this] { Post(plxproj::kShowOutput); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Bring();
        ASSERT_TRUE(Out()->isVisible());
        if (two) {
            // The projector's screen leaves the operator's keys alone.
            Settle();
            EXPECT_EQ(QApplication::activeWindow(), &desk);
            Post(plxproj::kHideOutput);
            continue;
        }
        ASSERT_TRUE(plxtest::WaitUntil([this] { return QApplication::activeWindow() == Out(); }));
        // Esc as the application delivers a key: to the focus widget of
        // the active window.
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(to, &esc);
        EXPECT_FALSE(Out()->isVisible());
        EXPECT_TRUE(desk.isVisible());
        EXPECT_TRUE(plxtest::WaitUntil([&] { return QApplication::activeWindow() == &desk; }));
    }
    EXPECT_EQ(escapes, 0);
    if (!two)
        RunOnTwoMonitors("EscHidesTheScreenOverTheOperatorsMonitorAndTheFocusGoesBack");
}

TEST_F(LiveScreen, RemoteSignInCountsCategoryZeroAndSendsTheDoorsTheirCounts)
{
    ASSERT_EQ(g_SignByMemOpt->SetTaskState(0, 2), 1);
    Queued();
    Post(plxremote::kShowCounts);
    TCountPanel* p = Out()->m_ByMember;
    EXPECT_EQ(Out()->CurrentPage(), p);
    EXPECT_EQ(p->Title().toStdString(), "远程签到");
    EXPECT_EQ(p->View(), TView::vBar);
    auto queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].code, plxremote::kRecount);

    for (const char* m : {"M1", "M2", "M7", "M8"})
        ASSERT_EQ(g_SignByMemOpt->RecordManualSign("R1", m), 1);
    // The recount asks a worker for the counts; the worker's result is shown
    // and goes to the doors.
    Post(plxremote::kCounts);
    queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    ASSERT_EQ(queued[0].code, plxlive::kCountRemote);
    EXPECT_NE(Values(p), (V{"6", "2", "4"}));   // nothing counted on the UI thread
    ASSERT_EQ(plxlive::RunRemoteCounts(), 1);
    Settle();
    EXPECT_EQ(Values(p), (V{"6", "2", "4"}));
    queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    ASSERT_EQ(queued[0].code, plxproj::kDoorCounts);
    std::unique_ptr<tagDoorCounts> counts(reinterpret_cast<tagDoorCounts*>(queued[0].data));
    EXPECT_EQ((std::vector<std::uint32_t>{counts->Signed, counts->Kind1, counts->Kind2}),
              (std::vector<std::uint32_t>{2, 1, 1}));
    // Nothing of remote sign-in goes to the panel.
    EXPECT_EQ(m_Log.Count("ShowSignCounts"), 0);

    // A file that cannot be read, and the task's end (the doors hold its
    // final counts): the screen keeps what it shows and sends the doors no 0.
    const std::string project = m_ProjectFile;
    const std::string garbage = m_Dir.File("garbage.plx");
    std::ofstream(garbage) << "this is not a database file, just some text that is long enough to be read";
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"unreadable file", [&] { m_ProjectFile = garbage; }},
        {"task ended", [&] {
             m_ProjectFile = project;
             ASSERT_EQ(g_SignByMemOpt->SetTaskState(0, 3), 1);
         }},
    };
    for (const auto& [what, make] : cases) {
        make();
        Queued();
        Post(plxremote::kCounts);
        EXPECT_EQ(Values(p), (V{"6", "2", "4"})) << what;
        for (const tagMsgItem& m : Queued()) {
            EXPECT_NE(m.code, plxproj::kDoorCounts) << what;
            TMsgCon::FreePayload(m.code, m.data);
        }
    }
}

// The recount after each sign-in reads every delegate of the task: the
// screen leaves that to a worker, so it never waits for the database (here
// held by another thread, as a long write holds it) while counts change.
TEST_F(LiveScreen, TheRecountLeavesTheDatabaseToAWorker)
{
    ASSERT_EQ(g_SignByMemOpt->SetTaskState(0, 2), 1);
    Queued();
    std::atomic<bool> held{false}, handled{false}, gaveUp{false};
    std::thread writer([&] {
        ASSERT_EQ(g_DBCon->Lock(), 0);
        held = true;
        // Only a guard against a screen that waits for the lock: it is let go
        // then, and the test fails.
        gaveUp = !plxtest::WaitUntil([&] { return handled.load(); }, std::chrono::seconds(30));
        g_DBCon->Unlock();
    });
    ASSERT_TRUE(plxtest::WaitUntil([&] { return held.load(); }, std::chrono::seconds(30)));
    Post(plxremote::kCounts);
    handled = true;
    writer.join();
    EXPECT_FALSE(gaveUp);
    const auto queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].code, plxlive::kCountRemote);
    ASSERT_EQ(plxlive::RunRemoteCounts(), 1);   // the worker's part, for the next test
    for (const tagMsgItem& m : Queued())
        TMsgCon::FreePayload(m.code, m.data);
    Settle();
}

// A full request queue refuses the door counts: the record is freed by the
// count's worker even where no clean-up is registered for its code (the leak
// check of the sanitizer build sees it otherwise).
TEST_F(LiveScreen, DoorCountsRefusedByAFullQueueAreFreed)
{
    ASSERT_EQ(g_SignByMemOpt->SetTaskState(0, 2), 1);
    Queued();
    const auto saved = TMsgCon::PayloadDeleter(plxproj::kDoorCounts);
    TMsgCon::SetPayloadDeleter(plxproj::kDoorCounts, nullptr);
    while (g_MsgCon->TryPutMsg(plxremote::kRecount)) {
    }
    const auto dropped = g_MsgCon->Dropped();
    ASSERT_EQ(plxlive::RunRemoteCounts(), 1);
    EXPECT_EQ(g_MsgCon->Dropped(), dropped + 1);
    for (const tagMsgItem& m : Queued())
        EXPECT_NE(m.code, plxproj::kDoorCounts);
    TMsgCon::SetPayloadDeleter(plxproj::kDoorCounts, saved);
    Settle();
}

TEST_F(LiveScreen, TheStatusWindowIsFixedOrMovesAsChosenAndStoresItsPlace)
{
    TFRM_LED* w = Led();
    w->show();
    w->move(300, 200);
    auto drag = [w](QPoint by) {
        const QPoint start = w->m_Strip->mapToGlobal(QPoint(40, 8));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 8), QPointF(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w->m_Strip, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 8) + by, QPointF(start + by), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w->m_Strip, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(40, 8) + by, QPointF(start + by), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->m_Strip, &release);
    };

    w->N1->trigger();   // fixed
    EXPECT_TRUE(w->N1->isChecked());
    EXPECT_FALSE(w->N2->isChecked());
    drag(QPoint(50, 30));
    EXPECT_EQ(w->pos(), QPoint(300, 200));

    w->N2->trigger();   // movable
    drag(QPoint(50, 30));
    EXPECT_EQ(w->pos(), QPoint(350, 230));
    auto ini = [] {
        std::ifstream in(g_AppPath + "config.ini");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The place a drag leaves it at is kept without a menu choice.
    for (const char* line : {"Top=230", "Left=350", "IsMove=1"})
        EXPECT_NE(ini().find(line), std::string::npos) << line;
    w->move(400, 260);
    w->N2->trigger();   // the place where it is now
    for (const char* line : {"Top=260", "Left=400", "IsMove=1"})
        EXPECT_NE(ini().find(line), std::string::npos) << line;
    w->N1->trigger();
    std::ifstream again(g_AppPath + "config.ini");
    const std::string fixed((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_NE(fixed.find("IsMove=-1"), std::string::npos);
    EXPECT_FALSE(g_Config->LedIsMove);
}

TEST_F(LiveScreen, TheStatusTextTakesAFifthOfTheSubtitleSize)
{
    for (auto [size, want] : std::vector<std::pair<unsigned, int>>{{72, 14}, {36, 7}, {14, 2}, {4, 1}}) {
        ASSERT_EQ(Led()->SetDisplayFont(size, "Courier"), 1);
        EXPECT_EQ(Led()->m_Text->font().pointSize(), want) << size;
        EXPECT_EQ(Led()->m_Text->font().family().toStdString(), "Courier");
    }
}

// A first start stores no place (0, 0): the status window opens at its
// first place on the primary screen's work area, off the main window's
// menus; a stored place is kept.
TEST_F(LiveScreen, WithNoPlaceStoredTheStatusWindowOpensAtItsFirstPlace)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(Led()->pos(), TScreenPlace::FirstPlace(Led()->size(), {area}, 0));
    EXPECT_TRUE(area.contains(Led()->frameGeometry()));
    g_Config->LedLeft = 120;
    g_Config->LedTop = 80;
    TFRM_LED placed;
    EXPECT_EQ(placed.pos(), QPoint(120, 80));
}

// Placed by the program, the status window covers no control of the
// program's other windows. Where every place in its room would cover one
// (buttons across the screen, as the main window's on a screen of 1024 x
// 768) it steps aside: docked at the left edge of the work area, a strip
// that covers none of them; the mouse on it opens it there, and it docks
// again once the mouse has left. Opened where a place is clear, it takes
// that place, and steps aside when a window comes up under it later (a box
// or a window that stays on top comes above it instead). A drag of the
// operator's gives it its place for good.
TEST_F(LiveScreen, TheStatusWindowStepsAsideRatherThanCoverAnotherWindowsControls)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QPoint mouse = area.bottomRight();
    struct TRestore {
        decltype(TFRM_LED::CursorPos) Cursor = TFRM_LED::CursorPos;
        int Left = g_Config->LedLeft, Top = g_Config->LedTop;
        ~TRestore()
        {
            TFRM_LED::CursorPos = Cursor;
            g_Config->LedLeft = Left;
            g_Config->LedTop = Top;
        }
    } restore;
    TFRM_LED::CursorPos = [&] { return mouse; };
    g_Config->LedLeft = g_Config->LedTop = 0;
    const QSize whole = TFRM_LED::WholeSize();
    auto covered = [](const QRect& r, QWidget* w) { return TScreenPlace::Covered(r, plxui::ControlPlaces(w)); };

    // Buttons 150 x 50 every 200 x 150 pixels from 40 pixels in: no place
    // of the status window's size is clear of them.
    {
        QWidget buttons;
        buttons.setGeometry(area);
        for (int x = area.left() + 40; x < area.right(); x += 200)
            for (int y = area.top() + 40; y < area.bottom(); y += 150)
                (new QPushButton(&buttons))->setGeometry(x - area.left(), y - area.top(), 150, 50);
        buttons.show();
        Led()->show();
        EXPECT_TRUE(Led()->SteppedAside());
        EXPECT_TRUE(Led()->Docked());
        EXPECT_EQ(Led()->frameGeometry().size(), QSize(TScreenPlace::kDockStrip, whole.height()));
        EXPECT_EQ(Led()->x(), area.left());
        EXPECT_TRUE(area.contains(Led()->frameGeometry()));
        EXPECT_EQ(covered(Led()->frameGeometry(), &buttons), 0);

        // The mouse on the strip: whole, where it is; the dock timer
        // leaves it while the mouse stays, and docks it once it has left.
        mouse = Led()->frameGeometry().center();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(Led()->m_Strip, &enter);
        EXPECT_FALSE(Led()->Docked());
        EXPECT_EQ(Led()->size(), whole);
        EXPECT_EQ(Led()->x(), area.left());
        Led()->DockTimer();
        EXPECT_FALSE(Led()->Docked());
        mouse = area.bottomRight();
        Led()->DockTimer();
        EXPECT_TRUE(Led()->Docked());
        Led()->hide();
    }

    // A clear place: whole, at its first place.
    Led()->show();
    EXPECT_FALSE(Led()->SteppedAside());
    EXPECT_EQ(Led()->size(), whole);
    EXPECT_EQ(Led()->pos(), TScreenPlace::FirstPlace(whole, {area}, 0, Led()->OthersControls()));
    const QRect place = Led()->frameGeometry();
    // A box over it, and a window that stays on top: they come above it.
    for (const bool modal : {true, false}) {
        QWidget above(nullptr, modal ? Qt::Dialog : Qt::Window | Qt::WindowStaysOnTopHint);
        if (modal)
            above.setWindowModality(Qt::ApplicationModal);
        above.setGeometry(area);
        (new QPushButton(&above))->setGeometry(place.translated(-area.topLeft()));
        above.show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(Led()->SteppedAside()) << (modal ? "a modal window" : "a window on top");
        above.hide();
    }
    // A window coming up with a control under it: it steps aside.
    QWidget later;
    later.setGeometry(area);
    auto* under = new QProgressBar(&later);
    under->setGeometry(place.translated(-area.topLeft()).adjusted(20, 100, -20, -100));
    later.show();
    EXPECT_TRUE(plxtest::WaitUntil([&] { return Led()->SteppedAside(); }));
    EXPECT_TRUE(Led()->Docked());
    EXPECT_EQ(covered(Led()->frameGeometry(), &later), 0);

    // The operator drags it off the edge: whole, where it was dropped, and
    // the program no longer moves it.
    Led()->move(300, 200);
    Led()->m_Strip->Dropped();
    EXPECT_FALSE(Led()->SteppedAside());
    EXPECT_EQ(Led()->frameGeometry(), QRect(QPoint(300, 200), whole));
    EXPECT_EQ(g_Config->LedLeft, 300);
    mouse = area.bottomRight();
    Led()->DockTimer();
    EXPECT_EQ(Led()->size(), whole);
    QWidget again;
    again.setGeometry(area);
    (new QPushButton(&again))->setGeometry(QRect(QPoint(300, 200), whole).translated(-area.topLeft()));
    again.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(Led()->SteppedAside());
    EXPECT_EQ(Led()->pos(), QPoint(300, 200));
    Led()->hide();
}

// The sign-in line's second line: the share present, "已到" and the share in
// Chinese, its plain translation in English.
class LiveScreenIn : public LiveScreen, public ::testing::WithParamInterface<std::string> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(LiveScreenIn, TheStatusLineSaysTheSharePresent)
{
    StartKeyTask("T1");
    Sign({1, 2, 3, 4, 5, 6});   // 6 of the 8 expected
    const std::string want = GetParam() == "English" ? "代表6 has signed in\nPresent 75%" : "代表6 已签到\n已到75%";
    EXPECT_EQ(Led()->m_Line->text().toStdString(), want);
}

// The status window's counts of the keys and of those who did not press:
// one of them takes the word for one in English ("1 vote", "1 person");
// Chinese has one word for both.
TEST_P(LiveScreenIn, TheStatusWindowCountsOneInTheSingular)
{
    using V = std::vector<std::string>;
    const bool english = GetParam() == "English";
    ASSERT_EQ(Led()->ShowVoteResult(1, 0, 2, 1, 4), 1);
    const V votes = english ? V{"1 vote", "0 votes", "2 votes", "1 person"} : V{"1票", "0票", "2票", "1人"};
    EXPECT_EQ(Texts(Led()->m_VoteCounts), votes);
    const TCountMirror::u32 rates[5] = {2, 1, 0, 0, 0};
    ASSERT_EQ(Led()->ShowRateResult(rates, 2, 5), 1);
    const V rated = english ? V{"2 votes", "1 vote", "0 votes", "0 votes", "0 votes", "2 persons"}
                            : V{"2票", "1票", "0票", "0票", "0票", "2人"};
    EXPECT_EQ(Texts(Led()->m_RateCounts), rated);
}

INSTANTIATE_TEST_SUITE_P(Languages, LiveScreenIn, ::testing::Values("Chinese", "English"));
}

namespace {
using namespace live;
using V = std::vector<std::string>;

// The live counts of a flood of presses are shown once a refresh; the last
// count after a showing waits at most half a refresh, not a whole one, for
// its own showing (the refresh timer's handler is called directly).
TEST_F(LiveScreen, ACountAfterAShowingWaitsAtMostHalfARefresh)
{
    StartVote("P1");
    TFRM_OnlyOutPut::RefreshInterval = 16;
    struct TRestore {
        ~TRestore() { TFRM_OnlyOutPut::RefreshInterval = 0; }
    } restore;
    Out()->OneMoreVote();
    Out()->ShowCounts();
    EXPECT_EQ(Values(Out()->m_KeyCount), (V{"40", "1", "39"}));
    EXPECT_FALSE(Out()->m_Refresh.isActive());

    Out()->OneMoreVote();
    ASSERT_TRUE(Out()->m_Refresh.isActive());
    EXPECT_GT(Out()->m_Refresh.interval(), 0) << "a count right after a showing is held";
    EXPECT_LE(Out()->m_Refresh.interval(), 8) << "but for half a refresh at most";
    EXPECT_EQ(Values(Out()->m_KeyCount), (V{"40", "1", "39"}));
    // Another count meanwhile is shown with it, no later than before.
    Out()->OneMoreVote();
    EXPECT_LE(Out()->m_Refresh.interval(), 8);
    Out()->ShowCounts();
    EXPECT_EQ(Values(Out()->m_KeyCount), (V{"40", "3", "37"}));
}
}
