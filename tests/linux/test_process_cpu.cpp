// The outside benchmark's reading of a process's CPU: every thread's, and
// fine enough for a frame's few tenths of a millisecond.

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "bench/linux/process_cpu.h"

namespace {

double thread_cpu_s() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A second thread of this process spends `burn` seconds of its own CPU, then
// waits, alive, until the reading after it has been taken; this thread only
// waits meanwhile. The reading must grow by what the other thread spent.
TEST(ProcessCpu, CountsAnotherThreadsTimeToAFractionOfAMillisecond) {
    for (const double burn : {0.003, 0.040}) {
        SCOPED_TRACE(testing::Message() << "a thread spending " << burn * 1e3 << " ms");
        std::mutex m;
        std::condition_variable cv;
        bool started = false, burnt = false, read = false;
        double spent = 0;
        std::thread burner([&] {
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return started; });
            }
            const double from = thread_cpu_s();
            while (thread_cpu_s() - from < burn) {
            }
            std::unique_lock lock(m);
            spent = thread_cpu_s() - from;
            burnt = true;
            cv.notify_all();
            cv.wait(lock, [&] { return read; });
        });
        // A reading first, so that the measured ones cost no first-time work
        // (an emulator's translation of the reading's code). A thread's run
        // time is brought up to date when it leaves the processor: having
        // just slept, this one's is exact.
        outside::process_cpu_s(getpid());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double before = outside::process_cpu_s(getpid());
        double after = 0;
        {
            std::unique_lock lock(m);
            started = true;
            cv.notify_all();
            cv.wait(lock, [&] { return burnt; });
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            after = outside::process_cpu_s(getpid());
            lock.lock();
            read = true;
            cv.notify_all();
        }
        burner.join();
        const double grew = after - before;
        EXPECT_GE(grew, spent - 0.0002) << "grew " << grew * 1e3 << " ms";
        // This thread's own share between the readings is a few reads of
        // small files: far under a clock tick of 10 ms, or a third of one.
        EXPECT_LT(grew, spent + 0.002) << "grew " << grew * 1e3 << " ms";
    }
}

}  // namespace
