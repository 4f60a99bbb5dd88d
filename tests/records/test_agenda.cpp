// The agenda store on a real project file.
#include "RecordsFixture.h"

namespace {
using Agenda = RecordsFixture;

TEST_F(Agenda, LoadOrdersNumbersAsTextAndTrims)
{
    Exec("insert into I09 (I001, I002, I007, I009) values ('2', ' two ', '2024-05-01 09:30:00', '  desc  ')");
    Exec("insert into I09 (I001, I002) values ('10', 'ten')");
    ASSERT_EQ(m_Agenda->LoadAll(), 1);
    auto out = Copied(m_Agenda->Items);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].I001, "10");
    EXPECT_EQ(out[1].I002, "two");
    EXPECT_EQ(out[1].I009, "  desc");
    EXPECT_EQ(out[1].I007, plxdt::EncodeDateTime(2024, 5, 1, 9, 30, 0));
    EXPECT_EQ(out[1].I008, 0);
}

TEST_F(Agenda, InsertUpdateRemoveRoundTrip)
{
    TOneConfCaldr e("1", "开幕式 'opening'", "x", "title", "place", "all", plxdt::EncodeDateTime(2024, 1, 2),
                    plxdt::EncodeDateTime(2024, 1, 3), "line1\nline2");
    m_Agenda->AddList.Append(e);
    ASSERT_EQ(m_Agenda->Insert(), 1);
    // The dates as the date field shows them, with no time nobody entered.
    EXPECT_EQ(Rows("select I007, I008 from I09")[0]["I007"], "2024-01-02");
    EXPECT_EQ(Rows("select I007, I008 from I09")[0]["I008"], "2024-01-03");
    ASSERT_EQ(m_Agenda->LoadAll(), 1);
    auto out = Copied(m_Agenda->Items);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].I002, e.I002);
    EXPECT_EQ(out[0].I009, e.I009);
    EXPECT_EQ(out[0].I008, e.I008);

    e.I002 = "closing";
    m_Agenda->EditList.Append(e);
    ASSERT_EQ(m_Agenda->Update(), 1);
    EXPECT_EQ(Rows("select I002 from I09")[0]["I002"], "closing");

    m_Agenda->DelList.Append(Entry("1"));
    ASSERT_EQ(m_Agenda->Remove(), 1);
    EXPECT_EQ(Count("I09"), 0);
}

// Dates that older files keep with a midnight time still read, and a save
// writes them as the date field shows them.
TEST_F(Agenda, DatesWithAMidnightTimeReadAndAreSavedAsTheDate)
{
    Exec("insert into I09 (I001, I002, I007, I008) values ('1', 'one', '2026-12-17 00:00:00', '2026-12-18 00:00')");
    ASSERT_EQ(m_Agenda->LoadAll(), 1);
    TOneConfCaldr e = Copied(m_Agenda->Items)[0];
    EXPECT_EQ(e.I007, plxdt::EncodeDateTime(2026, 12, 17));
    EXPECT_EQ(e.I008, plxdt::EncodeDateTime(2026, 12, 18));
    EXPECT_TRUE(e.I007Text.empty());
    e.I002 = "opening";
    m_Agenda->EditList.Append(e);
    ASSERT_EQ(m_Agenda->Update(), 1);
    auto row = Rows("select I007, I008 from I09")[0];
    EXPECT_EQ(row["I007"], "2026-12-17");
    EXPECT_EQ(row["I008"], "2026-12-18");
}

// An agenda date stored in another form is kept through an edit of the
// entry that does not set it.
TEST_F(Agenda, DatesInAnotherFormAreKeptAsStored)
{
    Exec("insert into I09 (I001, I002, I007, I008) values ('1', 'one', '2024/1/2 9:30:00', 'Jan 3, 2024')");
    ASSERT_EQ(m_Agenda->LoadAll(), 1);
    TOneConfCaldr e = Copied(m_Agenda->Items)[0];
    EXPECT_EQ(e.I007, plxdt::EncodeDateTime(2024, 1, 2, 9, 30, 0));   // a form the program reads
    EXPECT_TRUE(e.I007Text.empty());
    EXPECT_EQ(e.I008, 0);
    EXPECT_EQ(e.I008Text, "Jan 3, 2024");
    e.I002 = "opening";
    m_Agenda->EditList.Append(e);
    ASSERT_EQ(m_Agenda->Update(), 1);
    auto row = Rows("select I002, I007, I008 from I09")[0];
    EXPECT_EQ(row["I002"], "opening");
    EXPECT_EQ(row["I007"], "2024-01-02 09:30:00");
    EXPECT_EQ(row["I008"], "Jan 3, 2024");
}

// Numbers stay unique; edits and deletions of unknown numbers write nothing.
TEST_F(Agenda, ChecksAgainstTheStoredNumbers)
{
    m_Agenda->AddList.Append(Entry("1", "first"));
    ASSERT_EQ(m_Agenda->Insert(), 1);
    Exec("insert into P15 (P001) values ('1')");

    m_Agenda->AddList.Append(Entry(" 1 ", "duplicate"));
    EXPECT_EQ(m_Agenda->Insert(), 1);
    m_Agenda->EditList.Append(Entry("7", "ghost"));
    EXPECT_EQ(m_Agenda->Update(), 1);
    m_Agenda->DelList.Append(Entry("7"));
    EXPECT_EQ(m_Agenda->Remove(), 1);
    auto rows = Rows("select I001, I002 from I09");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["I002"], "first");

    m_Agenda->DelList.Append(Entry("1"));
    EXPECT_EQ(m_Agenda->Remove(), 1);
    EXPECT_EQ(Count("I09"), 0);
    EXPECT_EQ(Count("P15"), 1);   // assignments naming the entry stay
}

TEST_F(Agenda, TooLongTextIsReportedAndOthersAreWritten)
{
    m_Agenda->AddList.Append(Entry("1", std::string(101, 'x')));
    m_Agenda->AddList.Append(Entry("2", std::string(100, 'x')));
    EXPECT_EQ(m_Agenda->Insert(), -1);
    auto rows = Rows("select I001 from I09");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["I001"], "2");
}
}
