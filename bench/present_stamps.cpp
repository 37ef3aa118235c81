// Preloaded into a program (LD_PRELOAD) to time its presents from outside,
// with nothing of the program replaced: each call to SDL_UpdateWindowSurface or
// SDL_RenderPresent goes on to SDL's own and then appends a CLOCK_MONOTONIC
// time, in nanoseconds, to the file named by PRESENT_STAMPS_FILE, with the
// time since the frame's first SDL_PollEvent: the game's own time in a frame,
// from its events to its present, as the page measures its frames. The file
// is mapped shared, so the stamps can be read while the program still runs
// (bench/stamp_file.h).
//
// With PRESENT_STAMPS_REFUSE_PRIORITY set it also refuses, as a system without
// the permission or the service would, the program's requests for real-time
// priority: the kernel's (sched_setscheduler) and rtkit's through SDL. The
// program is measured as it runs where nobody grants it.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "bench/stamp_file.h"

namespace {

using stamp_file::kBytes;
using stamp_file::kCapacity;

std::uint64_t* g_stamps = nullptr;
// When the frame now running polled its first event; 0 before it does. The
// game polls and presents on one thread.
std::uint64_t g_frame_start = 0;

std::uint64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

// Made when the library loads, so a present only stores a word.
__attribute__((constructor)) void open_stamps() {
    const char* path = std::getenv("PRESENT_STAMPS_FILE");
    if (!path) {
        return;
    }
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return;
    }
    if (ftruncate(fd, static_cast<off_t>(kBytes)) == 0) {
        void* map = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            g_stamps = static_cast<std::uint64_t*>(map);
        }
    }
    close(fd);
}

void stamp() {
    if (!g_stamps) {
        return;
    }
    const std::uint64_t count = __atomic_load_n(&g_stamps[0], __ATOMIC_RELAXED);
    if (count >= kCapacity) {
        return;
    }
    const std::uint64_t now = now_ns();
    g_stamps[count + 1] = now;
    g_stamps[stamp_file::kFramesWord + count] = g_frame_start ? now - g_frame_start : 0;
    g_frame_start = 0;
    // The count last, so a reader never sees a stamp that is not there yet.
    __atomic_store_n(&g_stamps[0], count + 1, __ATOMIC_RELEASE);
}

bool refuse_priority() {
    static const bool refuse = std::getenv("PRESENT_STAMPS_REFUSE_PRIORITY") != nullptr;
    return refuse;
}

template <typename Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int SDL_PollEvent(void* event) {
    static const auto real = next<int (*)(void*)>("SDL_PollEvent");
    if (g_frame_start == 0) {
        g_frame_start = now_ns();
    }
    return real(event);
}

int SDL_UpdateWindowSurface(void* window) {
    static const auto real = next<int (*)(void*)>("SDL_UpdateWindowSurface");
    const int result = real(window);
    stamp();
    return result;
}

void SDL_RenderPresent(void* renderer) {
    static const auto real = next<void (*)(void*)>("SDL_RenderPresent");
    real(renderer);
    stamp();
}

int sched_setscheduler(pid_t pid, int policy, const sched_param* param) {
    static const auto real = next<int (*)(pid_t, int, const sched_param*)>("sched_setscheduler");
    if (refuse_priority() && (policy & ~SCHED_RESET_ON_FORK) != SCHED_OTHER) {
        errno = EPERM;
        return -1;
    }
    return real(pid, policy, param);
}

int SDL_LinuxSetThreadPriorityAndPolicy(std::int64_t thread, int priority, int policy) {
    static const auto real =
        next<int (*)(std::int64_t, int, int)>("SDL_LinuxSetThreadPriorityAndPolicy");
    return refuse_priority() ? -1 : real(thread, priority, policy);
}

}  // extern "C"
