// The proposal record and its store on a real project file: every column
// round trip, the list order, the editor's pending lists, what an edit may
// not touch, and details that survive a reload.
#include "TDBSchemaU.h"
#include "TVotingCodesU.h"
#include "VotingFixture.h"

#include <algorithm>

namespace {
// Checks the proposal record by itself, then the store against the table E05 of a project file.
// Edits are appended to a pending list (AddList, EditList or DelList) and written by the matching
// Insert, Update or Remove. Items is the list in memory and LoadAll renews it from the table, so a
// test that changes rows by SQL works with outdated items until it loads again. The written rows
// are checked by SQL, by a reload or by both.
class ProposalStore : public VotingFixture {};

// A proposal whose every column holds a value of its own.
TOneProposal Filled(const std::string& number)
{
    TOneProposal p;
    // The ints count up from 7 in column order, so two columns swapped on the way to or from the
    // table show as different numbers.
    int n = 7;
    for (const auto& c : TOneProposal::Columns()) {
        // Kind decides which member pointer of the column may be used. A text column gets its own
        // name, so E002 holds "E002-text".
        switch (c.Kind) {
        case TOneProposal::TColumn::Text: p.*(c.TextField) = std::string(c.Name) + "-text"; break;
        case TOneProposal::TColumn::Int: p.*(c.IntField) = n++; break;
        // The explicit length of 15 keeps the zero byte and the three bytes after it. Without it
        // the string would end after the 11 characters before the zero, and the round trip would
        // not test binary content.
        case TOneProposal::TColumn::Picture: p.E054 = std::string("{\\rtf1 page\0\x01\xff}", 15); break;
        case TOneProposal::TColumn::Float: p.E068 = 0.6667f; break;
        }
    }
    // Number and state are set after the loop, which would otherwise overwrite them.
    p.E001 = number;
    p.E003 = 1;
    return p;
}

TEST(ProposalRecord, DefaultsAndColumnsFollowTheTable)
{
    TOneProposal p;
    EXPECT_EQ(p.E003, 1);
    EXPECT_EQ(p.E005, 0);
    EXPECT_FLOAT_EQ(p.E068, 0.5f);
    EXPECT_EQ(p.E054_2, 0xFF0000);
    EXPECT_EQ(p.E025, 1);
    EXPECT_EQ(p.E021, 1);
    EXPECT_EQ(p.E023, 1);
    EXPECT_EQ(p.E046, 1);
    EXPECT_EQ(p.E048, 1);
    EXPECT_EQ(p.E056, 0);
    EXPECT_EQ(p.E011, 0);
    EXPECT_TRUE(p.E054.empty());
    EXPECT_TRUE(p.Details.empty());

    // The record's columns are the table's, in order and width.
    const plxschema::TTableDef* t = plxschema::FindTable("E05");
    // A missing table must stop the test here, because t is dereferenced below; the equal sizes
    // asserted next keep the shared index in range for both lists.
    ASSERT_NE(t, nullptr);
    const auto& cols = TOneProposal::Columns();
    ASSERT_EQ(cols.size(), 69u);
    ASSERT_EQ(t->Columns.size(), cols.size());
    for (size_t i = 0; i < cols.size(); ++i) {
        EXPECT_EQ(t->Columns[i].Name, cols[i].Name);
        // The width is compared for text columns only; for the other kinds just name and position
        // have to agree.
        if (cols[i].Kind == TOneProposal::TColumn::Text)
            EXPECT_EQ(t->Columns[i].Width, cols[i].Width) << cols[i].Name;
    }
}

TEST(ProposalRecord, AssignKeepsOwnDetailsAndAssignWithDetailsTakesTheSources)
{
    TOneProposal src = Filled("A1");
    src.Details = {{"A1", "5", 1, "D5"}, {"A1", "6", 2, ""}};
    TOneProposal dst;
    // The target starts with a detail of its own. After Assign one detail with unit "9" must
    // remain, which shows that the source's two were neither copied over it nor added to it.
    dst.Details = {{"B", "9", 3, "D9"}};
    ASSERT_EQ(dst.Assign(src), 1);
    EXPECT_EQ(dst.E001, "A1");
    EXPECT_EQ(dst.E054, src.E054);
    ASSERT_EQ(dst.Details.size(), 1u);
    EXPECT_EQ(dst.Details[0].UnitNo, "9");

    ASSERT_EQ(dst.AssignWithDetails(src), 1);
    EXPECT_EQ(dst.Details, src.Details);
    // The copy's details are its own: clearing them leaves the source's.
    dst.ClearDetails();
    EXPECT_EQ(src.Details.size(), 2u);
}

TEST_F(ProposalStore, EveryColumnRoundTripsThroughTheTable)
{
    TOneProposal p = Filled("P-1");
    ASSERT_TRUE(m_Store->AddList.Append(p));
    ASSERT_EQ(m_Store->Insert(), 1);
    ASSERT_EQ(m_Store->LoadAll(), 1);
    ASSERT_EQ(m_Store->Items.Count(), 1u);
    // The item is copied out of the list, so the comparison below works on a record of its own.
    TOneProposal back = m_Store->Items[0];
    // The tallies of an insert are 0; everything else as given.
    for (const auto& c : TOneProposal::Columns()) {
        std::string n = c.Name;
        // The names are compared as text, which works because the digits have a fixed width:
        // "E049" to "E053" match, while "E054" and "E054_2" sort after them.
        bool tally = n >= "E049" && n <= "E053";
        switch (c.Kind) {
        case TOneProposal::TColumn::Text: EXPECT_EQ(back.*(c.TextField), p.*(c.TextField)) << n; break;
        case TOneProposal::TColumn::Int: EXPECT_EQ(back.*(c.IntField), tally ? 0 : p.*(c.IntField)) << n; break;
        case TOneProposal::TColumn::Picture: EXPECT_EQ(back.E054, p.E054); break;
        // An exact comparison: the float has to come back as the same value, not just a near one.
        case TOneProposal::TColumn::Float: EXPECT_EQ(back.E068, 0.6667f); break;
        }
    }
}

// The numbers in the order people count them (1, 2, 10), not as text.
TEST_F(ProposalStore, ListIsInNaturalNumberOrderAndTalliesLoad)
{
    // Inserted as 10, 2, 1 so that neither the order of insertion nor text order (1, 10, 2) gives
    // the expected list. The rows are written by SQL because Insert would store their tallies as
    // 0.
    for (std::string n : {"10", "2", "1"})
        Exec("insert into E05 (E001, E003, E049, E050, E068) values (:n, 1, 3, 1, 0.5)", {{"n", n}});
    ASSERT_EQ(m_Store->LoadAll(), 1);
    ASSERT_EQ(m_Store->Items.Count(), 3u);
    EXPECT_EQ(m_Store->Items[0].E001, "1");
    EXPECT_EQ(m_Store->Items[1].E001, "2");
    EXPECT_EQ(m_Store->Items[2].E001, "10");
    EXPECT_EQ(m_Store->Items[0].E049, 3);
    EXPECT_EQ(m_Store->Items[0].E050, 1);
    // The SQL insert gives no value for E054, and the record then holds an empty picture.
    EXPECT_TRUE(m_Store->Items[0].E054.empty());
}

TEST_F(ProposalStore, TwoAdditionsAreWrittenInOrderAndAnExistingNumberIsRefused)
{
    AddProposals({Proposal("A1")});
    TOneProposal dup = Proposal("A1");
    dup.E002 = "another name";
    ASSERT_TRUE(m_Store->AddList.Append(Proposal("A2")));
    // The duplicate stands between two good additions, so A3 in the table proves that a refusal
    // does not end the run.
    ASSERT_TRUE(m_Store->AddList.Append(dup));
    ASSERT_TRUE(m_Store->AddList.Append(Proposal("A3")));
    // Refused for its number: nothing of it written, the others are.
    EXPECT_EQ(m_Store->Insert(), 0);
    // The refused number is reported here, while the return value 0 only says that some number was
    // refused.
    EXPECT_EQ(m_Store->RefusedNumbers(), std::vector<std::string>{"A1"});
    EXPECT_EQ(Count("E05"), 3);
    EXPECT_EQ(Value("select E002 from E05 where E001 = 'A1'"), "proposal A1");
    // The pending list is emptied even after a refusal, so a second Insert would not try A1 again.
    EXPECT_EQ(m_Store->AddList.Count(), 0u);
    // Ordering by rowid gives the order of writing: A1 from the setup, then A2 and A3.
    auto rows = Rows("select E001 from E05 order by rowid");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].at("E001"), "A2");
    EXPECT_EQ(rows[2].at("E001"), "A3");
}

TEST_F(ProposalStore, ARowTheTableRefusesFailsTheInsertAndWritesNothingOfIt)
{
    TOneProposal longName = Proposal("A1");
    longName.E002 = std::string(101, 'x');   // wider than char(100)
    ASSERT_TRUE(m_Store->AddList.Append(longName));
    ASSERT_TRUE(m_Store->AddList.Append(Proposal("A2")));
    // A row the table itself refuses gives -1, unlike the 0 for a number already taken, and adds
    // nothing to RefusedNumbers. The valid A2 behind it is still written.
    EXPECT_EQ(m_Store->Insert(), -1);
    EXPECT_TRUE(m_Store->RefusedNumbers().empty());
    EXPECT_EQ(Count("E05"), 1);
    EXPECT_EQ(Value("select E001 from E05"), "A2");
}

TEST_F(ProposalStore, AnEditKeepsTheVoteStateAndTalliesOfTheRow)
{
    AddProposals({Proposal("A1")});
    // The row is changed behind the store's back, as if a vote had ended while the editor was
    // open. The copy taken next is therefore outdated, and writing it back whole would reset the
    // state to 1 and the tallies to 0.
    Exec("update E05 set E003 = 3, E049 = 4, E050 = 2, E051 = 1 where E001 = 'A1'");
    TOneProposal edit = m_Store->Items[0];   // the editor's copy: state 1, tallies 0
    edit.E002 = "renamed";
    edit.E068 = 0.75f;
    ASSERT_TRUE(m_Store->EditList.Append(edit));
    TOneProposal unknown = Proposal("Z9");
    ASSERT_TRUE(m_Store->EditList.Append(unknown));
    // An edit whose number has no row is no error: the result is still 1, and no row is added for
    // Z9.
    ASSERT_EQ(m_Store->Update(), 1);
    auto row = Rows("select * from E05 where E001 = 'A1'").at(0);
    EXPECT_EQ(row.at("E002"), "renamed");
    EXPECT_EQ(row.at("E003"), "3");
    EXPECT_EQ(row.at("E049"), "4");
    EXPECT_EQ(row.at("E050"), "2");
    EXPECT_EQ(row.at("E051"), "1");
    EXPECT_EQ(Count("E05"), 1);   // the unknown number is skipped
    ASSERT_EQ(m_Store->LoadAll(), 1);
    EXPECT_EQ(m_Store->Items[0].E068, 0.75f);
    EXPECT_EQ(m_Store->Items[0].E049, 4);
}

TEST_F(ProposalStore, RemovingAProposalLeavesItsSavedDetails)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    Exec("insert into N14 (N001, N002, N003, N004) values ('A1', '5', 'for', 'D5')");
    // Items[0] is A1, the proposal that owns the detail row, so a removal that also cleared N14
    // would leave a count of 0.
    ASSERT_TRUE(m_Store->DelList.Append(m_Store->Items[0]));
    ASSERT_EQ(m_Store->Remove(), 1);
    EXPECT_EQ(Count("E05"), 1);
    EXPECT_EQ(Count("N14"), 1);
}

TEST_F(ProposalStore, AReloadKeepsUnsavedDetailsAndAFailedLoadKeepsTheList)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    Open(0, 10);
    EXPECT_EQ(Press(5, 1), 1);
    // Ending the vote leaves the press of unit 5 in the details of A1. They are not in N14 yet, so
    // the list in memory holds the only copy.
    ASSERT_EQ(m_Store->EndRunningProposal(), 1);
    std::string number;
    ASSERT_EQ(m_Store->FindProposalWithDetails(number), 0);
    // The editor's reply to an edit reloads the list.
    ASSERT_EQ(m_Store->LoadAll(), 1);
    ASSERT_EQ(m_Store->FindProposalWithDetails(number), 0);
    EXPECT_EQ(number, "A1");
    EXPECT_EQ(m_Store->Items[0].Details.size(), 1u);

    // Without its table the load fails with -1. The two items must survive that, since unsaved
    // details would be lost with them.
    Exec("drop table E05");
    EXPECT_EQ(m_Store->LoadAll(), -1);
    EXPECT_EQ(m_Store->Items.Count(), 2u);
}
}
