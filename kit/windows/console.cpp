#include <windows.h>

#include <cstdio>

#include "kit/console.h"

namespace kit {

// The game is a GUI program, so Explorer opens no console for it; started
// from a console, it joins that one so the audio failure line still shows.
// Output the starter redirected to a file or a pipe stays where it was sent.
void attach_parent_console() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
}

}  // namespace kit
