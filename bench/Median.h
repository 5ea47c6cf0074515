#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace korvane::bench {

// The middle value of a benchmark's samples (the upper of the two middle
// ones for an even count); 0 when there are none.
inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace korvane::bench
