#pragma once

// Included by the file that defines main(). On Windows SDL renames main() and
// supplies the entry point a GUI program starts at; elsewhere it changes
// nothing. main() must then take (int, char**).
#include <SDL_main.h>
