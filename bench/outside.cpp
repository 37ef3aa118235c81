// One subject measured from outside: fresh launches timed to their first
// present, then one session on the title and in scripted play.
#include "bench/outside.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bench/linux/process_cpu.h"
#include "bench/pacing.h"
#include "bench/stamps.h"
#include "bench/stats.h"

namespace outside {
namespace {

void sleep_s(double seconds) {
    const auto ns = static_cast<long long>(seconds * 1e9);
    timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    // An interrupting signal makes nanosleep store the time left in ts, so the next pass sleeps
    // only the remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

// Starts a program with its output silenced (its errors too for a helper);
// `env` adds to or replaces this process's environment in the child only.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            bool helper = false) {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    if (helper) {
        dup2(null, STDERR_FILENO);
    }
    for (const std::string& e : env) {
        // An entry "-NAME" removes the variable, while "NAME=value" sets it. The split is at the
        // first '=', so "A=b=c" gives A the value "b=c".
        const auto eq = e.find('=');
        if (e.front() == '-') {
            unsetenv(e.c_str() + 1);
        } else {
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
    }
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit ends the child without running the exit handlers or
    // flushing the stdio buffers it inherited from the parent.
    _exit(127);
}

bool exited(pid_t pid) {
    int status = 0;
    // WNOHANG returns at once while the child runs. A match also collects the child's status, so
    // this is true only at the one call that reaps it.
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Asks politely (SDL turns SIGTERM into a quit request), then insists.
void stop(pid_t pid) {
    kill(pid, SIGTERM);
    // 300 waits of 10 ms give the program about 3 s to end before SIGKILL.
    for (int i = 0; i < 300; ++i) {
        if (exited(pid)) {
            return;
        }
        sleep_s(0.01);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Runs a helper to its end.
int run(const std::vector<std::string>& argv) {
    const pid_t pid = spawn(argv, {}, true);
    int status = 0;
    waitpid(pid, &status, 0);
    // A helper ended by a signal gives -1, and one that could not be started gives spawn's 127, so
    // a test for 0 rejects both.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for the first present in every way; false if the program ends or
// takes 10 s.
bool await_first_present(pid_t pid, Stamps& stamps) {
    const double give_up = bench::monotonic_s() + 10;
    while (!stamps.shown()) {
        if (exited(pid) || bench::monotonic_s() > give_up || !stamps.error().empty()) {
            return false;
        }
        // The polling step does not blur the launch times: measure_each takes them from the
        // recorded stamps, not from the moment this loop notices them.
        sleep_s(0.001);
    }
    return true;
}

// CPU seconds used by the whole machine, all cores.
double machine_cpu_s() {
    std::ifstream f("/proc/stat");
    std::string cpu;
    double busy = 0, v = 0;
    // The first line sums all processors; its leading word is the label "cpu", read here to reach
    // the numbers. The counts are clock ticks since boot, so only differences between two calls
    // are of use.
    f >> cpu;
    for (int i = 0; i < 8 && f >> v; ++i) {
        if (i != 3 && i != 4) {  // neither idle nor waiting for I/O
            busy += v;
        }
    }
    return busy / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A field of /proc/PID/status, or of another file of the same form.
double status_field(pid_t pid, const std::string& name, const char* file = "status") {
    std::ifstream f("/proc/" + std::to_string(pid) + "/" + file);
    std::string key;
    double value = 0;
    while (f >> key) {
        if (key == name + ":") {
            f >> value;
            return value;
        }
        // Drops the rest of a line whose key did not match, so the next word read is a key again.
        // A process that is gone, or a field that is absent, ends in 0.
        f.ignore(1 << 12, '\n');
    }
    return 0;
}

// The CPU seconds so far of each of the subject's helper processes.
std::vector<std::pair<pid_t, double>> helpers_cpu_s(const Subject& subject, pid_t pid) {
    std::vector<std::pair<pid_t, double>> out;
    if (subject.helpers_env.empty()) {
        return out;
    }
    DIR* proc = opendir("/proc");
    while (dirent* d = proc ? readdir(proc) : nullptr) {
        // Names that are not numbers, such as "self", convert to 0 and are skipped, leaving the
        // process directories.
        const pid_t p = std::atoi(d->d_name);
        if (p <= 0 || p == pid || p == getpid()) {
            continue;
        }
        std::ifstream environ(std::string("/proc/") + d->d_name + "/environ");
        std::string entry;
        // Entries in environ are separated by NUL bytes. A helper is recognised by one whole entry
        // equal to helpers_env, name and value together, and the break keeps it from being listed
        // twice.
        while (std::getline(environ, entry, '\0')) {
            if (entry == subject.helpers_env) {
                out.emplace_back(p, process_cpu_s(p));
                break;
            }
        }
    }
    if (proc) {
        closedir(proc);
    }
    return out;
}

int presents_between(const std::vector<double>& stamps, double from, double to) {
    return static_cast<int>(std::count_if(stamps.begin(), stamps.end(),
                                          [&](double t) { return t >= from && t <= to; }));
}

// Sweeps left and right, firing twice a sweep, for at least `seconds`.
std::vector<std::string> play_script(double seconds) {
    std::vector<std::string> argv{"xdotool"};
    // One pass holds each of two keys for 0.4 + 0.4 s, hence the step of 1.6. For 5 s the passes
    // start at 0, 1.6, 3.2 and 4.8, which makes 6.4 s of keys in a single xdotool command.
    for (double t = 0; t < seconds; t += 1.6) {
        for (const char* key : {"Left", "Right"}) {
            for (const std::string& w :
                 {std::string("keydown"), std::string(key), std::string("sleep"),
                  std::string("0.4"), std::string("key"), std::string("space"),
                  std::string("sleep"), std::string("0.4"), std::string("keyup"),
                  std::string(key)}) {
                argv.push_back(w);
            }
        }
    }
    return argv;
}

}  // namespace

// Gives one Figures for each entry of subject.stamping, in that order, all drawn from the same
// launches and the same session. A failure at any stage ends the measuring and returns as many
// entries, each carrying only the error.
std::vector<Figures> measure_each(const Subject& subject, const Settings& settings) {
    const auto failed = [&](const std::string& why) {
        Figures f;
        f.error = why;
        return std::vector<Figures>(subject.stamping.size(), f);
    };
    std::vector<std::string> argv{subject.program};
    argv.insert(argv.end(), subject.args.begin(), subject.args.end());
    // The Stamps object must exist before the program starts, since its environment entries are
    // handed to the child here.
    const auto launch = [&](const Stamps& stamps) {
        std::vector<std::string> env = subject.env;
        for (const std::string& e : stamps.env()) {
            env.push_back(e);
        }
        return spawn(argv, env);
    };

    std::vector<std::vector<double>> launch_ms(subject.stamping.size());
    std::vector<StartUp> start_up;
    for (int i = 0; i < settings.launches; ++i) {
        // Each launch gets its own Stamps, so front() below is the first present of this launch. A
        // start at 12.000 s and a first stamp at 12.250 s give 250 ms.
        Stamps stamps(subject, settings);
        const double start = bench::monotonic_s();
        const pid_t pid = launch(stamps);
        const bool shown = await_first_present(pid, stamps);
        for (std::size_t k = 0; shown && k < subject.stamping.size(); ++k) {
            launch_ms[k].push_back((stamps.get(subject.stamping[k]).front() - start) * 1000.0);
        }
        if (shown && !stamps.frames_ms().empty()) {
            start_up.push_back(stamps.start_up(start));
        }
        // Stopped before the result is judged, so a failed launch does not leave its program
        // running either.
        stop(pid);
        if (!shown) {
            return failed(stamps.error().empty() ? "no frame presented within 10 s"
                                                 : stamps.error());
        }
    }

    Stamps stamps(subject, settings);
    const pid_t pid = launch(stamps);
    if (!await_first_present(pid, stamps)) {
        stop(pid);
        return failed("no frame presented within 10 s");
    }
    // Keys typed through the X server reach the window that has the focus; a
    // compositor passes them on to the surface it last mapped.
    const std::string own = stamps.window() ? std::to_string(stamps.window()) : "";
    // Focuses the subject's key window if it names one, else the window the stamps found, else one
    // searched for by pid and name. True only when xdotool exits with 0.
    const auto focus = [&] {
        return !subject.key_window.empty()
                   ? run({"xdotool", "windowfocus", "--sync", subject.key_window, "mousemove",
                          "--window", subject.key_window, "500", "370"}) == 0
               : !own.empty() ? run({"xdotool", "windowfocus", "--sync", own}) == 0
                              // By name too: weston's window, which has no
                              // _NET_WM_PID, passes xdotool's test of the pid.
                              : run({"xdotool", "search", "--sync", "--pid", std::to_string(pid),
                                     "--name", "[Qq]uarnex", "windowfocus", "--sync"}) == 0;
    };
    if (!focus()) {
        stop(pid);
        return failed("cannot focus the window");
    }
    sleep_s(1.0);

    // The clock is read before the first CPU reading and after the last, so the span in which
    // presents are counted encloses the span in which CPU is charged. What the program spent on
    // starting up falls outside the difference.
    const double title_from = bench::monotonic_s();
    const double title_cpu0 = process_cpu_s(pid);
    sleep_s(settings.title_s);
    const double title_cpu1 = process_cpu_s(pid);
    const double title_to = bench::monotonic_s();

    // Space leaves the title. Where the texts are counted, frames that still
    // render as many as the title's mean the key went to another window, and
    // the play measured would be the title's.
    const auto last_texts = [&] {
        const std::vector<double> t = stamps.texts();
        return t.empty() ? 0.0 : t.back();
    };
    const double title_texts = last_texts();
    run({"xdotool", "key", "space"});
    sleep_s(0.3);
    // A title count of 0 means the texts are not counted, or none were drawn, and the check is
    // then passed over.
    if (title_texts > 0 && last_texts() == title_texts) {
        stop(pid);
        return failed("still on the title after Space: the key went to another window");
    }
    // The extra second keeps keys coming past the end of the measurement. With play_s at 10, the
    // script asked for 11 s runs seven passes, 11.2 s, of which about 0.2 s go by before measuring
    // starts.
    const pid_t script = spawn(play_script(settings.play_s + 1.0), {}, true);
    sleep_s(0.2);
    const double play_from = bench::monotonic_s();
    const double play_cpu0 = process_cpu_s(pid);
    // Read inside the play span, so that the helpers' share can be taken out of the machine's
    // total below.
    const std::vector<std::pair<pid_t, double>> helpers0 = helpers_cpu_s(subject, pid);
    const double machine0 = machine_cpu_s();
    sleep_s(settings.play_s);
    const double play_cpu1 = process_cpu_s(pid);
    const std::vector<std::pair<pid_t, double>> helpers1 = helpers_cpu_s(subject, pid);
    const double machine1 = machine_cpu_s();
    const double play_to = bench::monotonic_s();

    Figures common;
    // The /proc files vanish with the process, so memory and threads are read before stop(). The
    // kernel gives the sizes in kB, hence the division by 1024 for MiB.
    common.peak_rss_mib = status_field(pid, "VmHWM") / 1024.0;
    common.threads = static_cast<int>(status_field(pid, "Threads"));
    double helpers_cpu = 0;
    for (const auto& [helper, cpu] : helpers1) {
        common.helpers_pss_mib += status_field(helper, "Pss", "smaps_rollup") / 1024.0;
        // CPU is charged only to helpers present at both readings. One that appeared in between
        // adds its memory but no CPU, and one that ended adds neither.
        for (const auto& [before, cpu0] : helpers0) {
            helpers_cpu += before == helper ? cpu - cpu0 : 0.0;
        }
    }
    // Lets the script send its last key release while the program still has its window, and reaps
    // it.
    waitpid(script, nullptr, 0);
    stop(pid);

    common.play_core_share = (play_cpu1 - play_cpu0) / (play_to - play_from);
    // What remains of the machine's CPU after the program and its helpers, as a share of all
    // processors. With 12 s in all, 2 s and 1 s taken off, over 10 s on 4 processors, that is 9 /
    // 40 = 0.225. The readings differ in moment and fineness, so a small negative remainder is
    // raised to 0.
    const double others = (machine1 - machine0) - (play_cpu1 - play_cpu0) - helpers_cpu;
    common.others_busy = std::max(
        0.0, others / ((play_to - play_from) * static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN))));
    std::vector<Figures> out;
    for (std::size_t k = 0; k < subject.stamping.size(); ++k) {
        Figures f = common;
        f.launch_ms = launch_ms[k];
        const std::vector<double> s = stamps.get(subject.stamping[k]);
        const int title_frames = presents_between(s, title_from, title_to);
        const int play_frames = presents_between(s, play_from, play_to);
        // Both counts are divisors below. A single way of stamping without frames fails the whole
        // measurement, the other ways included.
        if (title_frames == 0 || play_frames == 0) {
            return failed("no frames presented while measuring");
        }
        // The CPU is the same for every way of stamping, but the frames are those this way saw:
        // 1.2 s over 600 frames is 2 ms a frame.
        f.title_cpu_ms = (title_cpu1 - title_cpu0) * 1000.0 / title_frames;
        f.play_cpu_ms = (play_cpu1 - play_cpu0) * 1000.0 / play_frames;
        // Frame times, texts and start-up are filled in for the preload entry alone; in the others
        // these fields keep what common holds.
        if (subject.stamping[k] == Stamping::preload) {
            const std::vector<double> frames_ms = stamps.frames_ms();
            f.title_frame_ms = mean_frame_ms(s, frames_ms, title_from, title_to);
            f.play_frame_ms = mean_frame_ms(s, frames_ms, play_from, play_to);
            const std::vector<double> texts_cpu = stamps.texts_cpu_ms();
            const std::vector<double> texts = stamps.texts();
            f.title_texts_cpu_ms = mean_per_present(s, texts_cpu, title_from, title_to);
            f.play_texts_cpu_ms = mean_per_present(s, texts_cpu, play_from, play_to);
            f.title_texts = mean_per_present(s, texts, title_from, title_to);
            f.play_texts = mean_per_present(s, texts, play_from, play_to);
            f.start_up = start_up;
        }
        f.helpers_cpu_ms = helpers_cpu * 1000.0 / play_frames;
        pacing(s, play_from, play_to, f);
        write_intervals(settings, subject, subject.stamping[k], f);
        out.push_back(f);
    }
    return out;
}

Figures measure(const Subject& subject, const Settings& settings) {
    // Needs at least one entry in subject.stamping; given that, success and failure both return a
    // first element.
    return measure_each(subject, settings).front();
}

std::vector<int> start_busy(int count) {
    std::vector<int> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child never leaves this loop, so it cannot return into the caller's code. The
            // atomic additions count as progress in C++, which keeps the compiler from assuming
            // that the loop ends.
            std::atomic<unsigned> n{0};
            for (;;) {
                n.fetch_add(1, std::memory_order_relaxed);
            }
        }
        pids.push_back(pid);
    }
    return pids;
}

void stop_busy(const std::vector<int>& pids) {
    for (const int pid : pids) {
        kill(pid, SIGKILL);
        // Collects each killed child, so none is left as a zombie. This works only for children of
        // the calling process, as start_busy makes them.
        waitpid(pid, nullptr, 0);
    }
}

}  // namespace outside
