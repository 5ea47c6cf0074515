#include "ProcessMemory.h"

#include <windows.h>

#include <psapi.h>

namespace korvane::bench {

namespace {

constexpr double kBytesPerMiB = 1024.0 * 1024.0;

PROCESS_MEMORY_COUNTERS Counters() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        counters = PROCESS_MEMORY_COUNTERS{};
    return counters;
}

} // namespace

// The working set: the process's pages in physical memory, as Task Manager shows it.
double ProcessMemory::ResidentMiB() {
    return static_cast<double>(Counters().WorkingSetSize) / kBytesPerMiB;
}

double ProcessMemory::PeakMiB() {
    return static_cast<double>(Counters().PeakWorkingSetSize) / kBytesPerMiB;
}

// Windows keeps PeakWorkingSetSize for the process's life; nothing resets it.
bool ProcessMemory::ResetPeak() {
    return false;
}

} // namespace korvane::bench
