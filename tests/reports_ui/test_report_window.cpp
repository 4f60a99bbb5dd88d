// The report window: its ten tabs with their lists and captions in both
// languages, the pick lists refilled from the stores, the query buttons
// filling the lists through the workers, the export buttons running the
// progress windows, and its look at 1024 x 768 with thousands of rows.
#include "ReportUiFixture.h"
#include "TextFit.h"

#include <QTabBar>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>
#include <fstream>

using namespace repui;
using R = TReportCon;

namespace {
// Runs in the fixture's default language, Chinese, so its tests may compare with Chinese literals
// such as the header row of a workbook.
class ReportWindow : public TReportUiTest {};

// The same window built once for each language name given as parameter. Tests that use it must
// take expected captions from g_Language or choose them by GetParam().
class ReportWindowIn : public TReportUiTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The base SetUp calls this while it makes the project file, before any window exists, so the
    // captions are already in the wanted language when the windows are built.
    std::string Language() const override { return GetParam(); }
};

// toStdString gives UTF-8, which lets widget texts be compared byte for byte with the language
// strings and the Chinese literals.
std::string Text(const QString& s)
{
    return s.toStdString();
}
}

TEST_P(ReportWindowIn, TenTabsWithTheirListsAndCaptions)
{
    using L = TLanguage;
    // Bound after SetUp has loaded the language, so the expected captions follow the parameter of
    // the run.
    const L& l = *g_Language;
    // Messages posted to W_AllReport, as LoadStores does, reach this window only if the id is
    // registered with its handle.
    EXPECT_EQ(plxwnd::Get(W_AllReport), W().Handle());
    EXPECT_EQ(Text(W().windowTitle()), l.FRM_AllReport_Text1);
    // A pair's place in the list is its tab index; it holds the caption and the column count.
    // Moving a tab means moving its pair, and the row counts of the 1024 x 768 test with it.
    const std::vector<std::pair<std::string, int>> tabs = {
        {l.FRM_AllReport_Text2, 7},  {l.FRM_AllReport_Text3, 15}, {l.FRM_AllReport_Text4, 16},
        {l.FRM_AllReport_Text5, 5},  {l.FRM_AllReport_Text6, 6},  {l.FRM_AllReport_Text7, 5},
        {l.FRM_AllReport_Text8, 13}, {l.FRM_AllReport_Text9, 4},  {l.FRM_AllReport_Text78, 6},
        {l.FRM_AllReport_Text85, 6}};
    // Fatal on purpose: the loop below asks the tab widget about as many tabs as there are pairs.
    ASSERT_EQ(W().m_bsSheetFarSignEx->count(), int(tabs.size()));
    EXPECT_EQ(W().m_bsSheetFarSignEx->currentIndex(), 0);
    for (int t = 0; t < int(tabs.size()); ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Text(W().m_bsSheetFarSignEx->tabText(t)), tabs[size_t(t)].first);
        EXPECT_EQ(W().List(t)->ColumnCount(), tabs[size_t(t)].second);
        EXPECT_EQ(Text(W().QueryButton(t)->text()), l.FRM_AllReport_Text17);
        EXPECT_EQ(Text(W().ExportButton(t)->text()), l.FRM_AllReport_Text18);
        // These four reports are about one task or proposal and need an id from a pick list. For
        // the other six tabs PickList must return null.
        const bool detail = t == R::rlSignDetail || t == R::rlVoteDetail || t == R::rlUnsigned ||
                            t == R::rlMemberSignDetail;
        EXPECT_EQ(W().PickList(t) != nullptr, detail);
    }
    auto header = [&](int tab, int col) {
        return Text(W().List(tab)->model()->headerData(col, Qt::Horizontal).toString());
    };
    // Columns count from 0, so 14 and 15 exist only in lists of at least 15 and 16 columns. A
    // caption shifted by one column shows up here although the column count is still right.
    EXPECT_EQ(header(R::rlAgenda, 0), l.FRM_AllReport_Text10);
    EXPECT_EQ(header(R::rlProposals, 14), l.FRM_AllReport_Text73);
    EXPECT_EQ(header(R::rlMembers, 15), l.FRM_AllReport_Text45);
    EXPECT_EQ(header(R::rlVoteResults, 6), l.FRM_AllReport_Text74);
    EXPECT_EQ(header(R::rlUnsigned, 2), l.FRM_AllReport_Text48);
    EXPECT_EQ(header(R::rlMemberSignResults, 5), l.FRM_AllReport_Text91);
    // The pick lists' labels.
    const QLabel* proposalLabel = nullptr;
    // The label is looked up by its text among the window's children. If no label carries the
    // caption the pointer stays null and the check below fails.
    for (QLabel* label : W().findChildren<QLabel*>())
        if (Text(label->text()) == l.FRM_AllReport_Text63)
            proposalLabel = label;
    EXPECT_NE(proposalLabel, nullptr);
}

// Each TEST_P of this suite runs twice, with a project file and windows of its own for each
// language.
INSTANTIATE_TEST_SUITE_P(Languages, ReportWindowIn, ::testing::Values("Chinese", "English"));

// A plain TEST is enough, because TaskIdOfItem is static and needs neither window nor project.
TEST(ReportWindowItems, TheIdOfAPickListItemIsTheTextBeforeTheFirstDash)
{
    // Blanks around the id are cut off, so " T01 -x" gives "T01". Without a dash there is no id at
    // all, and "A-B-C" shows that the first dash decides: a name may contain dashes, an id may
    // not.
    const std::pair<const char*, const char*> cases[] = {
        {"T01-Morning", "T01"}, {" T01 -x", "T01"}, {"T01", ""},     {"A-B-C", "A"},
        {"-name", ""},          {"", ""},           {"议案1-预算", "议案1"},
    };
    for (const auto& [item, id] : cases)
        EXPECT_EQ(TFRM_AllReport::TaskIdOfItem(item), id) << item;
}

TEST_F(ReportWindow, PickListsFollowTheStoresLists)
{
    // The rows go straight into the project file and have to be there before LoadStores reads it.
    Insert("F06", {{"F001", "T1"}, {"F002", "上午签到"}});
    Insert("F06", {{"F001", "T2"}, {"F002", "下午签到"}});
    Insert("E05", {{"E001", "P1"}, {"E002", "预算"}});
    Insert("Q16", {{"Q001", "R1"}, {"Q002", "远程"}});
    LoadStores();
    // Reads the items in the order shown, so the comparisons below also check the order of the
    // tasks.
    auto items = [](QComboBox* box) {
        std::vector<std::string> out;
        for (int i = 0; i < box->count(); ++i)
            out.push_back(Text(box->itemText(i)));
        return out;
    };
    const std::vector<std::string> tasks = {"T1-上午签到", "T2-下午签到"};
    // The sign-in details tab and the not-signed tab each have their own box, but both are filled
    // from the same key sign-in tasks.
    EXPECT_EQ(items(W().m_bsCBSign), tasks);
    EXPECT_EQ(items(W().m_bsCBUnSign), tasks);
    EXPECT_EQ(items(W().m_bsCBVoteID), std::vector<std::string>{"P1-预算"});
    EXPECT_EQ(items(W().m_bsCBFarSign), std::vector<std::string>{"R1-远程"});
    EXPECT_EQ(W().m_bsCBSign->currentIndex(), -1) << "nothing chosen after a refill";

    // A reload of a store empties its pick lists and fills them again; the
    // earlier choice is gone.
    W().m_bsCBSign->setCurrentIndex(1);
    // A choice is made in both boxes first, so that the -1 found after the reload proves a reset
    // and not just an untouched box.
    W().m_bsCBVoteID->setCurrentIndex(0);
    // Written behind the stores' backs: T3 and P2 stay unknown to them until LoadTasks and LoadAll
    // run again.
    Insert("F06", {{"F001", "T3"}, {"F002", "补签"}});
    Insert("E05", {{"E001", "P2"}, {"E002", "选举"}});
    ASSERT_EQ(g_SignBySeatOpt->LoadTasks(), 1);
    ASSERT_EQ(g_ProposalOpt->LoadAll(), 1);
    // LoadStores announces its lists with kTasksLoaded and kListChanged. Here the codes are
    // kTaskLoad + 1 and kLoaded, and the window has to refill its boxes on these as well.
    plxwnd::Post(W_AllReport, plxsign::kTaskLoad + 1);
    plxwnd::Post(W_AllReport, plxvote::kLoaded);
    QCoreApplication::processEvents();
    // Three items, not five: the two old ones were removed before T1, T2 and T3 were added.
    EXPECT_EQ(items(W().m_bsCBUnSign).size(), 3u);
    EXPECT_EQ(W().m_bsCBSign->currentIndex(), -1);
    EXPECT_EQ(items(W().m_bsCBVoteID), (std::vector<std::string>{"P1-预算", "P2-选举"}));
    EXPECT_EQ(W().m_bsCBVoteID->currentIndex(), -1);
}

TEST_F(ReportWindow, QueryButtonsFillTheListsWithTheReportsRows)
{
    // Inserted out of order, so that finding "001" in the first row shows sorting and not the
    // order of insertion.
    for (const char* n : {"003", "001", "002"})
        Insert("I09", {{"I001", n}, {"I002", std::string("议程") + n}});
    // F024 is 1 here while two G07 rows follow for T1. The expected result below has 2 in its
    // fourth column, in step with the rows and not with F024.
    Insert("F06", {{"F001", "T1"}, {"F002", "上午签到"}, {"F004", "AG1"}, {"F024", "1"}});
    Insert("D04", {{"D001", "0007"}, {"D002", "张三"}, {"D004", "代表团甲"}});
    Insert("G07", {{"G001", "T1"}, {"G002", "S01"}, {"G003", "2024-05-01 09:00:00"}, {"G004", "0007"}});
    // The time 2000-01-01 00:00:01 marks a seat that has not signed. It counts as due but not as
    // signed, and the details list leaves it out.
    Insert("G07", {{"G001", "T1"}, {"G002", "S02"}, {"G003", "2000-01-01 00:00:01"}, {"G004", ""}});
    LoadStores();

    // Fatal, because the cells read next exist only once the three rows have arrived from a
    // worker.
    ASSERT_TRUE(QueryAndWait(R::rlAgenda, 3));
    EXPECT_EQ(W().List(R::rlAgenda)->Cell(0, 0), "001");
    EXPECT_EQ(W().List(R::rlAgenda)->Cell(2, 1), "议程003");
    ASSERT_TRUE(QueryAndWait(R::rlSignResults, 1));
    // Two seats due, one signed, one not: the last three figures come from the rows of S01 and
    // S02.
    EXPECT_EQ(Trimmed(W().List(R::rlSignResults)->Rows()[0]), (std::vector<std::string>{"T1", "上午签到", "", "2", "1", "1"}));

    // A detail tab asks nothing until a task is chosen.
    const int queued = g_MsgCon->Count();
    W().QueryButton(R::rlSignDetail)->click();
    EXPECT_EQ(g_MsgCon->Count(), queued);
    // The second way in, without the button: 0 says that no query was started, whatever the
    // workers are doing with the queue.
    EXPECT_EQ(W().Query(R::rlSignDetail), 0);
    Choose(R::rlSignDetail, "T1");
    // T1 has two rows in G07, but S02 carries the not-signed time, so one row is expected.
    ASSERT_TRUE(QueryAndWait(R::rlSignDetail, 1));
    EXPECT_EQ(W().List(R::rlSignDetail)->Rows()[0],
              (std::vector<std::string>{"0007", "S01", "张三", "代表团甲", "2024-05-01 09:00:00"}));

    // The rows handed over last replace the list whole; the agenda list keeps
    // its rows in the order of their first column, the others as they come.
    TReportMailbox::Put(R::rlAgenda, {{"b", "x"}, {"a", "y"}});
    // Both lists get the same two rows, so the only difference to be seen afterwards is the
    // sorting.
    TReportMailbox::Put(R::rlSignDetail, {{"b", "x"}, {"a", "y"}});
    // The hand-over is not immediate. Going from 3 to 2 rows here, and from 1 to 2 in the details
    // list, is a change that the wait can recognise.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W().List(R::rlAgenda)->RowCount() == 2; }));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W().List(R::rlSignDetail)->RowCount() == 2; }));
    EXPECT_EQ(W().List(R::rlAgenda)->Cell(0, 0), "a");
    EXPECT_EQ(W().List(R::rlSignDetail)->Cell(0, 0), "b");
    // An empty result is a result too: it must clear the list instead of leaving the old rows
    // standing.
    TReportMailbox::Put(R::rlAgenda, {});
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W().List(R::rlAgenda)->RowCount() == 0; }));
}

TEST_F(ReportWindow, ExportButtonsWriteTheReportThroughItsProgressWindow)
{
    Insert("I09", {{"I001", "001"}, {"I002", "开幕"}});
    Insert("E05", {{"E001", "P1"}, {"E002", "预算"}});
    // No D04 row has the number 0007, so this vote ends up in the workbook with blank delegate
    // columns, keeping just the seat and the key pressed.
    Insert("N14", {{"N001", "P1"}, {"N002", "5"}, {"N003", "赞成"}, {"N004", "0007"}});
    LoadStores();

    // The name typed without extension gets it; the progress window runs
    // the export and closes.
    m_Boxes.Files = {m_Dir.File("agenda")};
    // Called directly and not through the button, because the return value tells a finished export
    // (1) from one that was given up (0).
    EXPECT_EQ(W().Export(R::rlAgenda), 1);
    ASSERT_EQ(m_Boxes.Dialogs.size(), 1u);
    EXPECT_EQ(m_Boxes.Dialogs[0].Title, g_Language->FRM_Members_text52);
    EXPECT_EQ(m_Boxes.Dialogs[0].Filter, g_Language->FRM_MainForm_Text1 + "(*.xlsx)");
    EXPECT_TRUE(m_Boxes.Dialogs[0].Save);
    const std::string book = m_Dir.File("agenda.xlsx");
    // The data row has two cells against seven captions: the blank cells at the end of a row are
    // dropped when the sheet is read back.
    EXPECT_EQ(SheetRows(book), (TRows{{"会议编号", "会议名称", "会议地点", "与会人员", "开会时间", "结束时间", "会议说明"},
                                      {"001", "开幕"}}));
    // The finished export is confirmed, as every save is.
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg75);
    // Emptied so that the count of one further down means the overwrite question alone.
    m_Boxes.Boxes.clear();

    // An existing file: asked first; No leaves it as it was.
    std::ofstream(book, std::ios::trunc) << "earlier";
    // The stream above is a temporary and is closed at the end of its statement, so the text is on
    // disk before Export looks for the file. The name already has its extension this time.
    m_Boxes.Files = {book};
    m_Boxes.Answers = {plxmsg::mrNo};
    EXPECT_EQ(W().Export(R::rlAgenda), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg96);
    // Comparing the content, and not just the return value, shows that the file was not opened for
    // writing before the answer came.
    std::ifstream in(book);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "earlier");

    // A detail tab without a chosen proposal opens no dialog; with one, its
    // rows go to the workbook.
    m_Boxes.Dialogs.clear();
    // Dialogs was cleared just before, as it still held those of the agenda exports and could not
    // have been empty.
    W().ExportButton(R::rlVoteDetail)->click();
    EXPECT_TRUE(m_Boxes.Dialogs.empty());
    Choose(R::rlVoteDetail, "P1");
    // A name with another extension: the workbook is expected as votes.xlsx, not as votes.xls.
    m_Boxes.Files = {m_Dir.File("votes.xls")};
    // The query button of this tab was not pressed in this test, so the export has to fetch its
    // rows itself rather than copy the list.
    EXPECT_EQ(W().Export(R::rlVoteDetail), 1);
    EXPECT_EQ(SheetRows(m_Dir.File("votes.xlsx")),
              (TRows{{"人员ID", "座位ID", "姓名", "代表团", "按键结果"}, {"", "5", "", "", "赞成"}}));
}

// The project file keeps the anonymous mark as the vote wrote it; the vote
// details list and their workbook show the word of the window's language.
TEST_P(ReportWindowIn, AnAnonymousVoteShowsTheWindowLanguagesWord)
{
    // The expected word is written out here instead of being read from g_Language, so a wrong
    // entry in a language file is noticed.
    const std::string word = GetParam() == "English" ? "Anonymous" : "不记名";
    EXPECT_EQ(g_Language->FRM_AllReport_Text92, word);
    Insert("E05", {{"E001", "P1"}, {"E002", "预算"}});
    // One vote with the anonymous mark and one with an ordinary caption, to show that the exchange
    // touches the mark alone.
    Insert("N14", {{"N001", "P1"}, {"N002", "5"}, {"N003", TProposalOpt::kAnonymousText}, {"N004", "0007"}});
    Insert("N14", {{"N001", "P1"}, {"N002", "6"}, {"N003", "赞成"}, {"N004", "0008"}});
    LoadStores();
    Choose(R::rlVoteDetail, "P1");
    ASSERT_TRUE(QueryAndWait(R::rlVoteDetail, 2));
    // Row 0 is the vote of N002 = 5 and row 1 that of 6; column 4 holds the key pressed.
    EXPECT_EQ(W().List(R::rlVoteDetail)->Cell(0, 4), word);
    EXPECT_EQ(W().List(R::rlVoteDetail)->Cell(1, 4), "赞成") << "a named key keeps its caption";
    m_Boxes.Files = {m_Dir.File("votes")};
    ASSERT_EQ(W().Export(R::rlVoteDetail), 1);
    const TRows book = SheetRows(m_Dir.File("votes.xlsx"));
    ASSERT_EQ(book.size(), 3u);
    // Row 0 of the sheet is the header, so the two votes are at 1 and 2, one further down than in
    // the list.
    EXPECT_EQ(book[1][4], word);
    EXPECT_EQ(book[2][4], "赞成");
    // The word is exchanged on the way to the list and the workbook. The stored mark must survive
    // both, or a project voted on in one language could not be shown in another.
    EXPECT_EQ(plxtest::QueryRows(m_ProjectFile, "select N003 from N14 order by N002"),
              (std::vector<plxtest::TRow>{{{"N003", TProposalOpt::kAnonymousText}}, {{"N003", "赞成"}}}));
}

// Opened on a screen of 1024 x 768 the window widens from its design size
// until all ten tabs show (the English captions need it), and no further
// than the screen.
TEST_P(ReportWindowIn, OpensWideEnoughForEveryTab)
{
    // WorkArea is static and outlives this test, so the old function is kept and put back at the
    // end.
    const auto oldArea = TFRM_AllReport::WorkArea;
    for (const QRect area : {QRect(0, 0, 1024, 738), QRect(0, 0, 1600, 870)}) {
        SCOPED_TRACE(area.width());
        // The area is captured by value because the function stays installed after this pass of
        // the loop has ended.
        TFRM_AllReport::WorkArea = [area] { return area; };
        // Hidden and set back to 862 x 465 before each show. Otherwise the second pass would start
        // from the width reached in the first, and the widening would not be tested again.
        W().hide();
        W().setWindowState(Qt::WindowNoState);
        W().resize(862, 465);
        W().show();
        QCoreApplication::processEvents();
        EXPECT_LE(W().width(), area.width());
        EXPECT_GE(W().width(), 862);
        // Whichever tab is selected, all ten show whole.
        for (int t = 0; t < TFRM_AllReport::kTabs; ++t) {
            W().m_bsSheetFarSignEx->setCurrentIndex(t);
            QCoreApplication::processEvents();
            QTabBar* bar = W().m_bsSheetFarSignEx->tabBar();
            // Both ends are checked: a tab bar too narrow for its tabs can scroll, which pushes
            // the first tab out on the left or leaves the last one beyond the right edge.
            EXPECT_GE(bar->tabRect(0).left(), 0) << t;
            EXPECT_LE(bar->tabRect(TFRM_AllReport::kTabs - 1).right(), bar->width()) << t;
        }
        W().m_bsSheetFarSignEx->setCurrentIndex(0);
    }
    // The checks in the loop are EXPECTs, so this line is reached even when one of them fails. A
    // fatal check there would leave the replaced area to later tests.
    TFRM_AllReport::WorkArea = oldArea;
    W().hide();
}

// The window as the operator sees it at 1024 x 768 with thousands of rows
// in every list: every caption, header and visible cell whole.
TEST_P(ReportWindowIn, FitsAt1024x768WithThousandsOfRows)
{
    const bool english = GetParam() == "English";
    // Collected by table name first, so that thousands of rows go in with one InsertMany call per
    // table.
    std::map<std::string, std::vector<std::map<std::string, std::string>>> rows;
    for (int i = 1; i <= 3000; ++i) {
        char id[16];
        // Four digits with leading zeros, 0001 to 3000, keep the ids equally wide.
        std::snprintf(id, sizeof id, "%04d", i);
        const std::string n = std::to_string(i);
        const std::string group = std::to_string(i % 30);
        rows["D04"].push_back({{"D001", id}, {"D002", english ? "Delegate " + n : "代表" + n},
                               {"D003", english ? "male" : "男"},
                               {"D004", english ? "Delegation " + group : "代表团" + group}, {"D007", "A-" + n},
                               {"D013", english ? "Room " + n + ", Main Street" : "北京路" + n + "号"},
                               {"D015", "0101234" + n}, {"D016", "d" + n + "@example.org"}});
        rows["G07"].push_back({{"G001", "T1"}, {"G002", "S" + n}, {"G003", "2024-05-01 09:00:00"}, {"G004", id}});
        // Every third row gets a blank in R003. These rows still count: the remote details tab is
        // expected to show all 3000.
        rows["R17"].push_back(
            {{"R001", "R1"}, {"R002", id}, {"R003", i % 3 ? "10.0.0.1" : " "}, {"R004", "2024-05-01 10:00:00"}});
        rows["N14"].push_back({{"N001", "P1"}, {"N002", n}, {"N003", english ? "For" : "赞成"}, {"N004", id}});
        rows["P15"].push_back({{"P001", "AG1"}, {"P002", "S" + n}, {"P003", id}});
    }
    for (int i = 1; i <= 200; ++i) {
        const std::string n = std::to_string(i);
        // E005 runs through 0, 1 and 2, so the proposals list shows different kinds side by side.
        rows["E05"].push_back({{"E001", "P" + n}, {"E002", english ? "Proposal " + n : "议案" + n},
                               {"E005", std::to_string(i % 3)},
                               {"E009", english ? "The budget of the year" : "年度预算"}, {"E028", "Result"},
                               {"E033", english ? "For" : "赞成"}, {"E035", english ? "Abstain" : "弃权"},
                               {"E037", english ? "Against" : "反对"}, {"E049", "1200"}, {"E050", "300"},
                               {"E051", "12"}, {"E068", "0.5"}});
        rows["I09"].push_back({{"I001", "AG" + n}, {"I002", english ? "Plenary session " + n : "全体会议" + n}});
        rows["F06"].push_back({{"F001", "T" + n}, {"F002", english ? "Morning sign-in " + n : "上午签到" + n},
                               {"F004", "AG1"}, {"F024", "2000"}});
        rows["Q16"].push_back({{"Q001", "R" + n}, {"Q002", english ? "Door sign-in " + n : "远程签到" + n}});
    }
    for (const auto& [table, r] : rows)
        InsertMany(table, r);
    // Cutting off the S and casting compares numbers, not texts: S2501 becomes 2501 and is
    // changed, S300 is not. That leaves 2500 signed seats and 500 not signed, the two odd figures
    // in the table of wanted counts.
    Exec("update G07 set G003 = '2000-01-01 00:00:01' where cast(substr(G002, 2) as integer) > 2500");
    LoadStores();

    W().show();
    W().setWindowState(Qt::WindowNoState);
    W().resize(1024, 768 - 30);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W().width() == 1024; }));
    // Chosen after LoadStores, since a refill drops the choice, and before the loop, since a
    // detail tab does not query without one. The dash that Choose adds keeps T1 apart from T10 and
    // T100.
    Choose(R::rlSignDetail, "T1");
    Choose(R::rlUnsigned, "T1");
    Choose(R::rlVoteDetail, "P1");
    Choose(R::rlMemberSignDetail, "R1");
    // One count per tab, in tab order: 3000 for lists of delegates or votes, 200 for lists of
    // tasks, proposals and agenda items, 2500 and 500 for the signed and unsigned seats of T1.
    const size_t want[] = {200, 200, 3000, 2500, 200, 3000, 200, 500, 3000, 200};
    const std::string lang = english ? "en" : "zh";
    for (int t = 0; t < TFRM_AllReport::kTabs; ++t) {
        SCOPED_TRACE(t);
        W().m_bsSheetFarSignEx->setCurrentIndex(t);
        ASSERT_TRUE(QueryAndWait(t, want[t]));
        // Two passes, because handling the new rows can post further layout and paint events that
        // the first pass leaves behind.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Language and tab number go into the name, so the twenty pictures of the two runs do not
        // overwrite each other.
        plxtest::ExpectTextsFit(&W(), "allreport_" + lang + "_" + std::to_string(t));
        plxtest::Shot(&W(), "allreport_" + lang + "_" + std::to_string(t));
        // Every tab shows whole in the tab bar.
        const QRect bar = W().m_bsSheetFarSignEx->tabBar()->geometry();
        // tabRect counts from the left edge of the tab bar, so the right end of the last tab is
        // compared with the bar's width and not with its position in the window.
        const QRect last = W().m_bsSheetFarSignEx->tabBar()->tabRect(TFRM_AllReport::kTabs - 1);
        EXPECT_LE(last.right(), bar.width());
    }
}
