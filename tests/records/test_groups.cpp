// The delegate-group store on a real project file: groups, their member
// links and the progress codes of the two long drains.
#include "RecordsFixture.h"
#include "TRecordsCodesU.h"

namespace {
using Groups = RecordsFixture;

// Reduces the queued messages to their codes, so that a whole sequence can be compared at once.
// The data values are checked separately where they matter.
std::vector<int> Codes(const std::vector<tagMsgItem>& q)
{
    std::vector<int> out;
    for (const auto& m : q)
        out.push_back(m.code);
    return out;
}

// Starts each test with delegates 1 to 3 and groups g1 to g3, but without links between them. A
// test adds the K11 rows it needs itself.
class GroupsWithMembers : public RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        for (const char* n : {"1", "2", "3"})
            m_Members->AddList.Append(Member(n, std::string("name") + n));
        ASSERT_EQ(m_Members->Insert(), 1);
        m_Groups->AddList.Append(Group("g1", "一组"));
        m_Groups->AddList.Append(Group("g2", "O'Group"));
        m_Groups->AddList.Append(Group("g3", "empty"));
        ASSERT_EQ(m_Groups->Insert(), 1);
        // Drops what the inserts above may have queued, so that a test sees only the codes of its
        // own operation.
        TakeQueued();
    }

    TMemberGupVector Details() { return Copied(m_Groups->Details); }

    // Reads K11 directly and not through the store, so it shows what was really written. Double
    // rows are kept, so a result of {"1", "2"} also proves that no link is stored twice.
    std::vector<std::string> Links(const std::string& group)
    {
        std::vector<std::string> out;
        for (auto& r : Rows("select K002 from K11 where K001 = :g order by K002", {{"g", group}}))
            out.push_back(r["K002"]);
        return out;
    }
};

TEST_F(Groups, EmptyTablesLoadEmpty)
{
    EXPECT_EQ(m_Groups->LoadAll(), 1);
    EXPECT_EQ(m_Groups->LoadDetails(), 1);
    EXPECT_EQ(m_Groups->Items.Count(), 0u);
    EXPECT_EQ(m_Groups->Details.Count(), 0u);
}

TEST_F(GroupsWithMembers, GroupNumbersStayUniqueAndUnknownOnesAreSkipped)
{
    // A group number that exists is skipped and the result is still 1. The same holds below for
    // the edit and the removal of "nope". The delegate store differs: there a taken number or an
    // edit of a missing delegate gives -1.
    m_Groups->AddList.Append(Group("g1", "again"));
    EXPECT_EQ(m_Groups->Insert(), 1);
    m_Groups->EditList.Append(Group("g2", "renamed 'two'"));
    m_Groups->EditList.Append(Group("nope", "x"));
    EXPECT_EQ(m_Groups->Update(), 1);
    m_Groups->DelList.Append(Group("nope"));
    EXPECT_EQ(m_Groups->Remove(), 1);
    ASSERT_EQ(m_Groups->LoadAll(), 1);
    TMemberGupVector items;
    m_Groups->Items.CopyAll(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].J002, "一组");
    EXPECT_EQ(items[1].J002, "renamed 'two'");
    EXPECT_TRUE(items[0].Members.empty());
}

TEST_F(GroupsWithMembers, RemoveDeletesLinksThenGroup)
{
    // Delegate 1 is linked to both groups, so a removal that went by delegate instead of by group
    // would take the link of g2 too.
    Exec("insert into K11 (K001, K002) values ('g1', '1'), ('g2', '1')");
    m_Groups->DelList.Append(Group("g1"));
    EXPECT_EQ(m_Groups->Remove(), 1);
    EXPECT_EQ(Count("J10"), 2);
    EXPECT_TRUE(Links("g1").empty());
    EXPECT_EQ(Links("g2"), (std::vector<std::string>{"1"}));
}

TEST_F(GroupsWithMembers, DetailsJoinGroupsLinksAndDelegates)
{
    // The links are inserted out of order on purpose. For g1 the rows 2, 1, 2 and "gone" must come
    // out as members 1 and 2.
    Exec("insert into K11 (K001, K002) values ('g2', '3'), ('g1', '2'), ('g1', '1'), ('g1', '2'), "
         "('g1', 'gone'), ('nogroup', '1')");
    ASSERT_EQ(m_Groups->LoadDetails(), 1);
    auto d = Details();
    ASSERT_EQ(d.size(), 2u);   // g3 has no links, "nogroup" no J10 row
    EXPECT_EQ(d[0].J001, "g1");
    EXPECT_EQ(d[0].J002, "一组");
    ASSERT_EQ(d[0].Members.size(), 2u);   // the double link once, the deleted delegate not at all
    EXPECT_EQ(d[0].Members[0].D001, "1");
    EXPECT_EQ(d[0].Members[1].D002, "name2");
    // The fixture gave this delegate the D020 "2.jpg", yet the details hold it empty, so a
    // delegate taken from Details is not a full record.
    EXPECT_TRUE(d[0].Members[1].D020.empty());
    EXPECT_EQ(d[1].J001, "g2");
    ASSERT_EQ(d[1].Members.size(), 1u);
}

TEST_F(GroupsWithMembers, SaveDetailsMakesTheLinksExactlyTheList)
{
    Exec("insert into K11 (K001, K002) values ('g1', '3'), ('g2', '1')");
    // The old link to 3 is not in the list and has to go, and the number 1 given twice makes one
    // link. The empty list for g2 removes all its links.
    m_Groups->SaveDetailsList.Append(Group("g1", "", {"1", "2", "1"}));
    m_Groups->SaveDetailsList.Append(Group("g2", "", {}));
    EXPECT_EQ(m_Groups->SaveDetails(), 1);
    EXPECT_EQ(Links("g1"), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(Links("g2").empty());
    auto q = TakeQueued();
    // Each group opens with a Begin that carries its member count, followed by one Step for each
    // listed member, the repeated one included. A single End closes the whole run: Begin(3), three
    // Steps, Begin(0), End.
    EXPECT_EQ(Codes(q), (std::vector<int>{plxrec::kGupSaveDetailsBegin, plxrec::kGupSaveDetailsStep,
                                          plxrec::kGupSaveDetailsStep, plxrec::kGupSaveDetailsStep,
                                          plxrec::kGupSaveDetailsBegin, plxrec::kGupSaveDetailsEnd}));
    EXPECT_EQ(q[0].data, 3u);
    EXPECT_EQ(q[4].data, 0u);
}

// The mended fault: a failure while the new links are written no longer
// leaves the group with its old links deleted, and the dialog still closes.
TEST_F(GroupsWithMembers, FailedSaveDetailsKeepsTheOldLinks)
{
    Exec("insert into K11 (K001, K002) values ('g1', '3')");
    // The first number fits and only the second is too long, so the failure comes after the work
    // on this group has started. Finding just link 3 afterwards shows that nothing of the new list
    // stayed.
    m_Groups->SaveDetailsList.Append(Group("g1", "", {"1", std::string(21, '9')}));   // K002 is char(20)
    EXPECT_EQ(m_Groups->SaveDetails(), -1);
    EXPECT_EQ(Links("g1"), (std::vector<std::string>{"3"}));
    auto q = TakeQueued();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.back().code, plxrec::kGupSaveDetailsEnd);
    // The next save works.
    m_Groups->SaveDetailsList.Append(Group("g1", "", {"2"}));
    // The failed entry must not be tried again: the list holds only the new one, and its single
    // link replaces the old.
    EXPECT_EQ(m_Groups->SaveDetails(), 1);
    EXPECT_EQ(Links("g1"), (std::vector<std::string>{"2"}));
}

TEST_F(GroupsWithMembers, RemoveDetailsDeletesOnlyTheListedLinks)
{
    Exec("insert into K11 (K001, K002) values ('g1', '1'), ('g1', '2'), ('g1', '3')");
    m_Groups->DelDetailsList.Append(Group("g1", "", {"1", "3"}));
    // An empty list deletes nothing here, while in SaveDetails it clears the group. The group
    // still gets its own Begin, but no Step.
    m_Groups->DelDetailsList.Append(Group("g2", "", {}));
    EXPECT_EQ(m_Groups->RemoveDetails(), 1);
    EXPECT_EQ(Links("g1"), (std::vector<std::string>{"2"}));
    auto q = TakeQueued();
    EXPECT_EQ(Codes(q), (std::vector<int>{plxrec::kGupRemoveDetailsBegin, plxrec::kGupRemoveDetailsStep,
                                          plxrec::kGupRemoveDetailsStep, plxrec::kGupRemoveDetailsBegin,
                                          plxrec::kGupRemoveDetailsEnd}));
    EXPECT_EQ(q[0].data, 2u);
}

TEST_F(Groups, RemoveDetailsOfNothingOpensNothingButCloses)
{
    // Begin belongs to a listed group, so without groups only End is queued. A delegate removal
    // with nothing to do queues its Begin all the same.
    EXPECT_EQ(m_Groups->RemoveDetails(), 1);
    EXPECT_EQ(Codes(TakeQueued()), (std::vector<int>{plxrec::kGupRemoveDetailsEnd}));
}

TEST_F(Groups, FindIndexRules)
{
    // The group with the empty number sits at index 1, so a blank search that was trimmed and
    // compared would find it; the rule is -2 for blank as for not found. The searched number is
    // not trimmed either, so " b" misses "b".
    TMemberGupVector groups = {Group("a"), Group(""), Group("b")};
    EXPECT_EQ(TMemberGupOpt::FindGroupIndex(groups, "b"), 2);
    EXPECT_EQ(TMemberGupOpt::FindGroupIndex(groups, "  "), -2);
    EXPECT_EQ(TMemberGupOpt::FindGroupIndex(groups, "c"), -2);
    EXPECT_EQ(TMemberGupOpt::FindGroupIndex(groups, " b"), -2);
    TMemberVector members = {Member("1"), Member("2")};
    EXPECT_EQ(TMemberGupOpt::FindMemberIndex(members, "2"), 1);
    EXPECT_EQ(TMemberGupOpt::FindMemberIndex(members, ""), -2);
}
}
