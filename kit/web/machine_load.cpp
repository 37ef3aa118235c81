#include "kit/machine_load.h"

namespace kit {

// The page is never raised above the browser's other work, so nothing asks.
LoadProbe processors_all_taken_probe() {
    return [] { return false; };
}

}  // namespace kit
