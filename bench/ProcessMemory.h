#pragma once

namespace korvane::bench {

// The process's memory as the system counts it, in MiB: what is resident now,
// and the most that has been resident since the peak last started again.
class ProcessMemory {
public:
    static double ResidentMiB();
    static double PeakMiB();
    // Starts the peak again from the memory in use now; false where the system
    // keeps one peak for the process's whole life (Windows), so that a peak
    // there covers everything the process did before too.
    static bool ResetPeak();
};

} // namespace korvane::bench
