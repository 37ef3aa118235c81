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
//   the next kCapacity words   for each present, the thread's CPU ns inside
//                              SDL_ttf's rendering of that frame's texts
//   the next kCapacity words   for each present, how many texts it rendered
//   then kStartParts words     the start-up's parts, in ns (StartPart)
namespace stamp_file {

inline constexpr std::size_t kCapacity = 1 << 17;  // over half an hour at 60 a second
inline constexpr std::size_t kFramesWord = 1 + kCapacity;
inline constexpr std::size_t kTextsCpuWord = 1 + 2 * kCapacity;
inline constexpr std::size_t kTextsWord = 1 + 3 * kCapacity;
inline constexpr std::size_t kStartWord = 1 + 4 * kCapacity;

// What a launch spends before its first present, each part the wall time of
// the library calls it is made of, before the first present:
enum StartPart : std::size_t {
    loaded,  // CLOCK_MONOTONIC when the libraries were loaded (the preloaded
             // one's constructor), a time, not a span
    fonts,   // fontconfig finding the faces, SDL_ttf opening them
    mixer,   // SDL's audio started and SDL2_mixer's device opened
    sounds,  // from the device's opening to the last sound handed to the mixer:
             // the synthesis, and the mixer's copy of each
    kStartParts
};

inline constexpr std::size_t kBytes = (kStartWord + kStartParts) * sizeof(std::uint64_t);

}  // namespace stamp_file
