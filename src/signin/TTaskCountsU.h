#pragma once
// The counts of one remote task's delegates by category, kept from one count
// to the next. The first count of a task reads its delegates whole; later
// counts read again only the R17 rows the program changed since (the
// database layer's row journal), so a count in a hall of 20,000 delegates
// reads the few rows signed since the last one. Any change of D04, the file
// opened anew, a commit by another connection, a count of another task or
// more changes than the journal holds: the task is read whole again.
//
// Counted as a join of R17 with D04 counts: a delegate of the task is one
// R002 (ids equal without regard to the case of ASCII letters, as the
// columns compare them) with a D04 row; it counts in each category (D019)
// its D04 rows give, and as signed when any of its rows of the task has a
// sign time other than the not-signed one.
//
// Not thread-safe: the caller holds the database lock.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TDBCon;

class TTaskCounts {
public:
    struct TCounts {
        int Kind0Members = 0, Kind0Signed = 0, Kind1Signed = 0, Kind2Signed = 0;
    };

    // The counts of task taskId (its id as stored). Throws EDatabaseError
    // when the file cannot be read; what was kept is then read afresh next
    // time.
    TCounts Count(TDBCon& db, const std::string& taskId);

    // How many times the task was read whole (for the tests).
    std::uint64_t FullReads() const { return m_FullReads; }

private:
    struct TMember {
        std::vector<std::string> Kinds;   // distinct D019 of its D04 rows
        int Rows = 0, SignedRows = 0;     // its rows of the task
    };
    struct TRow {
        std::string Member;   // folded R002
        bool Signed = false;
    };

    void ReadWhole();
    // Reads one changed R17 row again and moves the counts from what it was
    // to what it is now.
    void ReadRow(std::int64_t rowid);
    // Adds rows and signedRows (each may be negative) to the member's, and
    // what that changes to the counts.
    void Add(const std::string& member, int rows, int signedRows);
    std::vector<std::string> KindsOf(const std::string& member);

    std::uint64_t m_Journal = 0;   // the journal the cursor belongs to
    std::uint64_t m_Cursor = 0;
    bool m_Valid = false;
    std::string m_Task;            // folded
    std::string m_TaskId;          // as stored, for the statements
    std::unordered_map<std::int64_t, TRow> m_Rows;
    std::unordered_map<std::string, TMember> m_Members;
    TCounts m_Counts;
    std::uint64_t m_FullReads = 0;
};
