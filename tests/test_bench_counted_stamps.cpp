// The pacing of stamps that may each show more than one frame, and its
// hand-over as text, which the page's figures go through.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench/counted_stamps.h"
#include "bench/stats.h"

namespace {

struct CountedCase {
    std::string name;
    std::vector<double> stamps_ms;
    std::vector<long> counts;
    int intervals;
    double mean_fps;
    double within;
    int late, early;
    double max_dev_ms;
};

class CountedPacing : public testing::TestWithParam<CountedCase> {};

TEST_P(CountedPacing, RateOfEveryFrameIntervalsOfOneFrame) {
    const CountedCase& c = GetParam();
    std::vector<double> stamps_s;
    for (const double ms : c.stamps_ms) {
        stamps_s.push_back(ms / 1000.0);
    }
    const bench::Pacing p = bench::pacing_of(stamps_s, c.counts);
    EXPECT_EQ(p.intervals, c.intervals);
    EXPECT_EQ(p.intervals_ms.size(), static_cast<std::size_t>(c.intervals));
    EXPECT_NEAR(p.mean_fps, c.mean_fps, 1e-6);
    EXPECT_NEAR(p.within_half_ms, c.within, 1e-9);
    EXPECT_EQ(p.late, c.late);
    EXPECT_EQ(p.early, c.early);
    EXPECT_NEAR(p.max_dev_ms, c.max_dev_ms, 1e-6);
}

// A period is 16.6667 ms. Two frames shown at one stamp 33.3 ms after the one
// before: 4 frames in 66.67 ms is 60 a second, and the two intervals of one
// frame are on time; taken as one frame, that gap would be 16.67 ms late.
INSTANTIATE_TEST_SUITE_P(
    Bench, CountedPacing,
    testing::Values(
        CountedCase{"OneFrameEachStamp",
                    {0.0, 1000.0 / 60, 2000.0 / 60},
                    {5, 6, 7},
                    2,
                    60.0,
                    1.0,
                    0,
                    0,
                    0.0},
        CountedCase{"AStampOfTwoFramesIsNoInterval",
                    {0.0, 1000.0 / 60, 3000.0 / 60, 4000.0 / 60},
                    {0, 1, 3, 4},
                    2,
                    60.0,
                    1.0,
                    0,
                    0,
                    0.0},
        // 17.5 ms is 0.8333 ms late and 16.0 ms 0.6667 early: 2 frames in 33.5 ms.
        CountedCase{
            "LateAndEarly", {0.0, 17.5, 33.5}, {10, 11, 12}, 2, 2 / 0.0335, 0.0, 1, 1, 0.8333333},
        // Only frames run twice at a time: a rate, no interval, nothing late.
        CountedCase{"NoIntervalOfOneFrame",
                    {0.0, 2000.0 / 60, 4000.0 / 60},
                    {0, 2, 4},
                    0,
                    60.0,
                    0.0,
                    0,
                    0,
                    0.0}),
    [](const testing::TestParamInfo<CountedCase>& info) { return info.param.name; });

TEST(CountedPacing, EachStampOneFrameWhenNoCountsAreGiven) {
    // The same stamps as the two-frame case above, each taken as one frame:
    // 3 intervals in 66.67 ms, the 33.3 ms one late by 16.67 ms.
    const std::vector<double> s{0.0, 1.0 / 60, 3.0 / 60, 4.0 / 60};
    const bench::Pacing p = bench::pacing_of(s);
    EXPECT_EQ(p.intervals, 3);
    EXPECT_NEAR(p.mean_fps, 45.0, 1e-6);
    EXPECT_EQ(p.late, 1);
    EXPECT_NEAR(p.max_dev_ms, 1000.0 / 60, 1e-6);
}

TEST(CountedPacing, FewerThanTwoStampsGiveNothing) {
    const bench::Pacing p = bench::pacing_of({1.0}, {3});
    EXPECT_EQ(p.intervals, 0);
    EXPECT_EQ(p.mean_fps, 0.0);
    // Counts short of the stamps: only the stamps with a count are taken.
    EXPECT_EQ(bench::pacing_of({1.0, 1.1, 1.2}, {3}).mean_fps, 0.0);
}

TEST(CountedStamps, ReadsCountAndMillisecondsALine) {
    std::istringstream in("3 1000.5\n4 1017.25\n\n  \n7 1050\n");
    const auto read = bench::read_counted_stamps(in);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->counts, (std::vector<long>{3, 4, 7}));
    ASSERT_EQ(read->stamps_s.size(), 3u);
    EXPECT_DOUBLE_EQ(read->stamps_s[0], 1.0005);
    EXPECT_DOUBLE_EQ(read->stamps_s[1], 1.01725);
    EXPECT_DOUBLE_EQ(read->stamps_s[2], 1.05);
}

TEST(CountedStamps, RefusesALineOfAnotherForm) {
    for (const char* text : {"3\n", "3 1000 7\n", "x 1000\n", "3 1000\n4 later\n"}) {
        std::istringstream in(text);
        EXPECT_FALSE(bench::read_counted_stamps(in)) << text;
    }
}

TEST(CountedStamps, EveryFigureButTheIntervalsOnOneLine) {
    bench::Pacing p;
    p.intervals = 598;
    p.mean_fps = 59.98;
    p.within_half_ms = 0.975;
    p.p99_dev_ms = 0.625;
    p.p995_dev_ms = 1.5;
    p.max_dev_ms = 4.25;
    p.min_interval_ms = 12.5;
    p.max_interval_ms = 20.75;
    p.late = 9;
    p.early = 6;
    p.intervals_ms = {16.5, 16.75};
    EXPECT_EQ(bench::pacing_line(p),
              "intervals=598 mean_fps=59.98 within_half_ms=0.975 p99_dev_ms=0.625 "
              "p995_dev_ms=1.5 max_dev_ms=4.25 min_interval_ms=12.5 max_interval_ms=20.75 "
              "late=9 early=6");
}

}  // namespace
