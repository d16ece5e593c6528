#pragma once
// What the kernel says of the memory behind an address: for the tests of the
// programs' heaps, which mark their memory for transparent huge pages.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// The kernel's mode, as /sys shows it ("always [madvise] never").
inline std::string HugePageKernelMode() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The THPeligible flag of the mapping that holds address, or -1 when no
// mapping holds it.
inline int HugePageEligible(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool inside = false, found = false;
    while (std::getline(in, line)) {
        unsigned long lo = 0, hi = 0;
        // A mapping's first line starts "lo-hi perms ..."; its fields are
        // "Name:   value".
        if (std::sscanf(line.c_str(), "%lx-%lx ", &lo, &hi) == 2 && line.find(':') > 12) {
            inside = lo <= at && at < hi;
            found = found || inside;
        } else if (inside && line.rfind("THPeligible:", 0) == 0) {
            return std::stoi(line.substr(12));
        }
    }
    return found ? 0 : -1;
}
