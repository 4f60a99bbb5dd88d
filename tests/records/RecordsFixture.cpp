/*
 * Gives each test four empty record stores on top of the base fixture's project file and publishes
 * them through the global pointers, so code that goes through the globals works on the same
 * objects as the test. The static helpers build filled records that the tests append to the
 * stores' lists.
 */
#include "RecordsFixture.h"

#include "VaruU.h"

void RecordsFixture::SetUp()
{
    ProjectFileFixture::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be asked
    // for here before any store is built.
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Count("D04"), 0);
    m_Members = new TMemberVectorOpt();
    m_Info = new TConferenceInfoOpt();
    m_Agenda = new TConfCaldrOpt();
    m_Groups = new TMemberGupOpt();
    g_MemberVectorOpt = m_Members;
    g_ConferenceInfoOpt = m_Info;
    g_ConfCaldrOpt = m_Agenda;
    g_MemberGupOpt = m_Groups;
}

void RecordsFixture::TearDown()
{
    // The globals go first, so that none of them points at a deleted store. Deletion uses the
    // members, which still hold the stores when a test has set a global to null itself.
    g_MemberVectorOpt = nullptr;
    g_ConferenceInfoOpt = nullptr;
    g_ConfCaldrOpt = nullptr;
    g_MemberGupOpt = nullptr;
    delete m_Groups;
    delete m_Agenda;
    delete m_Info;
    delete m_Members;
    ProjectFileFixture::TearDown();
}

TOneMember RecordsFixture::Member(const std::string& number, const std::string& name, const std::string& card)
{
    TOneMember m;
    m.D001 = number;
    m.D002 = name;
    m.D003 = "男";
    m.D004 = "delegation " + number;
    m.D018 = card;
    m.D019 = "0";
    m.D020 = number + ".jpg";
    return m;
}

TOneConfCaldr RecordsFixture::Entry(const std::string& number, const std::string& name)
{
    TOneConfCaldr e;
    e.I001 = number;
    e.I002 = name;
    return e;
}

TOneMemberGup RecordsFixture::Group(const std::string& number, const std::string& name,
                                    const std::vector<std::string>& members)
{
    TOneMemberGup g(number, name);
    for (const auto& m : members)
        g.Members.push_back(Member(m));
    return g;
}
