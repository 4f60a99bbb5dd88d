// Saving the key sign-in details: the events that ended tasks hold, written
// to G07 as one transaction.
#include "TSignBySeatOptU.h"

#include "TPendingStoreU.h"
#include "TSignByMemCodesU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"

#include <cstdlib>
#include <exception>
#include <map>
#include <utility>
#include <vector>

namespace {
using TS = TPendingStore;

// The task's seats by unit number, as the hall plan numbers them now: a
// unit ID that was edited or imported still finds its seat's row.
std::map<int, std::vector<std::string>> TaskSeatsByUnit(const std::string& id)
{
    // One unit can answer several seats: if two L12 rows both give unit 12, out[12] holds both
    // seat IDs and WriteTask updates both rows. A unit text that gives no number from 1 to
    // kMaxUnit is left out.
    std::map<int, std::vector<std::string>> out;
    TSqlQuery& q = TS::Statement(
        "select G07.G002 as Seat, L12.L002 as Unit from G07, L12 where G07.G001 = :G001 and L12.L001 = G07.G002");
    q.ParamByName("G001").SetString(id);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const int u = TSignBySeatOpt::UnitNumber(q.FieldByName("Unit").AsString());
        if (u >= 1 && u <= TSignBySeatOpt::kMaxUnit)
            out[u].push_back(q.FieldByName("Seat").AsString());
    }
    return out;
}

// Writes one task's events; answers the units of those it could not write.
std::vector<std::string> WriteTask(const TOneSign& task)
{
    // Runs inside the transaction of WriteSignDetails, so it takes no lock itself.
    std::vector<std::string> unwritten;
    TS::PutMsg(plxremote::kDetailsBegin, std::uintptr_t(task.Details.size()));
    // With F019 set the task has no seat rows made beforehand, so each event brings its own row,
    // with the unit itself as G002. Otherwise the rows are the task's seat list, and they are only
    // updated.
    if (task.F019 != 0) {
        for (const tagSignDetail& e : task.Details) {
            // Deleting first keeps one row for a unit: of two events for unit 12, the later one in
            // the list stays.
            TSqlQuery& d = TS::Statement("delete from G07 where G001 = :G001 and G002 = :G002");
            d.ParamByName("G001").SetString(task.F001);
            d.ParamByName("G002").SetString(e.Unit);
            d.ExecSQL();
            TSqlQuery& w = TS::Statement(
                "insert into G07 (G001, G002, G003, G004) values (:G001, :G002, :G003, :G004)");
            w.ParamByName("G001").SetString(task.F001);
            w.ParamByName("G002").SetString(e.Unit);
            w.ParamByName("G003").SetString(TSignTimes::Stored(e.SignTime));
            w.ParamByName("G004").SetString(e.MemberId);
            w.ExecSQL();
            TS::PutMsg(plxremote::kDetailsStep);
        }
    } else {
        const auto seats = TaskSeatsByUnit(task.F001);
        for (const tagSignDetail& e : task.Details) {
            const auto it = seats.find(TSignBySeatOpt::UnitNumber(e.Unit));
            // A unit with no seat row is reported, not treated as a failure, so the task's other
            // events are still written.
            if (it == seats.end())
                unwritten.push_back(e.Unit);
            else
                for (const std::string& seat : it->second) {
                    TSqlQuery& u = TS::Statement(
                        "update G07 set G003 = :G003, G004 = :G004 where G001 = :G001 and G002 = :G002");
                    u.ParamByName("G003").SetString(TSignTimes::Stored(e.SignTime));
                    u.ParamByName("G004").SetString(e.MemberId);
                    u.ParamByName("G001").SetString(task.F001);
                    u.ParamByName("G002").SetString(seat);
                    u.ExecSQL();
                }
            // Also put for an event that could not be written, so the steps add up to the number
            // sent with kDetailsBegin.
            TS::PutMsg(plxremote::kDetailsStep);
        }
    }
    TS::PutMsg(plxremote::kDetailsTaskDone);
    return unwritten;
}
}

TSignBySeatOpt::TDetailSaveReport TSignBySeatOpt::LastDetailSave()
{
    // The report has its own mutex, which a save takes only to store the finished report, so a
    // reader does not wait for the database.
    std::lock_guard<std::mutex> hold(m_ReportMutex);
    return m_LastDetailSave;
}

// Takes the events out of the tasks under the list's lock, writes them in one transaction with
// that lock released, and puts them back if the transaction did not succeed. Answers 1 or -1.
int TSignBySeatOpt::WriteSignDetails()
{
    TSignVector batch;
    TDetailSaveReport report;
    // Stays -1 when anything throws before the transaction answers, so events already taken go
    // back to their tasks below.
    int r = -1;
    try {
        // The events leave their tasks; a task ended while the save runs
        // keeps its new events for the next save.
        if (LockTasks() != 0) {
            TS::PutMsg(plxremote::kDetailsSaveFailed);
            TS::PutMsg(plxremote::kDetailsEnd);
            return -1;
        }
        try {
            for (TOneSign& t : m_Tasks.Raw())
                if (!t.Details.empty()) {
                    batch.emplace_back();
                    batch.back().AssignWithDetails(t);
                }
        } catch (...) {
            // LockTasks has no guard object here, so the lock must be released by hand before the
            // exception goes on.
            UnlockTasks();
            throw;
        }
        UnlockTasks();

        // No events is a success, and Nothing tells the reader of the report that there was
        // nothing to write.
        if (batch.empty()) {
            report.Nothing = true;
            r = 1;
        } else {
            r = TS::RunTransaction([&] {
                // Started afresh inside the body, so the counts belong to this pass alone.
                report = TDetailSaveReport();
                for (const TOneSign& t : batch) {
                    std::vector<std::string> units = WriteTask(t);
                    // WriteTask answers one unit for each event left out: 40 events with 3 units
                    // returned add 37 to Written.
                    report.Written += t.Details.size() - units.size();
                    if (!units.empty())
                        report.Unwritten.push_back({t.F001, t.F002, std::move(units)});
                }
                return true;
            });
        }
    } catch (const std::exception&) {
        r = -1;
    }
    if (r != 1 && !batch.empty()) {
        // Nothing was written: every event goes back to its task, ahead of
        // any event the task received meanwhile.
        if (LockTasks() == 0) {
            try {
                for (TOneSign& copy : batch)
                    for (TOneSign& t : m_Tasks.Raw())
                        if (t.F001 == copy.F001) {
                            // Saved events A and B with a new event C become A, B, C. The order
                            // matters, because WriteTask lets the later event of a unit win.
                            copy.Details.insert(copy.Details.end(), std::make_move_iterator(t.Details.begin()),
                                                std::make_move_iterator(t.Details.end()));
                            t.Details.swap(copy.Details);
                            copy.Details.clear();
                            break;
                        }
            } catch (...) {
            }
            UnlockTasks();
        }
    }
    if (r != 1)
        report = TDetailSaveReport();
    {
        // Stored before kDetailsEnd is put, so whoever reacts to that message finds the report of
        // this save.
        std::lock_guard<std::mutex> hold(m_ReportMutex);
        m_LastDetailSave = std::move(report);
    }
    if (r != 1)
        TS::PutMsg(plxremote::kDetailsSaveFailed);
    TS::PutMsg(plxremote::kDetailsEnd);
    return r == 1 ? 1 : -1;
}
