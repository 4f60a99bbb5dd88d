// Sign times: the not-signed time in both its forms, and what is written
// for each so that the statements' tests find it.
#include "RemoteSignFixture.h"
#include "TDateTimeU.h"

TEST(SignTimes, BothFormsOfTheNotSignedTimeAreTheSameTime)
{
    const struct {
        const char* Text;
        bool NotSigned;
        const char* Stored;
    } cases[] = {
        {"2000-01-01 00:00:01", true, "2000-01-01 00:00:01"},
        {"36526.0000115741", true, "2000-01-01 00:00:01"},
        {" 2000-01-01 00:00:01 ", true, "2000-01-01 00:00:01"},
        {"2000/01/01 00:00:01", true, "2000-01-01 00:00:01"},
        {"2000-01-01 00:00:02", false, "2000-01-01 00:00:02"},
        {"36526", false, "2000-01-01 00:00:00"},
        {"2026-12-16 09:30:00", false, "2026-12-16 09:30:00"},
        {"", false, "2000-01-01 00:00:01"},
        {"not a time", false, "2000-01-01 00:00:01"},
        {"1e400", false, "2000-01-01 00:00:01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TSignTimes::IsNotSigned(c.Text), c.NotSigned) << c.Text;
        EXPECT_EQ(TSignTimes::Stored(c.Text), c.Stored) << c.Text;
    }
    EXPECT_EQ(plxdt::ToIso(TSignTimes::NotSignedSerial), TSignTimes::NotSignedTime);
    EXPECT_EQ(plxdt::ToIso(plxdt::NotSigned()), TSignTimes::NotSignedTime);
    TDateTime now = 0;
    EXPECT_TRUE(plxdt::FromIso(TSignTimes::Now(), now));
    EXPECT_FALSE(TSignTimes::IsNotSigned(TSignTimes::Now()));
}

using SignTimeRows = RemoteSignFixture;

// A delegate list given the not-signed time as a day number is stored so
// that the tests of the sign-in statements see it as not signed.
TEST_F(SignTimeRows, ADayNumberIsStoredAsTheTimeTheStatementsCompare)
{
    AddMembers(1, 2);
    AddRemoteTasks({Task("R1")});
    TOneMember a = Member(1), b = Member(2);
    ASSERT_EQ(m_Remote->AddTaskMember("R1", &a, "", "36526.0000115741"), 1);
    ASSERT_EQ(m_Remote->AddTaskMember("R1", &b, "", "2026-12-16 09:30:00"), 1);
    ASSERT_EQ(m_Remote->SaveTaskMembers(), 1);
    EXPECT_EQ(CountWhere("R17", "R004 = '2000-01-01 00:00:01'"), 1);
    EXPECT_EQ(MemberRow("R1", 2).at("R004"), "2026-12-16 09:30:00");

    StartRemote("R1");
    int signedCount = -1;
    ASSERT_EQ(m_Remote->CountKind0Signed(signedCount), 1);
    EXPECT_EQ(signedCount, 0) << "a start puts every delegate back to not signed";
}
