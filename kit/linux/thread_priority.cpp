#include <SDL.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>

#include "kit/linux/rtkit_switch.h"
#include "kit/thread_priority.h"

namespace kit {
namespace {

// Real-time round robin at a low level: ahead of every ordinary process, behind
// the audio servers and the kernel's interrupt threads.
constexpr int kRealtimeLevel = 5;
// What rtkit demands of its clients, kept on the direct path too: a real-time
// thread that runs this long without sleeping gets SIGXCPU (soft) and then
// SIGKILL (hard) from the kernel, so a runaway cannot hold a core.
constexpr rlim_t kSoftRunMicros = 100'000;
constexpr rlim_t kHardRunMicros = 200'000;

// The thread at real-time priority, for the handler below, which can reach
// nothing else; zero once the handler has put it back.
std::atomic<pid_t> realtime_thread{0};
// Who granted this thread real time: the kernel lets it switch freely, rtkit
// must be asked again for each return.
enum class Grant { none, kernel, rtkit };
thread_local Grant grant = Grant::none;
// Made at the first switch of an rtkit grant, ended when the thread lowers.
thread_local std::unique_ptr<RtkitSwitch> rtkit_switch;

bool set_policy(pid_t thread, int policy, int level) {
    sched_param param{};
    param.sched_priority = level;
    return sched_setscheduler(thread, policy | SCHED_RESET_ON_FORK, &param) == 0;
}

// A frame that runs past the soft limit (a very slow machine, an emulator, a
// software rasterizer) gets SIGXCPU, which would end the game, and at the hard
// limit SIGKILL. As rtkit asks of its clients, the thread is put back to
// ordinary scheduling instead: the game plays on, only no longer ahead of
// everything else.
void demote_on_overrun(int) {
    const pid_t tid = realtime_thread.load();
    if (tid != 0) {
        sched_param param{};
        sched_setscheduler(tid, SCHED_OTHER | SCHED_RESET_ON_FORK, &param);
        realtime_thread = 0;  // and kept there
    }
}

void demote_on_overruns() {
    realtime_thread = gettid();
    struct sigaction action {};
    action.sa_handler = demote_on_overrun;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXCPU, &action, nullptr);
}

bool realtime(pid_t thread) {
    const int policy = sched_getscheduler(thread) & ~SCHED_RESET_ON_FORK;
    return policy == SCHED_RR || policy == SCHED_FIFO;
}

void limit_realtime_runs() {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) == 0) {
        limit.rlim_cur = std::min(limit.rlim_cur, kSoftRunMicros);
        limit.rlim_max = std::min(limit.rlim_max, kHardRunMicros);
        setrlimit(RLIMIT_RTTIME, &limit);
    }
}

bool ask_rtkit(pid_t thread) {
    // As SDL_SetThreadPriority does for a time-critical thread with
    // SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL: the desktop portal, else
    // rtkit, which it gives the RLIMIT_RTTIME rtkit requires (the same limits
    // as the kernel's grant) and SCHED_RESET_ON_FORK. Called for the thread
    // directly, so no hint is left set for SDL's own threads. With no session
    // bus SDL never connected and this returns at once; otherwise each of its
    // calls (one to four property reads, one request) gives up after 300 ms.
    // The thread's own state is the answer: a grant that lands just after SDL
    // gave up waiting for it still counts.
    const int status =
        SDL_LinuxSetThreadPriorityAndPolicy(thread, SDL_THREAD_PRIORITY_TIME_CRITICAL, SCHED_RR);
    if (status != 0) {
        SDL_ClearError();  // a refusal is no error of the game's
    }
    return realtime(thread);
}

bool make_ordinary(pid_t thread) {
    return set_policy(thread, SCHED_OTHER, 0);
}

// Where rtkit may still be answering: a no that took this long may be SDL no
// longer waiting (300 ms), not rtkit's own, which comes at once.
constexpr std::chrono::milliseconds kQuickRefusal{100};

// The switch asks from a thread of its own, which SDL did not start: SDL
// keeps state for each thread that calls it (its error message, set by a
// refusal) and frees it only for the threads it started.
bool ask_rtkit_from_switch(pid_t thread) {
    const bool granted = ask_rtkit(thread);
    SDL_TLSCleanup();
    return granted;
}

std::unique_ptr<RtkitSwitch> make_switch(RtkitSwitch::Start start) {
    return std::make_unique<RtkitSwitch>(gettid(), ask_rtkit_from_switch, make_ordinary, realtime,
                                         RtkitSwitch::kAskSpacing, start);
}

}  // namespace

bool raise_thread_priority() {
    grant = Grant::none;
    rtkit_switch.reset();
    demote_on_overruns();
    // Straight from the kernel where the process may (root, CAP_SYS_NICE, an
    // RLIMIT_RTPRIO from the user's limits); SDL 2.26 goes to rtkit alone.
    // SCHED_RESET_ON_FORK: threads and processes started from here run at
    // ordinary priority.
    if (set_policy(0, SCHED_RR, kRealtimeLevel)) {
        limit_realtime_runs();
        grant = Grant::kernel;
    } else {
        const auto asked = std::chrono::steady_clock::now();
        if (ask_rtkit(gettid())) {
            grant = Grant::rtkit;
        } else if (std::chrono::steady_clock::now() - asked >= kQuickRefusal) {
            // The game is told no and runs as refused; a grant landing later
            // is taken over by a switch that sends the thread back.
            rtkit_switch = make_switch(RtkitSwitch::Start::refused);
        }
    }
    return grant != Grant::none;
}

bool switch_thread_priority(bool to_realtime) {
    if (realtime_thread != gettid()) {
        return false;  // lowered, or demoted for an overrun
    }
    switch (grant) {
        case Grant::kernel:
            return to_realtime ? set_policy(0, SCHED_RR, kRealtimeLevel) : make_ordinary(0);
        case Grant::rtkit:
            if (!rtkit_switch) {
                rtkit_switch = make_switch(RtkitSwitch::Start::granted);
            }
            return rtkit_switch->send(to_realtime);
        case Grant::none:
            break;
    }
    return false;
}

void lower_thread_priority() {
    rtkit_switch.reset();  // waits for a request under way
    grant = Grant::none;
    realtime_thread = 0;
    if (realtime(0)) {
        // SCHED_RESET_ON_FORK stays: a thread without privileges may not clear it.
        make_ordinary(0);
    }
}

}  // namespace kit
