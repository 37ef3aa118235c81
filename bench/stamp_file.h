#pragma once

#include <cstddef>
#include <cstdint>

// The file the preloaded library (bench/present_stamps.cpp) writes and the
// outside runner reads while the program runs, in 64-bit words:
//   word 0                     how many presents follow
//   words 1 to kCapacity       each present's CLOCK_MONOTONIC time, in ns
//   the next kCapacity words   for each present, the ns from its frame's first
//                              SDL_PollEvent to the present's return: the
//                              game's own time in that frame (0 where no
//                              poll came first)
namespace stamp_file {

inline constexpr std::size_t kCapacity = 1 << 17;  // over half an hour at 60 a second
inline constexpr std::size_t kFramesWord = 1 + kCapacity;
inline constexpr std::size_t kBytes = (1 + 2 * kCapacity) * sizeof(std::uint64_t);

}  // namespace stamp_file
