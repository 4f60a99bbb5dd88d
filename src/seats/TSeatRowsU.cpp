#include "TSeatRowsU.h"

#include "TPendingStoreU.h"
#include "TSqlQueryU.h"

#include <cstdio>
#include <optional>

namespace {
using TS = TPendingStore;

const char* const kPictureParams[5] = {"PicDisabled", "PicNormal", "PicActive", "PicRequest", "PicSpeak"};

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
    return "update L12 set L002 = :L002, L003 = :L003, L004 = :L004, L005 = :L005, L006 = :L006, "
           "L007 = :L007, L008 = :L008, L009 = :L009, L010 = :L010, L011 = :L011, L012 = :L012, "
           "L013 = :L013, L014 = :L014, L015 = :L015, L016 = :L016, L017 = :PicDisabled, "
           "L018 = :PicNormal, L019 = :PicActive, L020 = :PicRequest, L021 = :PicSpeak, L022 = :L022, "
           "L023 = :L023, L024 = :L024, L025 = :L025, L026 = :L026, L027 = :L027, L028 = :L028, "
           "L029 = :L029, L030 = :L030, L031 = :L031, L032 = :L032, L033 = :L033 where L001 = :L001";
}

namespace {
// The positions of L001..L033 in the query's columns (index 1..33).
struct TSeatColumns {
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
        TOneSeat s(t(1), t(2), n(3), t(4), n(5), n(6), n(7), n(8), t(9), t(10), t(11), t(12), n(13), n(14),
                   n(15), n(16), nullptr, nullptr, nullptr, nullptr, nullptr, t(22), n(23), n(24), n(25), n(26),
                   n(27), n(28), n(29), n(30), n(31), n(32), n(33));
        for (int state = 0; state < 5; ++state)
            *s.Picture(state) = q.TakeBlob(c[17 + state]);   // null: empty bytes
        return s;
    }
};
}

TSeatVector TSeatRows::Read(TSqlQuery& q)
{
    TSeatVector out;
    if (q.Eof())
        return out;
    const TSeatColumns cols(q);
    out.reserve(size_t(q.RecordCount()));
    for (q.First(); !q.Eof(); q.Next())
        out.push_back(cols.Read(q));
    return out;
}

TSeatVector TSeatRows::ReadEach(TSqlQuery& q)
{
    TSeatVector out;
    std::optional<TSeatColumns> cols;
    q.OpenEach([&] {
        if (!cols)
            cols.emplace(q);
        out.push_back(cols->Read(q));
    });
    return out;
}

void TSeatRows::Bind(TSqlQuery& q, const TOneSeat& s)
{
    const std::pair<int, const std::string*> texts[] = {{1, &s.L001},  {2, &s.L002},  {4, &s.L004},
                                                       {9, &s.L009},  {10, &s.L010}, {11, &s.L011},
                                                       {12, &s.L012}, {22, &s.L022}};
    for (const auto& [n, t] : texts)
        q.ParamByName(Col(n)).SetString(*t);
    const std::pair<int, int> ints[] = {{3, s.L003},  {5, s.L005},  {6, s.L006},  {7, s.L007},  {8, s.L008},
                                        {13, s.L013}, {14, s.L014}, {15, s.L015}, {16, s.L016}, {23, s.L023},
                                        {24, s.L024}, {25, s.L025}, {26, s.L026}, {27, s.L027}, {28, s.L028},
                                        {29, s.L029}, {30, s.L030}, {31, s.L031}, {32, s.L032}, {33, s.L033}};
    for (const auto& [n, v] : ints)
        q.ParamByName(Col(n)).SetInteger(v);
    for (int state = 0; state < 5; ++state)
        q.ParamByName(kPictureParams[state]).SetBlob(*s.Picture(state));
}

bool TSeatRows::ReadTable(TSeatVector& out)
{
    out.clear();
    TSeatVector rows;
    bool ok = TS::ReadLocked([&] {
        rows = ReadEach(TS::Statement(SelectAll()));
    });
    if (ok)
        out.swap(rows);
    return ok;
}
