#pragma once
// Frees the records the central-unit link hands over with its messages when
// such a message is dropped or reaches no handler.
#include <cstdint>

void RegisterCentralUnitDeleters();
void FreeCentralUnitRecord(int code, std::uintptr_t data);
