#pragma once
// The table of sign-in tasks: key tasks in F06 (columns F001..F024) and
// remote tasks in Q16 (Q001..Q024) keep TOneSign records with the same
// column meanings; one TSignTaskTable, given the table and its column
// letter, reads, binds and writes the rows of either.
#include "TOneSignU.h"
#include "TRecordListU.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TSqlQuery;

class TSignTaskTable {
public:
    TSignTaskTable(const char* table, char prefix);

    // "select * from <table> order by <id>": the ids' text order, which
    // the stores then put in their numbers' order with SortByNumber.
    std::string SelectAllSql() const;
    // Tasks in the order people count their numbers (1, 2, 10; natural
    // order), as every list of tasks shows them.
    static void SortByNumber(std::vector<TOneSign>& tasks);
    // The task of the query's current row; text columns trimmed, the title
    // (column 21) too when trimTitle.
    TOneSign Read(const TSqlQuery& q, bool trimTitle) const;
    // Binds every column of a task to the parameters named after the
    // columns; texts trimmed except the title, which keeps its blanks.
    void Bind(TSqlQuery& q, const TOneSign& t) const;
    // 1 a task with this id is stored, 0 none, -1 the look-up failed.
    int Exists(const std::string& id) const;
    // Writes a new row with every column.
    void Insert(const TOneSign& t) const;
    // Rewrites a stored task's columns except its state (3) and signed
    // count (24).
    void Update(const TOneSign& t) const;
    // Deletes the task row with this id (as given).
    void Delete(const std::string& id) const;

    // The stores' pending new and changed tasks, written each behind its
    // own savepoint (TPendingStore::WriteEach): 1 all written, -1 a failure.
    // A new task whose id is stored already is not written twice; with
    // existingFails it also counts as a failure the operator is told of.
    int InsertPending(TRecordList<TOneSign>& pending, bool existingFails) const;
    int UpdatePending(TRecordList<TOneSign>& pending) const;

    // Writes each task's state (column 3) in one transaction: 1 written
    // (or nothing to write), else the failure. alsoWrite, when given, runs
    // first in the same transaction (a failure of either writes nothing).
    int WriteStates(const std::vector<std::pair<std::string, int>>& states,
                    const std::function<void()>& alsoWrite = {}) const;

    // The task at `index` takes `state`, every other task not finished (3)
    // goes back to idle (1); answers every task's id and state.
    static std::vector<std::pair<std::string, int>> SetState(std::vector<TOneSign>& tasks, size_t index, int state);
    // Every task's id and state as the list holds them now; false (states
    // left empty) when the list's lock is not obtained.
    static bool States(TRecordList<TOneSign>& tasks, std::vector<std::pair<std::string, int>>& states);

private:
    std::string Col(int n) const;

    std::string m_Table;
    char m_Prefix;
};
