#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/damage_stamps.h"
#include "bench/outside.h"

namespace outside {

// One process's presents, stamped in each way its subject asks for, in
// CLOCK_MONOTONIC seconds. Made before the process starts, so that the window
// it makes is watched from the first.
class Stamps {
  public:
    Stamps(const Subject& subject, const Settings& settings);
    ~Stamps();
    Stamps(const Stamps&) = delete;
    Stamps& operator=(const Stamps&) = delete;

    // Empty unless the X server cannot be watched.
    std::string error() const;
    // What the process's environment needs for the preloaded library.
    std::vector<std::string> env() const;
    // The X window named as the subject says, once it is there; else 0.
    std::uint32_t window();
    std::vector<double> get(Stamping how);
    // For each present the preloaded library stamped, in the same order, the
    // game's own time in that frame in ms (0 where it polled no event first);
    // empty without that library.
    std::vector<double> frames_ms();
    // Likewise, SDL_ttf's CPU in ms for each present's frame, and how many
    // texts it rendered.
    std::vector<double> texts_cpu_ms();
    std::vector<double> texts();
    // The launch's start-up parts, in ms, with the time from `start` (in
    // seconds) to the libraries loaded; all 0 without the library.
    StartUp start_up(double start);
    // At least one present in every way.
    bool shown();

  private:
    std::vector<double> per_present(std::size_t word, double unit);

    const Subject& subject_;
    std::string shim_;
    std::string file_;
    std::unique_ptr<DamageStamps> damage_;
    std::uint32_t window_ = 0;
};

}  // namespace outside
