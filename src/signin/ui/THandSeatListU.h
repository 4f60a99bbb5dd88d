#pragma once
// The seat list of the supplementary and controlled sign-in dialogs: the
// seats of a key sign-in task (its G07 rows joined with the seats of L12),
// or every seat of the hall plan for a task that does not sign by seat,
// ordered by seat number. Read under the database lock.
#include <string>
#include <vector>

struct tagHandSeatSign {
    std::string SeatNo;     // L001
    std::string UnitId;     // L002
    std::string Title;      // L004
    std::string Label;      // L009
    std::string Spare;      // stays empty
};
using THandSeatSignVector = std::vector<tagHandSeatSign>;

namespace plxhandseat {
// 1, 0 when the database lock was not obtained (rows empty), -1 on a failure.
int LoadRows(const std::string& taskId, int notBySeat, THandSeatSignVector& rows);
// The unit number a controlled sign-in may name: the unit ID as a whole
// number 1..4095 (the 12 bits a frame carries); 0 for any other text, so
// that no command ever reaches another unit.
int ControlUnitOf(const std::string& unitId);
}
