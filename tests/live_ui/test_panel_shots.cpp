// The quick control panel as the operator sees it on a 1024 x 768 screen, in
// both languages, on each tab and each count panel, with a long material
// list and four-digit counts: every text whole, nothing outside the window.
#include "PanelFixture.h"
#include "TextFit.h"

#include <QTabWidget>

namespace {
using namespace panel;

class PanelShots : public TPanelTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(PanelShots, EachTabAndCountPanel)
{
    TProjectFileVector items;
    for (int i = 1; i <= 300; ++i)
        items.emplace_back(0, (i % 2 ? "会议议程 " : "Opening address by the chairman ") + std::to_string(i), "x",
                           0xFFFFFF, i % 2, 0);
    ASSERT_TRUE(g_ProjectFileOpt->AddList.AppendAll(items));
    ASSERT_EQ(g_ProjectFileOpt->Insert(), 1);
    ASSERT_EQ(g_ProjectFileOpt->LoadAll(), 1);
    P()->FillProjectList();
    P()->ShowSignCounts(3999, 3998, 1);
    P()->ShowKeyCounts(4000, 3999, 1);
    P()->ShowVoteResult(1999, 1000, 999, 1, 4000);
    const TCountMirror::u32 keys[5] = {1999, 1000, 999, 1, 0};
    P()->ShowRateResult(keys, 1, 4000);
    P()->show();
    const std::string lang = GetParam() == "Chinese" ? "zh" : "en";
    const std::vector<std::pair<std::string, std::function<void()>>> views = {
        {"material", [this] { P()->m_Pages->setCurrentIndex(0); }},
        {"signin", [this] { P()->m_Pages->setCurrentIndex(1); }},
        {"keys", [this] { P()->m_Pages->setCurrentIndex(2); P()->ShowKeyCountPanel(); }},
        {"vote", [this] { P()->ShowVoteResultPanel(); }},
        {"rating", [this] { P()->ShowRateResultPanel(); }},
    };
    for (const auto& [name, show] : views) {
        show();
        plxtest::ExpectTextsFit(P(), "minictrl_" + lang + "_" + name);
        plxtest::Shot(P(), "minictrl_" + lang + "_" + name);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PanelShots, ::testing::Values("Chinese", "English"));
}
