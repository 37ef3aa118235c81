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
#include "kit/random.h"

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

// A late offer runs its frame, and the next deadline stays where it was; a
// gap since the previous offer over a period and the lead beyond the
// display's own (a stall), and the deadlines start afresh from it.
TEST(FramePacer, LateOffersKeepTheDeadlinesAndStallsRestartThem) {
    kit::FramePacer pacer(60, kFrequency);
    EXPECT_EQ(pacer.frames_due(0), 1);
    EXPECT_EQ(pacer.frames_due(900), 1);   // 300 late: next due 1200
    EXPECT_EQ(pacer.frames_due(1130), 1);  // within the lead of 1200
    EXPECT_EQ(pacer.restarts(), 0u);       // the first offer starts, it restarts nothing
    EXPECT_EQ(pacer.frames_due(3000), 1);  // 1,870 after 1130: afresh, next due 3600
    EXPECT_EQ(pacer.restarts(), 1u);
    EXPECT_EQ(pacer.frames_due(3500), 0);
    EXPECT_EQ(pacer.frames_due(3600), 1);
    EXPECT_EQ(pacer.frames_due(4800), 2);  // a whole period late: caught up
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

// Displays of every common rate whose offers come late by up to `jitter`
// ticks each (a browser's animation frames start a little after the
// display's refresh, by as much as it is busy): from the first offer at 0 to
// the last at exactly 10 s, each of the 601 deadlines 0, 600, ..., 360,000
// runs its one frame, with no restart, and no offer runs more than two.
struct Jittery {
    const char* name;
    int hertz;
    int jitter;  // ticks, 36 to a millisecond
};

class FramePacerJitter : public testing::TestWithParam<Jittery> {};

TEST_P(FramePacerJitter, EveryDeadlineGetsItsFrame) {
    const Jittery d = GetParam();
    kit::Random random(static_cast<std::uint64_t>(d.hertz * 1000 + d.jitter));
    std::vector<std::uint64_t> times;
    const int offers = d.hertz * 10;
    for (int k = 0; k <= offers; ++k) {
        const std::uint64_t on_time =
            static_cast<std::uint64_t>(k) * kFrequency / static_cast<std::uint64_t>(d.hertz);
        const bool end = k == 0 || k == offers;
        times.push_back(on_time +
                        static_cast<std::uint64_t>(end ? 0 : random.randint(0, d.jitter)));
    }
    kit::FramePacer pacer(60, kFrequency);
    const Tally t = offer(pacer, times);
    EXPECT_EQ(t.frames, 601);
    EXPECT_EQ(pacer.restarts(), 0u);
    EXPECT_LE(t.most_in_one_offer, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FramePacerJitter,
    testing::Values(Jittery{"at30Hz", 30, 0}, Jittery{"at30HzJitter05ms", 30, 18},
                    Jittery{"at30HzJitter4ms", 30, 144}, Jittery{"at50Hz", 50, 0},
                    Jittery{"at50HzJitter2ms", 50, 72}, Jittery{"at60HzJitter4ms", 60, 144},
                    Jittery{"at75HzJitter2ms", 75, 72}, Jittery{"at120HzJitter1ms", 120, 36},
                    Jittery{"at144HzJitter05ms", 144, 18}, Jittery{"at144HzJitter3ms", 144, 108}),
    [](const auto& info) { return std::string(info.param.name); });

// At 30 Hz each offer owes two frames, the one due a period before it and its
// own; one that comes a little later than two periods after the last is no
// stall, and runs both.
TEST(FramePacer, ThirtyHertzOffersRunTwoFramesEachAndALateOneIsNoStall) {
    kit::FramePacer pacer(60, kFrequency);
    const Tally steady = offer(pacer, every(1200, 0, 12'000));
    EXPECT_EQ(steady.per_offer, (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    // Due at 10,800 and 11,400; then 12,000 and 12,600, and so on.
    EXPECT_EQ(pacer.frames_due(12'000 + 30), 2);
    EXPECT_EQ(pacer.frames_due(13'200), 2);
    EXPECT_EQ(pacer.restarts(), 0u);
}

// A display that skips every sixth refresh of 60 (a browser holding back its
// animation frames to 50 a second), its offers up to 3 ms late: the offer
// after a skipped one runs the frame skipped too, and none is lost.
TEST(FramePacer, ADisplaySkippingEverySixthRefreshLosesNoFrame) {
    kit::Random random(6);
    std::vector<std::uint64_t> times;
    for (std::uint64_t k = 0; k <= 600; ++k) {
        if (k % 6 != 5) {
            const bool end = k == 0 || k == 600;
            times.push_back(k * kPeriod +
                            static_cast<std::uint64_t>(end ? 0 : random.randint(0, 108)));
        }
    }
    kit::FramePacer pacer(60, kFrequency);
    const Tally t = offer(pacer, times);
    EXPECT_EQ(times.size(), 501u);
    EXPECT_EQ(t.frames, 601);
    EXPECT_EQ(pacer.restarts(), 0u);
    EXPECT_EQ(std::count(t.per_offer.begin(), t.per_offer.end(), 2), 100);
}

// At 60 Hz, the display's gaps are a period: a stall is a gap over two
// periods and a quarter (1,350 ticks). An offer between one period and a
// period and the lead past the deadline it owes runs that frame and the next.
TEST(FramePacer, TheStallLineAtSixtyHertz) {
    const auto steady = [] {
        kit::FramePacer pacer(60, kFrequency);
        offer(pacer, every(kPeriod, 0, 10 * kPeriod));  // deadlines through 5,400
        return pacer;
    };
    kit::FramePacer late = steady();
    // Owes 6,000; comes 640 after it, 40 past a period.
    EXPECT_EQ(late.frames_due(6'640), 2);  // 6,000 and 6,600; next due 7,200
    EXPECT_EQ(late.frames_due(7'200), 1);
    EXPECT_EQ(late.frames_due(7'800), 1);
    EXPECT_EQ(late.restarts(), 0u);

    kit::FramePacer at_the_line = steady();
    EXPECT_EQ(at_the_line.frames_due(5'400 + 1'350), 2);  // 6,000 and 6,600
    EXPECT_EQ(at_the_line.restarts(), 0u);

    kit::FramePacer over = steady();
    EXPECT_EQ(over.frames_due(5'400 + 1'351), 1);  // afresh: next due 7,351
    EXPECT_EQ(over.restarts(), 1u);
    EXPECT_EQ(over.frames_due(7'275), 0);  // 76 early
    EXPECT_EQ(over.frames_due(7'276), 1);  // 75 early: within the lead
}

// Each stall is counted, and none is made up with a burst.
TEST(FramePacer, EveryStallCountsARestart) {
    kit::FramePacer pacer(60, kFrequency);
    std::uint64_t now = 0;
    int frames = 0;
    for (int stall = 0; stall < 3; ++stall) {
        for (int k = 0; k < 20; ++k, now += kPeriod) {
            frames += pacer.frames_due(now);
        }
        now += 3 * kFrequency / 10;  // 300 ms with no offer
    }
    EXPECT_EQ(pacer.restarts(), 2u);
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(pacer.frames_due(now), 1);
    EXPECT_EQ(pacer.restarts(), 3u);
}

// A stall's own gap is not taken for the display's: a second stall soon
// after the first is one too, and runs one frame, not the three its gap
// would hold.
TEST(FramePacer, AStallDoesNotExcuseTheNext) {
    kit::FramePacer pacer(60, kFrequency);
    offer(pacer, every(kPeriod, 0, 10 * kPeriod));             // through 5,400
    EXPECT_EQ(pacer.frames_due(5'400 + 1'500), 1);             // 6,900: afresh
    offer(pacer, every(kPeriod, 7'500, 7'500 + 3 * kPeriod));  // through 8,700
    EXPECT_EQ(pacer.frames_due(8'700 + 1'500), 1);
    EXPECT_EQ(pacer.restarts(), 2u);
}

// Offers far apart and in a run (a browser throttling a hidden or busy tab,
// or a display far below 30 Hz) are not taken for the display's own rhythm:
// a usual gap is never taken as longer than three periods (1,800 ticks), so
// each of these offers is a stall, runs one frame and makes nothing up. At
// the ceiling itself, a 20 Hz display, the gaps are the display's own and
// each offer runs the three frames it owes.
TEST(FramePacer, ARunOfLongGapsIsARunOfStalls) {
    struct Run {
        const char* what;
        std::uint64_t gap;
        int frames_each;  // after the first offer, which runs one
        std::uint64_t restarts;
    };
    const Run runs[] = {
        {"12 offers a second, five periods apart", 3'000, 1, 19},
        {"one offer a second", kFrequency, 1, 19},
        {"20 Hz, three periods apart", 1'800, 3, 0},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        kit::FramePacer pacer(60, kFrequency);
        const Tally t = offer(pacer, every(r.gap, 0, 20 * r.gap));
        std::vector<int> expected(20, r.frames_each);
        expected[0] = 1;
        EXPECT_EQ(t.per_offer, expected);
        EXPECT_EQ(pacer.restarts(), r.restarts);
    }
}

// Once a run of long gaps has been seen, the stall line is where it is for a
// display of 20 Hz or faster: three periods, a period and a quarter, 2,550
// ticks. Just inside it an offer runs what it owes, never more than five
// frames (the gap and the lead hold 2,625 ticks, and the deadline due next
// lies more than the lead after the previous offer); one tick past it, it is
// a stall again.
TEST(FramePacer, AfterARunOfLongGapsTheStallLineStaysAtThreePeriodsAndAQuarterPastOne) {
    for (const std::uint64_t gap : {std::uint64_t{3'000}, kFrequency}) {
        SCOPED_TRACE(gap);
        // Twenty offers `gap` apart, each a stall: the last, at `t0`, starts
        // the deadlines afresh at t0 + 600, t0 + 1,200, ...
        const std::uint64_t t0 = 19 * gap;
        const auto after_the_run = [gap] {
            kit::FramePacer pacer(60, kFrequency);
            offer(pacer, every(gap, 0, 20 * gap));
            return pacer;
        };

        kit::FramePacer at_the_line = after_the_run();
        EXPECT_EQ(at_the_line.frames_due(t0 + 2'550), 4);  // t0 + 600 to t0 + 2,400
        EXPECT_EQ(at_the_line.restarts(), 19u);

        kit::FramePacer over = after_the_run();
        EXPECT_EQ(over.frames_due(t0 + 2'551), 1);  // afresh: next due t0 + 3,151
        EXPECT_EQ(over.restarts(), 20u);

        // 76 before t0 + 600 the offer runs nothing, and the next, at the line
        // after it, runs t0 + 600 to t0 + 3,000: the most an offer may run.
        kit::FramePacer most = after_the_run();
        EXPECT_EQ(most.frames_due(t0 + 524), 0);
        EXPECT_EQ(most.frames_due(t0 + 524 + 2'550), 5);
        EXPECT_EQ(most.restarts(), 19u);
        EXPECT_EQ(most.frames_due(t0 + 524 + 2'550 + 2'551), 1);
        EXPECT_EQ(most.restarts(), 20u);
    }
}

// A clock of whole milliseconds, where a period is 16 2/3 ticks: the
// deadlines fall at 0, 16, 33, 50, 66, ... ms, a period apart on the mean,
// and a 60 Hz display's offers at those same milliseconds run one frame each,
// 601 from 0 to 10,000 ms; a 30 Hz display's, two each.
TEST(FramePacer, APeriodOfNoWholeNumberOfTicks) {
    for (const std::uint64_t hertz : {60, 30}) {
        SCOPED_TRACE(hertz);
        std::vector<std::uint64_t> times;
        for (std::uint64_t k = 0; k <= 10 * hertz; ++k) {
            times.push_back(k * 1000 / hertz);
        }
        kit::FramePacer pacer(60, 1000);
        const Tally t = offer(pacer, times);
        EXPECT_EQ(t.frames, 601);
        EXPECT_EQ(pacer.restarts(), 0u);
        EXPECT_EQ(t.most_in_one_offer, hertz == 60 ? 1 : 2);
    }
}

}  // namespace
