#pragma once

#include <stdexcept>
#include <string>

namespace kit {

// A failure of the platform that the game cannot run without (no display, no
// window, no font). The entry point reports it in one line and exits non-zero.
class PlatformError : public std::runtime_error {
  public:
    explicit PlatformError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace kit
