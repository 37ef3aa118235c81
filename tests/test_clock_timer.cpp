// The system's timer under the frame clock: a sleep to a deadline never ends
// before it, however short, on any system; nor long after it, nor long after
// a deadline already past; and its clock reads finer than whole milliseconds.
//
// How late a sleep ends is up to the machine: a busy one, or one under a
// processor quota, may keep any one sleep waiting for many frames. So the
// late side is judged by the best of many tries, stopping at the first good
// one: a correct timer comes back within half a frame at least once in a
// hundred tries on any machine that runs the game; a timer that oversleeps by
// a frame never does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/clock_timer.h"

namespace {

TEST(SystemTimer, SleepsUntilTheDeadlineAndNeverLess) {
    const kit::SystemTimer system = kit::system_timer();
    RecordProperty("sleep", kit::sleep_kind_name(system.kind));
    const kit::FrameClock::Timer& timer = system.timer;
    ASSERT_GT(timer.frequency, 1000u);  // finer than a millisecond
    // From a tenth of a millisecond, less than any whole-millisecond sleep,
    // to most of a frame.
    for (const double seconds : {0.0001, 0.0005, 0.0015, 0.004, 0.0125}) {
        SCOPED_TRACE(testing::Message() << seconds << " s");
        for (int i = 0; i < 5; ++i) {
            const std::uint64_t start = timer.now();
            const auto deadline =
                start + static_cast<std::uint64_t>(seconds * static_cast<double>(timer.frequency));
            timer.sleep_until(deadline);
            EXPECT_GE(timer.now(), deadline);
        }
    }
}

TEST(SystemTimer, ADeadlineAlreadyPastReturnsAtOnce) {
    const kit::FrameClock::Timer timer = kit::system_timer().timer;
    const std::uint64_t start = timer.now();
    timer.sleep_until(start > 0 ? start - 1 : 0);
    // A whole second would mean it waited for something; it must not.
    EXPECT_LT(timer.now() - start, timer.frequency);
}

// The least a sleep overran its deadline, or the call if the deadline was
// already past, in ticks: over up to 100 sleeps to `offset` seconds from the
// call (negative: already past), stopping once one came back within `enough`.
std::uint64_t least_overrun(const kit::FrameClock::Timer& timer, double offset,
                            std::uint64_t enough) {
    const auto span =
        static_cast<std::uint64_t>(std::abs(offset) * static_cast<double>(timer.frequency));
    std::uint64_t least = ~std::uint64_t{0};
    for (int i = 0; i < 100 && least > enough; ++i) {
        const std::uint64_t now = timer.now();
        timer.sleep_until(offset >= 0 ? now + span : now > span ? now - span : 0);
        const std::uint64_t due = offset >= 0 ? now + span : now;
        const std::uint64_t woke = timer.now();
        least = std::min(least, woke > due ? woke - due : 0);
    }
    return least;
}

// Sleeps from a fifth of a millisecond to most of a frame, and deadlines from
// a microsecond to a tenth of a second gone.
TEST(SystemTimer, ASleepEndsWithinHalfAFrameOfItsDeadlineOrOfACallPastIt) {
    const kit::FrameClock::Timer timer = kit::system_timer().timer;
    const std::uint64_t half_frame = timer.frequency / 120;
    for (const double offset : {0.0002, 0.002, 0.01, -0.000001, -0.001, -0.1}) {
        SCOPED_TRACE(testing::Message() << offset << " s");
        const std::uint64_t least = least_overrun(timer, offset, half_frame);
        EXPECT_LE(least, half_frame) << "the best of 100 sleeps overran by " << least << " ticks";
    }
}

// The frame clock spins the last part of each frame on these readings; a
// clock of whole milliseconds would put every frame's end up to a
// millisecond late. Over a few thousand readings, one falls between two
// milliseconds (a whole-millisecond clock never gives one).
TEST(SystemTimer, ItsClockReadsFinerThanWholeMilliseconds) {
    const kit::FrameClock::Timer timer = kit::system_timer().timer;
    const std::uint64_t millisecond = timer.frequency / 1000;
    ASSERT_GT(millisecond, 1u);
    bool between = false;
    std::uint64_t last = timer.now();
    for (int i = 0; i < 1'000'000 && !between; ++i) {
        const std::uint64_t now = timer.now();
        EXPECT_GE(now, last) << "the clock went back";
        between = now % millisecond != 0;
        last = now;
    }
    EXPECT_TRUE(between) << "every reading a whole number of milliseconds";
}

}  // namespace
