#pragma once
// The process's own memory figures for the benchmarks that report them.
// Header only.
#include <cstdlib>
#include <fstream>
#include <string>

namespace plxbench {
// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when missing.
inline long StatusKB(const char* field)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(f, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

// The peak (VmHWM) from here on: the kernel sets the high-water mark back
// to the present resident size.
inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
}
