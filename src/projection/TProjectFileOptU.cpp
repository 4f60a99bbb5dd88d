#include "TProjectFileOptU.h"

#include "TPendingStoreU.h"
#include "TSqlQueryU.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
using TS = TPendingStore;

void BindItem(TSqlQuery& q, const TOneProjectFile& f)
{
    q.ParamByName("C002").SetString(f.C002);
    q.ParamByName("Picture").SetBlob(f.C003.Get());
    q.ParamByName("C004").SetInteger(f.C004);
    q.ParamByName("C005").SetInteger(f.C005);
    q.ParamByName("C006").SetInteger(f.C006);
}

// The shared connection maps the project file, and every page read through
// the map stays in the program's resident memory for as long as the file is
// mapped: read that way, the material (a megabyte an item) would be in
// memory twice, in the items and in the mapped pages of the file. While one
// of these lives the connection reads with the map off; its own limit is
// put back afterwards (a new map, none of whose pages is resident yet), so
// every other read keeps the map. Used under the database lock, between
// statements.
class TReadPastMap {
public:
    TReadPastMap() : m_Q(TS::Statement("PRAGMA mmap_size"))
    {
        m_Q.Open();
        m_Kept = m_Q.Eof() ? 0 : m_Q.Fields(0).AsInt64();
        if (m_Kept > 0)
            m_Q.ExecScript("PRAGMA mmap_size=0");
    }
    ~TReadPastMap()
    {
        if (m_Kept <= 0)
            return;
        try {
            m_Q.ExecScript("PRAGMA mmap_size=" + std::to_string(m_Kept));
        } catch (...) {
            // the reads go on unmapped, which is slower only
        }
    }
    TReadPastMap(const TReadPastMap&) = delete;
    TReadPastMap& operator=(const TReadPastMap&) = delete;

private:
    TSqlQuery& m_Q;   // the shared query, on the connection whose map it is
    std::int64_t m_Kept = 0;
};
}

int TProjectFileOpt::CountRows()
{
    TSqlQuery& q = TS::Statement("select count(*) from C03");
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

int TProjectFileOpt::Exists(const std::string& id)
{
    try {
        const std::string t = TS::Trim(id);
        char* end = nullptr;
        const long n = std::strtol(t.c_str(), &end, 10);
        if (t.empty() || !end || *end != '\0')
            return 0;
        TSqlQuery& q = TS::Statement("select C001 from C03 where C001 = :C001 limit 1");
        q.ParamByName("C001").SetInteger(n);
        q.Open();
        return q.RecordCount() > 0 ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

void TProjectFileOpt::RenumberRows()
{
    TSqlQuery& q = TS::Statement("select rowid from C03 order by C001, rowid");
    q.Open();
    std::vector<long long> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back(q.Fields(0).AsInt64());
    for (size_t k = 0; k < rows.size(); ++k) {
        TSqlQuery& u = TS::Statement("update C03 set C001 = :C001 where rowid = :r");
        u.ParamByName("C001").SetInteger(long(k + 1));
        u.ParamByName("r").SetInteger(rows[k]);
        u.ExecSQL();
    }
}

int TProjectFileOpt::LoadAll()
{
    try {
        return TS::Load<TOneProjectFile>(Items, [](TProjectFileVector& rows) {
            const TReadPastMap unmapped;
            // Read in the table's order and put in the order of C001 here:
            // sorted by the engine, every item's content would go through its
            // sorter (a further copy of all of it, and temporary files).
            TSqlQuery& q =
                TS::Statement("select C001, C002, C003, C004, C005, C006, rowid from C03 order by rowid");
            q.Open();
            rows.reserve(size_t(q.RecordCount()));
            for (q.First(); !q.Eof(); q.Next()) {
                rows.emplace_back(q.Fields(0).AsInteger(), TS::Trim(q.Fields(1).AsString()), q.TakeBlob(2),
                                  q.Fields(3).AsInteger(), q.Fields(4).AsInteger(), q.Fields(5).AsInteger());
                rows.back().Key = q.Fields(6).AsInt64();
            }
            // Equal numbers (never written by this store) stay in the table's order.
            std::stable_sort(rows.begin(), rows.end(),
                             [](const TOneProjectFile& a, const TOneProjectFile& b) { return a.C001 < b.C001; });
        });
    } catch (...) {
        return -1;
    }
}

int TProjectFileOpt::Insert()
{
    try {
        int next = -1;   // the number of the next row, read at the first item
        return TS::WriteEach<TOneProjectFile>(AddList, [&](const TOneProjectFile& f) {
            if (next < 0)
                next = CountRows() + 1;
            TSqlQuery& q = TS::Statement("insert into C03 (C001, C002, C003, C004, C005, C006) "
                                         "values (:C001, :C002, :Picture, :C004, :C005, :C006)");
            q.ParamByName("C001").SetInteger(next);
            BindItem(q, f);
            q.ExecSQL();
            ++next;
        });
    } catch (...) {
        return -1;
    }
}

int TProjectFileOpt::Update()
{
    try {
        return TS::WriteAll<TOneProjectFile>(EditList, [this](const TProjectFileVector& batch) {
            for (const TOneProjectFile& f : batch) {
                if (f.Key > 0) {
                    TSqlQuery& q = TS::Statement("update C03 set C002 = :C002, C003 = :Picture, C004 = :C004, "
                                                 "C005 = :C005, C006 = :C006 where rowid = :Key");
                    BindItem(q, f);
                    q.ParamByName("Key").SetInteger(f.Key);
                    q.ExecSQL();
                    continue;
                }
                if (TS::Checked(Exists(std::to_string(f.C001))) != 1)
                    continue;
                TSqlQuery& q = TS::Statement("update C03 set C002 = :C002, C003 = :Picture, C004 = :C004, "
                                             "C005 = :C005, C006 = :C006 where C001 = :C001");
                BindItem(q, f);
                q.ParamByName("C001").SetInteger(f.C001);
                q.ExecSQL();
            }
        });
    } catch (...) {
        return -1;
    }
}

int TProjectFileOpt::Remove()
{
    try {
        return TS::WriteAll<TOneProjectFile>(DelList, [this](const TProjectFileVector& batch) {
            for (const TOneProjectFile& f : batch) {
                if (f.Key > 0) {
                    TSqlQuery& q = TS::Statement("delete from C03 where rowid = :Key");
                    q.ParamByName("Key").SetInteger(f.Key);
                    q.ExecSQL();
                    continue;
                }
                if (TS::Checked(Exists(std::to_string(f.C001))) != 1)
                    continue;
                TSqlQuery& q = TS::Statement("delete from C03 where C001 = :C001");
                q.ParamByName("C001").SetInteger(f.C001);
                q.ExecSQL();
            }
            RenumberRows();
        });
    } catch (...) {
        return -1;
    }
}

int TProjectFileOpt::Reorder()
{
    try {
        return TS::WriteAll<TOneProjectFile>(MoveList, [](const TProjectFileVector& batch) {
            for (const TOneProjectFile& f : batch) {
                if (f.Key <= 0)
                    continue;
                TSqlQuery& q = TS::Statement("update C03 set C001 = :C001 where rowid = :Key");
                q.ParamByName("C001").SetInteger(f.C001);
                q.ParamByName("Key").SetInteger(f.Key);
                q.ExecSQL();
            }
            // An order given by a window that had not yet seen a removal or
            // an insert leaves a gap or a double number: the rows keep the
            // order given, numbered 1..n.
            RenumberRows();
        });
    } catch (...) {
        return -1;
    }
}

int TProjectFileOpt::RowCount()
{
    int n = -1;
    try {
        if (!TS::ReadLocked([&] { n = CountRows(); }))
            return -1;
        return n;
    } catch (...) {
        return -1;
    }
}

int TProjectFileOpt::Renumber()
{
    try {
        return TS::RunTransaction([] {
            RenumberRows();
            return true;
        });
    } catch (...) {
        return -1;
    }
}
