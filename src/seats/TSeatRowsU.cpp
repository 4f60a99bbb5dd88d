/*
 * Turns rows of L12 into seats and seats into statement parameters. Reading looks the columns up
 * by name once per query and then builds a seat from each row. Writing binds by parameter name,
 * with the two column tables deciding the type of each value. ReplaceTable joins both sides: it
 * compares the stored rows with the wanted seats, deletes the rows that match none and inserts the
 * seats left over. Since its deletes come before its inserts, it needs a transaction around it.
 */
#include "TSeatRowsU.h"

#include "TPendingStoreU.h"
#include "TSqlQueryU.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {
using TS = TPendingStore;

// In the order of the picture states 0 to 4, which is also the order of columns L017 to L021;
// Bind, Read and Holds all rely on it.
const char* const kPictureParams[5] = {"PicDisabled", "PicNormal", "PicActive", "PicRequest", "PicSpeak"};

// Three digits with leading zeros: 7 gives "L007", 22 gives "L022".
std::string Col(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "L%03d", n);
    return buf;
}
}

const char* TSeatRows::SelectAll()
{
    return "select * from L12 order by L001";
}

const char* TSeatRows::InsertSql()
{
    return "insert into L12 (L001, L002, L003, L004, L005, L006, L007, L008, L009, L010, L011, L012, L013, "
           "L014, L015, L016, L017, L018, L019, L020, L021, L022, L023, L024, L025, L026, L027, L028, L029, "
           "L030, L031, L032, L033) values (:L001, :L002, :L003, :L004, :L005, :L006, :L007, :L008, :L009, "
           ":L010, :L011, :L012, :L013, :L014, :L015, :L016, :PicDisabled, :PicNormal, :PicActive, "
           ":PicRequest, :PicSpeak, :L022, :L023, :L024, :L025, :L026, :L027, :L028, :L029, :L030, :L031, "
           ":L032, :L033)";
}

const char* TSeatRows::UpdateSql()
{
    // Takes the same 33 parameters as InsertSql, so one Bind serves both. L001 only picks the row
    // and is not rewritten.
    return "update L12 set L002 = :L002, L003 = :L003, L004 = :L004, L005 = :L005, L006 = :L006, "
           "L007 = :L007, L008 = :L008, L009 = :L009, L010 = :L010, L011 = :L011, L012 = :L012, "
           "L013 = :L013, L014 = :L014, L015 = :L015, L016 = :L016, L017 = :PicDisabled, "
           "L018 = :PicNormal, L019 = :PicActive, L020 = :PicRequest, L021 = :PicSpeak, L022 = :L022, "
           "L023 = :L023, L024 = :L024, L025 = :L025, L026 = :L026, L027 = :L027, L028 = :L028, "
           "L029 = :L029, L030 = :L030, L031 = :L031, L032 = :L032, L033 = :L033 where L001 = :L001";
}

namespace {
// The columns Bind writes as texts and as integers, with the seat's field.
constexpr std::pair<int, std::string TOneSeat::*> kTextColumns[] = {
    {1, &TOneSeat::L001},  {2, &TOneSeat::L002},  {4, &TOneSeat::L004},  {9, &TOneSeat::L009},
    {10, &TOneSeat::L010}, {11, &TOneSeat::L011}, {12, &TOneSeat::L012}, {22, &TOneSeat::L022}};
// With the 8 text columns and the 5 pictures, these 20 make up all 33. A column missing from both
// tables would be neither bound nor compared by Holds.
constexpr std::pair<int, int TOneSeat::*> kIntColumns[] = {
    {3, &TOneSeat::L003},  {5, &TOneSeat::L005},  {6, &TOneSeat::L006},  {7, &TOneSeat::L007},
    {8, &TOneSeat::L008},  {13, &TOneSeat::L013}, {14, &TOneSeat::L014}, {15, &TOneSeat::L015},
    {16, &TOneSeat::L016}, {23, &TOneSeat::L023}, {24, &TOneSeat::L024}, {25, &TOneSeat::L025},
    {26, &TOneSeat::L026}, {27, &TOneSeat::L027}, {28, &TOneSeat::L028}, {29, &TOneSeat::L029},
    {30, &TOneSeat::L030}, {31, &TOneSeat::L031}, {32, &TOneSeat::L032}, {33, &TOneSeat::L033}};

// A column value as the database orders it: nulls, then numbers by value,
// then texts and then blobs byte by byte (the columns have no collation).
struct TOrderKey {
    int Rank = 0;
    bool IsInt = false;
    std::int64_t Int = 0;
    double Num = 0;
    std::string Bytes;

    explicit TOrderKey(const TSqlValue& v)
    {
        using K = TSqlValue::TKind;
        switch (v.Kind()) {
        case K::Null: Rank = 0; break;
        case K::Integer: Rank = 1; IsInt = true; Int = v.AsInt64(); Num = double(Int); break;
        case K::Float: Rank = 1; Num = v.AsFloat(); break;
        case K::Text: Rank = 2; Bytes = v.AsBlob(); break;
        case K::Blob: Rank = 3; Bytes = v.AsBlob(); break;
        }
    }
    bool operator<(const TOrderKey& o) const
    {
        if (Rank != o.Rank)
            return Rank < o.Rank;
        // Two integers are compared as integers because a double cannot tell large neighbours
        // apart: 9007199254740992 and 9007199254740993 become the same double. An integer against
        // a float goes by Num.
        if (Rank == 1)
            return IsInt && o.IsInt ? Int < o.Int : Num < o.Num;
        return Bytes < o.Bytes;   // unsigned bytes, then length, as memcmp orders them
    }
};

// The positions of L001..L033 in the query's columns (index 1..33).
struct TSeatColumns {
    // Index 0 stays unset, so that the index is the column's number.
    int c[34];
    explicit TSeatColumns(const TSqlQuery& q)
    {
        for (int i = 1; i <= 33; ++i)
            c[i] = TS::ColumnIndex(q, Col(i));
    }
    // The current row as a seat; its pictures are moved out of the row.
    TOneSeat Read(TSqlQuery& q) const
    {
        auto t = [&](int i) { return TS::Trim(q.Fields(c[i]).AsString()); };
        auto n = [&](int i) { return q.Fields(c[i]).AsInteger(); };
        // Built without pictures; the loop below fills them from the row, state 0 from L017 up to
        // state 4 from L021.
        TOneSeat s(t(1), t(2), n(3), t(4), n(5), n(6), n(7), n(8), t(9), t(10), t(11), t(12), n(13), n(14),
                   n(15), n(16), nullptr, nullptr, nullptr, nullptr, nullptr, t(22), n(23), n(24), n(25), n(26),
                   n(27), n(28), n(29), n(30), n(31), n(32), n(33));
        for (int state = 0; state < 5; ++state)
            *s.Picture(state) = q.TakeBlob(c[17 + state]);   // null: empty bytes
        return s;
    }
    // Whether the current row holds exactly what Bind writes for the seat:
    // each column of the type Bind gives it and with the same bytes.
    bool Holds(const TSqlQuery& q, const TOneSeat& s) const
    {
        using K = TSqlValue::TKind;
        // Compared with the stored bytes untrimmed, while Read trims. A text stored with spaces
        // around it therefore differs from the seat read from it, and the next save rewrites that
        // row.
        for (const auto& [n, field] : kTextColumns) {
            const TSqlValue& v = q.Fields(c[n]);
            if (v.Kind() != K::Text || v.AsBlob() != s.*field)
                return false;
        }
        for (const auto& [n, field] : kIntColumns) {
            // The kind counts as well as the value: a 3 stored as text or as a float does not
            // match the integer 3.
            const TSqlValue& v = q.Fields(c[n]);
            if (v.Kind() != K::Integer || v.AsInt64() != s.*field)
                return false;
        }
        for (int state = 0; state < 5; ++state) {
            const TSqlValue& v = q.Fields(c[17 + state]);
            // A null picture is no match even for a seat whose picture is empty.
            if (v.Kind() != K::Blob || v.AsBlob() != *s.Picture(state))
                return false;
        }
        return true;
    }
};
}

TSeatVector TSeatRows::Read(TSqlQuery& q)
{
    TSeatVector out;
    // An empty result returns before any column is looked up.
    if (q.Eof())
        return out;
    const TSeatColumns cols(q);
    out.reserve(size_t(q.RecordCount()));
    for (q.First(); !q.Eof(); q.Next())
        out.push_back(cols.Read(q));
    return out;
}

// Sorts in memory instead of asking the database for an order; TOrderKey stands in for "order by
// L001".
TSeatVector TSeatRows::ReadSorted()
{
    std::vector<std::pair<TOrderKey, TOneSeat>> keyed;
    TSqlQuery& q = TS::Statement("select * from L12");
    std::optional<TSeatColumns> cols;
    q.OpenEach([&] {
        // The columns are looked up at the first row, when the query is open; an empty table never
        // needs them.
        if (!cols)
            cols.emplace(q);
        // Made from the stored value, not from the seat's trimmed L001, so the order is that of
        // the table's own contents.
        TOrderKey key(q.Fields(cols->c[1]));
        keyed.emplace_back(std::move(key), cols->Read(q));
    });
    // Stable, so rows with equal IDs stay in the order they were read.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    TSeatVector out;
    out.reserve(keyed.size());
    for (auto& k : keyed)
        out.push_back(std::move(k.second));
    return out;
}

namespace {
void BindColumns(TSqlQuery& q, const TOneSeat& s)
{
    for (const auto& [n, field] : kTextColumns)
        q.ParamByName(Col(n)).SetString(s.*field);
    for (const auto& [n, field] : kIntColumns)
        q.ParamByName(Col(n)).SetInteger(s.*field);
}
}

void TSeatRows::Bind(TSqlQuery& q, const TOneSeat& s)
{
    BindColumns(q, s);
    for (int state = 0; state < 5; ++state)
        q.ParamByName(kPictureParams[state]).SetBlob(*s.Picture(state));
}

// For a seat that is not needed afterwards: its pictures are moved into the query instead of
// copied, while its other fields stay.
void TSeatRows::BindMoving(TSqlQuery& q, TOneSeat& s)
{
    BindColumns(q, s);
    for (int state = 0; state < 5; ++state)
        q.ParamByName(kPictureParams[state]).SetBlob(std::move(*s.Picture(state)));
}

// Example: the table holds A, B and C, and the plan has A unchanged, B moved and a new D. A's row
// is kept, the rows of B and C are deleted, then B and D are inserted. With no seats at all, every
// row is deleted.
void TSeatRows::ReplaceTable(TSeatVector& seats, const std::function<void()>& step)
{
    // The seats not yet matched with a stored row, by their ID as written.
    std::unordered_map<std::string, std::vector<std::size_t>> byId;
    // A list for each ID, since nothing here rules out two seats with the same one.
    for (std::size_t i = 0; i < seats.size(); ++i)
        byId[seats[i].L001].push_back(i);
    std::vector<char> kept(seats.size(), 0);
    // Row IDs are only collected during the scan and deleted after it, so the table does not
    // change under the running query.
    std::vector<std::int64_t> stale;
    {
        // Every row with its row ID, in the table's own order.
        TSqlQuery& q = TS::Statement("select rowid as PlxRowId, * from L12");
        std::optional<TSeatColumns> cols;
        int rowIdCol = -1;
        q.OpenEach([&] {
            if (!cols) {
                cols.emplace(q);
                rowIdCol = TS::ColumnIndex(q, "PlxRowId");
            }
            const TSqlValue& id = q.Fields(cols->c[1]);
            // A row whose ID is not stored as text cannot be what Bind writes, so it goes straight
            // to the stale rows.
            if (id.Kind() == TSqlValue::TKind::Text) {
                auto it = byId.find(id.AsBlob());
                if (it != byId.end()) {
                    auto& waiting = it->second;
                    for (auto w = waiting.begin(); w != waiting.end(); ++w) {
                        if (cols->Holds(q, seats[*w])) {
                            kept[*w] = 1;
                            // One row uses up one seat: a second identical row finds nobody
                            // waiting and becomes stale. The erase makes the iterator invalid, so
                            // the return must follow at once.
                            waiting.erase(w);
                            return;
                        }
                    }
                }
            }
            stale.push_back(q.Fields(rowIdCol).AsInt64());
        });
    }
    for (std::int64_t rowId : stale) {
        TSqlQuery& q = TS::Statement("delete from L12 where rowid = :PlxRowId");
        q.ParamByName("PlxRowId").SetInteger(rowId);
        q.ExecSQL();
    }
    for (std::size_t i = 0; i < seats.size(); ++i) {
        if (!kept[i]) {
            TSqlQuery& q = TS::Statement(InsertSql());
            // Empties the pictures of the inserted seats, so the caller must not use the batch as
            // a full plan afterwards.
            BindMoving(q, seats[i]);
            q.ExecSQL();
        }
        // Called for kept seats too, so the steps add up to the number of seats.
        if (step)
            step();
    }
}

bool TSeatRows::ReadTable(TSeatVector& out)
{
    // Emptied first and filled only after a successful read, so a failure leaves no seats in it,
    // neither old ones nor part of the new.
    out.clear();
    TSeatVector rows;
    bool ok = TS::ReadLocked([&] { rows = ReadSorted(); });
    if (ok)
        out.swap(rows);
    return ok;
}
