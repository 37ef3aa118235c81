// The pacing of frames stamped by another program, by bench::pacing_of:
// bench/page.py hands it the page's game frames as the browser's animation
// frames saw them, so that the page's pacing is worked out as the Linux
// build's presents and the headless clock's wake-ups are.
//
//   quarnex_pacing < LINES      each line "COUNT MS" (bench/counted_stamps.h)
//
// Prints one line of key=value pairs (bench::pacing_line); exits 2 on a line
// of another form.
#include <cstdio>
#include <iostream>

#include "bench/counted_stamps.h"

int main() {
    const std::optional<bench::CountedStamps> in = bench::read_counted_stamps(std::cin);
    if (!in) {
        std::fprintf(stderr, "quarnex_pacing: each line must be COUNT MS\n");
        return 2;
    }
    std::printf("%s\n", bench::pacing_line(bench::pacing_of(in->stamps_s, in->counts)).c_str());
    return 0;
}
