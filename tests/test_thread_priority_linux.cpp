// Where the process may take real-time priority (root, as in CI), a frame
// thread that runs past its real-time budget without sleeping, as a frame on
// an emulator or a software rasterizer can, is put back to ordinary
// scheduling rather than stopped by the kernel.

#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <thread>

#include "kit/thread_priority.h"

namespace {

TEST(ThreadPriority, AThreadThatOverrunsItsBudgetIsDemotedNotStopped) {
    bool granted = false;
    int policy = -1;
    std::thread frames([&] {
        granted = kit::raise_thread_priority();
        if (!granted) {
            return;
        }
        // 300 ms without blocking: past the soft limit (100 ms) and the hard
        // one (200 ms), at which the kernel would kill the process.
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300)) {
        }
        policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    });
    frames.join();
    if (!granted) {
        GTEST_SKIP() << "this process may not take real-time priority";
    }
    EXPECT_EQ(policy, SCHED_OTHER);
}

}  // namespace
