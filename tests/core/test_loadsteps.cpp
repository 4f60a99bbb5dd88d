// The load-step runner shared by the start-up and project-loading threads.
#include "TDBConU.h"
#include "TInitFileThreadU.h"
#include "TLoadStepsU.h"
#include "TLoginVectorOperatorU.h"
#include "TSqlQueryU.h"
#include "TSysInitThreadU.h"
#include "VaruU.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {
// Runs the load-step runner and the two threads built on it against message sinks in place of the
// login, progress and groups windows. What a pass did is read back from the codes each sink
// received.
class LoadStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plxtest::EnsureApp();
        // Step operations are kept outside the fixture, so any left by an earlier test are cleared
        // before this one and again in TearDown.
        plxload::ClearStepOperations();
        plxwnd::Register(W_Login, &login);
        plxwnd::Register(W_FileLoadProc, &progress);
        plxwnd::Register(W_MemberGup, &groups);
        db = std::make_unique<TDBCon>(dir.Path(), [this] { return dir.File("p.plx"); });
        // g_DBCon only borrows the pointer. The fixture owns the connection, and TearDown resets
        // the global before db is destroyed.
        g_DBCon = db.get();
    }
    void TearDown() override
    {
        plxwnd::Unregister(W_Login, &login);
        plxwnd::Unregister(W_FileLoadProc, &progress);
        plxwnd::Unregister(W_MemberGup, &groups);
        plxload::ClearStepOperations();
        g_DBCon = nullptr;
    }
    // Declared before db so that it is destroyed after it: the folder outlives the connection that
    // points into it.
    plxtest::TTempDir dir;
    std::unique_ptr<TDBCon> db;
    plxtest::TMsgSink login, progress, groups;
};
}

TEST_F(LoadStepsTest, TwentyStepsInOrderWithFurtherWindows)
{
    // The lambda stands for the database step, where 1 means success. No step operation is
    // installed, and a step without one counts as passed.
    ASSERT_TRUE(plxload::RunLoadSteps(W_Login, [] { return 1; }));
    plxtest::WaitUntil([&] { return login.Received().size() >= 41; });
    auto got = login.Received();
    ASSERT_EQ(got.size(), 41u);   // database done + begin and done of 20 steps
    EXPECT_EQ(got[0].Msg, plxload::kDbDone);
    const auto& steps = plxload::Steps();
    ASSERT_EQ(steps.size(), 20u);
    for (size_t i = 0; i < steps.size(); ++i) {
        // got[0] is the database message, so step i takes slots 1+2i and 2+2i. The last step, i =
        // 19, fills 39 and 40, the end of the 41 messages.
        EXPECT_EQ(got[1 + 2 * i].Msg, steps[i].Begin);
        EXPECT_EQ(got[2 + 2 * i].Msg, steps[i].Done);
    }
    // Groups window: delegates (4), groups (5) and group members (6) done.
    plxtest::WaitUntil([&] { return groups.Received().size() >= 3; });
    auto g = groups.Received();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].Msg, 0x813E);
    EXPECT_EQ(g[1].Msg, 0x817F);
    EXPECT_EQ(g[2].Msg, 0x818E);
}

TEST_F(LoadStepsTest, FailedStepEndsThePassWithItsFailCode)
{
    int doorRings = 0;
    // Step numbers here start at 1, while Steps() is indexed from 0: number 20 is the last step.
    // Returning 1 lets the pass go on, returning -1 fails it.
    plxload::SetStepOperation(2, [] { return 1; });
    plxload::SetStepOperation(20, [&] { ++doorRings; return -1; });
    EXPECT_FALSE(plxload::RunLoadSteps(W_Login, [] { return 1; }));
    ASSERT_TRUE(login.WaitFor(0x81FA));
    EXPECT_FALSE(login.Has(0x81F9));
    // A failing step is run once and not tried again.
    EXPECT_EQ(doorRings, 1);

    // Without this, codes of the first pass could satisfy or break the checks on the second.
    login.Clear();
    // 0 counts as a failure just as -1 does.
    plxload::SetStepOperation(2, [] { return 0; });
    EXPECT_FALSE(plxload::RunLoadSteps(W_Login, [] { return 1; }));
    ASSERT_TRUE(login.WaitFor(0x8129));   // conference information fails with its own code
    EXPECT_FALSE(login.Has(0x812B));
}

TEST_F(LoadStepsTest, DatabaseFailureAndThrowingStep)
{
    // A database step that returns 0 ends the pass with kDbFail before the steps are run.
    EXPECT_FALSE(plxload::RunLoadSteps(W_Login, [] { return 0; }));
    ASSERT_TRUE(login.WaitFor(plxload::kDbFail));
    EXPECT_FALSE(login.Has(0x8119));

    login.Clear();
    // The return type is spelled out because a body that only throws would be deduced as void. The
    // exception does not leave RunLoadSteps: it is reported as the step's failure code and a false
    // result.
    plxload::SetStepOperation(1, []() -> int { throw std::runtime_error("broken"); });
    EXPECT_FALSE(plxload::RunLoadSteps(W_Login, [] { return 1; }));
    EXPECT_TRUE(login.WaitFor(0x811B));
}

TEST_F(LoadStepsTest, TextKeysFollowTheCode)
{
    EXPECT_STREQ(plxload::TextKeyOfCode(0x817E), "FRM_Login_Text40");   // groups, step 5
    EXPECT_STREQ(plxload::TextKeyOfCode(0x814E), "FRM_Login_Text36");   // proposals, step 7
    EXPECT_STREQ(plxload::TextKeyOfCode(0x8129), "FRM_Login_Text27");
    EXPECT_STREQ(plxload::TextKeyOfCode(0x8102), "FRM_Login_Text82");
    // A code without a text gives an empty string, not null; EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(plxload::TextKeyOfCode(0x8103), "");
}

TEST_F(LoadStepsTest, ProjectLoadingThreadPassesAndStops)
{
    auto* t = new TInitFileThread(false);
    t->Start();
    // The started thread parks before its first pass, and each Resume lets it run one pass and
    // park again. Waiting for the parked state ensures that Resume meets a thread ready for it.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return t->IsSuspended(); }));
    t->Resume();
    ASSERT_TRUE(progress.WaitFor(plxload::kAllLoaded));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return t->IsSuspended(); }));
    // A second pass on another show.
    progress.Clear();
    // The sink was cleared first, so the kAllLoaded awaited next can only come from this second
    // pass.
    t->Resume();
    ASSERT_TRUE(progress.WaitFor(plxload::kAllLoaded));
    delete t;   // parked: wakes, sees the stop flag and ends
}

TEST_F(LoadStepsTest, StartUpThreadRepeatsUntilLoginSucceeds)
{
    int afterLogin = 0;
    // The handler is static and refers to a local counter, so it is reset at the end of the test,
    // before the counter goes out of scope.
    TSysInitThread::SetAfterLogin([&] { ++afterLogin; });
    auto* t = new TSysInitThread(false);
    t->Start();
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(plxtest::WaitUntil([&] { return t->IsSuspended(); }));
        login.Clear();
        t->Resume();
        ASSERT_TRUE(login.WaitFor(plxload::kAllLoaded));
        bool last = attempt == 2;
        // The answer is set before ReleaseLogin lets the thread go on. Attempts 0 and 1 answer
        // false and the thread parks for another pass; attempt 2 answers true and it finishes.
        t->SetLoginOK(last);
        t->ReleaseLogin();
    }
    ASSERT_TRUE(plxtest::WaitUntil([&] { return t->Finished(); }));
    // Read only once the thread has finished. The handler runs for the successful login, not for
    // each attempt.
    EXPECT_EQ(afterLogin, 1);
    delete t;
    TSysInitThread::SetAfterLogin(nullptr);
}

// A project file the steps cannot read: the failure names the file and
// what is wrong with it, in the interface language.
TEST_F(LoadStepsTest, AFailedStepSaysWhichFileIsWrongAndHow)
{
    TLoginVectorOperator accounts(db.get(), nullptr);
    // Step 1 really reads the accounts through db here, so the state of the project file decides
    // whether it fails.
    plxload::SetStepOperation(1, [&] { return accounts.LoadAll(); });
    const std::string project = dir.File("p.plx");
    struct TCase {
        const char* Name;
        std::function<void()> Make;
        const char* Expect;
    };
    const TCase cases[] = {
        {"not a database", [&] { std::ofstream(project, std::ios::binary) << std::string(4096, 'x'); }, "不是项目数据库"},
        {"no accounts table",
         [&] {
             // The file of the previous case is still there and has to go first. The new one is a
             // real database, but without the table A01.
             std::filesystem::remove(project);
             TSqlQuery::CreateDatabaseFile(project);
         },
         "缺少数据表 A01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Closes the connection before the file is replaced, so that the next pass opens the new
        // file and not the one from the case before.
        db->Disconnect();
        c.Make();
        EXPECT_FALSE(plxload::RunLoadSteps(W_Login, [] { return 1; }));
        const std::string reason = plxload::LastFailureReason();
        EXPECT_NE(reason.find(c.Expect), std::string::npos) << reason;
        EXPECT_NE(reason.find(project), std::string::npos) << reason;
    }
    // A later pass that succeeds forgets the reason.
    plxload::ClearStepOperations();
    // The project file still lacks A01; the pass succeeds because step 1 no longer has the
    // operation that reads it.
    EXPECT_TRUE(plxload::RunLoadSteps(W_Login, [] { return 1; }));
    EXPECT_EQ(plxload::LastFailureReason(), "");
}

TEST(DatabaseFailures, EachFailureNamesTheFileAndWhatIsWrong)
{
    plxtest::TTempDir dir;
    const std::string f = dir.File("p.plx");
    std::ofstream(f) << "x";
    struct TCase {
        int Code;
        const char* Message;
        const char* En;
        const char* Zh;
    };
    // SQLITE_ERROR covers both a missing table and a missing column, so the message has to decide,
    // and it also supplies the name. For the CHECK case, D002 is taken out of "length(D002)<=50".
    const TCase cases[] = {
        {SQLITE_NOTADB, "file is not a database", "is not a project database", "不是项目数据库"},
        {SQLITE_ERROR, "no such table: D04", "lacks the table D04", "缺少数据表 D04"},
        {SQLITE_ERROR, "no such column: D020", "lacks the column D020", "缺少字段 D020"},
        {SQLITE_READONLY, "attempt to write a readonly database", "is read-only", "是只读的"},
        {SQLITE_CORRUPT, "database disk image is malformed", "is damaged", "已损坏"},
        {SQLITE_BUSY, "database is locked", "in use by another program", "正被其他程序使用"},
        {SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: length(D002)<=50", "longer than the column D002",
         "字段 D002 的长度"},
        {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: A01.A001", "A value of A01.A001 is already",
         "A01.A001 已有相同的值"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        // The last argument picks the language: true gives English, false Chinese.
        const std::string en = TDBCon::DescribeFailure(c.Code, c.Message, f, true);
        const std::string zh = TDBCon::DescribeFailure(c.Code, c.Message, f, false);
        EXPECT_NE(en.find(c.En), std::string::npos) << en;
        EXPECT_NE(zh.find(c.Zh), std::string::npos) << zh;
        EXPECT_NE(en.find(f), std::string::npos);
        EXPECT_NE(zh.find(f), std::string::npos);
    }
    // Code 0 is SQLite's success code, so there is nothing to describe even though a file is
    // given.
    EXPECT_EQ(TDBCon::DescribeFailure(0, "", f, true), "");
}
