// The game as it ships, measured from outside on a real X server, beside the
// floor (the same window path doing nothing but present), each figure with its
// target; then, if asked, other builds or window paths in a table of options.
//
//   quarnex_outside --game=PATH --floor=PATH --shim=PATH [--launches=N]
//                   [--title-seconds=S] [--play-seconds=S]
//                   [--option='LABEL;PROGRAM;NAME=value NAME=value']...
//
// Needs $DISPLAY and xdotool. Every program gets SDL's dummy sound card, so
// figures do not depend on the machine's sound setup.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/outside.h"
#include "bench/stats.h"

namespace {

using outside::Figures;
using outside::Subject;

std::string load_average() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

std::string fmt(const char* format, double a, double b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// A figure and its unit; a count has none and no decimals.
std::string cell(double value, const char* unit) {
    char buf[48];
    if (*unit) {
        std::snprintf(buf, sizeof buf, "%8.3f %-3s", value, unit);
    } else {
        std::snprintf(buf, sizeof buf, "%8.0f    ", value);
    }
    return buf;
}

// 'LABEL;PROGRAM;NAME=value NAME=value'
std::optional<Subject> parse_option(const std::string& text) {
    const auto a = text.find(';');
    const auto b = text.find(';', a == std::string::npos ? a : a + 1);
    if (a == std::string::npos || b == std::string::npos) {
        return std::nullopt;
    }
    Subject s{text.substr(0, a), text.substr(a + 1, b - a - 1), {}};
    std::istringstream words(text.substr(b + 1));
    std::string w;
    while (words >> w) {
        s.env.push_back(w);
    }
    return s;
}

struct Row {
    std::string figure;
    double game;
    double floor;
    const char* unit;  // "" for a count
    const char* target;
    std::optional<bool> met;
};

void print_summary(const Figures& g, const Figures& fl, int& met, int& missed) {
    const double launch = bench::median(g.launch_ms);
    const Row rows[] = {
        {fmt("launch to first frame, median of %.0f", static_cast<double>(g.launch_ms.size())),
         launch, bench::median(fl.launch_ms), "ms", "<= 120 ms", launch <= 120.0},
        {"  fastest launch", bench::percentile(g.launch_ms, 0), bench::percentile(fl.launch_ms, 0),
         "ms", "", std::nullopt},
        {"  slowest launch", bench::percentile(g.launch_ms, 1), bench::percentile(fl.launch_ms, 1),
         "ms", "", std::nullopt},
        {"peak resident memory after play", g.peak_rss_mib, fl.peak_rss_mib, "MiB", "<= 32 MiB",
         g.peak_rss_mib <= 32.0},
        {"threads after play", static_cast<double>(g.threads), static_cast<double>(fl.threads), "",
         "", std::nullopt},
        {"CPU per frame, title", g.title_cpu_ms, fl.title_cpu_ms, "ms", "<= 0.7 ms",
         g.title_cpu_ms <= 0.7},
        {"CPU per frame, playing", g.play_cpu_ms, fl.play_cpu_ms, "ms", "<= 1.0 ms",
         g.play_cpu_ms <= 1.0},
        {"  share of a core, playing", 100 * g.play_core_share, 100 * fl.play_core_share, "%", "",
         std::nullopt},
        {fmt("pacing: mean rate, %.0f intervals", g.intervals), g.mean_fps, fl.mean_fps, "FPS",
         "60.00 +/- 0.05", std::abs(g.mean_fps - 60.0) <= 0.05},
        {"pacing: within 0.5 ms of 16.667 ms", 100 * g.within_half_ms, 100 * fl.within_half_ms, "%",
         ">= 97 %", g.within_half_ms >= 0.97},
        {"pacing: p99.5 of |deviation|", g.p995_dev_ms, fl.p995_dev_ms, "ms", "<= 4 ms",
         g.p995_dev_ms <= 4.0},
        {"pacing: p99 of |deviation|", g.p99_dev_ms, fl.p99_dev_ms, "ms", "", std::nullopt},
        {"pacing: largest |deviation|", g.max_dev_ms, fl.max_dev_ms, "ms", "", std::nullopt},
        {"pacing: intervals late / early", static_cast<double>(g.late),
         static_cast<double>(g.early), "", "", std::nullopt},
        {"others' CPU while playing, all cores", 100 * g.others_busy, 100 * fl.others_busy, "%",
         "idle machine", std::nullopt},
    };
    std::printf("  %-38s %12s %12s %9s  %-16s\n", "figure", "game", "floor", "x floor", "target");
    for (const Row& r : rows) {
        const bool ratio = r.met && r.floor > 0 && r.figure.rfind("pacing", 0) != 0;
        std::printf("  %-38s %s %s %9s  %-16s %s\n", r.figure.c_str(), cell(r.game, r.unit).c_str(),
                    cell(r.floor, r.unit).c_str(),
                    ratio ? fmt("%.1fx", r.game / r.floor).c_str() : "", r.target,
                    !r.met ? "" : (*r.met ? "ok" : "MISSED"));
        if (r.met) {
            ++(*r.met ? met : missed);
        }
    }
}

// What holds the clock back: how late this machine wakes from a sleep to an
// absolute deadline, and what a clock whose margin covered a given share of
// those wake-ups would spin per frame and let through (a late frame is not
// made up, so every bit of lateness lowers the mean rate).
void print_oversleeps(const std::vector<double>& late) {
    std::printf(
        "  oversleep to an absolute deadline, %zu frames: median %.3f ms, p90 %.3f, p99 %.3f, "
        "max %.3f\n",
        late.size(), bench::median(late), bench::percentile(late, 0.9),
        bench::percentile(late, 0.99), bench::percentile(late, 1.0));
    for (const double cover : {0.9, 0.95, 0.99, 1.0}) {
        const double margin = bench::percentile(late, cover);
        double spin = 0, through = 0;
        int within = 0;
        for (const double o : late) {
            spin += std::max(0.0, margin - o);
            through += std::max(0.0, o - margin);
            within += o - margin <= 0.5;
        }
        const double n = static_cast<double>(late.size());
        std::printf(
            "    a margin covering %3.0f %% (%.3f ms): spins %.3f ms a frame, %.1f %% within "
            "0.5 ms, mean rate %.3f FPS\n",
            100 * cover, margin, spin / n, 100 * within / n,
            1000.0 / (1000.0 / 60.0 + through / n));
    }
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
    std::string game, floor;
    std::vector<Subject> options;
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
        } else if (auto v = value("--shim")) {
            settings.shim = *v;
        } else if (auto v = value("--launches")) {
            settings.launches = std::max(1, std::atoi(v->c_str()));
        } else if (auto v = value("--title-seconds")) {
            settings.title_s = std::max(1.0, std::atof(v->c_str()));
        } else if (auto v = value("--play-seconds")) {
            settings.play_s = std::max(1.0, std::atof(v->c_str()));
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
    if (const char* tmp = std::getenv("TMPDIR")) {
        settings.work_dir = tmp;
    }
    // Each program chooses its own window path unless an option says otherwise.
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::printf("\nFrom outside, on X display %s (load average %s)\n", std::getenv("DISPLAY"),
                load_average().c_str());
    print_oversleeps(outside::oversleeps_ms(600));
    const Figures g = outside::measure({"game", game, {}}, settings);
    const Figures fl = outside::measure({"floor", floor, {}}, settings);
    for (const Figures* f : {&g, &fl}) {
        if (!f->error.empty()) {
            std::printf("  %s: %s\n", f == &g ? "game" : "floor", f->error.c_str());
            return 1;
        }
    }
    int met = 0, missed = 0;
    print_summary(g, fl, met, missed);
    std::printf("%d of %d targets met (load average now %s)\n", met, met + missed,
                load_average().c_str());

    if (!options.empty()) {
        std::printf("\nOptions, measured the same way:\n\n");
        std::printf(
            "| option | launch (median) | peak memory | CPU/frame title | CPU/frame "
            "playing | mean FPS | within 0.5 ms | p99.5 deviation | others' CPU |\n");
        std::printf("|---|---|---|---|---|---|---|---|---|\n");
        print_option({"game as built", game, {}}, g);
        print_option({"floor as built", floor, {}}, fl);
        for (const Subject& s : options) {
            print_option(s, outside::measure(s, settings));
            std::fflush(stdout);
        }
    }
    return 0;
}
