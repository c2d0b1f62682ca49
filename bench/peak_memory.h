// The process's memory figures from /proc/self/status (Linux), for the
// benchmarks' peak readings.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// A "/proc/self/status" value in KiB ("VmRSS", "VmHWM"); -1 when unknown.
inline long statusKb(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long value = -1;
    const std::size_t len = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, len) == 0 && line[len] == ':') value = std::strtol(line + len + 1, nullptr, 10);
    std::fclose(f);
    return value;
}

// Resets VmHWM to the current RSS (Linux 4.0+), so the next peak is the
// measured step's.
inline void resetPeak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return;
    std::fputs("5", f);
    std::fclose(f);
}

}  // namespace bench
