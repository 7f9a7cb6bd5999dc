// SPDX-License-Identifier: GPL-3.0-or-later
// Timing helpers shared by the benchmark programs: a monotonic clock in
// microseconds and min / median / max of a set of samples, printed as one
// line "figure name min median max unit" that bench/run.sh reads.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

inline double nowMicroseconds()
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Summary {
    double min = 0, median = 0, max = 0;
};

inline Summary summarise(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {samples.front(), median, samples.back()};
}

inline void print(const std::string& figure, const std::string& name, const Summary& s, const char* unit)
{
    std::printf("%s %s %.4f %.4f %.4f %s\n", figure.c_str(), name.c_str(), s.min, s.median, s.max, unit);
    std::fflush(stdout);
}

inline void print(const std::string& figure, const std::string& name, double value, const char* unit)
{
    print(figure, name, Summary{value, value, value}, unit);
}

// The value after `flag` on the command line, or `fallback`.
inline int argument(int argc, char** argv, const char* flag, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

}  // namespace bench
