#include <fcntl.h>
#include <unistd.h>

#include "kit/machine_load.h"

namespace kit {

bool processors_all_taken() {
    // The kernel counts the threads on its run queues when the file is read,
    // the reader among them: one read, a few microseconds.
    const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char text[128];
    const ssize_t n = read(fd, text, sizeof(text));
    close(fd);
    // Read once: glibc counts them from a file of its own each time.
    static const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 && processors_taken_by({text, static_cast<std::size_t>(n)}, processors);
}

}  // namespace kit
