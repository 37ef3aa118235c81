#include "kit/window_class.h"

namespace kit {

// Windows matches a window to its program by the executable, whose icon
// resource the window takes as well: there is no class to name.
void name_window_class(const std::string&) {}

}  // namespace kit
