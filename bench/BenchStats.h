// Figures the benchmark programs report over several runs.
#pragma once

#include <algorithm>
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

} // namespace lb::bench
