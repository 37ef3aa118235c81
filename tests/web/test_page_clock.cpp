// The page's clock is the browser's performance.now(), in nanoseconds and as
// fine as the browser gives it: each reading lies between the browser's own
// readings taken just before and just after it. A clock coarser than the
// browser's (whole milliseconds, Date.now()), whose readings trail it, does
// not.

#include <emscripten.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "kit/clock_timer.h"

namespace {

TEST(PageClock, ReadsPerformanceNowAsFineAsItIs) {
    const kit::FrameClock::Timer timer = kit::system_timer().timer;
    EXPECT_EQ(timer.frequency, 1'000'000'000u);
    int outside = 0;
    for (int i = 0; i < 1000; ++i) {
        const double before = std::floor(emscripten_get_now() * 1e6);
        const auto now = static_cast<double>(timer.now());
        const double after = std::ceil(emscripten_get_now() * 1e6);
        outside += now < before || now > after ? 1 : 0;
    }
    EXPECT_EQ(outside, 0);
}

}  // namespace
