/*
 * Reads the process's peak memory and sets fallback environment variables through Windows and its
 * C runtime.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <cstdlib>

#include "tests/soak/soak_process.h"

namespace quarnex::soak {

long peak_memory_kib() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
        // Zero means the query failed.
        return 0;
    }
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

void default_environment(const char* name, const char* value) {
    // _putenv_s overwrites, so only this check keeps a value already set.
    if (!std::getenv(name)) {
        _putenv_s(name, value);
    }
}

}  // namespace quarnex::soak
