// Preloaded into a program (LD_PRELOAD) to time its presents from outside,
// with nothing of the program replaced: each call to SDL_UpdateWindowSurface or
// SDL_RenderPresent goes on to SDL's own and then appends a CLOCK_MONOTONIC
// time, in nanoseconds, to the file named by PRESENT_STAMPS_FILE. The file is
// mapped shared, so the stamps can be read while the program still runs:
//   word 0: how many stamps follow; words 1 to kCapacity: the stamps.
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

namespace {

constexpr std::size_t kCapacity = 1 << 17;  // over half an hour at 60 a second
constexpr std::size_t kBytes = (kCapacity + 1) * sizeof(std::uint64_t);

std::uint64_t* g_stamps = nullptr;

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
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    g_stamps[count + 1] = static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
                          static_cast<std::uint64_t>(ts.tv_nsec);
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
