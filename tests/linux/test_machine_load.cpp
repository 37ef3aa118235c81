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
        write(text);
    }
    // In place, as the kernel's line changes under a reader that holds it open.
    void write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }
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
        const LoadLine line(c.text);
        const kit::LoadavgFile file(line.path());
        EXPECT_EQ(file.processors_taken(c.processors), c.taken);
        EXPECT_EQ(file.runnable_threads(), c.ready);
    }
    // No file to read: room, as where the system does not tell.
    const kit::LoadavgFile none("/nonexistent/loadavg");
    EXPECT_FALSE(none.processors_taken(1));
    EXPECT_EQ(none.runnable_threads(), std::nullopt);
}

// Opened once, the file is read from its start at every ask, each read
// seeing the line as it is then: a frame after the machine filled up, and
// again after it emptied, reads the new count, not the first nor nothing.
TEST(MachineLoad, EachAskReadsTheLineAsItIsThen) {
    const LoadLine line("0.10 0.20 0.30 1/812 4242\n");
    const kit::LoadavgFile file(line.path());
    const struct {
        const char* text;
        bool taken;
        int ready;
    } asks[] = {
        {"0.10 0.20 0.30 1/812 4242\n", false, 1},
        {"15.0 9.00 3.00 16/812 4242\n", true, 16},
        {"15.0 9.00 3.00 16/812 4242\n", true, 16},
        {"3.00 9.00 3.00 2/812 4242\n", false, 2},
    };
    for (const auto& ask : asks) {
        SCOPED_TRACE(ask.text);
        line.write(ask.text);
        EXPECT_EQ(file.processors_taken(15), ask.taken);
        EXPECT_EQ(file.runnable_threads(), ask.ready);
    }
}

// The kernel's own line, where the frames read it, read and understood: it
// counts the reader itself, so at least one thread is ready whatever else
// runs. A wrong path, a short read or a misread line gives none.
TEST(MachineLoad, TheKernelsLineCountsTheReaderAmongTheReady) {
    const kit::LoadavgFile file(kit::kLoadavgPath);
    for (int ask = 0; ask < 2; ++ask) {
        SCOPED_TRACE(ask == 0 ? "the first ask" : "the next, on the same file");
        const std::optional<int> ready = file.runnable_threads();
        ASSERT_TRUE(ready.has_value());
        EXPECT_GE(*ready, 1);
        // However busy the machine, not a million threads.
        EXPECT_FALSE(file.processors_taken(1'000'000));
    }
}

}  // namespace
