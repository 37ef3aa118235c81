// The game as it ships, measured from outside on a real X server and, when a
// Wayland compositor is named, on that compositor too, each beside the floor
// (the same window path doing nothing but present), each figure with its
// target; then, if asked, other builds or window paths in a table of options.
//
//   quarnex_outside --game=PATH --floor=PATH --shim=PATH [--launches=N]
//                   [--title-seconds=S] [--play-seconds=S]
//                   [--wayland-display=SOCKET --wayland-window=XID]
//                   [--busy=N] [--no-busy] [--intervals=FILE]
//                   [--option='LABEL;PROGRAM;NAME=value NAME=value']...
//                   [--windows-game=EXE --wine-run=SCRIPT --wine-prefix=DIR
//                    [--windows-rounds=N]]
//
// Then pacing on X11 beside N processes that each keep a core busy (2 unless
// --busy says otherwise; --busy=0 is the machine as it is), the game and the
// floor each with their request for real-time priority as the system answers
// it and refused (by the stamping library, as a system without the permission
// or the service refuses it).
//
// With a Windows game, that build under Wine is measured beside this one, in
// rounds, both timed by the X server (bench/outside_windows.h).
//
// --intervals adds every interval between presents while playing to FILE, for
// a plot (scripts/plot-pacing.sh). Needs $DISPLAY and xdotool. Every program gets SDL's dummy sound
// card, so figures do not depend on the machine's sound setup.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "bench/against_floor.h"
#include "bench/figure_table.h"
#include "bench/outside.h"
#include "bench/outside_windows.h"
#include "bench/stats.h"

namespace {

using outside::Column;
using outside::Figures;
using outside::largest_deviation;
using outside::late_intervals;
using outside::print_table;
using outside::Row;
using outside::shown;
using outside::Subject;

using bench::load_average;

std::string fmt(const char* format, double a, double b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// 'LABEL;PROGRAM;NAME=value NAME=value'
std::optional<Subject> parse_option(const std::string& text) {
    const auto a = text.find(';');
    const auto b = text.find(';', a == std::string::npos ? a : a + 1);
    if (a == std::string::npos || b == std::string::npos) {
        return std::nullopt;
    }
    Subject s{text.substr(0, a), text.substr(a + 1, b - a - 1), {}, ""};
    std::istringstream words(text.substr(b + 1));
    std::string w;
    while (words >> w) {
        s.env.push_back(w);
    }
    return s;
}

// Every figure of every column side by side, then whether each game column
// met the target: "ok" or "MISSED", in the order of the game columns.
void print_summary(const std::vector<Column>& columns, std::vector<int>& met,
                   std::vector<int>& missed) {
    const auto launches = static_cast<double>(columns.front().figures.launch_ms.size());
    const auto intervals = static_cast<double>(columns.front().figures.intervals);
    const Row rows[] = {
        {fmt("launch to first frame, median of %.0f", launches),
         [](const Figures& f) { return bench::median(f.launch_ms); }, "ms", "<= 120 ms",
         [](double v) { return v <= 120.0; }},
        shown(
            "  fastest launch", [](const Figures& f) { return bench::percentile(f.launch_ms, 0); },
            "ms"),
        shown(
            "  slowest launch", [](const Figures& f) { return bench::percentile(f.launch_ms, 1); },
            "ms"),
        {"peak resident memory after play", [](const Figures& f) { return f.peak_rss_mib; }, "MiB",
         "<= 32 MiB", [](double v) { return v <= 32.0; }},
        shown(
            "threads after play", [](const Figures& f) { return static_cast<double>(f.threads); },
            ""),
        {"CPU per frame, title", [](const Figures& f) { return f.title_cpu_ms; }, "ms", "<= 0.7 ms",
         [](double v) { return v <= 0.7; }},
        {"CPU per frame, playing", [](const Figures& f) { return f.play_cpu_ms; }, "ms",
         "<= 1.0 ms", [](double v) { return v <= 1.0; }},
        shown(
            "time in a frame, title", [](const Figures& f) { return f.title_frame_ms; }, "ms"),
        shown(
            "time in a frame, playing", [](const Figures& f) { return f.play_frame_ms; }, "ms"),
        shown(
            "  share of a core, playing", [](const Figures& f) { return 100 * f.play_core_share; },
            "%"),
        {fmt("pacing: mean rate, ~%.0f intervals", intervals),
         [](const Figures& f) { return f.mean_fps; }, "FPS", "60.00 +/- 0.05",
         [](double v) { return std::abs(v - 60.0) <= 0.05; }},
        {"pacing: within 0.5 ms of 16.667 ms",
         [](const Figures& f) { return 100 * f.within_half_ms; }, "%", ">= 97 %",
         [](double v) { return v >= 97.0; }},
        {"pacing: p99.5 of |deviation|", [](const Figures& f) { return f.p995_dev_ms; }, "ms",
         "<= 4 ms", [](double v) { return v <= 4.0; }},
        shown(
            "pacing: p99 of |deviation|", [](const Figures& f) { return f.p99_dev_ms; }, "ms"),
        largest_deviation(),
        late_intervals(),
        shown(
            "pacing: intervals early",
            [](const Figures& f) { return static_cast<double>(f.early); }, ""),
        {"others' CPU while playing, all cores",
         [](const Figures& f) { return 100 * f.others_busy; },
         "%",
         "idle machine",
         {}},
    };
    print_table(columns, rows, met, missed);
}

// Pacing, and what it costs, of the game and the floor beside `busy` busy
// processes, with their priority and without; targets for a busy machine.
// Returns false if a program could not be measured.
bool print_beside_busy(const std::string& game, const std::string& floor, int busy,
                       outside::Settings settings) {
    settings.launches = 1;
    settings.title_s = 1;
    settings.scene = "beside " + std::to_string(busy) + " busy";
    const std::vector<int> hogs = outside::start_busy(busy);
    std::printf("\nBeside %d busy processes, on X11 (load average %s)\n", busy,
                load_average().c_str());
    std::vector<Column> columns;
    for (const bool is_game : {true, false}) {
        for (const bool refused : {false, true}) {
            const Subject s{std::string(is_game ? "game" : "floor") + (refused ? " refused" : ""),
                            is_game ? game : floor,
                            refused ? std::vector<std::string>{"PRESENT_STAMPS_REFUSE_PRIORITY=1"}
                                    : std::vector<std::string>{},
                            ""};
            columns.push_back({s.label, outside::measure(s, settings), is_game && !refused});
            if (!columns.back().figures.error.empty()) {
                outside::stop_busy(hogs);
                std::printf("  %s: %s\n", s.label.c_str(), columns.back().figures.error.c_str());
                return false;
            }
        }
    }
    outside::stop_busy(hogs);
    const Row rows[] = {
        {"pacing: mean rate", [](const Figures& f) { return f.mean_fps; }, "FPS", "60.00 +/- 0.1",
         [](double v) { return std::abs(v - 60.0) <= 0.1; }},
        {"pacing: p99 of |deviation|", [](const Figures& f) { return f.p99_dev_ms; }, "ms",
         "<= 3.5 ms", [](double v) { return v <= 3.5; }},
        shown(
            "pacing: within 0.5 ms of 16.667 ms",
            [](const Figures& f) { return 100 * f.within_half_ms; }, "%"),
        shown(
            "pacing: p99.5 of |deviation|", [](const Figures& f) { return f.p995_dev_ms; }, "ms"),
        largest_deviation(),
        late_intervals(),
        shown(
            "CPU per frame, playing", [](const Figures& f) { return f.play_cpu_ms; }, "ms"),
        shown(
            "others' CPU while playing, all cores",
            [](const Figures& f) { return 100 * f.others_busy; }, "%"),
    };
    std::vector<int> met, missed;
    print_table(columns, rows, met, missed);
    std::printf("game beside %d busy: %d of %d targets met (load average now %s)\n", busy, met[0],
                met[0] + missed[0], load_average().c_str());
    std::printf("\n");
    outside::print_against_floor("beside " + std::to_string(busy) + " busy, both granted",
                                 columns[0].figures, columns[2].figures, false);
    return true;
}

// One line of the options table, in Markdown so it can go into a document.
void print_option(const Subject& s, const Figures& f) {
    if (!f.error.empty()) {
        std::printf("| %s | %s |||||||\n", s.label.c_str(), f.error.c_str());
        return;
    }
    std::printf(
        "| %s | %.0f ms | %.1f MiB, %d threads | %.2f ms | %.2f ms | %.3f | %.1f %% | %.2f ms "
        "| %.0f %% |\n",
        s.label.c_str(), bench::median(f.launch_ms), f.peak_rss_mib, f.threads, f.title_cpu_ms,
        f.play_cpu_ms, f.mean_fps, 100 * f.within_half_ms, f.p995_dev_ms, 100 * f.others_busy);
}

}  // namespace

int main(int argc, char** argv) {
    outside::Settings settings;
    settings.work_dir = "/tmp";
    std::string game, floor, wayland_display, wayland_window;
    int busy = 2;  // below zero: no run beside busy processes
    std::vector<Subject> options;
    outside::WindowsRun windows;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char* name) -> std::optional<std::string> {
            const std::string prefix = std::string(name) + "=";
            if (arg.rfind(prefix, 0) != 0) {
                return std::nullopt;
            }
            return arg.substr(prefix.size());
        };
        if (auto v = value("--game")) {
            game = *v;
        } else if (auto v = value("--floor")) {
            floor = *v;
        } else if (auto v = value("--wayland-display")) {
            wayland_display = *v;
        } else if (auto v = value("--wayland-window")) {
            wayland_window = *v;
        } else if (auto v = value("--shim")) {
            settings.shim = *v;
        } else if (auto v = value("--busy")) {
            busy = std::max(0, std::atoi(v->c_str()));
        } else if (auto v = value("--intervals")) {
            settings.intervals_file = *v;
        } else if (arg == "--no-busy") {
            busy = -1;
        } else if (auto v = value("--launches")) {
            settings.launches = std::max(1, std::atoi(v->c_str()));
        } else if (auto v = value("--title-seconds")) {
            settings.title_s = std::max(1.0, std::atof(v->c_str()));
        } else if (auto v = value("--play-seconds")) {
            settings.play_s = std::max(1.0, std::atof(v->c_str()));
        } else if (auto v = value("--windows-game")) {
            windows.exe = *v;
        } else if (auto v = value("--wine-run")) {
            windows.wine_run = *v;
        } else if (auto v = value("--wine-prefix")) {
            windows.prefix = *v;
        } else if (auto v = value("--windows-rounds")) {
            windows.rounds = std::max(1, std::atoi(v->c_str()));
        } else if (auto v = value("--option")) {
            if (auto s = parse_option(*v)) {
                options.push_back(*s);
            } else {
                std::fprintf(stderr, "quarnex_outside: bad --option %s\n", v->c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "quarnex_outside: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (game.empty() || floor.empty() || settings.shim.empty() || !std::getenv("DISPLAY")) {
        std::fprintf(stderr, "quarnex_outside: needs --game, --floor, --shim and $DISPLAY\n");
        return 2;
    }
    if (!windows.exe.empty() && (windows.wine_run.empty() || windows.prefix.empty())) {
        std::fprintf(stderr,
                     "quarnex_outside: --windows-game needs --wine-run and --wine-prefix\n");
        return 2;
    }
    if (const char* tmp = std::getenv("TMPDIR")) {
        settings.work_dir = tmp;
    }
    // Each program chooses its own window path unless an option says otherwise.
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::printf("\nFrom outside, on X display %s (load average %s)\n", std::getenv("DISPLAY"),
                load_average().c_str());
    outside::print_oversleeps(outside::oversleeps_ms(600));
    // The same programs on each window system: X11 straight on the X server,
    // Wayland on the compositor whose window the keys are typed into.
    std::vector<Column> columns;
    const std::vector<std::string> on_wayland{"-DISPLAY", "WAYLAND_DISPLAY=" + wayland_display};
    for (const bool wayland : {false, true}) {
        if (wayland && wayland_display.empty()) {
            continue;
        }
        const char* system = wayland ? "Wayland" : "X11";
        for (const bool is_game : {true, false}) {
            const Subject subject{is_game ? "game" : "floor", is_game ? game : floor,
                                  wayland ? on_wayland : std::vector<std::string>{},
                                  wayland ? wayland_window : ""};
            Column c{std::string(subject.label) + " " + system, outside::measure(subject, settings),
                     is_game};
            if (!c.figures.error.empty()) {
                std::printf("  %s: %s\n", c.label.c_str(), c.figures.error.c_str());
                return 1;
            }
            columns.push_back(std::move(c));
        }
    }
    std::vector<int> met, missed;
    print_summary(columns, met, missed);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].game) {
            std::printf("%s: %d of %d targets met\n", columns[i].label.c_str(), met[i],
                        met[i] + missed[i]);
        }
    }
    std::printf("(load average now %s)\n", load_average().c_str());
    // Beside the floor of the same run: the game against a bare present.
    for (std::size_t i = 0; i + 1 < columns.size(); i += 2) {
        std::printf("\n");
        outside::print_against_floor(columns[i].label + " against " + columns[i + 1].label,
                                     columns[i].figures, columns[i + 1].figures, true);
    }
    if (busy >= 0 && !print_beside_busy(game, floor, busy, settings)) {
        return 1;
    }
    if (!windows.exe.empty() && !outside::compare_windows(windows, game, floor, settings)) {
        return 1;
    }
    if (!options.empty()) {
        std::printf("\nOptions, measured the same way:\n\n");
        std::printf(
            "| option | launch (median) | peak memory | CPU/frame title | CPU/frame "
            "playing | mean FPS | within 0.5 ms | p99.5 deviation | others' CPU |\n");
        std::printf("|---|---|---|---|---|---|---|---|---|\n");
        for (const Column& c : columns) {
            print_option({c.label + ", as built", "", {}, ""}, c.figures);
        }
        for (Subject s : options) {
            // An option run on the compositor takes its keys through its window.
            const bool wayland = std::any_of(s.env.begin(), s.env.end(), [](const std::string& e) {
                return e.rfind("WAYLAND_DISPLAY=", 0) == 0;
            });
            if (wayland) {
                s.key_window = wayland_window;
            }
            print_option(s, outside::measure(s, settings));
            std::fflush(stdout);
        }
    }
    return 0;
}
