#include "ProcessMemory.h"

#include <fstream>
#include <string>

namespace korvane::bench {

namespace {

// A "VmXXX:   1234 kB" line of /proc/self/status, in MiB.
double StatusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(field.size())) / 1024.0;
    return 0;
}

} // namespace

double ProcessMemory::ResidentMiB() {
    return StatusMiB("VmRSS:");
}

double ProcessMemory::PeakMiB() {
    return StatusMiB("VmHWM:");
}

// Writing 5 to clear_refs sets the high-water mark to the resident size.
bool ProcessMemory::ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

} // namespace korvane::bench
