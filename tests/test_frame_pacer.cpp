// The browser's animation frames come at the display's refresh; the pacer
// turns them into one game frame per 1/60 s. Times here are in ticks of a
// clock at 36,000 per second, so that a game frame is 600 ticks and the
// displays' intervals are whole numbers too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/frame_pacer.h"

namespace {

constexpr std::uint64_t kFrequency = 36'000;
constexpr std::uint64_t kPeriod = 600;
constexpr std::uint64_t kTenSeconds = 10 * kFrequency;

struct Tally {
    int frames = 0;
    int most_in_one_offer = 0;
    std::vector<int> per_offer;
};

// Offers at the given times, in order.
Tally offer(kit::FramePacer& pacer, const std::vector<std::uint64_t>& times) {
    Tally t;
    for (std::uint64_t now : times) {
        const int due = pacer.frames_due(now);
        t.frames += due;
        t.most_in_one_offer = std::max(t.most_in_one_offer, due);
        t.per_offer.push_back(due);
    }
    return t;
}

std::vector<std::uint64_t> every(std::uint64_t interval, std::uint64_t from, std::uint64_t until) {
    std::vector<std::uint64_t> times;
    for (std::uint64_t t = from; t < until; t += interval) {
        times.push_back(t);
    }
    return times;
}

struct Display {
    const char* name;
    int hertz;
};

class FramePacerRefresh : public testing::TestWithParam<Display> {};

// Every deadline of ten seconds, 0 to 9,999 ms, gets its one frame, and no
// offer runs two: 600 frames whatever the refresh.
TEST_P(FramePacerRefresh, SixtyFramesASecondAndNeverTwoInOneOffer) {
    kit::FramePacer pacer(60, kFrequency);
    const Tally t = offer(pacer, every(kFrequency / GetParam().hertz, 0, kTenSeconds));
    EXPECT_EQ(t.frames, 600);
    EXPECT_EQ(t.most_in_one_offer, 1);
}

INSTANTIATE_TEST_SUITE_P(Displays, FramePacerRefresh,
                         testing::Values(Display{"at60Hz", 60}, Display{"at75Hz", 75},
                                         Display{"at120Hz", 120}, Display{"at144Hz", 144},
                                         Display{"at240Hz", 240}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FramePacer, SeventyFiveHertzRunsFourOffersInFive) {
    kit::FramePacer pacer(60, kFrequency);
    // Offers 480 ticks apart; deadlines at 0, 600, 1200, 1800, 2400.
    const Tally t = offer(pacer, every(480, 0, 2400 + 1));
    EXPECT_EQ(t.per_offer, (std::vector<int>{1, 0, 1, 1, 1, 1}));
}

// A display at the game's own rate whose offers come a little early and a
// little late by turns (a quarter of the lead each way) still runs one frame
// in each, not none and then two.
TEST(FramePacer, OffersJitteringAroundTheDeadlineRunOneFrameEach) {
    kit::FramePacer pacer(60, kFrequency);
    std::vector<std::uint64_t> times;
    for (std::uint64_t k = 1; k <= 600; ++k) {
        times.push_back(k * kPeriod + (k % 2 == 0 ? 18 : 0) - (k % 2 == 1 ? 18 : 0));
    }
    const Tally t = offer(pacer, times);
    EXPECT_EQ(t.frames, 600);
    EXPECT_EQ(std::count(t.per_offer.begin(), t.per_offer.end(), 1), 600);
}

// A display a little slower than the game (an offer every 601 ticks) falls
// behind by a tick an offer; nearly a whole frame behind, an offer runs two,
// so every deadline up to the last offer still gets its frame.
TEST(FramePacer, ASlowerDisplayCatchesUpWithAnOccasionalSecondFrame) {
    kit::FramePacer pacer(60, kFrequency);
    const Tally t = offer(pacer, every(601, 0, 601 * 600));
    // The last offer is at 599 * 601 = 359,999: deadlines 0 to 360,000, the
    // last within the lead. The second frame comes once 525 ticks behind, at
    // the offer of 525 * 601.
    EXPECT_EQ(t.frames, 601);
    EXPECT_EQ(t.per_offer[525], 2);
    EXPECT_EQ(t.most_in_one_offer, 2);
    EXPECT_EQ(std::count(t.per_offer.begin(), t.per_offer.end(), 2), 1);
}

TEST(FramePacer, AnOfferBeforeTheLeadRunsNothing) {
    kit::FramePacer pacer(60, kFrequency);
    EXPECT_EQ(pacer.frames_due(1000), 1);  // the first runs at once; next due 1600
    EXPECT_EQ(pacer.frames_due(1524), 0);  // 76 early: more than the lead of 75
    EXPECT_EQ(pacer.frames_due(1525), 1);  // 75 early
    EXPECT_EQ(pacer.frames_due(2200), 1);  // next due 2200, as the deadlines go on
}

// A late offer runs its frame, and the next deadline stays where it was; more
// than a whole frame late (a stall), the deadlines start afresh from it.
TEST(FramePacer, LateOffersKeepTheDeadlinesAndStallsRestartThem) {
    kit::FramePacer pacer(60, kFrequency);
    EXPECT_EQ(pacer.frames_due(0), 1);
    EXPECT_EQ(pacer.frames_due(900), 1);   // 300 late: next due 1200
    EXPECT_EQ(pacer.frames_due(1130), 1);  // within the lead of 1200
    EXPECT_EQ(pacer.restarts(), 0u);       // the first offer starts, it restarts nothing
    EXPECT_EQ(pacer.frames_due(3000), 1);  // 1,200 late: afresh, next due 3600
    EXPECT_EQ(pacer.restarts(), 1u);
    EXPECT_EQ(pacer.frames_due(3500), 0);
    EXPECT_EQ(pacer.frames_due(3600), 1);
    EXPECT_EQ(pacer.frames_due(4800), 2);  // a whole period late, and no more: caught up
    EXPECT_EQ(pacer.restarts(), 1u);
}

// A tab hidden for two seconds gets no offers; shown again, it runs one frame
// and then one an offer, with nothing made up.
TEST(FramePacer, AHiddenTabIsNotMadeUpWithABurst) {
    kit::FramePacer pacer(60, kFrequency);
    const Tally before = offer(pacer, every(kPeriod, 0, 60 * kPeriod));
    EXPECT_EQ(before.frames, 60);
    const std::uint64_t shown = 60 * kPeriod + 2 * kFrequency;
    const Tally after = offer(pacer, every(kPeriod, shown, shown + 60 * kPeriod));
    EXPECT_EQ(after.frames, 60);
    EXPECT_EQ(after.most_in_one_offer, 1);
}

}  // namespace
