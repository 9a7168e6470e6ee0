// SPDX-License-Identifier: MIT
// Helpers shared by the benchmark programs.
#pragma once

#include <sys/resource.h>

// The process's peak resident memory so far, in megabytes.
inline double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}
