#include "kit/console.h"

namespace kit {

// A program started from a terminal writes to it already.
void attach_parent_console() {}

}  // namespace kit
