#include "kit/machine_load.h"

namespace kit {

// The page is never raised above the browser's other work, so nothing asks.
bool processors_all_taken() {
    return false;
}

}  // namespace kit
