// How many threads are ready to run, from the kernel's own line, and whether
// that leaves the processors any room: the judgement the frames follow, on
// idle and busy machines alike, whatever this one is doing.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "kit/linux/loadavg.h"

namespace {

TEST(MachineLoad, RunnableThreadsAreTheNumberBeforeTheSlash) {
    struct Case {
        std::string_view text;
        std::optional<int> runnable;
    } const cases[] = {
        {"0.52 0.58 0.59 3/467 12345\n", 3},
        {"12.00 8.10 4.02 17/2048 99", 17},
        {"0.00 0.00 0.00 1/80 7", 1},
        // Cut short, or not the kernel's form: nothing to go by.
        {"0.52 0.58 0.59 3", std::nullopt},
        {"0.52 0.58 0.59 ", std::nullopt},
        {"0.52 0.58 3/467 12345", std::nullopt},
        {"0.52 0.58 0.59 x/467 12345", std::nullopt},
        {"0.52 0.58 0.59 -2/467 12345", std::nullopt},
        {"0.52 0.58 0.59 0/467 12345", std::nullopt},  // the reader itself runs
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kit::runnable_threads(c.text), c.runnable);
    }
}

// Taken once the threads waiting besides the reader are as many as the
// processors; the reader itself is counted in the line.
TEST(MachineLoad, TheProcessorsAreAllTakenWhenAsManyOthersAreReady) {
    struct Case {
        const char* machine;
        std::string_view text;
        long processors;
        bool taken;
    } const cases[] = {
        {"two processors, the reader alone", "0.00 0.01 0.05 1/212 4242\n", 2, false},
        {"two processors, one other ready", "0.98 0.60 0.31 2/212 4242\n", 2, false},
        {"two processors, two others ready", "2.10 1.20 0.80 3/212 4242\n", 2, true},
        {"two processors, eight others ready", "8.40 6.00 3.10 9/230 4242\n", 2, true},
        {"one processor, the reader alone", "0.30 0.20 0.10 1/90 77\n", 1, false},
        {"one processor, one other ready", "1.00 0.90 0.50 2/90 77\n", 1, true},
        {"four processors, three others ready", "3.00 2.00 1.00 4/500 9\n", 4, false},
        {"four processors, four others ready", "4.00 3.00 2.00 5/500 9\n", 4, true},
        {"sixteen processors, twelve others ready", "12.0 9.00 7.00 13/1500 9\n", 16, false},
        // Nothing to go by: room, as where the system does not tell.
        {"a line not of the kernel's form", "busy busy busy 9 of 12", 2, false},
        {"an empty read", "", 1, false},
        {"no count of processors", "8.40 6.00 3.10 9/230 4242\n", 0, false},
        {"a failed count of processors", "8.40 6.00 3.10 9/230 4242\n", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        EXPECT_EQ(kit::processors_taken_by(c.text, c.processors), c.taken);
    }
}

}  // namespace
