#pragma once
// The report queries: the rows of the ten lists of the report window, read
// from the project database. The same readers give the exports their rows,
// so a list and its workbook always show the same numbers.
//
// Each reader takes the database lock for one statement and the reading of
// its rows at a time and releases it before the next, so a vote press or a
// door sign-in waits at most for one statement. Every id is a bound
// parameter; the header texts of the lists and sheets never reach a
// statement. Readers keep no state: the instance exists for the queue's
// handlers (g_ReportCon) and several queries may run at once.
//
// Sign-in counts as the sign-in side keeps them: a seat or delegate counts
// as signed when its time (G07.G003, R17.R004) is set and is not the
// not-signed time.
#include "TReportRowsU.h"
#include "tagSignExOutCellU.h"

#include <functional>
#include <string>
#include <vector>

class TReportCon {
public:
    // The lists of the report window, in the order of its tabs.
    enum TList {
        rlAgenda,
        rlProposals,
        rlMembers,
        rlSignDetail,
        rlSignResults,
        rlVoteDetail,
        rlVoteResults,
        rlUnsigned,
        rlMemberSignDetail,
        rlMemberSignResults,
        rlCount
    };
    // What reading a report gave.
    enum TRead {
        rdFailed = -1,    // a statement failed (why tells)
        rdNoLock = 0,     // the database lock was not obtained; nothing read
        rdDone = 1,
        rdNoAgenda = 2,   // the not-signed report: the task has no agenda item
    };

    TReportCon() = default;

    // The queries of the report window's query buttons, run by a worker:
    // the rows of one list are read and handed to the window whole
    // (TReportMailbox). 1 done, also when the lock was not obtained (nothing
    // handed over); -1 failure (nothing handed over, the list keeps its
    // rows). QueryUnsigned gives 0 for a task without agenda item.
    int QueryMembers();
    int QueryAgenda();
    int QueryProposals();
    int QueryVoteResults();
    int QuerySignResults();
    int QueryMemberSignResults();
    int QuerySignDetail(const std::string& taskId);
    int QueryMemberSignDetail(const std::string& taskId);
    int QueryVoteDetail(const std::string& proposalId);
    int QueryUnsigned(const std::string& taskId);

    // The readers. rows is replaced by what was read (left empty unless
    // rdDone).
    //
    // Delegates: D001..D016 and the card number D018, by D001.
    static TRead ReadMembers(plxreports::TReportRows& rows, std::string* why = nullptr);
    // Seats, by L001: the seat sheet's 28 columns, integers in decimal and
    // coded values as their language texts (TSeatSheet).
    static TRead ReadSeats(plxreports::TReportRows& rows, std::string* why = nullptr);
    // Agenda items: I001, I002, I005..I009, by I001.
    static TRead ReadAgenda(plxreports::TReportRows& rows, std::string* why = nullptr);
    // Proposals, by E001, fifteen columns: number, name, title, the texts of
    // type, ballot, counting, voting mode and result display, the total,
    // the pass rate of a vote, the captions of keys 1 to 5 (4 and 5 only for
    // elections and ratings). The total of a proposal whose total comes
    // from a key sign-in task (E024 1, task E026) is that task's signed
    // count F024; from a remote task (E024 2, task E027) the number of that
    // task's delegates signed in; a task that no longer exists leaves the
    // proposal's own E025.
    static TRead ReadProposals(plxreports::TReportRows& rows, std::string* why = nullptr);
    // Vote results, by E001: number, name, result title, then caption and
    // tally of keys 1 to 5 (4 and 5 empty for a plain vote).
    static TRead ReadVoteResults(plxreports::TReportRows& rows, std::string* why = nullptr);
    // Key sign-in tasks, by F001: id, name, title, expected, signed (F024),
    // absent. Expected is the fixed F020 when F019 is set, else the number
    // of the task's seats in G07.
    static TRead ReadSignResults(plxreports::TReportRows& rows, std::string* why = nullptr);
    // Remote sign-in tasks, by Q001, in the same columns. Expected is the
    // fixed Q020 when Q019 is set, else the number of the task's delegates
    // (R17); signed is the number of them signed in.
    static TRead ReadMemberSignResults(plxreports::TReportRows& rows, std::string* why = nullptr);
    // The signed seats of a key task: delegate number, seat, name,
    // delegation, time; a seat whose delegate is not in D04 has those
    // three empty.
    static TRead ReadSignDetail(const std::string& taskId, plxreports::TReportRows& rows, std::string* why = nullptr);
    // The signed delegates of a remote task: number, seat number (D007),
    // name, delegation, door (empty for a hand sign-in), time.
    static TRead ReadMemberSignDetail(const std::string& taskId, plxreports::TReportRows& rows,
                                      std::string* why = nullptr);
    // Every stored key press of a proposal: delegate number, unit, name,
    // delegation, key caption (or, for an anonymous vote, the word of the
    // interface language for it).
    static TRead ReadVoteDetail(const std::string& proposalId, plxreports::TReportRows& rows,
                                std::string* why = nullptr);
    // The delegates seated for the agenda item of a key task (P15) who have
    // no signed seat in that task: number, seat, name, delegation.
    static TRead ReadUnsigned(const std::string& taskId, plxreports::TReportRows& rows, std::string* why = nullptr);

    // A task's result line as a row: id, name, title, expected, signed,
    // absent.
    static plxreports::TReportRow RowOf(const tagSignExOutCell& c);
    // The pass rate of a plain vote as the reports show it: the stored
    // fraction as a percentage at the precision it is kept in ("50%",
    // "66.7%"); empty for elections and ratings.
    static std::string PassRateText(int type, float rate);

private:
    // Reads a list's rows and hands them to the window as the result says.
    static int Query(TList list, const std::function<TRead(plxreports::TReportRows&)>& read);
    static int HandOver(TList list, TRead r, plxreports::TReportRows rows);
};
