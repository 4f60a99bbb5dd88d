// The seat store on a real project file: the whole-plan save in one
// transaction with its progress codes, the pending-list writes, loading.
#include "SeatsFixture.h"
#include "TPendingStoreU.h"
#include "TSeatCodesU.h"
#include "TSeatRowsU.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace {
using namespace plxseats;

// Drops the data of each message, so that a whole sequence of progress codes can be compared in
// one step.
std::vector<int> Codes(const std::vector<tagMsgItem>& msgs)
{
    std::vector<int> out;
    for (const auto& m : msgs)
        out.push_back(m.code);
    return out;
}

// Seats go from Submit into AddList, from there through SaveAll into table L12, and come back
// through LoadAll into Items, which Loaded copies out. A test that skips LoadAll sees nothing of
// what was stored.
class SeatStore : public SeatsFixture {
protected:
    // Uses EXPECT because an ASSERT can only stand in a function that returns nothing.
    TSeatVector Loaded()
    {
        TSeatVector out;
        EXPECT_TRUE(m_Seats->Items.CopyAll(out));
        return out;
    }
    // Takes the seats by value, so the caller's plan stays usable after the move. A failed ASSERT
    // leaves only this helper; the calling test runs on.
    void Submit(TSeatVector seats) { ASSERT_TRUE(m_Seats->AddList.AppendAll(std::move(seats))); }
};

TEST_F(SeatStore, SaveAllRewritesTheTableAndReloadsTheSeatsUnchanged)
{
    Exec("insert into L12 (L001) values ('0099')");   // an old seat goes
    TOneSeat a = Seat("0002", 100, 50, 1);
    // Quotes in the texts must come back unchanged, which they would not if they ended a string
    // inside the statement.
    a.L004 = "O'Brien's seat";
    a.L010 = "zone 'A'";
    a.L018 = Bmp(3, 2, 0x123456);
    a.L021 = Bmp(1, 1, 0xFF0000);
    a.L008 = 4;
    a.L028 = 0x0000FF;
    a.L033 = 2;
    a.L011.clear();
    for (int i = 0; i < 100; ++i)
        a.L011 += "排";   // as long as the column takes, in characters
    TOneSeat b = Seat("0001", 0, 0, 0);
    TOneSeat c = Seat("0003", 200, 0, 2);
    Submit({a, b, c});

    ASSERT_EQ(m_Seats->SaveAll(), 1);
    auto msgs = TakeQueued();
    // One step for each seat between begin and end: three seats give five codes. The begin message
    // carries the seat count as its data.
    EXPECT_EQ(Codes(msgs), (std::vector<int>{kSaveBegin, kSaveStep, kSaveStep, kSaveStep, kSaveEnd}));
    EXPECT_EQ(msgs.front().data, 3u);
    EXPECT_EQ(m_Seats->AddList.Count(), 0u);
    EXPECT_EQ(Count("L12"), 3);

    // Items is filled from the file here, so the comparisons below check the stored rows and not
    // the seats handed in.
    ASSERT_EQ(m_Seats->LoadAll(), 1);
    TSeatVector items = Loaded();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(SameSeat(items[0], b));   // L001 order
    EXPECT_TRUE(SameSeat(items[1], a));
    EXPECT_TRUE(SameSeat(items[2], c));
    for (int st = 0; st < 5; ++st)
        EXPECT_TRUE(items[0].Picture(st)->empty());
}

TEST_F(SeatStore, SavingNoSeatsEmptiesTheTable)
{
    Exec("insert into L12 (L001) values ('0001')");
    // AddList stands for the whole plan, so an empty list means that every stored row goes, not
    // that there is nothing to do.
    ASSERT_EQ(m_Seats->SaveAll(), 1);
    EXPECT_EQ(Codes(TakeQueued()), (std::vector<int>{kSaveBegin, kSaveEnd}));
    EXPECT_EQ(Count("L12"), 0);
}

// A failed save leaves L12 exactly as it was, never reports success and
// sends no done code (the progress window stays for the operator to close).
TEST_F(SeatStore, AFailedSaveLeavesTheTableAsItWas)
{
    struct Case {
        const char* name;
        // Gets both the fixture and the plan, since some cases spoil the seats and others the
        // database.
        std::function<void(SeatStore&, TSeatVector&)> arrange;
    };
    const std::vector<Case> cases = {
        {"over-long title", [](SeatStore&, TSeatVector& v) { v[1].L004 = std::string(101, 'x'); }},
        {"over-long unit ID in Chinese",
         [](SeatStore&, TSeatVector& v) {
             for (int i = 0; i < 21; ++i)
                 v[2].L002 += "机";
         }},
        {"statement fails mid-way",
         [](SeatStore& t, TSeatVector&) {
             // In SQLite, raise(abort) undoes only the failing statement and leaves the
             // transaction open. Getting the old row back therefore depends on the save rolling
             // the whole transaction back.
             t.Exec("create trigger refuse before insert on L12 when new.L001 = '0003' "
                    "begin select raise(abort, 'refused'); end");
         }},
        {"project file unreachable", [](SeatStore& t, TSeatVector&) { t.SetProjectPath(t.GarbageFile()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("delete from L12");
        // The trigger lives in the project file and would outlast its case, making a later case
        // fail for the wrong reason.
        Exec("drop trigger if exists refuse");
        Exec("insert into L12 (L001, L004) values ('0007', 'kept')");
        SetProjectPath(m_ProjectFile);
        TSeatVector v = {Seat("0001"), Seat("0002"), Seat("0003")};
        c.arrange(*this, v);
        Submit(v);
        EXPECT_EQ(m_Seats->SaveAll(), -1);
        EXPECT_FALSE(m_Seats->LastError().empty());
        auto codes = Codes(TakeQueued());
        // Begin and step codes may have gone out before the failure, so only the end code is ruled
        // out.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), kSaveEnd), 0);
        EXPECT_EQ(m_Seats->AddList.Count(), 0u);   // the editor hands the whole plan again
        // The last case points the store at an unreadable file; the path is put back before the
        // table is checked.
        SetProjectPath(m_ProjectFile);
        auto rows = Rows("select L001, L004 from L12");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["L001"], "0007");
        EXPECT_EQ(rows[0]["L004"], "kept");
    }
}

// Saving the plan again writes only the seats whose rows differ from what
// their insert would write; afterwards L12 holds exactly the plan's seats,
// as if every row had been deleted and each seat inserted.
TEST_F(SeatStore, SavingAgainRewritesOnlyTheSeatsThatChanged)
{
    struct Case {
        const char* name;
        std::function<void(SeatStore&, TSeatVector&)> change;
        // Row writes expected from the second save. A changed seat counts in both, as its old row
        // is deleted and a new one inserted.
        int deleted, inserted;
    };
    // Stored rows are matched one to one with seats: with 0003 twice in the plan and once in the
    // table, one row stays and one is inserted, giving 0 and 1. A blank added to a title counts as
    // a change although a load would trim it.
    const std::vector<Case> cases = {
        {"the same plan", [](SeatStore&, TSeatVector&) {}, 0, 0},
        {"one picture of one seat", [](SeatStore&, TSeatVector& v) { v[1].L019 = Bmp(3, 2, 0x00FF00); }, 1, 1},
        {"a picture removed", [](SeatStore&, TSeatVector& v) { v[0].L018.clear(); }, 1, 1},
        {"a position and a caption colour",
         [](SeatStore&, TSeatVector& v) {
             // Seat 0003 moves and seat 0001 gets another colour, so two rows are replaced and
             // 0002 is left alone.
             v[2].L013 += 1;
             v[0].L030 = 0x00FF00;
         },
         2, 2},
        {"a blank added to a title", [](SeatStore&, TSeatVector& v) { v[1].L004 += " "; }, 1, 1},
        {"a seat left out", [](SeatStore&, TSeatVector& v) { v.erase(v.begin() + 1); }, 1, 0},
        {"a seat added", [](SeatStore&, TSeatVector& v) { v.push_back(Seat("0004", 300)); }, 0, 1},
        {"the same seat twice", [](SeatStore&, TSeatVector& v) { v.push_back(v[2]); }, 0, 1},
        // A stored row of an older file whose values have other types than a
        // save writes (a null picture, a unit ID stored as a blob) is rewritten.
        {"a null picture in the file",
         [](SeatStore& t, TSeatVector&) { t.Exec("update L12 set L017 = null where L001 = '0002'"); }, 1, 1},
        {"a unit ID stored as a blob",
         [](SeatStore& t, TSeatVector&) { t.Exec("update L12 set L002 = cast(L002 as blob) where L001 = '0003'"); },
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind, so that the first save below runs without
        // counting triggers.
        Exec("drop trigger if exists count_insert");
        Exec("drop trigger if exists count_delete");
        Exec("drop table if exists writes");
        TSeatVector plan = {Seat("0001"), Seat("0002", 100), Seat("0003", 200)};
        plan[0].L017 = Bmp(2, 2, 0x808080);
        plan[0].L018 = Bmp(2, 2, 0x2060C0);
        plan[1].L021 = Bmp(4, 4, 0xD04040);
        Submit(plan);
        ASSERT_EQ(m_Seats->SaveAll(), 1);
        // Counting starts only after the first save, so the table of writes holds just what the
        // second one does.
        Exec("create table writes (kind char(10))");
        Exec("create trigger count_insert after insert on L12 begin insert into writes values ('insert'); end");
        Exec("create trigger count_delete after delete on L12 begin insert into writes values ('delete'); end");
        c.change(*this, plan);
        // The first save emptied AddList, so the whole plan is handed in again, unchanged seats
        // included.
        Submit(plan);
        // Discards the messages of the first save, which would otherwise double the step count.
        TakeQueued();
        ASSERT_EQ(m_Seats->SaveAll(), 1);
        auto codes = Codes(TakeQueued());
        // Steps count seats, not writes: the same plan saved again still sends three steps while
        // writing no row.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), kSaveStep), long(plan.size()));
        EXPECT_EQ(codes.back(), kSaveEnd);
        EXPECT_EQ(Rows("select kind from writes where kind = 'delete'").size(), size_t(c.deleted));
        EXPECT_EQ(Rows("select kind from writes where kind = 'insert'").size(), size_t(c.inserted));
        // Most of these seats have no L017 picture, so this also shows that an empty picture is
        // stored as an empty blob and not as null.
        EXPECT_EQ(Rows("select L001 from L12 where typeof(L002) <> 'text' or typeof(L017) <> 'blob'").size(),
                  0u);

        ASSERT_EQ(m_Seats->LoadAll(), 1);
        TSeatVector items = Loaded();
        // Puts the expected seats in the order a load returns; the stable sort keeps seats with
        // equal IDs in plan order.
        std::stable_sort(plan.begin(), plan.end(), [](const TOneSeat& a, const TOneSeat& b) { return a.L001 < b.L001; });
        ASSERT_EQ(items.size(), plan.size());
        for (size_t i = 0; i < plan.size(); ++i) {
            TOneSeat want = plan[i];
            want.L004 = TPendingStore::Trim(want.L004);   // a load trims the texts
            EXPECT_TRUE(SameSeat(items[i], want)) << i;
        }
        Exec("delete from L12");
    }
}

// The loads read L12 in its own order and sort the seats themselves; the
// order is the one "order by L001" gives, for every kind of stored ID.
TEST_F(SeatStore, LoadsOrderTheSeatsAsTheDatabaseOrdersTheirIds)
{
    // Mixes repeated IDs, a null, a blob, a bare number, blanks at either end, differing lengths
    // and a non-ASCII letter. SQLite sorts nulls first, then numbers, text and blobs, which a
    // plain string sort would not follow.
    const char* ids[] = {"'0010'", "'0002'", "null", "'0002'", "x'30'", "' 0003'", "'0001'", "'é'",
                         "''",     "'00010'", "'z'",  "'0002'", "'E'",   "5",       "'0001 '"};
    int tag = 0;
    // The numbered title identifies each row, as the IDs repeat and a load trims them.
    for (const char* id : ids)
        Exec(std::string("insert into L12 (L001, L004) values (") + id + ", 'row " + std::to_string(++tag) + "')");
    std::vector<std::string> want;
    // The rowid settles ties: the three '0002' rows stay in the order inserted, as rows 2, 4 and
    // 12.
    for (auto& r : Rows("select L004 from L12 order by L001, rowid"))
        want.push_back(r["L004"]);
    ASSERT_EQ(want.size(), std::size(ids));

    ASSERT_EQ(m_Seats->LoadAll(), 1);
    std::vector<std::string> got;
    for (const TOneSeat& s : Loaded())
        got.push_back(s.L004);
    EXPECT_EQ(got, want);

    // Reading the table directly, without the store, must give the same order.
    TSeatVector table;
    ASSERT_TRUE(TSeatRows::ReadTable(table));
    got.clear();
    for (const TOneSeat& s : table)
        got.push_back(s.L004);
    EXPECT_EQ(got, want);
}

TEST_F(SeatStore, InsertUpdateRemoveTouchOnlyTheirOwnSeats)
{
    Exec("insert into L12 (L001, L004) values ('0001', 'stored')");
    // Insert passes over an ID that already has a row, including one it has just added itself.
    ASSERT_TRUE(m_Seats->AddList.AppendAll({Seat("0001"), Seat("0002"), Seat("0002")}));
    EXPECT_EQ(m_Seats->Insert(), 1);
    EXPECT_EQ(Count("L12"), 2);   // 0001 kept, 0002 once
    EXPECT_EQ(Rows("select L004 from L12 where L001 = '0001'")[0]["L004"], "stored");

    TOneSeat e = Seat("0002", 300, 400);
    e.L004 = "moved";
    // Seat 0050 has no row. Update still reports success and does not add one, as the count of 2
    // below shows.
    ASSERT_TRUE(m_Seats->EditList.AppendAll({e, Seat("0050")}));
    EXPECT_EQ(m_Seats->Update(), 1);
    auto r = Rows("select L004, L013, L014 from L12 where L001 = '0002'");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["L004"], "moved");
    EXPECT_EQ(r[0]["L014"], "300");
    EXPECT_EQ(r[0]["L013"], "400");
    EXPECT_EQ(Count("L12"), 2);

    // Removing 0077, which is not stored, is no failure either.
    ASSERT_TRUE(m_Seats->DelList.AppendAll({Seat("0001"), Seat("0077")}));
    EXPECT_EQ(m_Seats->Remove(), 1);
    EXPECT_EQ(Rows("select L001 from L12").size(), 1u);
    EXPECT_EQ(Rows("select L001 from L12")[0]["L001"], "0002");
}

TEST_F(SeatStore, LoadTrimsTextsAndReadsNullsAsDefaultsOfNothing)
{
    // The unit ID ends in a real tab, so trimming has to cover more than spaces.
    Exec("insert into L12 (L001, L002, L004, L022, L013) values (' 0002 ', ' 12\t', '  title ', ' Arial ', 5)");
    Exec("insert into L12 (L001) values ('0001')");
    ASSERT_EQ(m_Seats->LoadAll(), 1);
    TSeatVector items = Loaded();
    ASSERT_EQ(items.size(), 2u);
    // ' 0002 ' sorts before '0001' as text; the trimmed ID is kept.
    EXPECT_EQ(items[0].L001, "0002");
    EXPECT_EQ(items[0].L002, "12");
    EXPECT_EQ(items[0].L004, "title");
    EXPECT_EQ(items[0].L022, "Arial");
    EXPECT_EQ(items[0].L013, 5);
    EXPECT_EQ(items[1].L001, "0001");
    EXPECT_EQ(items[1].L015, 0);   // a null integer reads 0
    EXPECT_TRUE(items[1].L018.empty());
}

TEST_F(SeatStore, ALoadThatCannotReadKeepsTheSeatsItHad)
{
    Exec("insert into L12 (L001) values ('0001')");
    ASSERT_EQ(m_Seats->LoadAll(), 1);
    SetProjectPath(GarbageFile());
    EXPECT_EQ(m_Seats->LoadAll(), -1);
    EXPECT_EQ(Loaded().size(), 1u);
    SetProjectPath(m_ProjectFile);
    Exec("delete from L12");
    // An empty but readable table returns 1 and clears the seats, whereas the failed read above
    // returned -1 and kept them. The return value tells the two apart.
    EXPECT_EQ(m_Seats->LoadAll(), 1);
    EXPECT_TRUE(Loaded().empty());
}
}
