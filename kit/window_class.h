#pragma once

#include <string>

namespace kit {

// Gives the windows this process opens the desktop entry's id, by which a
// desktop matches a window to its entry and icon. Called before SDL starts.
void name_window_class(const std::string& app_id);

}  // namespace kit
