// Figures the benchmark programs report over several runs.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace lb::bench {

// The middle value of the runs (the upper one of the two middle values for
// an even count); `values` must not be empty.
template <class T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Resident size in KiB, after the allocator has given back what it can.
inline long ResidentKb()
{
    ::malloc_trim(0);
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

} // namespace lb::bench
