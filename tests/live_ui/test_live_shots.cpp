// The output screen and the status window as the hall sees them, in both
// languages: every count panel on a 1920 x 1080 projector and on a 1024 x
// 768 one, in each display mode, and the status window's panels with a long
// name and four-digit counts. Every text whole; pictures go where
// PLENVOX_SHOTS points.
#include "LiveFixture.h"
#include "TextFit.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QStackedWidget>

#include <algorithm>

namespace {
using namespace live;
using TView = TCountPanelDef::TView;

class LiveShots : public TLiveTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::string Language() const override { return GetParam(); }
    std::string Lang2() const { return GetParam() == "Chinese" ? "zh" : "en"; }
};

TEST_P(LiveShots, EveryCountPanelOnAProjector)
{
    // Big numbers in every row, the default captions of the language.
    StartVote("P3");
    for (int u = 1; u <= 40; ++u)
        Press(u, u % 5 + 1);
    EndVote();
    StartVote("P1");
    for (int u = 1; u <= 40; ++u)
        Press(u, u % 3 + 1);
    TFRM_OnlyOutPut* w = Out();
    for (TCountPanel* p : {w->m_BySeat, w->m_ByMember, w->m_KeyCount})
        for (int r = 0; r < 3; ++r)
            p->SetCount(r, 3999 - r * 1000);
    w->SetCaptions();
    w->show();
    for (QSize size : {QSize(1920, 1080), QSize(1024, 768)}) {
        w->resize(size);
        const std::string at = std::to_string(size.width());
        const std::vector<std::pair<TCountPanel*, std::string>> panels = {
            {w->m_BySeat, "byseat"}, {w->m_ByMember, "bymember"}, {w->m_KeyCount, "keys"},
            {w->m_VoteResult, "vote"}, {w->m_RateResult, "rating"}};
        for (const auto& [p, name] : panels)
            for (TView v : {TView::vText, TView::vPie, TView::vBar}) {
                w->m_Pages->setCurrentWidget(p);
                p->ShowView(v);
                const std::string shot = "output_" + Lang2() + "_" + at + "_" + name + "_" + std::to_string(int(v));
                plxtest::ExpectTextsFit(w, shot);
                if (v == TView::vText || size.width() == 1920)
                    plxtest::Shot(w, shot);
            }
    }
}

TEST_P(LiveShots, TheStatusWindowsPanels)
{
    plxtest::ExecSql(m_ProjectFile, "update D04 set D002 = 'Maximilian Habsburg' where D001 = 'M2'");
    ASSERT_EQ(g_MemberVectorOpt->LoadAll(), 1);
    ASSERT_EQ(g_SeatWithMemOpt->LoadAll(), 1);
    ASSERT_EQ(g_SignCtrlArrange->LoadSeats(), 1);
    StartKeyTask("T1");
    Sign({1, 2});
    TFRM_LED* w = Led();
    w->ShowSignCounts(3999, 3998, 1);
    w->show();
    plxtest::ExpectTextsFit(w, "led_" + Lang2() + "_signin");
    plxtest::Shot(w, "led_" + Lang2() + "_signin");

    // Each row of a key panel: its caption, count and percentage in the
    // panel's one font, the caption's text clear of the count's.
    auto rowsStandApart = [](QLabel* const* captions, QLabel* const* counts, QLabel* const* percents, int rows) {
        const QFont font = captions[0]->font();
        for (int i = 0; i < rows; ++i) {
            SCOPED_TRACE(captions[i]->text().toStdString() + " " + counts[i]->text().toStdString());
            for (QLabel* l : {captions[i], counts[i], percents[i]})
                EXPECT_EQ(l->font().pointSize(), font.pointSize()) << l->text().toStdString();
            const int captionEnd = captions[i]->x() + QFontMetrics(font).horizontalAdvance(captions[i]->text());
            const int countStart =
                counts[i]->geometry().right() - QFontMetrics(font).horizontalAdvance(counts[i]->text());
            EXPECT_GE(countStart - captionEnd, 8);
        }
    };
    const TCountMirror::u32 keys[5] = {1999, 1000, 999, 1, 0};
    for (const TCountMirror::u32 n : {2u, 1999u}) {
        w->ShowVoteResult(n, 1000, 999, 1, 4000);
        w->ShowVoteResultPanel();
        plxtest::ExpectTextsFit(w, "led_" + Lang2() + "_vote");
        rowsStandApart(w->m_VoteCaptions, w->m_VoteCounts, w->m_VotePercents, 4);
    }
    plxtest::Shot(w, "led_" + Lang2() + "_vote");
    w->ShowRateResult(keys, 1, 4000);
    w->ShowRateResultPanel();
    plxtest::ExpectTextsFit(w, "led_" + Lang2() + "_rating");
    rowsStandApart(w->m_RateCaptions, w->m_RateCounts, w->m_RatePercents, 6);
    plxtest::Shot(w, "led_" + Lang2() + "_rating");
    // Its popup menu speaks the interface language.
    EXPECT_EQ(w->N1->text().toStdString(), Lang(&TLanguage::FRM_LED_Text20));
    EXPECT_EQ(w->N2->text().toStdString(), Lang(&TLanguage::FRM_LED_Text21));
    if (Lang2() == "en")
        for (QAction* a : {w->N1, w->N2}) {
            const QString t = a->text();
            EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x2E80; }))
                << t.toStdString();
        }
    w->PassedTimer();
    plxtest::ExpectTextsFit(w, "led_" + Lang2() + "_passed");
    plxtest::Shot(w, "led_" + Lang2() + "_passed");
    w->NotPassedTimer();
    plxtest::ExpectTextsFit(w, "led_" + Lang2() + "_notpassed");
    plxtest::Shot(w, "led_" + Lang2() + "_notpassed");
}

INSTANTIATE_TEST_SUITE_P(Languages, LiveShots, ::testing::Values("Chinese", "English"));
}
