#pragma once
// The process's peak resident memory, to tell that a refused file did not
// get its pixels allocated first.

#include <fstream>
#include <string>

// Kilobytes at the peak since the last ResetPeakMemory; -1 when the system
// does not tell.
inline long PeakMemoryKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Makes the present resident memory the peak, so that what earlier tests
// allocated does not hide what the next one does; false when the system
// does not allow it.
inline bool ResetPeakMemory() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return clearRefs.good();
}
