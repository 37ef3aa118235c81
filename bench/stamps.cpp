/*
 * Reads back the presents of a running process, from the stamp file its preloaded library fills,
 * from the X server, or from both, as the subject asks. The constructor clears the file and sets
 * up the X watch, env() points the process at the file, and the getters open it afresh on each
 * call, so their results can grow while the process runs. Readings that cannot be had come back
 * empty or zero.
 */
#include "bench/stamps.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "bench/stamp_file.h"

namespace outside {
namespace {

// The stamp file the preloaded library writes (bench/stamp_file.h).
std::uint64_t stamp_count(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    std::uint64_t count = 0;
    if (fd >= 0) {
        // A file too short to hold the first word counts as no presents.
        if (pread(fd, &count, sizeof count, 0) != sizeof count) {
            count = 0;
        }
        close(fd);
    }
    return count;
}

// `count` words from word `at` on, each turned from ns into `unit`s.
std::vector<double> words(const std::string& path, std::size_t at, std::uint64_t count,
                          double unit) {
    std::vector<std::uint64_t> raw(count);
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return {};
    }
    const auto bytes = static_cast<ssize_t>(count * sizeof(std::uint64_t));
    // All or nothing: a read of 40 bytes where 64 were asked for gives an empty vector, not the
    // words that did arrive.
    const bool ok = pread(fd, raw.data(), static_cast<std::size_t>(bytes),
                          static_cast<off_t>(at * sizeof(std::uint64_t))) == bytes;
    close(fd);
    std::vector<double> out;
    if (ok) {
        for (const std::uint64_t ns : raw) {
            out.push_back(static_cast<double>(ns) / unit);
        }
    }
    return out;
}

bool wants(const Subject& subject, Stamping how) {
    return std::find(subject.stamping.begin(), subject.stamping.end(), how) !=
           subject.stamping.end();
}

}  // namespace

Stamps::Stamps(const Subject& subject, const Settings& settings)
    : subject_(subject),
      shim_(settings.shim),
      file_(settings.work_dir + "/stamps-" + std::to_string(getpid())) {
    // The name carries the pid of the process running this code, so a file left under a reused pid
    // must go first, or its old count would read as presents.
    unlink(file_.c_str());
    if (wants(subject_, Stamping::damage)) {
        damage_ = std::make_unique<DamageStamps>();
    }
}

Stamps::~Stamps() {
    unlink(file_.c_str());
}

std::string Stamps::error() const {
    return damage_ ? damage_->error() : "";
}

std::vector<std::string> Stamps::env() const {
    if (!wants(subject_, Stamping::preload)) {
        return {};
    }
    return {"LD_PRELOAD=" + shim_, "PRESENT_STAMPS_FILE=" + file_};
}

std::uint32_t Stamps::window() {
    // Looked up on each call until a window turns up, then kept.
    if (damage_ && window_ == 0) {
        window_ = damage_->window(subject_.window_name);
    }
    return window_;
}

std::vector<double> Stamps::get(Stamping how) {
    if (how == Stamping::preload) {
        // The count is read before the stamps, so presents added in between wait for the next
        // call.
        return words(file_, 1, stamp_count(file_), 1e9);
    }
    return window() ? damage_->reports(window_) : std::vector<double>{};
}

std::vector<double> Stamps::frames_ms() {
    return per_present(stamp_file::kFramesWord, 1e6);
}

std::vector<double> Stamps::texts_cpu_ms() {
    return per_present(stamp_file::kTextsCpuWord, 1e6);
}

std::vector<double> Stamps::texts() {
    return per_present(stamp_file::kTextsWord, 1);
}

std::vector<double> Stamps::per_present(std::size_t word, double unit) {
    if (!wants(subject_, Stamping::preload)) {
        return {};
    }
    return words(file_, word, stamp_count(file_), unit);
}

StartUp Stamps::start_up(double start) {
    const std::vector<double> ms =
        wants(subject_, Stamping::preload)
            ? words(file_, stamp_file::kStartWord, stamp_file::kStartParts, 1e6)
            : std::vector<double>{};
    if (ms.size() != stamp_file::kStartParts) {
        return {};
    }
    // The first part is a clock time and the others are spans, so it alone has the start taken
    // off: 5,250,000,000 ns reads as 5250 ms, and a start of 5.2 s leaves 50 ms.
    return {.libraries_ms = ms[stamp_file::loaded] - start * 1000.0,
            .fonts_ms = ms[stamp_file::fonts],
            .mixer_ms = ms[stamp_file::mixer],
            .sounds_ms = ms[stamp_file::sounds]};
}

bool Stamps::shown() {
    // get() also looks for the window, so polling this is enough to find it.
    return std::all_of(subject_.stamping.begin(), subject_.stamping.end(),
                       [this](Stamping how) { return !get(how).empty(); });
}

}  // namespace outside
