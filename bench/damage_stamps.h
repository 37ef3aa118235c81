#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace outside {

// Times a program's presents as the X server sees them, whatever the program
// is built from (a preloaded library cannot reach a Windows program's presents
// under Wine): the DAMAGE extension reports every drawing into a window. Every
// top-level window made on $DISPLAY from construction on is watched, since a
// program names its window only after making it, and a window drawn into
// before it is watched would lose its first frame. A thread of its own stamps
// each report on CLOCK_MONOTONIC as it arrives.
class DamageStamps {
  public:
    DamageStamps();
    ~DamageStamps();
    DamageStamps(const DamageStamps&) = delete;
    DamageStamps& operator=(const DamageStamps&) = delete;

    // Empty while watching; what went wrong otherwise.
    std::string error() const;
    // The newest watched window named `name` (WM_NAME or _NET_WM_NAME), or 0.
    std::uint32_t window(const std::string& name);
    // When each drawing into `window` was reported so far, in seconds.
    std::vector<double> reports(std::uint32_t window) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace outside
