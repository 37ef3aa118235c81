#include "kit/machine_load.h"

namespace kit {

// Windows keeps the raised frame thread in its multimedia class task for the
// whole game, whatever the load, so nothing asks.
LoadProbe processors_all_taken_probe() {
    return [] { return false; };
}

}  // namespace kit
