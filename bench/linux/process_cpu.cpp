/*
 * Adds up a process's CPU time from the kernel's per-thread accounts, falling back to the
 * process-wide tick counts when no thread's account can be read. Both ways give seconds since the
 * process began, so a caller takes the difference of two readings to cost an interval.
 */
#include "bench/linux/process_cpu.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace outside {
namespace {

std::optional<double> threads_run_time_s(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) {
        return std::nullopt;
    }
    long long ns = 0;
    bool any = false;
    while (dirent* d = readdir(dir)) {
        if (d->d_name[0] == '.') {
            continue;
        }
        // The first of the line's three numbers: nanoseconds on a processor.
        std::ifstream f(tasks + "/" + d->d_name + "/schedstat");
        long long run = 0;
        if (f >> run) {
            ns += run;
            any = true;
        }
    }
    closedir(dir);
    // Tells "no account could be read" from a true sum of zero; only the former sends the caller
    // to the ticks.
    if (!any) {
        return std::nullopt;
    }
    return static_cast<double>(ns) / 1e9;
}

double ticks_s(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(f, line);
    // The program's name stands in parentheses and may itself hold blanks or ')', so counting
    // starts after the last one. Skipping ") " lands on field 3, where the loop below begins.
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) {
        return 0;
    }
    std::istringstream rest(line.substr(name_end + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {  // fields 14 and 15
        if (i == 14) {
            utime = std::stod(field);
        } else if (i == 15) {
            stime = std::stod(field);
        }
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

double process_cpu_s(pid_t pid) {
    if (const std::optional<double> run = threads_run_time_s(pid)) {
        return *run;
    }
    return ticks_s(pid);
}

}  // namespace outside
