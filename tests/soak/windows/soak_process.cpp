#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <cstdlib>

#include "tests/soak/soak_process.h"

namespace quarnex::soak {

// Windows has no signals to hold back: Ctrl-C ends the soak at once, and the
// interrupted summary is a Linux matter (its tests run there).
Interrupts::Interrupts() = default;

bool Interrupts::arrived() {
    return false;
}

int Interrupts::status() const {
    return 0;
}

const char* Interrupts::name() const {
    return "";
}

long peak_memory_kib() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
        return 0;
    }
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

void default_environment(const char* name, const char* value) {
    if (!std::getenv(name)) {
        _putenv_s(name, value);
    }
}

}  // namespace quarnex::soak
