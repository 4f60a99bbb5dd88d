/*
 * Carries seats between the in-memory lists and table L12. LoadAll refills Items; Insert, Update
 * and Remove each drain one pending list and look every seat's ID up before writing it. SaveAll
 * takes the whole AddList as one batch, checks it, then has TSeatRows rewrite the table in a
 * transaction. Exceptions end as -1 here, and only SaveAll records a reason for LastError.
 */
#include "TSeatOptU.h"

#include "TPendingStoreU.h"
#include "TSeatCodesU.h"
#include "TSeatRowsU.h"
#include "TSqlQueryU.h"

namespace {
using TS = TPendingStore;
}

void TSeatOpt::SetLastError(std::string e)
{
    std::lock_guard<std::mutex> g(m_ErrorMutex);
    m_LastError = std::move(e);
}

std::string TSeatOpt::LastError() const
{
    std::lock_guard<std::mutex> g(m_ErrorMutex);
    return m_LastError;
}

int TSeatOpt::SeatExists(const std::string& seatId)
{
    return TS::RowExists("L12", {{"L001", seatId}});
}

int TSeatOpt::LoadAll()
{
    try {
        return TS::Load<TOneSeat>(Items, [](TSeatVector& rows) {
            rows = TSeatRows::ReadSorted();
        });
    } catch (...) {
        return -1;
    }
}

int TSeatOpt::Insert()
{
    try {
        return TS::WriteEach<TOneSeat>(AddList, [this](const TOneSeat& s) {
            // With the same new ID twice in AddList, the first seat is written and the second is
            // then found stored and dropped.
            if (SeatExists(s.L001) == 1)
                return;   // seat IDs stay unique; a failed check still tries the insert
            TSqlQuery& q = TS::Statement(TSeatRows::InsertSql());
            TSeatRows::Bind(q, s);
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}

int TSeatOpt::Update()
{
    try {
        return TS::WriteEach<TOneSeat>(EditList, [this](const TOneSeat& s) {
            if (TS::Checked(SeatExists(s.L001)) != 1)
                return;
            TSqlQuery& q = TS::Statement(TSeatRows::UpdateSql());
            TSeatRows::Bind(q, s);
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}

int TSeatOpt::Remove()
{
    try {
        return TS::WriteEach<TOneSeat>(DelList, [this](const TOneSeat& s) {
            if (TS::Checked(SeatExists(s.L001)) != 1)
                return;
            TSqlQuery& q = TS::Statement("delete from L12 where L001 = :L001");
            // Trimmed as the lookup in SeatExists does it, so the row found is the row deleted.
            q.ParamByName("L001").SetString(TS::Trim(s.L001));
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}

int TSeatOpt::SaveAll()
{
    try {
        TSeatVector batch;
        if (!AddList.TakeAll(batch)) {
            SetLastError("the save list could not be locked");
            return -1;
        }
        // Goes out before the length check, so a refused save has announced its count but no step
        // follows.
        TS::PutMsg(plxseats::kSaveBegin, batch.size());
        // A text longer than its column would fail half-way through the
        // rewrite: refuse the whole save before anything is touched.
        for (const TOneSeat& s : batch) {
            std::string col = s.OverlongColumn();
            if (!col.empty()) {
                SetLastError("seat " + s.L001 + ": " + col + " is too long");
                return -1;
            }
        }
        std::string dbError;
        int r = TS::RunTransaction([&] {
            try {
                TSeatRows::ReplaceTable(batch, [] { TS::PutMsg(plxseats::kSaveStep); });
                return true;
            } catch (const std::exception& e) {
                // Kept here because RunTransaction hands back only a number.
                dbError = e.what();
                return false;
            }
        });
        if (r != 1) {
            // dbError stays empty when the failure did not come as an exception from ReplaceTable,
            // hence the general text.
            SetLastError(dbError.empty() ? "the project database could not be written" : dbError);
            return -1;
        }
        // Cleared before kSaveEnd goes out, so whoever reacts to that message does not read an
        // older failure.
        SetLastError({});
        TS::PutMsg(plxseats::kSaveEnd);
        return 1;
    } catch (...) {
        return -1;
    }
}
