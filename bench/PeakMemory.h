// The process's resident-set peak, reset before what is measured so that each
// figure is that run's own and not left over from an earlier one.
#pragma once

#include <malloc.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kolvaro::bench {

// Hands freed heap back to the system, then starts the peak from the present
// resident size (Linux resets VmHWM when 5 is written to clear_refs).
inline void resetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The resident peak since the last reset, in MB (the process's whole-life peak
// where the system has no VmHWM).
inline double peakMemoryMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            double kb = 0;
            if (fields >> kb) return kb / 1024.0;
        }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

}  // namespace kolvaro::bench
