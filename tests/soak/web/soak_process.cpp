#include <cstdlib>

#include "tests/soak/soak_process.h"

namespace quarnex::soak {

// The program's memory only ever grows, so its size now is its peak.
long peak_memory_kib() {
    return static_cast<long>(__builtin_wasm_memory_size(0) * 64);
}

void default_environment(const char* name, const char* value) {
    setenv(name, value, 0);
}

}  // namespace quarnex::soak
