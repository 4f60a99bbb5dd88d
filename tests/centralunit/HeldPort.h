#pragma once
// A serial device that another program holds: a pseudo-terminal whose slave
// side is open under the exclusive lock the program's own ports take, so
// that the device is there but the program cannot have it.
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace cutest {
class THeldPort {
public:
    THeldPort()
    {
        char name[256] = {};
        if (openpty(&m_Master, &m_Slave, name, nullptr, nullptr) != 0)
            return;
        if (flock(m_Slave, LOCK_EX | LOCK_NB) == 0)
            m_Path = name;
    }
    ~THeldPort()
    {
        if (m_Slave >= 0)
            ::close(m_Slave);
        if (m_Master >= 0)
            ::close(m_Master);
    }
    THeldPort(const THeldPort&) = delete;
    THeldPort& operator=(const THeldPort&) = delete;

    // The device's path; empty when the pair could not be made or locked.
    const std::string& Path() const { return m_Path; }

private:
    int m_Master = -1;
    int m_Slave = -1;
    std::string m_Path;
};
}
