#include "tests/soak/soak_process.h"

namespace quarnex::soak {

// Windows has no signals to hold back: Ctrl-C ends the soak at once, and the
// interrupted summary is a Linux matter (its tests run there). A program in
// the browser or under Node gets no signals at all.
Interrupts::Interrupts() = default;

bool Interrupts::arrived() {
    return taken_ != 0;  // never
}

int Interrupts::status() const {
    return taken_;
}

const char* Interrupts::name() const {
    return "";
}

}  // namespace quarnex::soak
