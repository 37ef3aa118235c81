// How many threads are ready to run, from the kernel's own line.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "kit/machine_load.h"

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

}  // namespace
