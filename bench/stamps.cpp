#include "bench/stamps.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace outside {
namespace {

// The stamp file the preloaded library writes: a count, then the stamps.
std::uint64_t stamp_count(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    std::uint64_t count = 0;
    if (fd >= 0) {
        if (pread(fd, &count, sizeof count, 0) != sizeof count) {
            count = 0;
        }
        close(fd);
    }
    return count;
}

std::vector<double> stamps_s(const std::string& path) {
    const std::uint64_t count = stamp_count(path);
    std::vector<std::uint64_t> raw(count);
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return {};
    }
    const auto bytes = static_cast<ssize_t>(count * sizeof(std::uint64_t));
    const bool ok = pread(fd, raw.data(), static_cast<std::size_t>(bytes), 8) == bytes;
    close(fd);
    std::vector<double> out;
    if (ok) {
        for (const std::uint64_t ns : raw) {
            out.push_back(static_cast<double>(ns) / 1e9);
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
    if (damage_ && window_ == 0) {
        window_ = damage_->window(subject_.window_name);
    }
    return window_;
}

std::vector<double> Stamps::get(Stamping how) {
    if (how == Stamping::preload) {
        return stamps_s(file_);
    }
    return window() ? damage_->reports(window_) : std::vector<double>{};
}

bool Stamps::shown() {
    return std::all_of(subject_.stamping.begin(), subject_.stamping.end(),
                       [this](Stamping how) { return !get(how).empty(); });
}

}  // namespace outside
