// The user accounts store and its request handlers against a real template
// database created in a temporary program folder.
#include "TConfigU.h"
#include "TCoreHandlersU.h"
#include "TDBConU.h"
#include "TLoginVectorOperatorU.h"
#include "TMsgProcessThreadU.h"
#include "TSecretBoxU.h"
#include "TWndRegistryU.h"
#include "TestSupport.h"
#include "VaruU.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace {
using namespace std::chrono_literals;
using plxtest::TTempDir;
using plxtest::WaitUntil;

// Reads the file in binary mode so that its bytes arrive unchanged, which lets a test search a
// whole database file for a password. A file that cannot be opened gives an empty string.
std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One row of table A01 as text, columns A001 to A004 in that order; Rows() fills it by position,
// so the member order matters.
struct TRow {
    std::string Name, Password, Code, Text;
};

// Each test gets its own program folder, settings, database and store. The store works on raw
// pointers to the settings and the connection, so both have to outlive it.
class AccountsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before TConfig is built: a first start already seals the default database
        // password, and without this variable that would use a key file outside the temporary
        // folder.
        setenv("PLENVOX_KEY_FILE", m_Keys.File("secret.key").c_str(), 1);
        m_Config = std::make_unique<TConfig>(m_Dir.Path());
        // The connection gets a function instead of a path, so a test that later changes the
        // project file name in the settings also redirects the store's next load.
        m_DB = std::make_unique<TDBCon>(m_Dir.Path(), [this] { return m_Config->GetLastProjectFileName(); });
        ASSERT_EQ(m_DB->EnsureDatabase(), 1);
        m_Store = std::make_unique<TLoginVectorOperator>(m_DB.get(), m_Config.get());
        ASSERT_EQ(m_Store->LoadAll(), 1);
    }
    void TearDown() override { unsetenv("PLENVOX_KEY_FILE"); }

    std::string File() const { return m_Config->GetLastProjectFileName(); }

    // CheckLogin() takes no arguments; it reads the user and password from the settings. It
    // returns 1 for a match, 2 for a wrong password and 3 for an unknown name, and on 1 it sets
    // RightCode in the settings.
    int Login(const std::string& user, const std::string& password)
    {
        m_Config->LastUser = user;
        m_Config->LastPassword = password;
        return m_Store->CheckLogin();
    }

    // Reads the table with a query of its own, past the store, so a test sees what is really in
    // the database and not the items of the last LoadAll().
    std::vector<TRow> Rows()
    {
        std::vector<TRow> rows;
        TSqlQuery q;
        q.SetConnectionString(File());
        q.SetSQL("select * from A01");
        q.Open();
        for (; !q.Eof(); q.Next())
            rows.push_back({q.FieldByName("A001").AsString(), q.FieldByName("A002").AsString(),
                            q.FieldByName("A003").AsString(), q.FieldByName("A004").AsString()});
        return rows;
    }

    // Writes the password exactly as given, without hashing, which is how a test gets a clear text
    // row. The store does not know the new account until the next LoadAll().
    void InsertRaw(const std::string& name, const std::string& password, const std::string& code)
    {
        TSqlQuery q;
        q.SetConnectionString(File());
        q.SetSQL("insert into A01(A001,A002,A003,A004,A005,A006) values(:a,:b,:c,'r','','')");
        q.ParamByName("a").SetString(name);
        q.ParamByName("b").SetString(password);
        q.ParamByName("c").SetString(code);
        q.ExecSQL();
    }

    // Whether another thread obtains the database lock right now.
    bool DBLockFree()
    {
        // -2 means "no answer yet". The attempt runs on another thread because a lock that lets
        // its holder in again would look free from the thread that still holds it.
        std::atomic<int> got{-2};
        std::thread t([&] {
            int r = m_DB->Lock();
            if (r == 0)
                m_DB->Unlock();
            // Set after the unlock, so once the waiting side sees a result the helper no longer
            // holds the lock.
            got = r;
        });
        bool done = WaitUntil([&] { return got != -2; }, 2s);
        // The helper is still blocked after two seconds, so the calling thread presumably left the
        // lock held. Releasing it here lets the helper finish; otherwise join() would hang the
        // whole test run.
        if (!done)
            m_DB->Unlock();
        t.join();
        return done && got == 0;
    }

    // Members are destroyed in reverse order: the store first, then the connection, the settings
    // and finally the folders. Changing this order would leave the store or the connection with a
    // dangling pointer.
    TTempDir m_Keys;
    TTempDir m_Dir;
    std::unique_ptr<TConfig> m_Config;
    std::unique_ptr<TDBCon> m_DB;
    std::unique_ptr<TLoginVectorOperator> m_Store;
};

TEST_F(AccountsTest, LoginResultsOnANewDatabase)
{
    ASSERT_EQ(m_Store->CopyItems().size(), 1u);
    // A marker value that no account has, so a refused login that still changes RightCode shows
    // up.
    m_Config->RightCode = "previous";

    // The cases share one settings object and run in order. The successful one has to stay last,
    // because it replaces "previous" with "HJ68" and the refused cases expect the marker.
    struct TCase {
        const char* User;
        const char* Password;
        int Result;
        const char* RightCodeAfter;
    };
    const TCase cases[] = {
        {"Admin", "x", 2, "previous"},     // wrong password: RightCode untouched
        {"admin", "", 3, "previous"},      // names compare with case
        {"ADMIN", "", 3, "previous"},
        {"Nobody", "", 3, "previous"},
        {"Admin", "", 1, "HJ68"},          // the first account's empty password
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Login(c.User, c.Password), c.Result) << c.User << "/" << c.Password;
        EXPECT_EQ(m_Config->RightCode, c.RightCodeAfter) << c.User;
    }
}

TEST_F(AccountsTest, AClearTextPasswordFromAnOlderReleaseLogsInAndIsThenHashed)
{
    InsertRaw("Clerk", "old pass", "C1");
    // The inserted row reaches the items only through this load; without it the login would return
    // 3.
    ASSERT_EQ(m_Store->LoadAll(), 1);
    EXPECT_EQ(Login("Clerk", "old pass "), 1);   // typed text is trimmed
    EXPECT_EQ(m_Config->RightCode, "C1");

    // The successful login itself rewrote the row. Index 0 is the account of the new database,
    // index 1 the clerk; the hash is made from the trimmed text, so "old pass" without the blank
    // verifies.
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(plxsecret::IsPasswordHash(rows[1].Password));
    EXPECT_TRUE(plxsecret::VerifyPassword(rows[1].Password, "old pass"));

    // Loading again replaces the clear text item by the stored hash, so the next two logins take
    // the hash path. The second shows that passwords compare with case.
    ASSERT_EQ(m_Store->LoadAll(), 1);
    EXPECT_EQ(Login("Clerk", "old pass"), 1);
    EXPECT_EQ(Login("Clerk", "OLD PASS"), 2);
}

TEST_F(AccountsTest, AddedAndChangedPasswordsAreStoredOnlyAsHashes)
{
    // Apostrophes travel as parameters and come back unchanged.
    ASSERT_EQ(m_Store->QueueAdd(TOneLogin("O'Neil", "it's me", "R'1", "Chef d'équipe")), 1);
    // Queueing only collects accounts in memory. Insert() applies the queue to the database and
    // leaves it empty, as the check after it shows.
    ASSERT_EQ(m_Store->QueueAdd(TOneLogin("Clerk", "pw#1", "C1", "Clerks")), 1);
    EXPECT_EQ(m_Store->Insert(), 1);
    EXPECT_TRUE(m_Store->AddList().empty());

    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].Name, "O'Neil");
    EXPECT_EQ(rows[1].Code, "R'1");
    EXPECT_EQ(rows[1].Text, "Chef d'équipe");
    // The loop includes the account that came with the new database, so its empty password has to
    // be stored as a hash too.
    for (const auto& r : rows) {
        EXPECT_TRUE(plxsecret::IsPasswordHash(r.Password)) << r.Name;
        // Texts that a hash cannot hold (an apostrophe, a blank, a "#"), so that
        // no random salt or hash can contain them by chance.
        EXPECT_EQ(r.Password.find("it's me"), std::string::npos);
        EXPECT_EQ(r.Password.find("pw#1"), std::string::npos);
        EXPECT_LE(r.Password.size(), 200u);
    }
    // Items change only with the next load.
    EXPECT_EQ(Login("O'Neil", "it's me"), 3);
    ASSERT_EQ(m_Store->LoadAll(), 1);
    EXPECT_EQ(Login("O'Neil", "it's me"), 1);
    EXPECT_EQ(m_Config->RightCode, "R'1");

    // The name selects the row to change; password, code and text are the new values. As with an
    // insert, the items follow only after LoadAll().
    ASSERT_EQ(m_Store->QueueEdit(TOneLogin("Clerk", "pw#2", "C2", "Senior clerks")), 1);
    EXPECT_EQ(m_Store->Update(), 1);
    ASSERT_EQ(m_Store->LoadAll(), 1);
    EXPECT_EQ(Login("Clerk", "pw#1"), 2);
    EXPECT_EQ(Login("Clerk", "pw#2"), 1);
    EXPECT_EQ(m_Config->RightCode, "C2");
    EXPECT_EQ(Rows()[2].Text, "Senior clerks");
    // Searches the raw bytes of the whole database file, not just the column, so a clear text copy
    // anywhere else in it would be found as well.
    EXPECT_EQ(ReadFileText(File()).find("pw#2"), std::string::npos);
}

TEST_F(AccountsTest, ExistingNamesAreNotAddedAndUnknownNamesNotChanged)
{
    const auto before = Rows();
    // Queueing an existing name still returns 1, and so does Insert(), which skips the account.
    // The result therefore does not tell whether a row was added; only the table does.
    ASSERT_EQ(m_Store->QueueAdd(TOneLogin("Admin", "other", "X", "x")), 1);
    ASSERT_EQ(m_Store->QueueAdd(TOneLogin("ADMIN", "other", "X", "x")), 1);   // the database compares without case
    EXPECT_EQ(m_Store->Insert(), 1);
    ASSERT_EQ(m_Store->QueueEdit(TOneLogin("Ghost", "pw", "G", "g")), 1);
    EXPECT_EQ(m_Store->Update(), 1);
    const auto after = Rows();
    ASSERT_EQ(after.size(), 1u);
    // The unchanged hash shows that the skipped add did not overwrite the existing account with
    // the password "other".
    EXPECT_EQ(after[0].Password, before[0].Password);
    EXPECT_EQ(after[0].Code, "HJ68");
}

TEST_F(AccountsTest, TheLastAccountIsNeverRemoved)
{
    // A removal goes by name alone, so the other fields stay empty. Remove() returns 1 even though
    // the row is kept.
    ASSERT_EQ(m_Store->QueueDel(TOneLogin("Admin", "", "", "")), 1);
    EXPECT_EQ(m_Store->Remove(), 1);
    EXPECT_EQ(Rows().size(), 1u);

    InsertRaw("Clerk", "pw", "C1");
    // Both accounts are queued. Removing Admin takes the table from two rows to one, and Clerk is
    // then the last account and stays, so the limit is checked for each removal and not once for
    // the queue.
    ASSERT_EQ(m_Store->QueueDel(TOneLogin("Admin", "", "", "")), 1);
    ASSERT_EQ(m_Store->QueueDel(TOneLogin("Clerk", "", "", "")), 1);
    EXPECT_EQ(m_Store->Remove(), 1);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "Clerk");
}

TEST_F(AccountsTest, AFailedStatementEndsTheRequestWithMinusOneAndFreesTheLock)
{
    ASSERT_EQ(m_Store->QueueAdd(TOneLogin("First", "a", "1", "one")), 1);
    // A name of 201 characters makes the second of three statements fail, so the test sees what
    // happens to the entry before it and the one after it.
    ASSERT_EQ(m_Store->QueueAdd(TOneLogin(std::string(201, 'n'), "b", "2", "two")), 1);
    ASSERT_EQ(m_Store->QueueAdd(TOneLogin("Third", "c", "3", "three")), 1);
    EXPECT_EQ(m_Store->Insert(), -1);
    EXPECT_TRUE(m_Store->AddList().empty());
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);   // applied before the failure: kept; after it: dropped
    EXPECT_EQ(rows[1].Name, "First");
    EXPECT_TRUE(DBLockFree());

    // The same check for an update: here a code of 11 characters makes the statement fail, while
    // the name matches an existing row.
    ASSERT_EQ(m_Store->QueueEdit(TOneLogin("First", "a", std::string(11, 'c'), "one")), 1);
    EXPECT_EQ(m_Store->Update(), -1);
    EXPECT_TRUE(DBLockFree());
}

TEST_F(AccountsTest, AFailedLoadKeepsThePreviousItems)
{
    InsertRaw("Clerk", "pw", "C1");
    ASSERT_EQ(m_Store->LoadAll(), 1);
    ASSERT_EQ(m_Store->CopyItems().size(), 2u);

    // The project file becomes unreadable.
    const std::string project = m_Dir.File("broken.plx");
    // 4096 letters are no database, so opening the file fails although it exists and is not empty.
    std::ofstream(project, std::ios::binary) << std::string(4096, 'Z');
    m_Config->SetLastProjectFileName(project);
    EXPECT_EQ(m_Store->LoadAll(), -1);
    EXPECT_EQ(m_Store->CopyItems().size(), 2u);
    EXPECT_TRUE(DBLockFree());
    EXPECT_EQ(Login("Clerk", "pw"), 1);   // the check itself needs no database
}

TEST_F(AccountsTest, LoginCheckDoesNotWaitForTheDatabaseAndApplyingDoesNotWaitForTheItems)
{
    // The test thread holds the database lock while another thread checks a login. If the check
    // needed that lock, the result would stay at -9 and the wait would time out.
    ASSERT_EQ(m_DB->Lock(), 0);
    std::atomic<int> result{-9};
    std::thread check([&] {
        m_Config->LastUser = "Admin";
        m_Config->LastPassword = "";
        result = m_Store->CheckLogin();
    });
    EXPECT_TRUE(WaitUntil([&] { return result != -9; }, 5s));
    // Released before join(), so that a check that did block can still end and the test fails
    // instead of hanging.
    m_DB->Unlock();
    check.join();
    EXPECT_EQ(result, 1);

    // Now the other way round: the items are locked and Insert() has to finish all the same. It
    // can, because new accounts reach the items only with the next load.
    ASSERT_EQ(m_Store->LockItems(), 0);
    ASSERT_EQ(m_Store->QueueAdd(TOneLogin("Clerk", "pw", "C1", "c")), 1);
    std::atomic<int> inserted{-9};
    std::thread apply([&] { inserted = m_Store->Insert(); });
    EXPECT_TRUE(WaitUntil([&] { return inserted != -9; }, 5s));
    EXPECT_EQ(m_Store->UnlockItems(), 1);
    apply.join();
    EXPECT_EQ(inserted, 1);
}

// ---------------------------------------------------------------- handlers

class AccountHandlersTest : public AccountsTest {
protected:
    // The base part has to run first, since it creates the store that the handlers then reach
    // through the global pointer. The two sinks take the place of the login window and the user
    // editor.
    void SetUp() override
    {
        AccountsTest::SetUp();
        plxtest::EnsureApp();
        RegisterCoreHandlers();
        g_LoginVectorOperator = m_Store.get();
        plxwnd::Register(W_Login, &m_Login);
        plxwnd::Register(W_User, &m_User);
    }
    // Withdraws the sinks and the global pointer while the objects behind them still exist; they
    // are destroyed only after TearDown().
    void TearDown() override
    {
        plxwnd::Unregister(W_Login, &m_Login);
        plxwnd::Unregister(W_User, &m_User);
        g_LoginVectorOperator = nullptr;
        AccountsTest::TearDown();
    }

    // Runs a request the way a worker does, on a thread of its own.
    void Run(int code)
    {
        TMsgHandler h = FindMsgHandler(code);
        ASSERT_NE(h, nullptr) << std::hex << code;
        // The handler gets no data besides its code, so whatever a request works on must already
        // be in the settings or in the store's queues. After join() the handler has returned, but
        // its reply may still be under way, hence the WaitFor() in the tests.
        std::thread t([&] { h(nullptr, code, 0); });
        t.join();
    }

    plxtest::TMsgSink m_Login;
    plxtest::TMsgSink m_User;
};

TEST_F(AccountHandlersTest, LoginCheckAnswersTheLoginWindowInEveryCase)
{
    struct TCase {
        const char* User;
        const char* Password;
        int Reply;
    };
    // The replies mirror the results of CheckLogin(): 1 gives 0x8103, 2 gives 0x8105 and 3 gives
    // 0x8104.
    const TCase cases[] = {{"Admin", "", 0x8103}, {"Admin", "bad", 0x8105}, {"Stranger", "", 0x8104}};
    for (const auto& c : cases) {
        m_Login.Clear();
        m_Config->LastUser = c.User;
        m_Config->LastPassword = c.Password;
        Run(0x8102);
        ASSERT_TRUE(m_Login.WaitFor(c.Reply, 5s)) << c.User;
        auto got = m_Login.Received();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].WParam, 0u);
    }

    // A check that cannot run still gets an answer: a marked refusal.
    m_Login.Clear();
    g_LoginVectorOperator = nullptr;
    Run(0x8102);
    ASSERT_TRUE(m_Login.WaitFor(0x8104, 5s));
    auto got = m_Login.Received();
    ASSERT_EQ(got.size(), 1u);
    // The code is the same as for an unknown name; the non-zero WParam and the LParam of -1 tell
    // the window that the check did not run.
    EXPECT_EQ(got[0].WParam, plxcore::kLoginCheckFailed);
    EXPECT_EQ(got[0].LParam, -1);
    EXPECT_EQ(m_User.Received().size(), 0u);
}

TEST_F(AccountHandlersTest, AccountRequestsAnswerTheUserEditor)
{
    struct TCase {
        const char* What;
        std::function<void()> Prepare;
        int Code;
        int Reply;
    };
    // The order matters, as the cases share one database: "update" and "remove" need the clerk
    // from "insert", and the last case fails because the one before it switched to a broken
    // project file. A failed load answers 0x8108, while insert, update and remove share 0x8112.
    const TCase cases[] = {
        {"load", [] {}, 0x8106, 0x8107},
        {"insert", [&] { m_Store->QueueAdd(TOneLogin("Clerk", "pw", "C1", "c")); }, 0x8109, 0x810A},
        {"insert too long", [&] { m_Store->QueueAdd(TOneLogin(std::string(300, 'x'), "pw", "C", "c")); }, 0x8109,
         0x8112},
        {"update", [&] { m_Store->QueueEdit(TOneLogin("Clerk", "pw2", "C2", "c")); }, 0x810F, 0x8110},
        {"update too long", [&] { m_Store->QueueEdit(TOneLogin("Clerk", "pw2", std::string(20, 'c'), "c")); },
         0x810F, 0x8112},
        {"remove", [&] { m_Store->QueueDel(TOneLogin("Clerk", "", "", "")); }, 0x810C, 0x810D},
        {"load broken file",
         [&] {
             const std::string broken = m_Dir.File("broken.plx");
             std::ofstream(broken, std::ios::binary) << std::string(4096, 'Z');
             m_Config->SetLastProjectFileName(broken);
         },
         0x8106, 0x8108},
        {"remove broken file", [&] { m_Store->QueueDel(TOneLogin("Admin", "", "", "")); }, 0x810C, 0x8112},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        m_User.Clear();
        c.Prepare();
        Run(c.Code);
        ASSERT_TRUE(m_User.WaitFor(c.Reply, 5s));
        // Exactly one message per request: a failure must not be followed by the success reply as
        // well.
        EXPECT_EQ(m_User.Received().size(), 1u);
    }
    EXPECT_EQ(m_Login.Received().size(), 0u);
}
}
