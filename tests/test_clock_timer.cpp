// The system's timer under the frame clock: a sleep to a deadline never ends
// before it, however short, on any system.

#include <gtest/gtest.h>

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

}  // namespace
