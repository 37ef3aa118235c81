// The kernel's count of ready threads read as the frames read it. What the
// kernel says rides on what the machine is doing, so the answers are tried on
// lines of the test's own, in files read the way the kernel's is; the
// kernel's own line is only checked to be read and understood, which holds on
// a machine idle, busy or under a processor quota alike.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "kit/linux/loadavg.h"

namespace {

// A file of the test's own holding `text`, gone with it.
class LoadLine {
  public:
    explicit LoadLine(const std::string& text) {
        char name[] = "/tmp/quarnex-loadavg-XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        path_ = name;
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~LoadLine() { std::remove(path_.c_str()); }
    LoadLine(const LoadLine&) = delete;
    LoadLine& operator=(const LoadLine&) = delete;
    const char* path() const { return path_.c_str(); }

  private:
    std::string path_;
};

// Taken once the threads ready besides the reader are as many as the
// processors, on the line the file holds.
TEST(MachineLoad, TheProcessorsAreTakenByTheLineInTheFile) {
    struct Case {
        const char* machine;
        const char* text;
        long processors;
        bool taken;
        std::optional<int> ready;
    } const cases[] = {
        {"fifteen processors, the reader alone", "0.10 0.20 0.30 1/812 4242\n", 15, false, 1},
        {"fifteen processors, fourteen others ready", "14.0 9.00 3.00 15/812 4242\n", 15, false,
         15},
        {"fifteen processors, fifteen others ready", "15.0 9.00 3.00 16/812 4242\n", 15, true, 16},
        {"fifteen processors, forty others ready", "47.22 49.18 29.33 41/1812 424242\n", 15, true,
         41},
        {"one processor, one other ready", "1.00 0.90 0.50 2/90 77\n", 1, true, 2},
        {"an empty file", "", 2, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        const LoadLine file(c.text);
        EXPECT_EQ(kit::processors_taken_in(file.path(), c.processors), c.taken);
        EXPECT_EQ(kit::runnable_threads_in(file.path()), c.ready);
    }
    // No file to read: room, as where the system does not tell.
    EXPECT_FALSE(kit::processors_taken_in("/nonexistent/loadavg", 1));
    EXPECT_EQ(kit::runnable_threads_in("/nonexistent/loadavg"), std::nullopt);
}

// The kernel's own line, where the frames read it, read and understood: it
// counts the reader itself, so at least one thread is ready whatever else
// runs. A wrong path, a short read or a misread line gives none.
TEST(MachineLoad, TheKernelsLineCountsTheReaderAmongTheReady) {
    const std::optional<int> ready = kit::runnable_threads_in(kit::kLoadavgPath);
    ASSERT_TRUE(ready.has_value());
    EXPECT_GE(*ready, 1);
    // However busy the machine, not a million threads.
    EXPECT_FALSE(kit::processors_taken_in(kit::kLoadavgPath, 1'000'000));
}

}  // namespace
