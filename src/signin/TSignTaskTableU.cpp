/*
 * Turns task records into rows of a 24-column table and back, for whichever table name and column
 * letter the object was made with. Column numbers tie it together: Col makes a name from a number,
 * and that name serves both as the column and as its parameter, so Read, Bind and the statements
 * agree. Insert, Update and Delete let a database error out as an exception, while Exists and the
 * two pending writers turn it into -1. SetState and States work on tasks in memory and yield the
 * id and state pairs that WriteStates takes.
 */
#include "TSignTaskTableU.h"

#include "TNaturalOrderU.h"
#include "TPendingStoreU.h"
#include "TSqlQueryU.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

using TS = TPendingStore;

TSignTaskTable::TSignTaskTable(const char* table, char prefix) : m_Table(table), m_Prefix(prefix) {}

std::string TSignTaskTable::Col(int n) const
{
    // Room for the letter, three digits and the closing zero: prefix F and column 3 give "F003".
    char name[8];
    std::snprintf(name, sizeof name, "%c%03d", m_Prefix, n);
    return name;
}

std::string TSignTaskTable::SelectAllSql() const
{
    return "select * from " + m_Table + " order by " + Col(1);
}

void TSignTaskTable::SortByNumber(std::vector<TOneSign>& tasks)
{
    // The sort is stable, so tasks whose numbers compare equal keep the order they came in.
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const TOneSign& a, const TOneSign& b) { return plxorder::NaturalLess(a.F001, b.F001); });
}

TOneSign TSignTaskTable::Read(const TSqlQuery& q, bool trimTitle) const
{
    auto t = [&](int c) { return TS::Trim(q.FieldByName(Col(c)).AsString()); };
    auto n = [&](int c) { return q.FieldByName(Col(c)).AsInteger(); };
    std::string title = q.FieldByName(Col(21)).AsString();
    if (trimTitle)
        title = TS::Trim(title);
    // The constructor takes its values by position, so the arguments must stay in column order 1
    // to 24, text and number alike.
    return TOneSign(t(1), t(2), n(3), t(4), n(5), n(6), n(7), n(8), t(9), n(10), t(11), n(12), t(13), n(14), t(15),
                    n(16), t(17), n(18), n(19), n(20), title, n(22), n(23), n(24));
}

void TSignTaskTable::Bind(TSqlQuery& q, const TOneSign& t) const
{
    // The pairs point into t rather than copy its strings; t outlives them here.
    const std::pair<int, const std::string*> texts[] = {{1, &t.F001},  {2, &t.F002},  {4, &t.F004},
                                                        {9, &t.F009},  {11, &t.F011}, {13, &t.F013},
                                                        {15, &t.F015}, {17, &t.F017}};
    for (const auto& [c, text] : texts)
        q.ParamByName(Col(c)).SetString(TS::Trim(*text));
    q.ParamByName(Col(21)).SetString(t.F021);   // the title keeps its blanks
    const std::pair<int, int> ints[] = {{3, t.F003},  {5, t.F005},  {6, t.F006},  {7, t.F007},  {8, t.F008},
                                        {10, t.F010}, {12, t.F012}, {14, t.F014}, {16, t.F016}, {18, t.F018},
                                        {19, t.F019}, {20, t.F020}, {22, t.F022}, {23, t.F023}, {24, t.F024}};
    for (const auto& [c, v] : ints)
        q.ParamByName(Col(c)).SetInteger(v);
}

int TSignTaskTable::Exists(const std::string& id) const
{
    try {
        // The id is trimmed because Bind trims the one it writes; otherwise an id with blanks
        // around it would not find its own row.
        const std::string key = Col(1);
        TSqlQuery& q = TS::Statement("select " + key + " from " + m_Table + " where " + key + " = :" + key);
        q.ParamByName(key).SetString(TS::Trim(id));
        q.Open();
        return q.Eof() ? 0 : 1;
    } catch (const std::exception&) {
        // A failed look-up must stay distinct from 0, or InsertPending would take the task for a
        // new one.
        return -1;
    }
}

void TSignTaskTable::Insert(const TOneSign& t) const
{
    std::string cols, params;
    // Both lists are built in step, so each column meets its own parameter: after two rounds they
    // read "F001, F002" and ":F001, :F002".
    for (int c = 1; c <= 24; ++c) {
        cols += (c > 1 ? ", " : "") + Col(c);
        params += (c > 1 ? ", :" : ":") + Col(c);
    }
    TSqlQuery& q = TS::Statement("insert into " + m_Table + " (" + cols + ") values (" + params + ")");
    Bind(q, t);
    q.ExecSQL();
}

void TSignTaskTable::Update(const TOneSign& t) const
{
    std::string sets;
    // Column 1 is the key in the where clause and column 24 lies past the end of the loop, so
    // neither is rewritten. The row is found by the record's present id, so a task whose id was
    // edited would not reach its old row.
    for (int c = 2; c <= 23; ++c) {
        if (c == 3)
            continue;   // the state is the store's, not the editor's
        sets += (sets.empty() ? "" : ", ") + Col(c) + " = :" + Col(c);
    }
    TSqlQuery& q = TS::Statement("update " + m_Table + " set " + sets + " where " + Col(1) + " = :" + Col(1));
    Bind(q, t);
    q.ExecSQL();
}

void TSignTaskTable::Delete(const std::string& id) const
{
    TSqlQuery& q = TS::Statement("delete from " + m_Table + " where " + Col(1) + " = :" + Col(1));
    q.ParamByName(Col(1)).SetString(id);
    q.ExecSQL();
}

int TSignTaskTable::InsertPending(TRecordList<TOneSign>& pending, bool existingFails) const
{
    try {
        // The function given to WriteEach reports a task that cannot be written by throwing; a
        // plain return, as for a stored id when existingFails is false, counts as done.
        return TPendingStore::WriteEach<TOneSign>(pending, [this, existingFails](const TOneSign& t) {
            const int exists = Exists(t.F001);
            if (exists < 0)
                throw EDatabaseError("cannot look the task up");
            if (exists == 1) {
                if (existingFails)
                    throw EDatabaseError("a task with this id exists");   // not written, reported
                return;
            }
            Insert(t);
        });
    } catch (const std::exception&) {
        return -1;
    }
}

int TSignTaskTable::UpdatePending(TRecordList<TOneSign>& pending) const
{
    try {
        return TPendingStore::WriteEach<TOneSign>(pending, [this](const TOneSign& t) { Update(t); });
    } catch (const std::exception&) {
        return -1;
    }
}

int TSignTaskTable::WriteStates(const std::vector<std::pair<std::string, int>>& states,
                                const std::function<void()>& alsoWrite) const
{
    // With no states and no extra work no transaction is started; with alsoWrite alone it still
    // runs.
    if (states.empty() && !alsoWrite)
        return 1;
    return TS::RunTransaction([&] {
        if (alsoWrite)
            alsoWrite();
        for (const auto& [id, state] : states) {
            TSqlQuery& q = TS::Statement("update " + m_Table + " set " + Col(3) + " = :" + Col(3) + " where " +
                                         Col(1) + " = :" + Col(1));
            q.ParamByName(Col(3)).SetInteger(state);
            q.ParamByName(Col(1)).SetString(id);
            q.ExecSQL();
        }
        return true;
    });
}

// With states 1, 2, 3, index 0 and state 2 the tasks become 2, 1, 3. The chosen task takes the new
// state even if it was finished, and an index past the end chooses none, so each unfinished task
// goes to 1. Only the given vector changes here; storing the pairs is left to the caller.
std::vector<std::pair<std::string, int>> TSignTaskTable::SetState(std::vector<TOneSign>& tasks, size_t index,
                                                                  int state)
{
    std::vector<std::pair<std::string, int>> states;
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (i == index)
            tasks[i].F003 = state;
        else if (tasks[i].F003 != 3)
            tasks[i].F003 = 1;
        states.emplace_back(tasks[i].F001, tasks[i].F003);
    }
    return states;
}

bool TSignTaskTable::States(TRecordList<TOneSign>& tasks, std::vector<std::pair<std::string, int>>& states)
{
    // Cleared before the lock is tried, so a refusal cannot leave pairs from an earlier call
    // behind. The pairs are copies, which lets the caller write them after the lock is released.
    states.clear();
    TRecordList<TOneSign>::TGuard hold(tasks);
    if (!hold.Held)
        return false;
    for (const TOneSign& t : tasks.Raw())
        states.emplace_back(t.F001, t.F003);
    return true;
}
