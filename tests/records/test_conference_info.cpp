// The conference-information store on a real project file.
#include "RecordsFixture.h"

namespace {
using ConferenceInfo = RecordsFixture;

// Only the title and the percentage vary. The description carries leading blanks, a line break and
// trailing blanks, so that a round trip shows which of them are trimmed.
TOneConferenceInfo Info(const std::string& title, float percent = 50)
{
    return TOneConferenceInfo(title, "大会堂", "全体代表", plxdt::EncodeDateTime(2024, 3, 5),
                              plxdt::EncodeDateTime(2024, 3, 9), "  indented\nsecond line  ", 0, 0, percent,
                              TOneConferenceInfo::kVoteChairman);
}

TEST_F(ConferenceInfo, EmptyTableLoadsEmpty)
{
    EXPECT_EQ(m_Info->LoadAll(), 1);
    EXPECT_TRUE(Copied(m_Info->Items).empty());
}

TEST_F(ConferenceInfo, SavesInsertFirstThenUpdateTheOneRow)
{
    m_Info->PendingList.Append(Info("first"));
    EXPECT_EQ(m_Info->Save(), 1);
    EXPECT_EQ(Count("B02"), 1);
    // Both records meet the row written by the first save. They are applied in the order they were
    // appended, so "third" is the title that stays.
    m_Info->PendingList.Append(Info("second"));
    m_Info->PendingList.Append(Info("third"));
    EXPECT_EQ(m_Info->Save(), 1);
    auto rows = Rows("select * from B02");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["B001"], "third");
    EXPECT_EQ(m_Info->Save(), 1);   // nothing pending: still done
}

TEST_F(ConferenceInfo, TwoPendingOnEmptyTableLeaveOneRowWithTheSecond)
{
    // The table is empty when the save begins, so the second record has to find the row that the
    // first one wrote in the same save. A check for a row made once before both would insert
    // twice.
    m_Info->PendingList.Append(Info("one"));
    m_Info->PendingList.Append(Info("two"));
    EXPECT_EQ(m_Info->Save(), 1);
    auto rows = Rows("select B001 from B02");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["B001"], "two");
}

TEST_F(ConferenceInfo, RoundTripKeepsTextsDatesAndPercentage)
{
    // The doubled quotes are part of the title and not SQL escaping: they must come back doubled,
    // while the blanks at both ends are dropped.
    TOneConferenceInfo in = Info("  第十届 'O''Hara' 大会  ", 33.3f);
    m_Info->PendingList.Append(in);
    ASSERT_EQ(m_Info->Save(), 1);
    auto rows = Rows("select * from B02");
    EXPECT_EQ(rows[0]["B004"], "2024-03-05");   // as the date field shows it
    EXPECT_EQ(rows[0]["B007"], "33.3");
    ASSERT_EQ(m_Info->LoadAll(), 1);
    auto out = Copied(m_Info->Items);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Title, "第十届 'O''Hara' 大会");       // trimmed at both ends
    EXPECT_EQ(out[0].Description, "  indented\nsecond line");   // kept leading blanks
    EXPECT_EQ(out[0].StartDate, in.StartDate);
    EXPECT_EQ(out[0].EndDate, in.EndDate);
    // 33.3 has no exact float value, so the number that went through the text "33.3" is compared
    // with a tolerance.
    EXPECT_FLOAT_EQ(out[0].SignWarnPercent, 33.3f);
    EXPECT_EQ(out[0].VoteDisplay, "主持人");
    EXPECT_EQ(out[0].ValidSeats, 0);
    EXPECT_EQ(out[0].ExpectedCount, 0);
}

TEST_F(ConferenceInfo, DatesNotSetAreStoredEmpty)
{
    TOneConferenceInfo in = Info("t");
    in.StartDate = 0;
    in.EndDate = 0;
    m_Info->PendingList.Append(in);
    ASSERT_EQ(m_Info->Save(), 1);
    EXPECT_EQ(Rows("select B004 from B02")[0]["B004"], "");
    // B005 now holds words that are no date. The load must still succeed, and EndDate reads as 0,
    // just as StartDate does from the empty B004.
    Exec("update B02 set B005 = 'next tuesday'");
    ASSERT_EQ(m_Info->LoadAll(), 1);
    EXPECT_EQ(Copied(m_Info->Items)[0].StartDate, 0);
    EXPECT_EQ(Copied(m_Info->Items)[0].EndDate, 0);
}

// A date stored in a form the program does not read loads as no date but
// is kept: a save that does not change it writes it back as it was; a date
// set in its place replaces it.
TEST_F(ConferenceInfo, DatesInAnotherFormAreKeptAsStored)
{
    Exec("insert into B02 (B001, B004, B005) values ('t', '2024年1月2日', '02.01.2024')");
    ASSERT_EQ(m_Info->LoadAll(), 1);
    TOneConferenceInfo r = Copied(m_Info->Items)[0];
    EXPECT_EQ(r.StartDate, 0);
    EXPECT_EQ(r.StartDateText, "2024年1月2日");
    EXPECT_EQ(r.EndDateText, "02.01.2024");
    // r is the loaded record, so it takes both stored date texts along into the save. The title is
    // the only thing changed.
    r.Title = "t2";
    m_Info->PendingList.Append(r);
    ASSERT_EQ(m_Info->Save(), 1);
    auto row = Rows("select B001, B004, B005 from B02")[0];
    EXPECT_EQ(row["B001"], "t2");
    EXPECT_EQ(row["B004"], "2024年1月2日");
    EXPECT_EQ(row["B005"], "02.01.2024");
    // EndDateText still holds "02.01.2024" here. A date that is set goes before the kept text, so
    // the column receives 2024-01-03.
    r.EndDate = plxdt::EncodeDateTime(2024, 1, 3);
    m_Info->PendingList.Append(r);
    ASSERT_EQ(m_Info->Save(), 1);
    EXPECT_EQ(Rows("select B005 from B02")[0]["B005"], "2024-01-03");
    // Dates the program reads keep no text.
    ASSERT_EQ(m_Info->LoadAll(), 1);
    EXPECT_TRUE(Copied(m_Info->Items)[0].EndDateText.empty());
}

TEST_F(ConferenceInfo, PercentageText)
{
    // Whole values are written without a decimal point, and fractions without trailing zeros: 12.5
    // gives "12.5", and 66.66667 keeps its seven digits.
    const std::vector<std::pair<float, std::string>> written = {
        {50.0f, "50"}, {12.5f, "12.5"}, {33.3f, "33.3"}, {100.0f, "100"}, {1.0f, "1"}, {66.66667f, "66.66667"}};
    for (const auto& [v, text] : written)
        EXPECT_EQ(TConferenceInfoOpt::PercentText(v), text) << v;
    // Empty text reads as 0, but text that is not a number reads as 50. Blanks around the number
    // and a percent sign after it are accepted, and a comma counts as the decimal point, so "12,5"
    // gives 12.5. Other trailing characters ("5x"), "nan" and a value too large for a float
    // ("1e999") all give 50.
    const std::vector<std::pair<std::string, float>> read = {
        {"", 0.0f},    {" 80 ", 80.0f}, {"12.5", 12.5f}, {"12,5", 12.5f}, {"75%", 75.0f},
        {"abc", 50.0f}, {"5x", 50.0f},   {"nan", 50.0f},  {"1e999", 50.0f}};
    for (const auto& [text, v] : read)
        EXPECT_FLOAT_EQ(TConferenceInfoOpt::PercentFromText(text), v) << text;
}

// A percentage that is not a number no longer stops the project from loading.
TEST_F(ConferenceInfo, DamagedPercentageLoadsWithTheDefault)
{
    Exec("insert into B02 (B001, B007) values ('title', 'fifty')");
    EXPECT_EQ(m_Info->LoadAll(), 1);
    auto out = Copied(m_Info->Items);
    ASSERT_EQ(out.size(), 1u);
    // The title has to arrive beside the damaged percentage: one unreadable field must not cost
    // the rest of the row.
    EXPECT_EQ(out[0].Title, "title");
    EXPECT_FLOAT_EQ(out[0].SignWarnPercent, TOneConferenceInfo::kDefaultSignWarnPercent);
}

TEST_F(ConferenceInfo, TooLongTitleFailsAndLeavesTheRow)
{
    m_Info->PendingList.Append(Info("kept"));
    ASSERT_EQ(m_Info->Save(), 1);
    m_Info->PendingList.Append(Info(std::string(201, 'T')));   // B001 is char(200)
    // Text that does not fit is refused and not cut to 200 characters, and the row keeps its
    // former title.
    EXPECT_EQ(m_Info->Save(), -1);
    EXPECT_EQ(Rows("select B001 from B02")[0]["B001"], "kept");
    // Exactly 200 characters still fit. The result 1 also shows that the refused record is no
    // longer pending, since it would fail this save again.
    m_Info->PendingList.Append(Info(std::string(200, 'T')));
    EXPECT_EQ(m_Info->Save(), 1);
}

TEST_F(ConferenceInfo, SeveralRowsLoadAllAndTheNextSaveSetsThemAll)
{
    // Two rows are more than the saves themselves leave behind. A save then sets both and neither
    // adds nor deletes one: a single distinct title remains, and the count stays 2.
    Exec("insert into B02 (B001) values ('a'), ('b')");
    ASSERT_EQ(m_Info->LoadAll(), 1);
    auto out = Copied(m_Info->Items);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].Title, "a");
    m_Info->PendingList.Append(Info("same"));
    ASSERT_EQ(m_Info->Save(), 1);
    EXPECT_EQ(Rows("select distinct B001 from B02").size(), 1u);
    EXPECT_EQ(Count("B02"), 2);
}
}
