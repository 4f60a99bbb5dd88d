/*
 * Moves agenda entries between table I09 and memory, turning an exception in a load or write into
 * the answer -1. LoadAll fills Items, while Insert, Update and Remove drain AddList, EditList and
 * DelList through TS::WriteEach. These three ask EntryExists about an entry's number right before
 * touching its row, and the answer decides whether the entry is written or passed over.
 */
#include "TConfCaldrOptU.h"

#include "TPendingStoreU.h"
#include "TSqlQueryU.h"

namespace {
using TS = TPendingStore;

// Binds the parameters that the insert and the update have in common. I003 is left out, so both
// callers bind it themselves before ExecSQL.
void BindEntry(TSqlQuery& q, const TOneConfCaldr& e)
{
    q.ParamByName("I001").SetString(e.I001);
    q.ParamByName("I002").SetString(e.I002);
    q.ParamByName("I004").SetString(e.I004);
    q.ParamByName("I005").SetString(e.I005);
    q.ParamByName("I006").SetString(e.I006);
    q.ParamByName("I007").SetString(TS::StoredDateText(e.I007, e.I007Text));
    q.ParamByName("I008").SetString(TS::StoredDateText(e.I008, e.I008Text));
    q.ParamByName("I009").SetString(e.I009);
}
}

int TConfCaldrOpt::EntryExists(const std::string& number)
{
    return TS::RowExists("I09", {{"I001", number}});
}

int TConfCaldrOpt::LoadAll()
{
    try {
        return TS::Load<TOneConfCaldr>(Items, [](TConfCaldrVector& rows) {
            TSqlQuery& q = TS::Statement("select * from I09 order by I001");
            q.Open();
            if (q.Eof())
                return;
            // Slot 0 is a filler, so an index equals the column's number: text(7) reads I007.
            int c[10];
            const char* names[10] = {nullptr, "I001", "I002", "I003", "I004", "I005",
                                     "I006", "I007", "I008", "I009"};
            for (int i = 1; i <= 9; ++i)
                c[i] = TS::ColumnIndex(q, names[i]);
            for (q.First(); !q.Eof(); q.Next()) {
                auto text = [&](int i) { return q.Fields(c[i]).AsString(); };
                rows.emplace_back(TS::Trim(text(1)), TS::Trim(text(2)), TS::Trim(text(3)), TS::Trim(text(4)),
                                  TS::Trim(text(5)), TS::Trim(text(6)), TS::DateFromText(text(7)),
                                  TS::DateFromText(text(8)), TS::TrimRight(text(9)));
                // The raw date text is kept beside the parsed date because BindEntry hands both to
                // StoredDateText when the entry is written back.
                rows.back().I007Text = TS::UnreadDateText(text(7));
                rows.back().I008Text = TS::UnreadDateText(text(8));
            }
        });
    } catch (...) {
        return -1;
    }
}

int TConfCaldrOpt::Insert()
{
    try {
        return TS::WriteEach<TOneConfCaldr>(AddList, [this](const TOneConfCaldr& e) {
            // Asked per entry, not once for the list: of two queued entries with the same new
            // number, the second finds the first one stored and is skipped.
            if (TS::Checked(EntryExists(e.I001)) == 1)
                return;   // numbers stay unique
            TSqlQuery& q = TS::Statement(
                "insert into I09 (I001, I002, I003, I004, I005, I006, I007, I008, I009) "
                "values (:I001, :I002, :I003, :I004, :I005, :I006, :I007, :I008, :I009)");
            BindEntry(q, e);
            q.ParamByName("I003").SetString(e.I003);
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}

int TConfCaldrOpt::Update()
{
    try {
        return TS::WriteEach<TOneConfCaldr>(EditList, [this](const TOneConfCaldr& e) {
            // I001 is the key here and is not in the set list, so an edit can't renumber an entry:
            // a changed number is looked up as it now stands.
            if (TS::Checked(EntryExists(e.I001)) != 1)
                return;
            TSqlQuery& q = TS::Statement(
                "update I09 set I002 = :I002, I003 = :I003, I004 = :I004, I005 = :I005, I006 = :I006, "
                "I007 = :I007, I008 = :I008, I009 = :I009 where I001 = :I001");
            BindEntry(q, e);
            q.ParamByName("I003").SetString(e.I003);
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}

int TConfCaldrOpt::Remove()
{
    try {
        return TS::WriteEach<TOneConfCaldr>(DelList, [this](const TOneConfCaldr& e) {
            if (TS::Checked(EntryExists(e.I001)) != 1)
                return;
            TSqlQuery& q = TS::Statement("delete from I09 where I001 = :I001");
            q.ParamByName("I001").SetString(e.I001);
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}
