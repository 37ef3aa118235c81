// The outside benchmark's arithmetic: present times into pacing figures, and
// the Windows build's targets against the Linux build's figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pacing.h"

namespace {

// Present times in seconds from `start`, one after each interval in ms.
std::vector<double> presents(double start, const std::vector<double>& intervals_ms) {
    std::vector<double> t{start};
    for (const double ms : intervals_ms) {
        t.push_back(t.back() + ms / 1000.0);
    }
    return t;
}

struct PacingCase {
    std::string name;
    std::vector<double> stamps;
    double from, to;
    int intervals;
    double mean_fps;
    double within;
    int late, early;
    double max_dev_ms;
};

class Pacing : public testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, FiguresFromThePresentsInTheSpan) {
    const PacingCase& c = GetParam();
    outside::Figures f;
    outside::pacing(c.stamps, c.from, c.to, f);
    EXPECT_EQ(f.intervals, c.intervals);
    EXPECT_NEAR(f.mean_fps, c.mean_fps, 1e-6);
    EXPECT_NEAR(f.within_half_ms, c.within, 1e-9);
    EXPECT_EQ(f.late, c.late);
    EXPECT_EQ(f.early, c.early);
    EXPECT_NEAR(f.max_dev_ms, c.max_dev_ms, 1e-6);
}

// A period is 16.6667 ms. Deviations of 0.49 and 0.51 ms sit either side of
// the 0.5 ms line; 17.5 ms is 0.8333 ms late, 16.0 ms 0.6667 ms early.
INSTANTIATE_TEST_SUITE_P(
    Outside, Pacing,
    testing::Values(PacingCase{"SteadySixtyAHertz",
                               presents(3.0, std::vector<double>(60, 1000.0 / 60)), 3.0, 4.01, 60,
                               60.0, 1.0, 0, 0, 0.0},
                    PacingCase{"LateEarlyAndEitherSideOfTheLine",
                               presents(1.0, {1000.0 / 60, 17.5, 16.0, 1000.0 / 60 + 0.49,
                                              1000.0 / 60 - 0.49, 1000.0 / 60 + 0.51}),
                               1.0, 2.0, 6, 6 / (4 / 60.0 + 0.03401), 3.0 / 6, 2, 1, 0.8333333},
                    // Only presents inside the span count: the 40 ms gap before it and
                    // the 5 ms one after it (late and early) are not intervals of it.
                    PacingCase{"PresentsOutsideTheSpanLeftOut",
                               presents(0.96, {40.0, 1000.0 / 60, 1000.0 / 60, 17.0, 5.0}), 0.99,
                               1.052, 3, 3 / (2 / 60.0 + 0.017), 1.0, 0, 0, 0.3333333}),
    [](const testing::TestParamInfo<PacingCase>& info) { return info.param.name; });

TEST(Pacing, FewerThanTwoPresentsLeaveTheFiguresAlone) {
    for (const std::vector<double>& stamps : {std::vector<double>{}, std::vector<double>{1.5}}) {
        outside::Figures f;
        f.mean_fps = -1;
        outside::pacing(stamps, 1.0, 2.0, f);
        EXPECT_EQ(f.intervals, 0);
        EXPECT_EQ(f.mean_fps, -1);
    }
}

TEST(Pacing, KeepsEachIntervalOfTheSpanInOrder) {
    outside::Figures f;
    outside::pacing(presents(0.96, {40.0, 20.0, 12.5, 17.0, 5.0}), 0.99, 1.052, f);
    ASSERT_EQ(f.intervals_ms.size(), 3u);
    EXPECT_NEAR(f.intervals_ms[0], 20.0, 1e-6);
    EXPECT_NEAR(f.intervals_ms[1], 12.5, 1e-6);
    EXPECT_NEAR(f.intervals_ms[2], 17.0, 1e-6);
    // The shortest and longest, which the headless clock's summary shows as
    // its deviations: 12.5 and 20 ms, neither the first nor the last.
    EXPECT_NEAR(f.min_interval_ms, 12.5, 1e-6);
    EXPECT_NEAR(f.max_interval_ms, 20.0, 1e-6);
}

TEST(Pacing, FrameTimesOfTheFramesPresentedInTheSpan) {
    // Presents at 1.00, 1.02, ... 1.10 s; only those from 1.02 to 1.06 count,
    // and of those the one timed 0 (no event poll seen before it) does not.
    const std::vector<double> stamps{1.00, 1.02, 1.04, 1.06, 1.08, 1.10};
    const std::vector<double> frames{9.0, 1.0, 0.0, 2.0, 9.0, 9.0};
    EXPECT_DOUBLE_EQ(outside::mean_frame_ms(stamps, frames, 1.02, 1.06), 1.5);
    // A frame time missing at the end (read before its present's) is left out.
    EXPECT_DOUBLE_EQ(outside::mean_frame_ms(stamps, {9.0, 4.0}, 1.02, 1.10), 4.0);
    EXPECT_DOUBLE_EQ(outside::mean_frame_ms(stamps, frames, 2.0, 3.0), 0.0);
}

TEST(Pacing, IntervalsWrittenALineEachWithTheirScene) {
    outside::Settings settings;
    settings.intervals_file = testing::TempDir() + "quarnex_intervals.txt";
    std::remove(settings.intervals_file.c_str());
    settings.scene = "beside 2 busy";
    outside::Figures f;
    f.intervals_ms = {16.5, 17.25};
    const outside::Subject on_x{"game refused", "quarnex", {"NAME=1"}, ""};
    const outside::Subject on_wayland{"floor", "floor", {"-DISPLAY", "WAYLAND_DISPLAY=w"}, ""};
    outside::write_intervals(settings, on_x, outside::Stamping::preload, f);
    f.intervals_ms = {18.0};
    outside::write_intervals(settings, on_wayland, outside::Stamping::damage, f);

    std::ifstream in(settings.intervals_file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"beside 2 busy\tX11\tgame refused\tpreload\t16.5",
                                               "beside 2 busy\tX11\tgame refused\tpreload\t17.25",
                                               "beside 2 busy\tWayland\tfloor\tdamage\t18"}));
    std::remove(settings.intervals_file.c_str());

    settings.intervals_file.clear();  // nothing asked, nothing written
    outside::write_intervals(settings, on_x, outside::Stamping::preload, f);
    EXPECT_FALSE(std::ifstream(settings.intervals_file).is_open());
}

struct TargetsCase {
    std::string name;
    double mean_fps, within, title_cpu_ms, play_cpu_ms, helpers_cpu_ms;  // the Windows build's
    bool mean_rate, within_met, title_met, play_met, together_met;
};

class WindowsTargets : public testing::TestWithParam<TargetsCase> {};

// The Linux build: 97 % within 0.5 ms, 0.40 ms a frame on the title, 0.60 ms
// playing and 0.10 ms of its helpers'; so the Windows build may have 92 %,
// 0.80 ms, 1.20 ms, and 1.40 ms with its helpers.
TEST_P(WindowsTargets, AgainstTheLinuxBuild) {
    const TargetsCase& c = GetParam();
    outside::Figures linux_build;
    linux_build.mean_fps = 60.0;
    linux_build.within_half_ms = 0.97;
    linux_build.title_cpu_ms = 0.40;
    linux_build.play_cpu_ms = 0.60;
    linux_build.helpers_cpu_ms = 0.10;
    outside::Figures windows;
    windows.mean_fps = c.mean_fps;
    windows.within_half_ms = c.within;
    windows.title_cpu_ms = c.title_cpu_ms;
    windows.play_cpu_ms = c.play_cpu_ms;
    windows.helpers_cpu_ms = c.helpers_cpu_ms;
    const outside::WindowsVerdicts v = outside::windows_targets(linux_build, windows);
    EXPECT_EQ(v.mean_rate, c.mean_rate);
    EXPECT_EQ(v.within_half_ms, c.within_met);
    EXPECT_EQ(v.title_cpu, c.title_met);
    EXPECT_EQ(v.play_cpu, c.play_met);
    EXPECT_EQ(v.play_cpu_with_helpers, c.together_met);
}

INSTANTIATE_TEST_SUITE_P(
    Outside, WindowsTargets,
    testing::Values(
        TargetsCase{"AllJustMet", 60.049, 0.921, 0.79, 1.19, 0.20, true, true, true, true, true},
        TargetsCase{"AllJustMissedAbove", 60.051, 0.919, 0.81, 1.21, 0.20, false, false, false,
                    false, false},
        TargetsCase{"SlowRateMissed", 59.949, 0.99, 0.40, 0.60, 0.0, false, true, true, true, true},
        TargetsCase{"SlowRateJustMet", 59.951, 0.5, 0.1, 2.0, 0.0, true, false, true, false, false},
        TargetsCase{"HelpersTipTheBalance", 60.0, 0.97, 0.40, 1.0, 0.5, true, true, true, true,
                    false}),
    [](const testing::TestParamInfo<TargetsCase>& info) { return info.param.name; });

}  // namespace
