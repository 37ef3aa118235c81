// Where the process may take real-time priority (root, as in CI), a frame
// thread that runs past its real-time budget without sleeping, as a frame on
// an emulator or a software rasterizer can, is put back to ordinary
// scheduling rather than stopped by the kernel; and one the kernel granted
// may switch between the two.

#include <gtest/gtest.h>
#include <sched.h>
#include <time.h>

#include <chrono>
#include <thread>
#include <vector>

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
        // 300 ms of work without blocking: past the soft limit (100 ms) and
        // the hard one (200 ms), at which the kernel would kill the process.
        // Counted on the thread's own clock, as the kernel counts it, so
        // that time spent waiting for a processor does not shorten it.
        const auto worked = [] {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
        };
        const auto start = worked();
        while (worked() - start < std::chrono::milliseconds(300)) {
        }
        policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    });
    frames.join();
    if (!granted) {
        GTEST_SKIP() << "this process may not take real-time priority";
    }
    EXPECT_EQ(policy, SCHED_OTHER);
}

// Granted by the kernel, the frame thread moves between real time and ordinary
// scheduling as often as it is asked; never raised, or lowered at the end, it
// is not moved.
TEST(ThreadPriority, AKernelGrantSwitchesBothWaysUntilLowered) {
    bool granted = false;
    bool switched_unraised = true;
    bool switched_lowered = true;
    std::vector<int> policies;
    std::thread frames([&] {
        const auto policy = [] { return sched_getscheduler(0) & ~SCHED_RESET_ON_FORK; };
        switched_unraised = kit::switch_thread_priority(true);
        // Only the kernel's own grant moves at once; rtkit's goes through rtkit
        // again, which the hostile real-time check tries.
        sched_param param{};
        param.sched_priority = 1;
        if (sched_setscheduler(0, SCHED_RR, &param) != 0) {
            return;
        }
        param.sched_priority = 0;
        sched_setscheduler(0, SCHED_OTHER, &param);
        granted = kit::raise_thread_priority();
        if (!granted) {
            return;
        }
        for (const bool realtime : {false, true, false, true}) {
            policies.push_back(kit::switch_thread_priority(realtime) ? policy() : -1);
        }
        kit::lower_thread_priority();
        switched_lowered = kit::switch_thread_priority(true);
        policies.push_back(policy());
    });
    frames.join();
    EXPECT_FALSE(switched_unraised);
    if (!granted) {
        GTEST_SKIP() << "the kernel does not grant this process real-time priority";
    }
    EXPECT_EQ(policies,
              (std::vector<int>{SCHED_OTHER, SCHED_RR, SCHED_OTHER, SCHED_RR, SCHED_OTHER}));
    EXPECT_FALSE(switched_lowered);
}

}  // namespace
