// The benchmark driver: frame scenes through Google Benchmark, then start-up
// and peak memory each in a fresh copy of this process, then real pacing, and
// a summary of every figure beside its target.
//
//   quarnex_bench [--benchmark_* flags] [--startup-runs=N] [--pacing-frames=N]
//                 [--no-probes] [--no-scenes]
//   quarnex_bench --probe=startup|memory     (one probe, one line of output)
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "bench/stats.h"

namespace {

using Fields = std::map<std::string, double>;

// Runs this executable again with one probe flag and reads its key=value line.
std::optional<Fields> run_probe(const char* self, const char* probe) {
    // The child writes its line to fds[1] and the parent reads it from fds[0]. A probe that cannot
    // start or does not exit with 0 comes back as nullopt.
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        return std::nullopt;
    }
    if (pid == 0) {
        // The probe prints to standard output, so the pipe is put in its place before the exec.
        // Both original descriptors can then be closed, as the copy stays open.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        const std::string flag = std::string("--probe=") + probe;
        execl("/proc/self/exe", self, flag.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. Unlike exit, _exit does not flush stdio buffers copied
        // from the parent, which could print their text twice. The parent treats 127 as a failed
        // probe.
        _exit(127);
    }
    // The parent's write end has to go before the loop: read reports end of file only once no
    // writer is left, so keeping it open would block forever.
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // Waiting comes after the pipe is drained, because a child stuck writing to a full pipe would
    // never exit. It also reaps the child.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    Fields fields;
    std::istringstream words(out);
    std::string word;
    while (words >> word) {
        // In "startup_ms=41.5" the sign is at index 10, so the key is the first ten characters and
        // the number is read from index 11. Words without a sign are skipped, and a repeated key
        // keeps its last value.
        const auto eq = word.find('=');
        if (eq != std::string::npos) {
            fields[word.substr(0, eq)] = std::strtod(word.c_str() + eq + 1, nullptr);
        }
    }
    return fields;
}

using bench::load_average;

struct Summary {
    int met = 0;
    int missed = 0;

    // An empty `ok` marks a row for information only: it prints no verdict and stays out of both
    // counts.
    void line(const std::string& figure, const std::string& measured, const std::string& target,
              std::optional<bool> ok) {
        const char* verdict = !ok ? "" : (*ok ? "ok" : "MISSED");
        if (ok) {
            ++(*ok ? met : missed);
        }
        std::printf("  %-34s %-24s %-22s %s\n", figure.c_str(), measured.c_str(), target.c_str(),
                    verdict);
    }
};

// Three doubles are passed whatever the format uses, and surplus ones are ignored. Counts
// therefore need %.0f, not %d, and text beyond 127 characters is cut off.
std::string fmt(const char* format, double a, double b = 0, double c = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, a, b, c);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    // Headless whatever the environment says: the game never picks drivers.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    int startup_runs = 7;
    int pacing_frames = 600;
    bool probes = true;
    bool run_scenes = true;
    // Arguments not handled in the loop are passed on to Google Benchmark, which expects the
    // program name first.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A child started by run_probe leaves here, before the scenes and before it could start
        // probes of its own.
        if (arg == "--probe=startup") {
            return bench::probe_startup();
        }
        if (arg == "--probe=memory") {
            return bench::probe_memory();
        }
        if (arg.rfind("--startup-runs=", 0) == 0) {
            // The prefix is 15 characters long, so atoi starts at the digits. Text that is no
            // number reads as 0 and is raised to 1.
            startup_runs = std::max(1, std::atoi(arg.c_str() + 15));
        } else if (arg.rfind("--pacing-frames=", 0) == 0) {
            // At least two frames, since an interval lies between two wake-ups.
            pacing_frames = std::max(2, std::atoi(arg.c_str() + 16));
        } else if (arg == "--no-probes") {
            probes = false;
        } else if (arg == "--no-scenes") {
            run_scenes = false;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int bench_argc = static_cast<int>(rest.size());
    // The count is taken before the null is added, so it leaves the terminator out, just as argc
    // does.
    rest.push_back(nullptr);
    benchmark::Initialize(&bench_argc, rest.data());
    // Initialize has removed the flags it knows, so a mistyped one is still here and ends the run
    // before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(bench_argc, rest.data())) {
        return 2;
    }
    // Sampled before the scenes add load of their own.
    const std::string load_before = load_average();
    if (run_scenes) {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();

    std::vector<double> startups;
    std::vector<double> constructs;
    std::optional<Fields> memory;
    std::optional<bench::ClockRun> pacing;
    std::string load_pacing;
    if (probes) {
        for (int i = 0; i < startup_runs; ++i) {
            // A failed launch is left out, so the medians cover only the successful ones; the
            // row's label gives their number.
            if (auto f = run_probe(argv[0], "startup")) {
                startups.push_back((*f)["startup_ms"]);
                constructs.push_back((*f)["construct_ms"]);
            }
        }
        memory = run_probe(argv[0], "memory");
        load_pacing = load_average();
        pacing = bench::measure_pacing(pacing_frames);
    }

    std::printf("\nSummary (load average %s before the scenes", load_before.c_str());
    if (probes) {
        std::printf(", %s before pacing", load_pacing.c_str());
    }
    std::printf(")\n");
    std::printf("  %-34s %-24s %-22s\n", "figure", "measured", "target");
    Summary s;
    const auto& medians = bench::scene_medians();
    const auto floor_it = medians.find("BM_Floor");
    // Stays 0 when the floor scene was not run, which suppresses the "x floor" ratios below.
    const double floor_ms = floor_it == medians.end() ? 0.0 : floor_it->second;
    struct Scene {
        const char* name;
        const char* label;
        double target_ms;
    };
    const Scene scenes[] = {
        {"BM_Floor", "floor: blank frame presented", 0.0},
        {"BM_TitleFrame", "title frame", 1.0},
        {"BM_ResultsFrame", "results frame", 1.0},
        {"BM_PlayingWave1", "playing frame, wave 1", 1.0},
        {"BM_BusyFrame", "busy playing frame, wave 14", 1.5},
    };
    for (const Scene& sc : scenes) {
        const auto it = medians.find(sc.name);
        if (it == medians.end()) {
            // A scene that was filtered out counts neither way, whereas a failed probe below
            // counts as a missed target.
            s.line(sc.label, "not run", "", std::nullopt);
            continue;
        }
        std::string measured = fmt("%.3f ms", it->second);
        // A median of 0.9 ms over a floor of 0.3 ms reads "0.900 ms (3.0x floor)". The floor's own
        // target of 0.0 keeps it from being compared with itself.
        if (floor_ms > 0 && sc.target_ms > 0) {
            measured += fmt(" (%.1fx floor)", it->second / floor_ms);
        }
        if (sc.target_ms > 0) {
            s.line(sc.label, measured, fmt("median <= %.1f ms", sc.target_ms),
                   it->second <= sc.target_ms);
        } else {
            s.line(sc.label, measured, "reference", std::nullopt);
        }
    }
    if (probes) {
        if (startups.empty()) {
            s.line("start-up to first frame", "probe failed", "<= 150 ms", false);
        } else {
            const double st = bench::median(startups);
            s.line(fmt("start-up, median of %.0f runs", static_cast<double>(startups.size())),
                   fmt("%.1f ms (construct %.1f)", st, bench::median(constructs)), "<= 150 ms",
                   st <= 150.0);
            s.line("  fastest / slowest run",
                   fmt("%.1f / %.1f ms", bench::percentile(startups, 0.0),
                       bench::percentile(startups, 1.0)),
                   "", std::nullopt);
        }
        if (!memory) {
            s.line("peak RSS, 10000 frames", "probe failed", "<= 48 MiB", false);
        } else {
            // 49152 kB is exactly 48.0 MiB and still meets the target.
            const double mib = (*memory)["peak_rss_kb"] / 1024.0;
            s.line(fmt("peak RSS, %.0f frames of play", (*memory)["frames"]), fmt("%.1f MiB", mib),
                   "<= 48 MiB", mib <= 48.0);
        }
        // `pacing` is filled under the same `probes` flag that guards this block, so it holds a
        // value here.
        const bench::Pacing& p = pacing->pacing;
        s.line(fmt("pacing: mean rate, %.0f frames", pacing_frames), fmt("%.3f FPS", p.mean_fps),
               "60.00 +/- 0.05 FPS", std::abs(p.mean_fps - 60.0) <= 0.05);
        s.line("pacing: within 0.5 ms of 16.667 ms",
               fmt("%.1f %% (%.0f late, %.0f early)", 100.0 * p.within_half_ms, p.late, p.early),
               ">= 99 %", p.within_half_ms >= 0.99);
        // Taking the period off turns each extreme interval into a signed deviation: negative for
        // shorter than the period, positive for longer.
        s.line("pacing: deviation min / max",
               fmt("%+.3f / %+.3f ms", p.min_interval_ms - bench::kPeriodMs,
                   p.max_interval_ms - bench::kPeriodMs),
               "", std::nullopt);
        s.line("pacing: p99 of |deviation|", fmt("%.3f ms", p.p99_dev_ms), "", std::nullopt);
        // Tells a clock that woke late from a frame that ran long.
        s.line("pacing: longest frame between waits", fmt("%.3f ms", pacing->max_work_ms), "",
               std::nullopt);
        s.line("pacing: other processes' CPU use",
               fmt("%.0f %% of all cores", 100 * pacing->others_busy), "idle machine",
               std::nullopt);
    }
    std::printf("%d of %d targets met\n", s.met, s.met + s.missed);
    // Missed targets show only in the printed text; the exit status here is 0 however many there
    // are.
    return 0;
}
