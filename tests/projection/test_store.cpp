// The projection material store on a real project file: numbering on insert
// and after removal, edits, moves and removals by key or number, content
// byte for byte, titles as typed, failures that keep pending items, and
// concurrent inserts.
#include "ProjectFileFixture.h"
#include "ProjectionContentU.h"
#include "TDBConU.h"
#include "TFileOpsU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TPendingStoreU.h"
#include "TWndRegistryU.h"
#include "TProjectFileOptU.h"
#include "TProjectionCodesU.h"
#include "TProjectionHandlersU.h"
#include "TProjectionLoadStepsU.h"
#include "TSqlQueryU.h"
#include "TestSupport.h"
#include "VaruU.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace {
std::string Bytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(rng() & 0xFF);
    return s;
}

// Resident kilobytes of this process's mappings of path (/proc/self/smaps).
long MappedResidentKB(const std::string& path)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool ours = false;
    long kb = 0;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first.find('-') != std::string::npos && first.find(':') == std::string::npos) {
            // a mapping's first line: range, rights, offset, device, inode, name
            std::string rights, offset, device, inode, name;
            fields >> rights >> offset >> device >> inode;
            std::getline(fields >> std::ws, name);
            ours = name == path;
        } else if (ours && first == "Rss:") {
            long n = 0;
            fields >> n;
            kb += n;
        }
    }
    return kb;
}

class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_File = m_Dir.File("meeting.plx");
        m_DB = new TDBCon(m_Dir.Path(), [this] { return m_Path; });
        m_Path = m_File;
        ASSERT_TRUE(plxfile::CopyFileOverwrite(plxtest::TemplateProjectFile(), m_File));
        g_DBCon = m_DB;
        g_ProjectFileOpt = &m_Store;
    }
    void TearDown() override
    {
        g_ProjectFileOpt = nullptr;
        g_DBCon = nullptr;
        delete m_DB;
    }

    static TOneProjectFile Item(const std::string& title, std::string content = "x", int kind = 0)
    {
        return TOneProjectFile(0, title, std::move(content), 0x123456, kind, 1);
    }
    void Add(std::initializer_list<std::string> titles)
    {
        for (const auto& t : titles)
            ASSERT_TRUE(m_Store.AddList.Append(Item(t, "content " + t)));
        ASSERT_EQ(m_Store.Insert(), 1);
    }
    // (C001, C002) of every row by C001.
    std::vector<std::pair<int, std::string>> Rows()
    {
        TSqlQuery q;
        q.SetConnectionString(m_File);
        q.SetSQL("select C001, C002 from C03 order by C001");
        q.Open();
        std::vector<std::pair<int, std::string>> out;
        for (q.First(); !q.Eof(); q.Next())
            out.emplace_back(q.Fields(0).AsInteger(), q.Fields(1).AsString());
        return out;
    }
    TProjectFileVector Loaded()
    {
        EXPECT_EQ(m_Store.LoadAll(), 1);
        TProjectFileVector v;
        m_Store.Items.CopyAll(v);
        return v;
    }

    plxtest::TTempDir m_Dir;
    std::string m_File, m_Path;
    TDBCon* m_DB = nullptr;
    TProjectFileOpt m_Store;
};

using TRows = std::vector<std::pair<int, std::string>>;

TEST_F(Store, EmptyTableLoadsEmptyAndInsertsNumberInOrder)
{
    EXPECT_TRUE(Loaded().empty());
    EXPECT_EQ(m_Store.RowCount(), 0);
    Add({"a", "b", "c"});
    EXPECT_EQ(Rows(), (TRows{{1, "a"}, {2, "b"}, {3, "c"}}));
    Add({"d", "e"});
    Add({"f", "g"});
    EXPECT_EQ(Rows().back(), (std::pair<int, std::string>{7, "g"}));
    EXPECT_EQ(m_Store.RowCount(), 7);
    EXPECT_EQ(m_Store.AddList.Count(), 0u);
}

TEST_F(Store, RemovingRenumbersInTheOldOrder)
{
    Add({"1", "2", "3", "4", "5"});
    ASSERT_TRUE(m_Store.DelList.Append(TOneProjectFile(2, "", "", 0, 0, 0)));
    EXPECT_EQ(m_Store.Remove(), 1);
    EXPECT_EQ(Rows(), (TRows{{1, "1"}, {2, "3"}, {3, "4"}, {4, "5"}}));
    // Several at once, first and last.
    ASSERT_TRUE(m_Store.DelList.AppendAll({TOneProjectFile(1, "", "", 0, 0, 0), TOneProjectFile(4, "", "", 0, 0, 0)}));
    EXPECT_EQ(m_Store.Remove(), 1);
    EXPECT_EQ(Rows(), (TRows{{1, "3"}, {2, "4"}}));
    // An id no row has changes nothing and is no failure, for delete and edit.
    ASSERT_TRUE(m_Store.DelList.Append(TOneProjectFile(9, "", "", 0, 0, 0)));
    EXPECT_EQ(m_Store.Remove(), 1);
    ASSERT_TRUE(m_Store.EditList.Append(TOneProjectFile(9, "nine", "z", 0, 0, 0)));
    EXPECT_EQ(m_Store.Update(), 1);
    EXPECT_EQ(Rows(), (TRows{{1, "3"}, {2, "4"}}));
}

TEST_F(Store, ContentTitleAndColumnsSurviveALoadExactly)
{
    const std::string picture = Bytes(300000, 7);   // any bytes, NULs included
    const std::string rtf = "{\\rtf1\\ansi {\\b bold}\\par}";
    ASSERT_TRUE(m_Store.AddList.Append(TOneProjectFile(0, "It's \"quoted\"; drop table C03;--", picture, 0xFFFFFF, 1, 0)));
    ASSERT_TRUE(m_Store.AddList.Append(TOneProjectFile(0, "中文标题", rtf, 0xFF0000, 0, 1)));
    ASSERT_EQ(m_Store.Insert(), 1);
    // A title padded in the column loads without its blanks.
    TSqlQuery q;
    q.SetConnectionString(m_File);
    q.SetSQL("update C03 set C002 = '  padded   ' where C001 = 2");
    q.ExecSQL();

    TProjectFileVector v = Loaded();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].C001, 1);
    EXPECT_EQ(v[0].C002, "It's \"quoted\"; drop table C03;--");
    EXPECT_EQ(v[0].C003, picture);
    EXPECT_EQ(v[0].C004, 0xFFFFFF);
    EXPECT_EQ(v[0].C005, 1);
    EXPECT_EQ(v[0].C006, 0);
    EXPECT_EQ(v[1].C002, "padded");
    EXPECT_EQ(v[1].C003, rtf);
    EXPECT_EQ(v[1].C004, 0xFF0000);
    EXPECT_EQ(v[1].C005, 0);
    EXPECT_EQ(v[1].C006, 1);

    // A copy holds the same content bytes, once; new content for one copy
    // leaves the other as it was.
    TOneProjectFile copy;
    EXPECT_EQ(copy.CopyFrom(v[0]), 1);
    EXPECT_TRUE(copy.C003.SharesWith(v[0].C003));
    v[0].C003 = std::string("changed");
    EXPECT_EQ(copy.C003, picture);
    EXPECT_EQ(v[0].C003, std::string("changed"));
}

TEST_F(Store, ContentIsHeldOnceNotAlsoInTheMappedFile)
{
    // 8 MB of material: what the load reads stays in the items only; the
    // pages of the project file it read through are not kept resident.
    constexpr int kItems = 16;
    constexpr size_t kBytes = 512 * 1024;
    std::vector<std::string> contents;
    for (int i = 0; i < kItems; ++i) {
        contents.push_back(Bytes(kBytes, unsigned(100 + i)));
        ASSERT_TRUE(m_Store.AddList.Append(Item("p" + std::to_string(i), contents.back(), 1)));
    }
    ASSERT_EQ(m_Store.Insert(), 1);
    auto mapLimit = [] {
        TSqlQuery& q = TPendingStore::Statement("PRAGMA mmap_size");
        q.Open();
        return q.Fields(0).AsInt64();
    };
    const std::int64_t limit = mapLimit();

    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        TProjectFileVector v = Loaded();
        ASSERT_EQ(v.size(), size_t(kItems));
        for (int i = 0; i < kItems; ++i)
            EXPECT_TRUE(v[size_t(i)].C003 == contents[size_t(i)]) << "item " << i + 1;
        EXPECT_LT(MappedResidentKB(m_File), long(kItems * kBytes / 1024 / 4));
        // Every other read of the connection keeps its map as it was.
        EXPECT_EQ(mapLimit(), limit);
    };
    check("first load");
    // An edited item is saved and loaded with its new content, the others
    // as they were.
    contents[3] = Bytes(kBytes + 1000, 999);
    ASSERT_TRUE(m_Store.EditList.Append(TOneProjectFile(4, "edited", contents[3], 0, 1, 1)));
    ASSERT_EQ(m_Store.Update(), 1);
    check("load after an edit");
}

TEST_F(Store, ItemsLoadInTheOrderOfTheirNumbersNotOfTheRows)
{
    Add({"a", "b", "c", "d"});
    // Numbers that run against the rows' own order (a file written
    // elsewhere, or moves): the list follows the numbers.
    TSqlQuery q;
    q.SetConnectionString(m_File);
    q.ExecScript("update C03 set C001 = 5 - C001");
    TProjectFileVector v = Loaded();
    std::vector<std::pair<int, std::string>> got;
    for (const TOneProjectFile& f : v)
        got.emplace_back(f.C001, f.C002 + "/" + f.C003.Get());
    EXPECT_EQ(got, (TRows{{1, "d/content d"}, {2, "c/content c"}, {3, "b/content b"}, {4, "a/content a"}}));
}

TEST_F(Store, AMoveRenumbersTheRowsWhoseItemsChangePlaces)
{
    Add({"1", "2", "3", "4", "5"});
    TProjectFileVector v = Loaded();
    // Row 4 dragged onto row 1: items 2, 3, 4 move down one number, item 5
    // takes number 2; item 1 is not given and keeps its number.
    std::vector<TOneProjectFile> moves = {v[1], v[2], v[3], v[4]};
    moves[0].C001 = 3;
    moves[1].C001 = 4;
    moves[2].C001 = 5;
    moves[3].C001 = 2;
    ASSERT_TRUE(m_Store.MoveList.AppendAll(moves));
    EXPECT_EQ(m_Store.Reorder(), 1);
    EXPECT_EQ(Rows(), (TRows{{1, "1"}, {2, "5"}, {3, "2"}, {4, "3"}, {5, "4"}}));
    const TProjectFileVector after = Loaded();
    EXPECT_EQ(after[1].C003, "content 5");
    EXPECT_EQ(after[1].Key, v[4].Key) << "item 5 keeps its row";
}

// The windows know an item by its key (the row's own identity), which a
// move or a removal above it never changes: a new order, an edit and a
// removal given by keys land on their items however the numbers moved.
TEST_F(Store, ItemsKeepTheirKeysAndAreFoundByThemThroughMovesAndRemovals)
{
    Add({"a", "b", "c", "d", "e"});
    std::map<std::string, long long> key;
    for (const TOneProjectFile& f : Loaded()) {
        EXPECT_GT(f.Key, 0);
        key[f.C002] = f.Key;
    }
    ASSERT_EQ(key.size(), 5u);
    auto order = [&](std::initializer_list<std::string> titles) {
        TProjectFileVector v;
        int n = 0;
        for (const std::string& t : titles) {
            TOneProjectFile f;
            f.Key = key.at(t);
            f.C001 = ++n;
            v.push_back(std::move(f));
        }
        return v;
    };
    // e to the top: the rows keep their content, only the numbers change.
    ASSERT_TRUE(m_Store.MoveList.AppendAll(order({"e", "a", "b", "c", "d"})));
    EXPECT_EQ(m_Store.Reorder(), 1);
    EXPECT_EQ(Rows(), (TRows{{1, "e"}, {2, "a"}, {3, "b"}, {4, "c"}, {5, "d"}}));
    for (const TOneProjectFile& f : Loaded()) {
        EXPECT_EQ(f.Key, key.at(f.C002)) << f.C002;
        EXPECT_EQ(f.C003, "content " + f.C002);
    }
    // An edit by key: c (number 4 now, 3 before) and nothing else.
    TOneProjectFile edit(3, "c2", "new content", 0, 0, 1);
    edit.Key = key.at("c");
    ASSERT_TRUE(m_Store.EditList.Append(edit));
    EXPECT_EQ(m_Store.Update(), 1);
    EXPECT_EQ(Rows(), (TRows{{1, "e"}, {2, "a"}, {3, "b"}, {4, "c2"}, {5, "d"}}));
    // A removal by key: a (number 2 now, 1 when it was loaded).
    TOneProjectFile gone(1, "", "", 0, 0, 0);
    gone.Key = key.at("a");
    ASSERT_TRUE(m_Store.DelList.Append(gone));
    EXPECT_EQ(m_Store.Remove(), 1);
    EXPECT_EQ(Rows(), (TRows{{1, "e"}, {2, "b"}, {3, "c2"}, {4, "d"}}));
    // An order given before that removal (a still in it, numbers 1..5):
    // the order of the others, numbered 1..n.
    ASSERT_TRUE(m_Store.MoveList.AppendAll(order({"d", "a", "c", "b", "e"})));
    EXPECT_EQ(m_Store.Reorder(), 1);
    EXPECT_EQ(Rows(), (TRows{{1, "d"}, {2, "c2"}, {3, "b"}, {4, "e"}}));

    // A refused order changes nothing.
    plxtest::ExecSql(m_File, "create trigger refuse before update of C001 on C03 begin select raise(abort, 'no'); end");
    ASSERT_TRUE(m_Store.MoveList.AppendAll(order({"e", "b", "c", "d"})));
    EXPECT_EQ(m_Store.Reorder(), -1);
    EXPECT_EQ(Rows(), (TRows{{1, "d"}, {2, "c2"}, {3, "b"}, {4, "e"}}));
    EXPECT_EQ(m_Store.MoveList.Count(), 0u);
}

TEST_F(Store, FailuresAreReportedAndNothingPendingIsLost)
{
    Add({"kept"});
    // A title longer than its column: that item fails, the other is written.
    ASSERT_TRUE(m_Store.AddList.AppendAll({Item(std::string(201, 'x')), Item("ok")}));
    EXPECT_EQ(m_Store.Insert(), -1);
    EXPECT_EQ(Rows(), (TRows{{1, "kept"}, {2, "ok"}}));

    // An edit batch is all or nothing.
    ASSERT_TRUE(m_Store.EditList.AppendAll(
        {TOneProjectFile(1, "changed", "c", 0, 0, 0), TOneProjectFile(2, std::string(201, 'y'), "c", 0, 0, 0)}));
    EXPECT_EQ(m_Store.Update(), -1);
    EXPECT_EQ(Rows(), (TRows{{1, "kept"}, {2, "ok"}}));

    // The project file cannot be opened: every operation fails, the loaded
    // list stays, and pending items wait for the next request.
    TProjectFileVector before = Loaded();
    m_Path = m_Dir.File("no/such/folder/x.plx");
    EXPECT_EQ(m_Store.LoadAll(), -1);
    TProjectFileVector after;
    m_Store.Items.CopyAll(after);
    EXPECT_EQ(after.size(), before.size());
    ASSERT_TRUE(m_Store.AddList.Append(Item("later")));
    ASSERT_TRUE(m_Store.DelList.Append(TOneProjectFile(1, "", "", 0, 0, 0)));
    EXPECT_EQ(m_Store.Insert(), -1);
    EXPECT_EQ(m_Store.Remove(), -1);
    EXPECT_EQ(m_Store.RowCount(), -1);
    EXPECT_EQ(m_Store.AddList.Count(), 1u);
    EXPECT_EQ(m_Store.DelList.Count(), 1u);
    m_Path = m_File;
    EXPECT_EQ(m_Store.Insert(), 1);
    EXPECT_EQ(m_Store.Remove(), 1);
    EXPECT_EQ(Rows(), (TRows{{1, "ok"}, {2, "later"}}));
}

TEST_F(Store, AListWhoseLockIsHeldElsewhereIsNotReportedAsDone)
{
    ASSERT_TRUE(m_Store.AddList.Append(Item("a")));
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        m_Store.LockAddList();
        held = true;
        while (!release)
            std::this_thread::yield();
        m_Store.UnlockAddList();
    });
    while (!held)
        std::this_thread::yield();
    std::atomic<int> result{0};
    std::thread worker([&] { result = m_Store.Insert(); });
    std::this_thread::yield();
    EXPECT_EQ(result.load(), 0);   // still waiting for the list
    release = true;
    worker.join();
    holder.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(Rows(), (TRows{{1, "a"}}));
}

TEST_F(Store, ConcurrentInsertsNeverShareANumber)
{
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            for (int k = 0; k < 10; ++k) {
                m_Store.AddList.Append(Item("w" + std::to_string(w) + "-" + std::to_string(k)));
                m_Store.Insert();
            }
        });
    for (auto& t : workers)
        t.join();
    std::set<int> ids;
    for (const auto& [id, title] : Rows())
        ids.insert(id);
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 40);
}

TEST_F(Store, HandlersReplyToTheirWindowsAndTheLoadStepLoads)
{
    plxtest::EnsureApp();
    TMsgCon queue;
    g_MsgCon = &queue;
    RegisterProjectionHandlers();
    plxtest::TMsgSink editor, proposal, mini, output;
    plxwnd::Register(W_ProjectFile, &editor);
    plxwnd::Register(W_Proposal, &proposal);
    plxwnd::Register(W_MiniCtrl, &mini);
    auto run = [](int code, std::uintptr_t data = 0) { return FindMsgHandler(code)(nullptr, code, data); };

    Add({"a"});
    EXPECT_EQ(plxprojload::LoadProjectFiles(), 1);
    EXPECT_EQ(m_Store.Items.Count(), 1u);

    ASSERT_TRUE(m_Store.AddList.Append(Item("b")));
    run(plxproj::kInsert);
    run(plxproj::kLoad);
    ASSERT_TRUE(m_Store.EditList.Append(TOneProjectFile(2, "b2", "y", 0, 0, 0)));
    run(plxproj::kUpdate);
    run(plxproj::kReorder);   // nothing pending: done
    ASSERT_TRUE(m_Store.DelList.Append(TOneProjectFile(1, "", "", 0, 0, 0)));
    run(plxproj::kRemove);
    EXPECT_EQ(Rows(), (TRows{{1, "b2"}}));
    m_Path = m_Dir.File("no/such/folder/x.plx");
    run(plxproj::kLoad);
    ASSERT_TRUE(m_Store.AddList.Append(Item("c")));
    run(plxproj::kInsert);
    m_Path = m_File;

    for (int code : {0x8132, 0x812F, 0x8135, 0x813B, 0x8138, 0x8130, 0x8133})
        EXPECT_TRUE(editor.WaitFor(code)) << std::hex << code;
    EXPECT_EQ(proposal.CountOf(0x812F), 1);
    EXPECT_EQ(mini.CountOf(0x812F), 1);
    EXPECT_EQ(proposal.CountOf(0x8130) + mini.CountOf(0x8130), 0);

    // Content with no output screen to take it is freed by the relay; with
    // one, it is posted on unread.
    run(plxproj::kContent, std::uintptr_t(new ProjectionContent{"bytes", 1, 0, 0}));
    plxwnd::Register(W_OnlyOutPut, &output);
    auto* rec = new ProjectionContent{"bytes", 1, 0, 0};
    run(plxproj::kContent, std::uintptr_t(rec));
    ASSERT_TRUE(output.WaitFor(plxproj::kContent));
    EXPECT_EQ(output.Received().back().WParam, WPARAM(rec));
    delete rec;

    for (auto [id, sink] : {std::pair{W_ProjectFile, &editor}, {W_Proposal, &proposal}, {W_MiniCtrl, &mini},
                            {W_OnlyOutPut, &output}})
        plxwnd::Unregister(id, sink);
    g_MsgCon = nullptr;
}
}
