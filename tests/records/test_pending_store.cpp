// The pending-list pattern that every store follows, exercised through the
// agenda and delegate stores on a real project file: drains, loads, the
// lock discipline and what happens to records when writing fails.
#include "RecordsFixture.h"
#include "TPendingStoreU.h"
#include "VaruU.h"

#include <atomic>
#include <fstream>
#include <thread>

namespace {
using namespace std::chrono_literals;
using PendingStore = RecordsFixture;

// Whether another thread obtains a list's mutex right now.
template <class T>
bool FreeForOthers(TRecordList<T>& list)
{
    std::atomic<int> got{-2};
    std::thread t([&] {
        int r = list.Lock();
        if (r == 0)
            list.Unlock();
        got = r;
    });
    t.join();
    return got == 0;
}

TEST_F(PendingStore, EmptyPendingListWritesNothingAndSucceeds)
{
    EXPECT_EQ(m_Agenda->Insert(), 1);
    EXPECT_EQ(m_Agenda->Update(), 1);
    EXPECT_EQ(m_Agenda->Remove(), 1);
    EXPECT_EQ(m_Members->Insert(), 1);
    EXPECT_EQ(Count("I09"), 0);
    EXPECT_EQ(Count("D04"), 0);
}

TEST_F(PendingStore, FirstRequestWritesEverythingPendingSecondFindsNothing)
{
    ASSERT_TRUE(m_Agenda->AddList.Append(Entry("1")));
    ASSERT_TRUE(m_Agenda->AddList.Append(Entry("2")));
    EXPECT_EQ(m_Agenda->Insert(), 1);
    EXPECT_EQ(Count("I09"), 2);
    EXPECT_EQ(m_Agenda->Insert(), 1);
    EXPECT_EQ(Count("I09"), 2);
    EXPECT_TRUE(m_Agenda->AddList.Count() == 0);
}

TEST_F(PendingStore, LoadOfEmptyTableGivesEmptyItemsAndReplacesOldList)
{
    ASSERT_TRUE(m_Agenda->Items.Append(Entry("stale")));
    EXPECT_EQ(m_Agenda->LoadAll(), 1);
    EXPECT_EQ(m_Agenda->Items.Count(), 0u);
}

// The mended fault: a record whose statement fails no longer takes the
// records after it down with it, and the failure is reported.
TEST_F(PendingStore, FailingRecordIsUndoneAloneAndReported)
{
    TOneConfCaldr tooLong = Entry("2", std::string(101, 'x'));   // I002 is char(100)
    m_Agenda->AddList.Append(Entry("1"));
    m_Agenda->AddList.Append(tooLong);
    m_Agenda->AddList.Append(Entry("3"));
    TPendingStore::TWriteReport rep;
    int r = TPendingStore::WriteEach<TOneConfCaldr>(m_Agenda->AddList, [](const TOneConfCaldr& e) {
        TSqlQuery& q = TPendingStore::Statement("insert into I09 (I001, I002) values (:a, :b)");
        q.ParamByName("a").SetString(e.I001);
        q.ParamByName("b").SetString(e.I002);
        q.ExecSQL();
    }, {}, &rep);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(rep.Drained, 3u);
    EXPECT_EQ(rep.Failed, 1u);
    EXPECT_FALSE(rep.PutBack);
    auto rows = Rows("select I001 from I09 order by I001");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["I001"], "1");
    EXPECT_EQ(rows[1]["I001"], "3");
    // Both mutexes are free and the next request works.
    EXPECT_TRUE(FreeForOthers(m_Agenda->AddList));
    std::atomic<int> dbLock{-2};
    std::thread t([&] {
        dbLock = m_DB->Lock();
        if (dbLock == 0)
            m_DB->Unlock();
    });
    t.join();
    EXPECT_EQ(dbLock, 0);
    m_Agenda->AddList.Append(Entry("4"));
    EXPECT_EQ(m_Agenda->Insert(), 1);
    EXPECT_EQ(Count("I09"), 3);
}

// When the transaction cannot be had at all, nothing is written and the
// drained records are pending again, ahead of those appended meanwhile.
TEST_F(PendingStore, UnwritableDatabaseKeepsRecordsPendingInOrder)
{
    std::string garbage = m_Dir.File("garbage.plx");
    std::ofstream(garbage) << "this is not a database file, just some text that is long enough to be read";
    m_Agenda->AddList.Append(Entry("1"));
    m_Agenda->AddList.Append(Entry("2"));
    SetProjectPath(garbage);
    TPendingStore::TWriteReport rep;
    int r = TPendingStore::WriteEach<TOneConfCaldr>(m_Agenda->AddList, [](const TOneConfCaldr&) {}, {}, &rep);
    EXPECT_EQ(r, -1);
    EXPECT_TRUE(rep.PutBack);
    EXPECT_EQ(m_Agenda->Insert(), -1);
    m_Agenda->AddList.Append(Entry("3"));
    SetProjectPath(m_ProjectFile);
    EXPECT_EQ(m_Agenda->Insert(), 1);
    auto rows = Rows("select I001 from I09 order by rowid");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["I001"], "1");
    EXPECT_EQ(rows[1]["I001"], "2");
    EXPECT_EQ(rows[2]["I001"], "3");
}

TEST_F(PendingStore, WithoutDatabaseLayerNothingIsLostOrReportedDone)
{
    m_Members->AddList.Append(Member("7"));
    ASSERT_TRUE(m_Members->Items.Append(Member("old")));
    g_DBCon = nullptr;
    EXPECT_EQ(m_Members->Insert(), -1);
    EXPECT_EQ(m_Members->LoadAll(), -1);
    g_DBCon = m_DB;
    EXPECT_EQ(m_Members->AddList.Count(), 1u);
    ASSERT_EQ(m_Members->Items.Count(), 1u);   // the old list stays
    EXPECT_EQ(m_Members->Insert(), 1);
    EXPECT_EQ(Count("D04"), 1);
}

TEST_F(PendingStore, FailedLoadLeavesItemsAsTheyWere)
{
    m_Agenda->AddList.Append(Entry("1"));
    ASSERT_EQ(m_Agenda->Insert(), 1);
    ASSERT_EQ(m_Agenda->LoadAll(), 1);
    Exec("drop table I09");
    EXPECT_EQ(m_Agenda->LoadAll(), -1);
    ASSERT_EQ(m_Agenda->Items.Count(), 1u);
}

// While an operation waits for or holds the database, the windows can
// still append to its pending list and copy its loaded list.
TEST_F(PendingStore, ListsStayAvailableWhileTheDatabaseIsBusy)
{
    m_Agenda->AddList.Append(Entry("1"));
    ASSERT_EQ(m_Agenda->Insert(), 1);
    ASSERT_EQ(m_Agenda->LoadAll(), 1);

    std::atomic<bool> holding{false}, release{false};
    std::thread holder([&] {
        m_DB->Lock();
        holding = true;
        while (!release)
            std::this_thread::yield();
        m_DB->Unlock();
    });
    ASSERT_TRUE(plxtest::WaitUntil([&] { return holding.load(); }, 5s));
    m_Agenda->AddList.Append(Entry("2"));
    std::atomic<int> result{0};
    std::thread worker([&] { result = m_Agenda->Insert(); });
    // The worker has drained the list and waits for the database.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Agenda->AddList.Count() == 0; }, 5s));
    EXPECT_TRUE(m_Agenda->AddList.Append(Entry("3")));
    TConfCaldrVector copy;
    EXPECT_TRUE(m_Agenda->Items.CopyAll(copy));
    EXPECT_EQ(copy.size(), 1u);
    release = true;
    holder.join();
    worker.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Count("I09"), 2);
    EXPECT_EQ(m_Agenda->AddList.Count(), 1u);   // "3" waits for its own request
}

TEST_F(PendingStore, ConcurrentDrainsOfOneListLoseAndDoubleNothing)
{
    constexpr int kRecords = 200;
    std::atomic<bool> go{false};
    std::thread producer([&] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < kRecords; ++i)
            m_Agenda->AddList.Append(Entry(std::to_string(i)));
    });
    std::vector<std::thread> workers;
    std::atomic<int> failures{0};
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < 20; ++i)
                if (m_Agenda->Insert() != 1)
                    ++failures;
        });
    go = true;
    producer.join();
    for (auto& t : workers)
        t.join();
    EXPECT_EQ(m_Agenda->Insert(), 1);   // whatever is still pending
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Count("I09"), kRecords);
    EXPECT_EQ(std::stoi(Rows("select count(distinct I001) as n from I09")[0]["n"]), kRecords);
}

TEST_F(PendingStore, PutBackGoesInFrontOfNewerRecords)
{
    TRecordList<int> list;
    list.Append(3);
    EXPECT_TRUE(list.PutBack({1, 2}));
    std::vector<int> all;
    EXPECT_TRUE(list.TakeAll(all));
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Count(), 0u);
}
}

// Two loads of one list on two workers: the rows read later stay, even when
// the load that read earlier is the slower to replace the list (the door
// list showed a deleted door again that way).
TEST_F(PendingStore, ALoadThatReadEarlierNeverReplacesTheRowsOfALaterOne)
{
    const auto readAgenda = [](std::vector<TOneConfCaldr>& rows) {
        TSqlQuery& q = TPendingStore::Statement("select I001, I002 from I09 order by I001");
        q.Open();
        for (; !q.Eof(); q.Next())
            rows.push_back(Entry(q.Fields(0).AsString(), q.Fields(1).AsString()));
    };
    Exec("insert into I09 (I001, I002) values ('1', 'gone')");
    int later = 0;
    const int earlier = TPendingStore::Load<TOneConfCaldr>(m_Agenda->Items, [&](std::vector<TOneConfCaldr>& rows) {
        readAgenda(rows);
        // Before these rows replace the list, the row is deleted and a
        // second load reads and replaces it.
        Exec("delete from I09");
        later = TPendingStore::Load<TOneConfCaldr>(m_Agenda->Items, readAgenda);
    });
    EXPECT_EQ(earlier, 1);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(m_Agenda->Items.Count(), 0u) << "the older rows came back";
    // A load after both replaces the list as ever.
    Exec("insert into I09 (I001, I002) values ('2', 'new')");
    ASSERT_EQ(m_Agenda->LoadAll(), 1);
    EXPECT_EQ(m_Agenda->Items.Count(), 1u);
}
