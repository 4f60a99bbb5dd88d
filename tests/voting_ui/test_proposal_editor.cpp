// The proposal editor on a real project file with real workers: the form's
// mapping to the columns, the checks of a save, new, edit, cancel and
// delete, the key captions by type, the projection page, and what a save
// must leave alone (a vote's state and tallies, unsaved details).
#include "VotingUiFixture.h"
#include "TWheelToPanelU.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>

#include "CentralUnitTypesU.h"
#include "ProjectionContentU.h"
#include "TColorSwatchU.h"
#include "TNumberEditU.h"
#include "TRichTextAreaU.h"
#include "TextFit.h"

namespace voteui {
namespace {
class ProposalEditor : public TVotingUiTest {
protected:
    // New, a number and a name, then Save; waits for the reload.
    void AddThroughForm(const std::string& number, const std::string& name)
    {
        ASSERT_EQ(P()->NewProposal(), 1);
        P()->m_edNumber->setText(QString::fromStdString(number));
        P()->m_edName->setText(QString::fromStdString(name));
        const size_t before = g_ProposalOpt->Items.Count();
        ASSERT_EQ(P()->SaveProposal(), 1);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return g_ProposalOpt->Items.Count() == before + 1 &&
                                                    PList()->RowCount() == int(before + 1); }));
    }
    // As a click on the row: the highlight moves, and the form follows
    // once the list has asked what it asks (an entry open); a row
    // highlighted already is shown again from the store.
    void Click(int row)
    {
        PList()->Select(row);
        QCoreApplication::processEvents();
        P()->OnListClick();
    }
    std::string Row(const std::string& number, const std::string& column)
    {
        return Value("select " + column + " from E05 where E001 = '" + number + "'");
    }
};

TEST_F(ProposalEditor, TheFormSavesEveryColumnAsTheMappingSaysAndShowsItBack)
{
    AddAgenda("AG1", "第一次全体会议");
    AddAgenda("AG2", "第二次全体会议");
    AddKeyTask("K1", "上午签到");
    AddKeyTask("K2", "下午签到");
    Reopen();

    ASSERT_EQ(P()->NewProposal(), 1);
    EXPECT_TRUE(P()->m_edNumber->isEnabled());
    EXPECT_FALSE(P()->m_btnNew->isEnabled());
    P()->m_edNumber->setText("  7 ");
    P()->m_edName->setText(" 预算报告 ");
    P()->m_cbSeatSource->setCurrentIndex(1);
    emit P()->m_cbSeatSource->activated(1);   // as the operator's choice
    EXPECT_EQ(P()->m_cbSeatSource->toolTip(), "第二次全体会议");
    P()->m_rbType[1]->setChecked(true);     // election
    P()->m_rbNamed[1]->setChecked(true);
    P()->m_rbCounting[1]->setChecked(true);
    P()->m_rbMode[1]->setChecked(true);
    P()->m_rbResultShow[1]->setChecked(true);
    P()->m_rbProcStyle[2]->setChecked(true);
    P()->m_rbResStyle[1]->setChecked(true);
    P()->m_meProcTitle->setPlainText("过程标题");
    P()->m_meResTitle->setPlainText("结果标题");
    P()->m_neProcTitleSize->setValue(12.9);
    P()->m_neResTextSize->setValue(33.2);
    P()->m_neSpaceAbove->setValue(7.7);
    P()->m_nePassRate->setValue(66.5);
    P()->m_cbPassCompare->setCurrentIndex(1);
    P()->m_ckPageOnly->setChecked(true);
    P()->m_ckProcTitleBold->setChecked(false);
    P()->m_edKey[4]->setText("  候选人五 ");
    P()->PaintSwatch(TFRM_Proposal::swKey2, 0x123456);
    m_Boxes.Colors = {0x112233};   // the dialog answers 0xRRGGBB
    EXPECT_EQ(P()->PickColour(TFRM_Proposal::swResBack), 1);
    EXPECT_EQ(P()->SwatchColour(TFRM_Proposal::swResBack), 0x332211);
    // The total from key task K2.
    P()->m_rbTotal[1]->setChecked(true);
    P()->m_cbKeyTask->setCurrentIndex(1);
    ASSERT_EQ(P()->SaveProposal(), 1);
    EXPECT_EQ(P()->NewRow(), -1);
    EXPECT_FALSE(P()->m_btnSave->isEnabled());
    ASSERT_TRUE(WaitForBox(Lang(&TLanguage::Msg38)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return PList()->RowCount() == 1; }));

    auto r = Rows("select * from E05").at(0);
    EXPECT_EQ(r["E001"], "7");
    EXPECT_EQ(r["E002"], "预算报告");
    EXPECT_EQ(r["E003"], "1");
    EXPECT_EQ(r["E004"], "AG2");
    EXPECT_EQ(r["E005"], "1");
    EXPECT_EQ(r["E006"], "1");
    EXPECT_EQ(r["E007"], "1");
    EXPECT_EQ(r["E008"], "1");
    EXPECT_EQ(r["E066"], "1");
    EXPECT_EQ(r["E010"], "2");
    EXPECT_EQ(r["E029"], "1");
    EXPECT_EQ(r["E009"], "过程标题");
    EXPECT_EQ(r["E021"], "12");
    EXPECT_EQ(r["E048"], "33");
    EXPECT_EQ(r["E058"], "7");
    EXPECT_EQ(r["E067"], "1");
    EXPECT_EQ(r["E060"], "1");
    EXPECT_EQ(r["E061"], "0");
    EXPECT_EQ(r["E041"], "候选人五");
    EXPECT_EQ(r["E035"], Lang(&TLanguage::FRM_FastReprot_Text34));
    EXPECT_EQ(r["E036"], std::to_string(0x123456));
    EXPECT_EQ(r["E030"], std::to_string(0x332211));
    EXPECT_EQ(r["E011"], std::to_string(0xDEB421));   // the built default
    EXPECT_EQ(r["E024"], "1");
    EXPECT_EQ(r["E025"], "0");                        // pressing a source's button is what zeroes it; the form kept 0
    EXPECT_EQ(r["E026"], "K2");
    EXPECT_EQ(r["E027"], "");
    EXPECT_EQ(r["E049"], "0");
    EXPECT_FLOAT_EQ(std::stof(r["E068"]), 0.665f);
    EXPECT_EQ(g_ProposalOpt->Items[0].E068, 0.665f);

    // Shown back from the store, in a form that showed something else.
    P()->m_edProcCap[0]->setText("x");
    P()->m_rbType[0]->setChecked(true);
    P()->m_nePassRate->setValue(1);
    Click(0);
    EXPECT_EQ(P()->m_edNumber->text(), "7");
    EXPECT_EQ(P()->m_cbSeatSource->currentIndex(), 1);
    // The agenda reloaded keeps the choice: the item is still listed.
    plxwnd::Post(W_Proposal, 0x8173);
    QCoreApplication::processEvents();
    EXPECT_EQ(P()->m_cbSeatSource->currentIndex(), 1);
    EXPECT_EQ(P()->m_cbSeatSource->count(), 2);
    EXPECT_TRUE(P()->m_rbType[1]->isChecked());
    EXPECT_EQ(P()->m_edKey[4]->text(), "候选人五");   // its own caption, not the type's
    EXPECT_TRUE(P()->m_edKey[4]->isVisibleTo(P()));
    EXPECT_EQ(P()->m_cbKeyTask->currentIndex(), 1);
    EXPECT_EQ(P()->m_nePassRate->text(), "66.5");
    EXPECT_EQ(P()->m_neProcTitleSize->value(), 12);
    EXPECT_EQ(P()->SwatchColour(TFRM_Proposal::swResBack), 0x332211);
    EXPECT_TRUE(P()->m_rbTotal[1]->isChecked());
    EXPECT_EQ(P()->m_neTotal->value(), 0);
    EXPECT_FALSE(P()->m_btnSave->isEnabled());
}

TEST_F(ProposalEditor, TheTotalFromARemoteTaskIsChosenFromTheRemoteTasks)
{
    AddRemoteTask("R1", "门禁签到");
    AddRemoteTask("R2", "补签");
    Reopen();
    ASSERT_EQ(P()->m_cbRemoteTask->count(), 2);
    EXPECT_EQ(P()->m_cbRemoteTask->itemText(1), "补签");

    ASSERT_EQ(P()->NewProposal(), 1);
    P()->m_edNumber->setText("9");
    P()->m_edName->setText("决议");
    P()->m_rbTotal[2]->setChecked(true);
    P()->m_cbRemoteTask->setCurrentIndex(1);
    ASSERT_EQ(P()->SaveProposal(), 1);
    ASSERT_TRUE(WaitForBox(Lang(&TLanguage::Msg38)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return PList()->RowCount() == 1; }));
    auto r = Rows("select * from E05").at(0);
    EXPECT_EQ(r["E024"], "2");
    EXPECT_EQ(r["E027"], "R2");

    P()->m_cbRemoteTask->setCurrentIndex(-1);
    Click(0);
    EXPECT_TRUE(P()->m_rbTotal[2]->isChecked());
    EXPECT_EQ(P()->m_cbRemoteTask->currentIndex(), 1);
}

TEST_F(ProposalEditor, AStoredHalfShowsAsFiftyAndTheCustomTotalIsKept)
{
    TOneProposal p = Proposal("A1");
    p.E068 = 0.5f;
    p.E025 = 42;
    AddProposals({p});
    Click(0);
    // An empty page is shown as an empty page, without an error.
    EXPECT_EQ(BoxCount(Lang(&TLanguage::Msg86)), 0);
    EXPECT_EQ(FRM_FullView->TextBackground(), 0xFF0000);
    EXPECT_EQ(P()->m_nePassRate->text(), "50");
    EXPECT_EQ(P()->m_neTotal->value(), 42);
    EXPECT_EQ(P()->m_neTotal->text(), "42");
}

TEST_F(ProposalEditor, ASaveIsRefusedWithTheRightTextAndKeepsTheEntry)
{
    AddProposals({Proposal("A1")});
    Click(0);
    struct TCase {
        const char* Number;
        const char* Name;
        int Source;
        std::string Refusal;
    };
    const std::vector<TCase> cases = {
        {"   ", "名称", 0, Lang(&TLanguage::Msg48)},
        {"A1", "名称", 0, "已存在相同编号,请使用另外的编号"},    // the number shown last, unchanged
        {"", "名称", 0, Lang(&TLanguage::Msg48)},
        {"B1", "  ", 0, Lang(&TLanguage::Msg49)},
        {"B1", "名称", 1, Lang(&TLanguage::Msg50)},           // key sign-in with no task chosen
        {"B1", "名称", 2, Lang(&TLanguage::Msg51)},           // remote sign-in with no task chosen
    };
    ASSERT_EQ(P()->NewProposal(), 1);
    // The placeholder's own caption is a number in use as well.
    P()->m_edNumber->setText(QString::fromStdString(TFRM_Proposal::PlaceholderCaption()));
    P()->m_edName->setText("名称");
    m_Boxes.Boxes.clear();
    EXPECT_EQ(P()->SaveProposal(), 0);
    EXPECT_EQ(BoxCount("已存在相同编号,请使用另外的编号"), 1);
    for (const TCase& c : cases) {
        m_Boxes.Boxes.clear();
        P()->m_edNumber->setText(c.Number);
        P()->m_edName->setText(c.Name);
        P()->m_rbTotal[size_t(c.Source)]->setChecked(true);
        EXPECT_EQ(P()->SaveProposal(), 0) << c.Number;
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u) << c.Number;
        EXPECT_EQ(m_Boxes.Boxes[0].Text, c.Refusal) << c.Number;
        EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
        EXPECT_GE(P()->NewRow(), 0);
        EXPECT_EQ(PList()->RowCount(), 2);
    }
    Settle();
    EXPECT_EQ(Value("select count(*) from E05"), "1");
    // The list's check compares exactly: "a1" passes it, and the table,
    // whose numbers compare without case, refuses it with the same text.
    P()->m_rbTotal[0]->setChecked(true);
    P()->m_edNumber->setText("a1");
    P()->m_edName->setText("名称");
    m_Boxes.Boxes.clear();
    EXPECT_EQ(P()->SaveProposal(), 1);
    EXPECT_TRUE(WaitForBox("已存在相同编号,请使用另外的编号"));
    Settle();
    EXPECT_EQ(Value("select count(*) from E05"), "1");
    EXPECT_EQ(PList()->RowCount(), 1);
}

TEST_F(ProposalEditor, ANewProposalCopiesTheShownSettingsWithoutItsNameTitlesOrPage)
{
    TOneProposal a1 = Proposal("A1", 2);
    a1.E009 = "评级过程";
    a1.E054 = "{\\rtf1\\ansi A1 page\\par}";
    a1.E054_2 = 0x00FF00;
    AddProposals({a1});
    Click(0);
    EXPECT_EQ(P()->m_mePreview->toPlainText(), "A1 page");
    ASSERT_EQ(P()->NewProposal(), 1);
    EXPECT_EQ(FRM_FullView->PlainText(), "");
    EXPECT_EQ(FRM_FullView->TextBackground(), 0xFF0000);
    P()->m_edNumber->setText("A2");
    P()->m_edName->setText("议案 A2");
    ASSERT_EQ(P()->SaveProposal(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return g_ProposalOpt->Items.Count() == 2; }));
    EXPECT_EQ(Row("A2", "E002"), "议案 A2");
    EXPECT_EQ(Row("A2", "E005"), "2");
    EXPECT_EQ(Row("A2", "E009"), "");
    EXPECT_EQ(Row("A2", "E054_2"), std::to_string(0xFF0000));
    EXPECT_EQ(Row("A2", "E054").find("A1 page"), std::string::npos);
}

TEST_F(ProposalEditor, TheTypeSetsTheKeyCaptionsAndThePassRule)
{
    AddProposals({Proposal("A1")});
    Click(0);
    ASSERT_EQ(P()->NewProposal(), 1);
    P()->m_rbType[1]->setChecked(true);
    const std::string election[5] = {Lang(&TLanguage::FRM_FastReprot_Text33), Lang(&TLanguage::FRM_FastReprot_Text34),
                                     Lang(&TLanguage::FRM_FastReprot_Text35), Lang(&TLanguage::FRM_FastReprot_Text36),
                                     Lang(&TLanguage::FRM_FastReprot_Text37)};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(P()->m_edKey[i]->text().toStdString(), election[i]);
        EXPECT_EQ(P()->m_lblKey[i]->text().toStdString(), election[i]);
        EXPECT_TRUE(P()->m_edKey[i]->isVisibleTo(P()));
    }
    EXPECT_FALSE(P()->m_nePassRate->isEnabled());
    EXPECT_FALSE(P()->m_cbPassCompare->isEnabled());
    P()->m_rbType[2]->setChecked(true);
    EXPECT_EQ(P()->m_edKey[0]->text().toStdString(), Lang(&TLanguage::TFRM_ProposalU_text42));
    P()->m_rbType[0]->setChecked(true);
    EXPECT_EQ(P()->m_edKey[0]->text().toStdString(), Lang(&TLanguage::TFRM_ProposalU_text39));
    EXPECT_FALSE(P()->m_edKey[3]->isVisibleTo(P()));
    EXPECT_FALSE(P()->m_btnColour[TFRM_Proposal::swKey5]->isVisibleTo(P()));
    EXPECT_TRUE(P()->m_edKey[3]->text().isEmpty());
    EXPECT_TRUE(P()->m_nePassRate->isEnabled());
    P()->m_edNumber->setText("V1");
    P()->m_edName->setText("V1 vote");
    ASSERT_EQ(P()->SaveProposal(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return g_ProposalOpt->Items.Count() == 2; }));
    EXPECT_EQ(Row("V1", "E039"), "");
    EXPECT_EQ(Row("V1", "E041"), "");
    EXPECT_EQ(Row("V1", "E033"), Lang(&TLanguage::TFRM_ProposalU_text39));
    // Browse mode: the pass rule cannot be changed.
    EXPECT_FALSE(P()->m_nePassRate->isEnabled());
}

// A new proposal shows the key captions of the type it has ticked: on a
// window that has shown nothing yet (vote ticked), after a proposal of
// another type with captions of its own, and a click on the ticked type
// brings its captions back over typed ones; the save stores what shows.
TEST_F(ProposalEditor, ANewProposalShowsTheCaptionsOfItsTickedType)
{
    using L = TLanguage;
    const std::vector<std::string> vote = {Lang(&L::TFRM_ProposalU_text39), Lang(&L::TFRM_ProposalU_text40),
                                           Lang(&L::TFRM_ProposalU_text41)};
    const std::vector<std::string> election = {Lang(&L::FRM_FastReprot_Text33), Lang(&L::FRM_FastReprot_Text34),
                                               Lang(&L::FRM_FastReprot_Text35), Lang(&L::FRM_FastReprot_Text36),
                                               Lang(&L::FRM_FastReprot_Text37)};
    auto expectCaptions = [&](const std::vector<std::string>& texts) {
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(P()->m_edKey[i]->text().toStdString(), texts[i]) << i;
            EXPECT_EQ(P()->m_lblKey[i]->text().toStdString(), texts[i]) << i;
        }
        for (size_t i = texts.size(); i < 5; ++i)
            EXPECT_FALSE(P()->m_edKey[i]->isVisibleTo(P())) << i;
    };

    ASSERT_TRUE(P()->m_rbType[0]->isChecked());
    expectCaptions(vote);   // as built
    ASSERT_EQ(P()->NewProposal(), 1);
    expectCaptions(vote);
    P()->m_edKey[0]->setText("typed");
    P()->m_rbType[0]->click();   // ticked already
    expectCaptions(vote);
    P()->m_edNumber->setText("V1");
    P()->m_edName->setText("vote");
    ASSERT_EQ(P()->SaveProposal(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return g_ProposalOpt->Items.Count() == 1; }));
    EXPECT_EQ(Row("V1", "E033"), vote[0]);
    EXPECT_EQ(Row("V1", "E037"), vote[2]);

    TOneProposal own = Proposal("E1", 1);
    own.E033 = "甲";
    own.E035 = "乙";
    AddProposals({own});
    for (int r = 0; r < PList()->RowCount(); ++r)
        if (PList()->Caption(r) == "E1")
            Click(r);
    EXPECT_EQ(P()->m_edKey[0]->text(), "甲");   // a shown proposal keeps its own
    ASSERT_EQ(P()->NewProposal(), 1);
    expectCaptions(election);
}

// On a large screen the columns take the whole height and none scrolls; the
// proposal list takes the extra width and the room of its column; the
// bottom row stays under the columns, inside the window.
void ExpectTheListGrows(TFRM_Proposal* p, const std::string& name)
{
    p->setWindowState(Qt::WindowNoState);
    p->resize(1024, 768);
    p->show();
    QCoreApplication::processEvents();
    const QSize list = p->m_lvProposals->size();
    p->resize(1600, 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(p->m_lvProposals->width(), list.width() + 576);
    EXPECT_GE(p->m_lvProposals->height(), list.height() + 232);
    for (QScrollArea* column : {p->m_LeftColumn, p->m_MiddleColumn, p->m_RightColumn}) {
        EXPECT_EQ(column->verticalScrollBar()->maximum(), 0) << "a column shows whole";
        EXPECT_LE(column->geometry().right(), 1600);
        EXPECT_LT(column->geometry().bottom(), p->m_btnSave->y());
    }
    EXPECT_LE(p->m_btnBack->geometry().bottom(), 1000);
    EXPECT_GT(p->m_btnNew->y(), p->m_lvProposals->geometry().bottom());
    plxtest::ExpectTextsFit(p, name);
    plxtest::Shot(p, name);
    p->hide();
}

TEST_F(ProposalEditor, OnALargeScreenTheListGrowsAndNoColumnScrolls)
{
    AddProposals({Proposal("A1"), Proposal("A2", 1)});
    ExpectTheListGrows(P(), "proposal_grown_zh");
}

class ProposalEditorEnglish : public ProposalEditor {
protected:
    std::string Language() const override { return "English"; }
};

// At the smallest screen the groups of each column keep their frames inside
// it (a longer translation widens a column rather than running its groups
// past the window's edge).
TEST_F(ProposalEditorEnglish, EveryColumnHoldsItsGroupsWhole)
{
    P()->setWindowState(Qt::WindowNoState);
    P()->resize(1024, 768);
    P()->show();
    QCoreApplication::processEvents();
    for (QScrollArea* column : {P()->m_LeftColumn, P()->m_MiddleColumn, P()->m_RightColumn}) {
        EXPECT_LE(column->widget()->width(), column->viewport()->width());
        EXPECT_LE(column->geometry().right(), 1024);
        for (QGroupBox* g : column->widget()->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
            EXPECT_LE(g->geometry().right(), column->viewport()->width()) << g->title().toStdString();
    }
}

TEST_F(ProposalEditorEnglish, OnALargeScreenTheListGrowsAndNoColumnScrolls)
{
    AddProposals({Proposal("A1"), Proposal("A2", 1)});
    ExpectTheListGrows(P(), "proposal_grown_en");
}

TEST_F(ProposalEditor, AnEditSaveKeepsAVoteStartedOrEndedMeanwhileWithItsTalliesAndDetails)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    Click(0);
    ASSERT_EQ(P()->EditProposal(), 1);
    EXPECT_EQ(P()->m_CapturedState, 1);
    EXPECT_FALSE(P()->m_edNumber->isEnabled());
    // While the editor is open, A1's vote runs and ends with presses.
    ASSERT_EQ(g_ProposalOpt->SetProposalState(0, 2), 1);
    ASSERT_EQ(g_ProposalOpt->ClearVoteDetails(), 1);
    std::uint32_t limit = 0;
    g_ProposalOpt->ExpectedTotal(limit);
    std::uint32_t tallies[5];
    for (unsigned u = 1; u <= 3; ++u)
        ASSERT_EQ(g_ProposalOpt->RecordKey(tagVoteKeyRec{u, int(u == 3 ? 2 : 1)}, tallies), 1);
    ASSERT_EQ(g_ProposalOpt->EndRunningProposal(), 1);
    Settle();
    ASSERT_EQ(Row("A1", "E003"), "3");

    P()->m_edName->setText("改过的名称");
    ASSERT_EQ(P()->SaveProposal(), 1);
    ASSERT_TRUE(WaitForBox(Lang(&TLanguage::Msg40)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return g_ProposalOpt->Items[0].E002 == "改过的名称"; }));
    Settle();
    EXPECT_EQ(Row("A1", "E002"), "改过的名称");
    EXPECT_EQ(Row("A1", "E003"), "3");
    EXPECT_EQ(Row("A1", "E049"), "2");
    EXPECT_EQ(Row("A1", "E050"), "1");
    EXPECT_EQ(g_ProposalOpt->Items[0].Details.size(), 3u);   // still to be saved
    EXPECT_EQ(PList()->SubItem(0, 1), Lang(&TLanguage::FRM_ProposalNew_Text4));
}

TEST_F(ProposalEditor, CancellingAsksAndAnotherRowWaitsForTheAnswer)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    Click(0);
    ASSERT_EQ(P()->EditProposal(), 1);
    P()->m_edName->setText("typed");
    m_Boxes.Answers = {plxmsg::mrCancel};
    Click(1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Lang(&TLanguage::Msg47));
    EXPECT_EQ(PList()->Selected(), 0);
    EXPECT_EQ(P()->m_edName->text(), "typed");
    EXPECT_EQ(P()->EditRow(), 0);
    Click(1);   // answered OK
    EXPECT_EQ(P()->EditRow(), -1);
    EXPECT_EQ(P()->m_edNumber->text(), "A2");

    // A new entry: Cancel removes the placeholder; with nothing highlighted
    // then, the form is empty (it shows the highlighted proposal, none).
    ASSERT_EQ(P()->NewProposal(), 1);
    EXPECT_EQ(P()->EditProposal(), 0);
    P()->m_edNumber->setText("N9");
    ASSERT_EQ(PList()->RowCount(), 3);
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(P()->CancelEditing(), 0);
    EXPECT_EQ(PList()->RowCount(), 3);
    EXPECT_EQ(P()->CancelEditing(), 1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Lang(&TLanguage::Msg46));
    EXPECT_EQ(PList()->RowCount(), 2);
    EXPECT_EQ(PList()->currentRow(), -1);
    EXPECT_EQ(P()->m_edNumber->text(), "");
    EXPECT_TRUE(P()->m_btnNew->isEnabled());

    // Edit with no row selected is refused.
    PList()->Select(-1);
    m_Boxes.Boxes.clear();
    EXPECT_EQ(P()->EditProposal(), 0);
    EXPECT_EQ(m_Boxes.Boxes.at(0).Text, Lang(&TLanguage::Msg45));

    // Closing in browse mode asks nothing.
    m_Boxes.Boxes.clear();
    P()->show();
    EXPECT_TRUE(P()->close());
    EXPECT_TRUE(m_Boxes.Boxes.empty());
}

TEST_F(ProposalEditor, AReloadDuringANewEntryKeepsThePlaceholderSoTheSaveAdds)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    Click(1);
    ASSERT_EQ(P()->NewProposal(), 1);
    ASSERT_EQ(P()->NewRow(), 2);
    // A vote's state change elsewhere reloads the list.
    ASSERT_EQ(g_ProposalOpt->SetProposalState(0, 2), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return PList()->SubItem(0, 1) == Lang(&TLanguage::FRM_ProposalNew_Text3); }));
    EXPECT_EQ(PList()->RowCount(), 3);
    EXPECT_EQ(PList()->Caption(2), TFRM_Proposal::PlaceholderCaption());
    EXPECT_EQ(P()->NewRow(), 2);
    P()->m_edNumber->setText("A3");
    P()->m_edName->setText("第三");
    ASSERT_EQ(P()->SaveProposal(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return g_ProposalOpt->Items.Count() == 3; }));
    EXPECT_EQ(Row("A2", "E002"), "议案 A2");
    EXPECT_EQ(Row("A3", "E002"), "第三");
}

TEST_F(ProposalEditor, DeletingRemovesTheCheckedRowsButNeverARunningVote)
{
    AddProposals({Proposal("A1"), Proposal("A2"), Proposal("A3")});
    ASSERT_EQ(g_ProposalOpt->SetProposalState(1, 2), 1);
    Settle();
    PList()->SetChecked(0, true);
    PList()->SetChecked(1, true);
    m_Boxes.Boxes.clear();
    EXPECT_EQ(P()->DeleteProposal(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Lang(&TLanguage::Msg52));
    EXPECT_EQ(PList()->RowCount(), 3);
    Settle();
    EXPECT_EQ(Value("select count(*) from E05"), "3");

    PList()->SetChecked(1, false);
    Click(0);
    ASSERT_EQ(P()->DeleteProposal(), 1);
    EXPECT_EQ(P()->m_edNumber->text(), "");
    EXPECT_EQ(PList()->RowCount(), 2);
    ASSERT_TRUE(WaitForBox(Lang(&TLanguage::Msg42)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return g_ProposalOpt->Items.Count() == 2; }));
    EXPECT_EQ(Value("select group_concat(E001) from E05"), "A2,A3");

    // The Delete key with nothing ticked has nothing to ask about.
    m_Boxes.Boxes.clear();
    EXPECT_EQ(P()->DeleteProposal(), 0);
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    // Cancelled: nothing.
    m_Boxes.Answers = {plxmsg::mrCancel};
    PList()->SetChecked(1, true);
    EXPECT_EQ(P()->DeleteProposal(), 0);
    EXPECT_EQ(PList()->RowCount(), 2);
}

// Edit is on while a proposal is shown, Delete while the highlighted
// proposal is ticked, neither while an entry is open: ticking all follows
// that rule and changes nothing else.
TEST_F(ProposalEditor, TickingAllEnablesEditAndDeleteOnlyInBrowseMode)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    PList()->TickAllAction()->trigger();
    EXPECT_FALSE(P()->m_btnEdit->isEnabled()) << "nothing shown";
    EXPECT_FALSE(P()->m_btnDelete->isEnabled()) << "nothing highlighted";
    Click(0);
    EXPECT_TRUE(P()->m_btnEdit->isEnabled());
    EXPECT_TRUE(P()->m_btnDelete->isEnabled());
    PList()->UntickAllAction()->trigger();
    EXPECT_TRUE(P()->m_btnEdit->isEnabled());
    EXPECT_FALSE(P()->m_btnDelete->isEnabled());
    ASSERT_EQ(P()->NewProposal(), 1);
    PList()->TickAllAction()->trigger();
    EXPECT_FALSE(P()->m_btnEdit->isEnabled());
    EXPECT_FALSE(P()->m_btnDelete->isEnabled());
}

TEST_F(ProposalEditor, TheProjectionPageIsWrittenInTheFullViewAndSavedWithTheProposal)
{
    AddProposals({Proposal("A1")});
    Click(0);
    ASSERT_EQ(P()->EditProposal(), 1);
    // The page, edited in the full view while it is shown modally.
    WhileModal(
        FRM_FullView, [&] { EXPECT_EQ(P()->EditProjectionPage(), 1); },
        [&] {
            EXPECT_FALSE(FRM_FullView->m_RichText->isReadOnly());
            FRM_FullView->m_RichText->setPlainText("\n  第一条 预算\n第二条");
            FRM_FullView->hide();
        });
    EXPECT_EQ(P()->m_mePreview->toPlainText().toStdString(), "第一条 预算\n第二条");
    // The page goes to the output screen as it is, saved or not.
    plxtest::TMsgSink out;
    plxwnd::Register(W_OnlyOutPut, &out);
    ASSERT_EQ(P()->OutputProjectionPage(), 1);
    ASSERT_TRUE(out.WaitFor(0x812A));
    auto* rec = reinterpret_cast<ProjectionContent*>(out.Received().at(0).WParam);
    EXPECT_NE(rec->Content.find("\\rtf"), std::string::npos);
    EXPECT_EQ(rec->Source, 1);
    EXPECT_EQ(rec->Kind, 0);
    delete rec;
    plxwnd::Unregister(W_OnlyOutPut, &out);

    ASSERT_EQ(P()->SaveProposal(), 1);
    ASSERT_TRUE(WaitForBox(Lang(&TLanguage::Msg40)));
    Settle();
    Reopen();
    Click(0);
    EXPECT_EQ(P()->m_mePreview->toPlainText().toStdString(), "第一条 预算\n第二条");
    // In browse mode the page is shown read only, and edits there are dropped.
    WhileModal(
        FRM_FullView, [&] { P()->EditProjectionPage(); },
        [&] {
            EXPECT_TRUE(FRM_FullView->m_RichText->isReadOnly());
            FRM_FullView->hide();
        });
}
}
}

namespace voteui {
namespace {
// After a save, New starts with an empty number, name, titles and prompt
// title (typing a number then never names the new proposal after the last
// one) and keeps the shown proposal's settings; the pass rule is enabled
// for a vote and greyed for the other types alike in New and in Edit. The
// texts fit in either language.
template <class TBase>
class ProposalNewAndEdit : public TBase {
protected:
    void Run(const std::string& tag)
    {
        TFRM_Proposal* p = this->P();
        p->setWindowState(Qt::WindowNoState);
        p->resize(1024, 768);
        p->show();
        ASSERT_EQ(p->NewProposal(), 1);
        p->m_edNumber->setText("11");
        p->m_edName->setText("预算议案");
        p->m_meProcTitle->setPlainText("预算表决");
        p->m_meResTitle->setPlainText("预算结果");
        p->m_edPrompt->setText("请表决");
        p->m_rbType[0]->setChecked(true);
        p->m_rbNamed[1]->setChecked(true);
        ASSERT_EQ(p->SaveProposal(), 1);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return g_ProposalOpt->Items.Count() == 1 && this->PList()->RowCount() == 1; }));

        ASSERT_EQ(p->NewProposal(), 1);
        for (const QString& text : {p->m_edNumber->text(), p->m_edName->text(), p->m_meProcTitle->toPlainText(),
                                    p->m_meResTitle->toPlainText(), p->m_edPrompt->text()})
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        EXPECT_TRUE(p->m_rbNamed[1]->isChecked()) << "the settings stay";
        plxtest::ExpectTextsFit(p, "proposal new" + tag);

        struct {
            const char* Mode;
            std::function<int()> Enter;
        } modes[] = {
            {"new", [&] { return p->NewRow() >= 0 ? 1 : p->NewProposal(); }},
            {"edit", [&] {
                 this->PList()->Select(0);
                 QCoreApplication::processEvents();
                 return p->EditProposal();
             }},
        };
        for (const auto& m : modes) {
            ASSERT_EQ(m.Enter(), 1) << m.Mode;
            ASSERT_TRUE(p->m_rbType[0]->isChecked()) << m.Mode;
            for (int type : {0, 1, 2, 0}) {
                p->m_rbType[size_t(type)]->setChecked(true);   // the first: as entered
                EXPECT_EQ(p->m_cbPassCompare->isEnabled(), type == 0) << m.Mode << " type " << type;
                EXPECT_EQ(p->m_nePassRate->isEnabled(), type == 0) << m.Mode << " type " << type;
            }
            plxtest::ExpectTextsFit(p, std::string("proposal ") + m.Mode + tag);
            ASSERT_EQ(p->CancelEditing(), 1) << m.Mode;
        }
        p->hide();
    }
};

using ProposalNewAndEditChinese = ProposalNewAndEdit<ProposalEditor>;
using ProposalNewAndEditEnglish = ProposalNewAndEdit<ProposalEditorEnglish>;

TEST_F(ProposalNewAndEditChinese, NewStartsEmptyAndThePassRuleIsTheSameAsInEdit)
{
    Run("_zh");
}

TEST_F(ProposalNewAndEditEnglish, NewStartsEmptyAndThePassRuleIsTheSameAsInEdit)
{
    Run("_en");
}
}
}

namespace voteui {
namespace {
// The wheel over the title font's closed box while the operator scrolls the
// panel scrolls the panel and leaves the font; with the focus in the box the
// wheel picks the next font, as the operator means then.
TEST_F(ProposalEditor, TheWheelOverAnUnfocusedFontBoxScrollsItsPanel)
{
    TWheelToPanel::Install();   // as the program installs it at start
    TFRM_Proposal* p = P();
    p->setWindowState(Qt::WindowNoState);
    p->resize(1024, 600);
    p->show();
    p->activateWindow();
    if (!plxtest::WaitUntil([p] { return QApplication::activeWindow() == p; }, std::chrono::seconds(2)))
        GTEST_SKIP() << "the platform does not activate windows";
    ASSERT_EQ(p->NewProposal(), 1);
    QFontComboBox* font = p->m_cbProcTitleFont;
    QScrollArea* panel = nullptr;
    for (QWidget* w = font->parentWidget(); w && !panel; w = w->parentWidget())
        panel = qobject_cast<QScrollArea*>(w);
    ASSERT_TRUE(panel);
    QScrollBar* bar = panel->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the panel scrolls";
    bar->setValue(0);
    ASSERT_GT(font->count(), 2);
    font->setCurrentIndex(1);
    auto wheel = [font] {
        const QPointF at(font->width() / 2.0, font->height() / 2.0);
        QWheelEvent e(at, font->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(font, &e);
    };

    p->m_edNumber->setFocus();
    ASSERT_TRUE(plxtest::WaitUntil([p] { return p->m_edNumber->hasFocus(); }));
    wheel();
    EXPECT_EQ(font->currentIndex(), 1) << "the font stays";
    EXPECT_GT(bar->value(), 0) << "the panel scrolls";

    const int scrolled = bar->value();
    font->setFocus();
    ASSERT_TRUE(plxtest::WaitUntil([font] { return font->hasFocus() || font->isAncestorOf(QApplication::focusWidget()); }));
    wheel();
    EXPECT_EQ(font->currentIndex(), 2) << "the focused box takes the wheel";
    EXPECT_EQ(bar->value(), scrolled);
    ASSERT_EQ(p->CancelEditing(), 1);
    p->hide();
}
}
}
