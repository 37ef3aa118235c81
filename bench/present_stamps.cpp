// Preloaded into a program (LD_PRELOAD) to time its presents from outside,
// with nothing of the program replaced: each call to SDL_UpdateWindowSurface or
// SDL_RenderPresent goes on to SDL's own and then appends a CLOCK_MONOTONIC
// time, in nanoseconds, to the file named by PRESENT_STAMPS_FILE, with the
// time since the frame's first SDL_PollEvent: the game's own time in a frame,
// from its events to its present, as the page measures its frames. The file
// is mapped shared, so the stamps can be read while the program still runs
// (bench/stamp_file.h).
//
// Beside each present it writes the CPU the thread spent inside SDL_ttf's
// rendering of that frame's texts, and how many it rendered; and, once, what
// the launch spent before its first present in the start-up work every build
// must do: finding and opening the fonts, opening the mixer, synthesizing the
// sounds. Reading the thread's CPU clock costs a fraction of a microsecond a
// text, charged to the program.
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

// The texts of the frame now running: SDL_ttf's CPU, and how many.
std::uint64_t g_texts_cpu = 0;
std::uint64_t g_texts = 0;
// When the mixer's device opened, for the sounds' span after it.
std::uint64_t g_mixer_open = 0;

std::uint64_t read_ns(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

std::uint64_t now_ns() {
    return read_ns(CLOCK_MONOTONIC);
}

bool before_first_present() {
    return g_stamps && __atomic_load_n(&g_stamps[0], __ATOMIC_RELAXED) == 0;
}

std::uint64_t& start_word(stamp_file::StartPart part) {
    return g_stamps[stamp_file::kStartWord + part];
}

// Adds the wall time of one call, made before the first present, to `part`.
class StartUpCall {
  public:
    explicit StartUpCall(stamp_file::StartPart part)
        : part_(part), from_(before_first_present() ? now_ns() : 0) {}
    ~StartUpCall() {
        if (from_) {
            start_word(part_) += now_ns() - from_;
        }
    }
    StartUpCall(const StartUpCall&) = delete;
    StartUpCall& operator=(const StartUpCall&) = delete;

  private:
    stamp_file::StartPart part_;
    std::uint64_t from_;
};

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
    if (g_stamps) {
        start_word(stamp_file::loaded) = now_ns();
    }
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
    g_stamps[stamp_file::kTextsCpuWord + count] = g_texts_cpu;
    g_stamps[stamp_file::kTextsWord + count] = g_texts;
    g_frame_start = 0;
    g_texts_cpu = 0;
    g_texts = 0;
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

struct Color {
    std::uint8_t r, g, b, a;
};

void* TTF_RenderUTF8_Blended(void* font, const char* text, Color color) {
    static const auto real = next<void* (*)(void*, const char*, Color)>("TTF_RenderUTF8_Blended");
    const std::uint64_t from = read_ns(CLOCK_THREAD_CPUTIME_ID);
    void* surface = real(font, text, color);
    g_texts_cpu += read_ns(CLOCK_THREAD_CPUTIME_ID) - from;
    ++g_texts;
    return surface;
}

// The fonts: fontconfig's calls that find a face, and SDL_ttf's open. Starting
// SDL_ttf is not counted: the floor does it as well.
int FcInit() {
    static const auto real = next<int (*)()>("FcInit");
    const StartUpCall call(stamp_file::fonts);
    return real();
}

int FcConfigSubstitute(void* config, void* pattern, int kind) {
    static const auto real = next<int (*)(void*, void*, int)>("FcConfigSubstitute");
    const StartUpCall call(stamp_file::fonts);
    return real(config, pattern, kind);
}

void FcDefaultSubstitute(void* pattern) {
    static const auto real = next<void (*)(void*)>("FcDefaultSubstitute");
    const StartUpCall call(stamp_file::fonts);
    real(pattern);
}

void* FcFontMatch(void* config, void* pattern, int* result) {
    static const auto real = next<void* (*)(void*, void*, int*)>("FcFontMatch");
    const StartUpCall call(stamp_file::fonts);
    return real(config, pattern, result);
}

void* TTF_OpenFontIndex(const char* file, int size, long index) {
    static const auto real = next<void* (*)(const char*, int, long)>("TTF_OpenFontIndex");
    const StartUpCall call(stamp_file::fonts);
    return real(file, size, index);
}

// The mixer: SDL's audio subsystem, then the device.
int SDL_InitSubSystem(std::uint32_t flags) {
    static const auto real = next<int (*)(std::uint32_t)>("SDL_InitSubSystem");
    constexpr std::uint32_t kAudio = 0x10;  // SDL_INIT_AUDIO
    if (!(flags & kAudio)) {
        return real(flags);
    }
    const StartUpCall call(stamp_file::mixer);
    return real(flags);
}

int Mix_OpenAudio(int rate, std::uint16_t format, int channels, int chunk) {
    static const auto real = next<int (*)(int, std::uint16_t, int, int)>("Mix_OpenAudio");
    int result = 0;
    {
        const StartUpCall call(stamp_file::mixer);
        result = real(rate, format, channels, chunk);
    }
    g_mixer_open = now_ns();
    return result;
}

// The sounds: each is synthesized, then handed to the mixer here.
void* Mix_LoadWAV_RW(void* source, int free_source) {
    static const auto real = next<void* (*)(void*, int)>("Mix_LoadWAV_RW");
    void* chunk = real(source, free_source);
    if (before_first_present() && g_mixer_open) {
        start_word(stamp_file::sounds) = now_ns() - g_mixer_open;
    }
    return chunk;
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
