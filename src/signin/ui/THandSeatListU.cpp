/*
 * Reads the seats of one sign-in task, or of the whole hall, from the database into plain rows,
 * and turns a unit ID into a number that a command may carry.
 */
#include "THandSeatListU.h"

#include "TPendingStoreU.h"
#include "TSqlQueryU.h"

#include <cctype>
#include <exception>

namespace plxhandseat {
int LoadRows(const std::string& taskId, int notBySeat, THandSeatSignVector& rows)
{
    using TS = TPendingStore;
    rows.clear();
    try {
        bool ran = false;
        // ran tells the two reasons for a false answer apart: the body never started (0), or it
        // started and did not finish well (-1).
        const bool held = TS::ReadLocked([&] {
            ran = true;
            TSqlQuery& q = notBySeat != 0
                ? TS::Statement("select L001, L002, L004, L009 from L12 order by L001")
                : TS::Statement("select L12.L001, L12.L002, L12.L004, L12.L009 from L12 "
                                "inner join G07 on L12.L001 = G07.G002 where G07.G001 = :G001 order by L12.L001");
            // Only the joined statement has the G001 parameter.
            if (notBySeat == 0)
                q.ParamByName("G001").SetString(taskId);
            q.Open();
            for (; !q.Eof(); q.Next()) {
                tagHandSeatSign r;
                r.SeatNo = TS::Trim(q.FieldByName("L001").AsString());
                r.UnitId = TS::Trim(q.FieldByName("L002").AsString());
                r.Title = TS::Trim(q.FieldByName("L004").AsString());
                r.Label = TS::Trim(q.FieldByName("L009").AsString());
                rows.push_back(std::move(r));
            }
        });
        if (!held)
            return ran ? -1 : 0;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int ControlUnitOf(const std::string& unitId)
{
    const std::string t = TPendingStore::Trim(unitId);
    // Four characters are enough for 4095, and the limit keeps n from overflowing: "0012" gives
    // 12, while "4096" fails the range check below and gives 0.
    if (t.empty() || t.size() > 4)
        return 0;
    int n = 0;
    for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
        n = n * 10 + (c - '0');
    }
    return (n >= 1 && n <= 4095) ? n : 0;
}
}
