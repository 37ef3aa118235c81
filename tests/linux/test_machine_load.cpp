// The kernel's count of ready threads read as the frames read it: with a
// thread spinning for every processor, the processors are all taken.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "kit/machine_load.h"

namespace {

TEST(MachineLoad, AThreadSpinningOnEveryProcessorTakesThemAll) {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    ASSERT_GE(processors, 1);
    std::atomic<bool> stop = false;
    std::atomic<long> started = 0;
    std::vector<std::thread> spinners;
    for (long i = 0; i < processors; ++i) {
        spinners.emplace_back([&] {
            ++started;
            while (!stop) {
            }
        });
    }
    while (started < processors) {
        std::this_thread::yield();
    }
    // A machine with a CPU quota may hold the spinners back for a moment, off
    // the run queues: most answers count, not every one.
    int taken = 0;
    constexpr int kAsked = 20;
    for (int i = 0; i < kAsked; ++i) {
        taken += kit::processors_all_taken() ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    for (std::thread& t : spinners) {
        t.join();
    }
    EXPECT_GT(taken, kAsked / 2);
}

}  // namespace
