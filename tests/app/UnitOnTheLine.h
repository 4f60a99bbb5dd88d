#pragma once
// A central unit on the program's line (COM1) for a test that starts the
// whole program: with a unit that answers, no box of the start (a port that
// cannot be opened) comes between the test's clicks and keys. The line is
// given back with the object.
#include "TCuSimU.h"

#include <cstdlib>

namespace plxtest {
class TUnitOnTheLine {
public:
    TUnitOnTheLine()
    {
        m_Ok = m_Unit.Start();
        if (m_Ok)
            setenv("PLENVOX_COM1", m_Unit.SlavePath().c_str(), 1);
    }
    ~TUnitOnTheLine() { unsetenv("PLENVOX_COM1"); }
    TUnitOnTheLine(const TUnitOnTheLine&) = delete;
    TUnitOnTheLine& operator=(const TUnitOnTheLine&) = delete;

    bool Ok() const { return m_Ok; }

private:
    TCuSim m_Unit;
    bool m_Ok = false;
};
}
