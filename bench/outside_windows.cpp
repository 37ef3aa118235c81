// Rounds rather than one long session: the machine is shared, and its load
// shifts within minutes, so each round measures every program once, in turn,
// and the medians over the rounds are compared.
#include "bench/outside_windows.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "bench/pacing.h"
#include "bench/stats.h"

namespace outside {
namespace {

// One caption finds both the Linux and the Windows window, as a round measures its programs one
// after another and not side by side.
constexpr const char* kCaption = "Quarnex: Velkor Edition";
constexpr const char* kFloorCaption = "quarnex floor";

// The two Linux entries come from the same processes and differ only in which clock stamped the
// presents; the floor and the Windows build each have processes of their own.
struct Round {
    std::string load;  // at its start
    Figures linux_damage, linux_preload, floor, windows;
};

// Each figure's median over the rounds; the launches pooled.
Figures median_of(const std::vector<Figures>& each) {
    Figures m;
    for (const Figures& f : each) {
        // Pooling gives one median over every launch rather than a median of medians: 3 rounds of
        // 5 launches leave 15 values for the table to take its median from.
        m.launch_ms.insert(m.launch_ms.end(), f.launch_ms.begin(), f.launch_ms.end());
    }
    // Only the fields listed here are carried over; others, such as threads, the error text and
    // the frame times, are left unset in the result. A row added to print_medians that reads
    // another field needs that field added here too.
    for (double Figures::*field : std::initializer_list<double Figures::*>{
             &Figures::title_cpu_ms, &Figures::play_cpu_ms, &Figures::play_core_share,
             &Figures::peak_rss_mib, &Figures::mean_fps, &Figures::within_half_ms,
             &Figures::p99_dev_ms, &Figures::p995_dev_ms, &Figures::max_dev_ms,
             &Figures::others_busy, &Figures::helpers_cpu_ms, &Figures::helpers_pss_mib}) {
        std::vector<double> v;
        for (const Figures& f : each) {
            v.push_back(f.*field);
        }
        // Each field's median is taken on its own, so a column may mix rounds, and a sum of two
        // fields is a sum of medians. With game CPU of 1, 2, 3 and helpers' CPU of 3, 1, 1 over
        // three rounds, the medians add up to 3, though the median of the rounds' own sums is 4.
        m.*field = bench::median(v);
    }
    return m;
}

// The cells must stay in step with the Markdown header that compare_windows prints before the
// first round. Shares are held as fractions and become percentages only here.
void print_round_row(int round, const std::string& load, const char* program, const Figures& f) {
    std::printf(
        "| %d | %s | %s | %.0f ms | %.1f MiB | %.1f MiB | %.2f ms | %.2f ms | %.2f ms | %.3f | "
        "%.1f %% | %.2f ms | %.0f %% |\n",
        round, load.c_str(), program, bench::median(f.launch_ms), f.peak_rss_mib, f.helpers_pss_mib,
        f.title_cpu_ms, f.play_cpu_ms, f.helpers_cpu_ms, f.mean_fps, 100 * f.within_half_ms,
        f.p995_dev_ms, 100 * f.others_busy);
}

// A row with a null met pointer is shown without a verdict. The target is only text for the
// reader: the verdict comes from windows_targets, so a changed limit has to be changed in both
// places.
struct Row {
    const char* figure;
    std::function<double(const Figures&)> value;
    const char* unit;
    // The Windows build's target, worked out from the Linux build's medians.
    std::function<std::string(const Figures& linux_build)> target;
    bool WindowsVerdicts::*met;
};

// A Linux median of 0.45 ms gives "<= 2x Linux: 0.900 ms".
std::string twice(double linux_ms) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "<= 2x Linux: %.3f ms", 2 * linux_ms);
    return buf;
}

void print_medians(const std::vector<Figures>& columns, int rounds) {
    // The order of the columns matters: the first must be the Linux build timed by the X server
    // and the last the Windows build, so that the targets compare figures taken with the same
    // clock.
    const Figures& linux_build = columns.front();
    const Figures& windows = columns.back();
    const WindowsVerdicts verdicts = windows_targets(linux_build, windows);
    const auto none = [](const Figures&) { return std::string(); };
    const Row rows[] = {
        {"launch to first frame, median",
         [](const Figures& f) { return bench::median(f.launch_ms); }, "ms", none, nullptr},
        {"peak resident memory after play", [](const Figures& f) { return f.peak_rss_mib; }, "MiB",
         none, nullptr},
        {"  Wine's own processes, proportional", [](const Figures& f) { return f.helpers_pss_mib; },
         "MiB", none, nullptr},
        {"CPU per frame, title", [](const Figures& f) { return f.title_cpu_ms; }, "ms",
         [](const Figures& l) { return twice(l.title_cpu_ms); }, &WindowsVerdicts::title_cpu},
        {"CPU per frame, playing", [](const Figures& f) { return f.play_cpu_ms; }, "ms",
         [](const Figures& l) { return twice(l.play_cpu_ms); }, &WindowsVerdicts::play_cpu},
        {"  Wine's own processes, playing", [](const Figures& f) { return f.helpers_cpu_ms; }, "ms",
         none, nullptr},
        {"  the game and Wine's together",
         [](const Figures& f) { return f.play_cpu_ms + f.helpers_cpu_ms; }, "ms",
         [](const Figures& l) { return twice(l.play_cpu_ms + l.helpers_cpu_ms); },
         &WindowsVerdicts::play_cpu_with_helpers},
        {"pacing: mean rate", [](const Figures& f) { return f.mean_fps; }, "FPS",
         [](const Figures&) { return std::string("60.00 +/- 0.05"); }, &WindowsVerdicts::mean_rate},
        {"pacing: within 0.5 ms of 16.667 ms",
         [](const Figures& f) { return 100 * f.within_half_ms; }, "%",
         [](const Figures& l) {
             char buf[48];
             // The allowance is five percentage points, not five percent of the Linux figure: a
             // share of 0.98 gives a target of 93.0 %.
             std::snprintf(buf, sizeof buf, ">= Linux - 5: %.1f %%", 100 * l.within_half_ms - 5);
             return std::string(buf);
         },
         &WindowsVerdicts::within_half_ms},
        {"pacing: p99.5 of |deviation|", [](const Figures& f) { return f.p995_dev_ms; }, "ms", none,
         nullptr},
        {"others' CPU while playing, all cores",
         [](const Figures& f) { return 100 * f.others_busy; }, "%", none, nullptr},
    };
    std::printf("\n  %-38s %14s %14s %14s %14s  %s (median of %d rounds)\n", "figure", "Linux",
                "Linux preload", "floor", "Windows", "Windows target", rounds);
    for (const Row& r : rows) {
        std::printf("  %-38s", r.figure);
        // Prints one cell per column, under the four fixed headings above, so another column needs
        // another heading.
        for (const Figures& f : columns) {
            std::printf(" %10.3f %-3s", r.value(f), r.unit);
        }
        const std::string target = r.target(linux_build);
        std::printf("  %-24s %s\n", target.c_str(),
                    r.met ? (verdicts.*r.met ? "ok" : "MISSED") : "");
    }
}

}  // namespace

// Returns false as soon as one program of a round reports an error; the rows already printed stay,
// but no medians follow.
bool compare_windows(const WindowsRun& run, const std::string& game, const std::string& floor,
                     const Settings& settings) {
    std::printf(
        "\nThe Windows build under Wine beside the Linux build, every present timed by the X "
        "server\n(DAMAGE on the program's window, as each report arrives); the Linux build is "
        "also timed\nby the preloaded library in the same session. CPU and memory: the game's "
        "own process\n(under Wine, the one running quarnex.exe); Wine's own processes (its "
        "server and services\nfor the prefix) counted apart, their memory as PSS (shared pages "
        "split "
        "among their sharers).\n\n");
    Subject linux_build{"Linux", game, {}, ""};
    // measure_each returns its figures in this order, and the loop below relies on it when it
    // takes the first as the X server's and the last as the preloaded library's.
    linux_build.stamping = {Stamping::damage, Stamping::preload};
    linux_build.window_name = kCaption;
    Subject floor_build{"floor", floor, {}, ""};
    floor_build.stamping = {Stamping::damage};
    floor_build.window_name = kFloorCaption;
    // The program launched is the runner script, and the Windows executable is only its last
    // argument.
    Subject windows{"Windows", run.wine_run, {}, ""};
    windows.args = {"--prefix", run.prefix, run.exe};
    windows.stamping = {Stamping::damage};
    windows.window_name = kCaption;
    // The Wine runner makes the prefix's path absolute, and so its
    // processes' environment holds that path.
    windows.helpers_env =
        "WINEPREFIX=" +
        std::filesystem::weakly_canonical(std::filesystem::absolute(run.prefix)).string();

    std::printf(
        "| round | load average | program | launch (median) | peak memory | Wine's processes' "
        "memory (PSS) | CPU/frame title | CPU/frame playing | Wine's processes' CPU/frame playing "
        "| "
        "mean FPS | within 0.5 ms | p99.5 deviation | others' CPU |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::vector<Round> rounds;
    for (int i = 1; i <= run.rounds; ++i) {
        Round r;
        r.load = bench::load_average();
        const std::vector<Figures> both = measure_each(linux_build, settings);
        r.linux_damage = both.front();
        r.linux_preload = both.back();
        r.floor = measure(floor_build, settings);
        r.windows = measure(windows, settings);
        // The first pair spells out the type and the rest follow it; holding references, the pairs
        // copy no Figures, and r outlives them.
        for (const auto& [label, f] :
             {std::pair<const char*, const Figures&>{"Linux", r.linux_damage},
              {"Linux, preload", r.linux_preload},
              {"floor", r.floor},
              {"Windows", r.windows}}) {
            if (!f.error.empty()) {
                std::printf("  round %d, %s: %s\n", i, label, f.error.c_str());
                return false;
            }
            print_round_row(i, r.load, label, f);
        }
        // Shows a finished round at once, even when the output goes to a file or a pipe, as the
        // next round can take long.
        std::fflush(stdout);
        rounds.push_back(r);
    }
    std::vector<Figures> columns;
    // This order is what print_medians expects, both for its headings and for its choice of the
    // first and last columns.
    for (Figures Round::*program :
         {&Round::linux_damage, &Round::linux_preload, &Round::floor, &Round::windows}) {
        std::vector<Figures> each;
        for (const Round& r : rounds) {
            each.push_back(r.*program);
        }
        columns.push_back(median_of(each));
    }
    print_medians(columns, run.rounds);
    std::printf("(load average now %s)\n", bench::load_average().c_str());
    return true;
}

}  // namespace outside
