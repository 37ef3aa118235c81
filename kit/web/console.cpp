#include "kit/console.h"

namespace kit {

// The program's output goes to the browser's console already.
void attach_parent_console() {}

}  // namespace kit
