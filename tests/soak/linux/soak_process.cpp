#include <pthread.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "tests/soak/soak_process.h"

namespace quarnex::soak {
namespace {

sigset_t interrupt_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

// Blocked in the first thread, so that every thread SDL starts inherits the
// mask; they stay pending until arrived() takes them.
Interrupts::Interrupts() {
    const sigset_t set = interrupt_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool Interrupts::arrived() {
    if (taken_ == 0) {
        const sigset_t set = interrupt_signals();
        const timespec no_wait{};
        const int taken = sigtimedwait(&set, nullptr, &no_wait);
        if (taken > 0) {
            taken_ = taken;
        }
    }
    return taken_ != 0;
}

int Interrupts::status() const {
    return taken_ == 0 ? 0 : 128 + taken_;
}

const char* Interrupts::name() const {
    return taken_ == SIGINT ? "SIGINT" : "SIGTERM";
}

long peak_memory_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void default_environment(const char* name, const char* value) {
    setenv(name, value, 0);
}

}  // namespace quarnex::soak
