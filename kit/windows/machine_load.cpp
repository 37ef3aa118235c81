#include "kit/machine_load.h"

namespace kit {

// Windows keeps the raised frame thread in its multimedia class task for the
// whole game, whatever the load, so nothing asks.
bool processors_all_taken() {
    return false;
}

}  // namespace kit
