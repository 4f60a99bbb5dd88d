// What the live paths ask of a project file at congress size: every
// statement that a count or a look-up of a running sign-in or vote runs is
// caught as it runs (with its values), and its query plan on a project
// filled to the import caps must not read a large table whole.
#include "ProjectFileFixture.h"
#include "TDoorDisplayU.h"
#include "TOneProposalU.h"
#include "TProposalOptU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int kDelegates = 20000;   // the delegate import's cap
constexpr int kSeats = 10000;

std::string Id(char letter, int n)
{
    char id[16];
    std::snprintf(id, sizeof id, "%c%05d", letter, n);
    return id;
}

class LiveQueryPlans : public ProjectFileFixture {
protected:
    void SetUp() override
    {
        ProjectFileFixture::SetUp();
        Fill();
        m_Remote = std::make_unique<TSignByMemOpt>();
        g_SignByMemOpt = m_Remote.get();
        ASSERT_EQ(m_Remote->LoadTasks(), 1);
        ASSERT_EQ(m_Remote->SetTaskState(0, 2), 1);
    }
    void TearDown() override
    {
        TSqlQuery::SetTrace(nullptr);
        g_SignByMemOpt = nullptr;
        m_Remote.reset();
        ProjectFileFixture::TearDown();
    }

    // Delegates at the cap in a running remote task (half of them signed,
    // a quarter in the door log), a key task's seats signed and a
    // proposal's votes.
    void Fill()
    {
        TSqlQuery q;
        q.SetConnectionString(m_ProjectFile);
        auto run = [&](const std::string& sql, const std::vector<std::string>& values) {
            q.SetSQL(sql);
            for (size_t i = 0; i < values.size(); ++i)
                q.ParamByName("v" + std::to_string(i)).SetString(values[i]);
            q.ExecSQL();
        };
        run("begin", {});
        run("insert into Q16 (Q001, Q002, Q003) values ('R1', 'entry', 1)", {});
        run("insert into F06 (F001, F002, F003, F019) values ('K1', 'roll call', 1, 0)", {});
        run("insert into E05 (E001, E002) values ('P1', 'motion')", {});
        for (int d = 1; d <= 3; ++d)
            run("insert into H08 (H001, H002, H003) values (:v0, :v1, :v2)",
                {std::to_string(d), "Door" + std::to_string(d), "10.0.0." + std::to_string(d)});
        for (int n = 1; n <= kDelegates; ++n) {
            const std::string m = Id('M', n);
            const std::string time = n % 2 ? "2026-12-17 09:00:00" : TSignTimes::NotSignedTime;
            run("insert into D04 (D001, D002, D019) values (:v0, :v1, :v2)", {m, "delegate", std::to_string(n % 3)});
            run("insert into R17 (R001, R002, R003, R004) values ('R1', :v0, ' ', :v1)", {m, time});
            if (n % 4 == 1)
                run("insert into S18 (S001, S002, S003, S004) values ('R1', :v0, :v1, :v2)",
                    {m, std::to_string(n % 3 + 1), time});
        }
        for (int n = 1; n <= kSeats; ++n) {
            const std::string s = Id('S', n);
            run("insert into L12 (L001, L002) values (:v0, :v1)", {s, std::to_string(n)});
            run("insert into G07 (G001, G002, G003) values ('K1', :v0, '2026-12-17 09:00:00')", {s});
            run("insert into N14 (N001, N002, N003) values ('P1', :v0, '1')", {s});
        }
        run("commit", {});
    }

    // The statements op runs, as the engine saw them (values written in).
    std::vector<std::string> Caught(const std::function<void()>& op)
    {
        std::vector<std::string> out;
        TSqlQuery::SetTrace([&](const std::string& sql) { out.push_back(sql); });
        op();
        TSqlQuery::SetTrace(nullptr);
        return out;
    }

    std::unique_ptr<TSignByMemOpt> m_Remote;
};

TEST_F(LiveQueryPlans, NoLivePathReadsALargeTableWhole)
{
    TOneProposal byRemote, byKey;
    byRemote.E001 = byKey.E001 = "P1";
    byRemote.E024 = 2;
    byRemote.E027 = "R1";
    byKey.E024 = 1;
    byKey.E026 = "K1";
    TDoorDisplay display;
    ASSERT_EQ(display.LoadDoors(), 1);
    TSignBySeatOpt seats;
    int a = 0, b = 0;
    std::uint32_t n = 0;
    TSignByMemOpt::TCounts counts;

    const std::vector<std::pair<std::string, std::function<void()>>> paths = {
        {"remote counts",
         [&] {
             EXPECT_EQ(m_Remote->CountRunningTask(counts), 1);
             EXPECT_EQ(m_Remote->CountKind0Members(a), 1);
             EXPECT_EQ(m_Remote->CountKind0Signed(a), 1);
             EXPECT_EQ(m_Remote->CountKind12Signed(a, b), 1);
         }},
        {"door sign-in",
         [&] {
             EXPECT_EQ(m_Remote->RecordMemberSigns({{"1", Id('M', 2)}, {"2", Id('M', 4)}}), 1);
             EXPECT_EQ(m_Remote->RecordMemberSign("3", Id('M', 6)), 1);
         }},
        {"hand sign-in", [&] { EXPECT_EQ(m_Remote->RecordManualSign("R1", Id('M', 8)), 1); }},
        // Reads again only the rows the sign-ins above changed.
        {"remote counts after sign-ins", [&] { EXPECT_EQ(m_Remote->CountRunningTask(counts), 1); }},
        {"door display", [&] { EXPECT_EQ(display.RefreshDoorSigns(), 1); }},
        {"key sign-in voters", [&] { EXPECT_EQ(seats.CountVoters("K1", n), 1); }},
        {"vote expected total",
         [&] {
             g_SignBySeatOpt = nullptr;   // the key task's voters read from G07
             EXPECT_EQ(TProposalOpt::ExpectedTotalOf(byRemote, n), 1);
             EXPECT_EQ(TProposalOpt::ExpectedTotalOf(byKey, n), 1);
         }},
    };
    // A whole large table (or a whole index of one) read, or an index built
    // for the one statement.
    const std::regex whole(R"(^(SCAN (D04|R17|S18|G07|N14|L12)\b|.*AUTOMATIC))");
    for (const auto& [name, op] : paths) {
        const std::vector<std::string> statements = Caught(op);
        EXPECT_FALSE(statements.empty()) << name;
        for (const std::string& sql : statements) {
            std::string plan;
            bool bad = false;
            for (const plxtest::TRow& row : plxtest::QueryRows(m_ProjectFile, "explain query plan " + sql)) {
                const std::string detail = row.at("detail");
                plan += "\n  " + detail;
                bad = bad || std::regex_search(detail, whole);
            }
            EXPECT_FALSE(bad) << name << ": " << sql << plan;
        }
    }
}
}
