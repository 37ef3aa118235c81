#include "kit/surface.h"

#include <algorithm>
#include <utility>

namespace kit {

Surface::Surface(int width, int height, Alpha alpha)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      stride_(width_),
      alpha_(alpha),
      own_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
           alpha == Alpha::Opaque ? 0xFF000000u : 0u),
      data_(own_.data()) {}

Surface Surface::over(std::uint32_t* pixels, int width, int height) {
    Surface s;
    s.width_ = std::max(width, 0);
    s.height_ = std::max(height, 0);
    s.stride_ = s.width_;
    s.data_ = pixels;
    return s;
}

Surface Surface::held(std::uint32_t* pixels, int width, int height, int stride,
                      std::shared_ptr<void> keeper) {
    Surface s;
    s.width_ = std::max(width, 0);
    s.height_ = std::max(height, 0);
    s.stride_ = std::max(stride, s.width_);
    s.alpha_ = Alpha::PerPixel;
    s.keeper_ = std::move(keeper);
    s.data_ = pixels;
    return s;
}

Surface::Surface(const Surface& other)
    : width_(other.width_),
      height_(other.height_),
      stride_(other.width_),
      alpha_(other.alpha_),
      own_(other.size()),
      data_(own_.data()) {
    for (int y = 0; y < height_; ++y) {
        std::copy(other.row(y), other.row(y) + width_, row(y));
    }
}

Surface::Surface(Surface&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      stride_(std::exchange(other.stride_, 0)),
      alpha_(other.alpha_),
      own_(std::move(other.own_)),
      keeper_(std::move(other.keeper_)),
      data_(std::exchange(other.data_, nullptr)),
      written_(std::move(other.written_)) {}

Surface& Surface::operator=(const Surface& other) {
    if (this != &other) {
        *this = Surface(other);
    }
    return *this;
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        stride_ = std::exchange(other.stride_, 0);
        alpha_ = other.alpha_;
        own_ = std::move(other.own_);
        keeper_ = std::move(other.keeper_);
        data_ = std::exchange(other.data_, nullptr);
        written_ = std::move(other.written_);
        other.written_.clear();
    }
    return *this;
}

std::uint32_t Surface::pack(Color c) const {
    return word(has_alpha() ? c : c.with_alpha(255));
}

void Surface::set_at(int x, int y, Color c) {
    if (contains(x, y)) {
        row(y)[x] = pack(c);
        note_written(y, x, x + 1);
    }
}

Color Surface::get_at(int x, int y) const {
    if (!contains(x, y)) {
        return {0, 0, 0, 0};
    }
    return unpack(row(y)[x]);
}

void Surface::fill(Color c) {
    for (int y = 0; y < height_; ++y) {
        std::fill(row(y), row(y) + width_, pack(c));
    }
    for (Span& span : written_) {
        span = {0, width_};
    }
}

void Surface::clear_written(const std::function<Color(int)>& ground) {
    if (written_.empty()) {
        written_.assign(static_cast<std::size_t>(height_), {0, width_});
    }
    for (int y = 0; y < height_; ++y) {
        Span& span = written_[static_cast<std::size_t>(y)];
        if (span.x0 < span.x1) {
            std::fill(row(y) + span.x0, row(y) + span.x1, pack(ground(y)));
        }
        span = {width_, 0};
    }
}

Surface::Span Surface::written(int y) const {
    if (written_.empty()) {
        return {0, width_};
    }
    return written_[static_cast<std::size_t>(y)];
}

void Surface::fill_span(int y, int x0, int x1, Color c) {
    if (y < 0 || y >= height_) {
        return;
    }
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_);
    if (x0 >= x1) {
        return;
    }
    std::fill(row(y) + x0, row(y) + x1, pack(c));
    note_written(y, x0, x1);
}

namespace {

// Standard "over" blend in 8-bit integer arithmetic: each channel
// (sc * sa + dc * (255 - sa) + 127) / 255, and alpha, where the target keeps
// one, sa + (da * (255 - sa) + 127) / 255, which is the same sum with 255 for
// the source's own. Two channels go through each 32-bit multiply, 16 bits
// apart (red with blue, in either layout, and green with alpha): a lane's sum
// stays under 65153, so none spills into the next, and x / 255 is
// (x + 1 + (x >> 8)) >> 8 for every x below 65535.
template <bool dst_alpha>
inline std::uint32_t blend_over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t sa = s >> 24;
    if (sa == 255) {
        return s;
    }
    if (sa == 0) {
        return d;
    }
    const std::uint32_t inv = 255 - sa;
    constexpr std::uint32_t kLanes = 0x00FF00FFu;
    const auto mix = [&](std::uint32_t sc, std::uint32_t dc) {
        const std::uint32_t x = sc * sa + dc * inv + 0x007F007Fu;
        return ((x + 0x00010001u + ((x >> 8) & kLanes)) >> 8) & kLanes;
    };
    const std::uint32_t red_blue = mix(s & kLanes, d & kLanes);
    if constexpr (dst_alpha) {
        const std::uint32_t alpha_green = mix(0x00FF0000u | ((s >> 8) & 0xFFu), (d >> 8) & kLanes);
        return (alpha_green << 8) | red_blue;
    } else {
        const std::uint32_t green = mix((s >> 8) & 0xFFu, (d >> 8) & 0xFFu);
        return 0xFF000000u | (green << 8) | red_blue;
    }
}

// Sprites and texts are mostly fully transparent or fully opaque: look at
// eight pixels at a time and skip or copy whole groups, blending one pixel at
// a time only where an edge passes. The result is blend_over's, pixel for pixel.
template <bool dst_alpha>
void blend_row(const std::uint32_t* s, std::uint32_t* d, int n) {
    constexpr int kGroup = 8;
    int i = 0;
    for (; i + kGroup <= n; i += kGroup) {
        std::uint32_t any = 0;
        std::uint32_t all = 0xFFFFFFFFu;
        for (int k = 0; k < kGroup; ++k) {
            any |= s[i + k];
            all &= s[i + k];
        }
        if ((any >> 24) == 0) {
            continue;
        }
        if ((all >> 24) == 255) {
            std::copy(s + i, s + i + kGroup, d + i);
            continue;
        }
        // A hard edge (every alpha 0 or 255, as the sprites have them) is a
        // choice of pixel, which needs no blend; (a + 1) & 0xFE is 0 for
        // exactly those two alphas.
        std::uint32_t graded = 0;
        for (int k = 0; k < kGroup; ++k) {
            graded |= ((s[i + k] >> 24) + 1) & 0xFEu;
        }
        if (graded == 0) {
            for (int k = 0; k < kGroup; ++k) {
                d[i + k] = (s[i + k] >> 24) != 0 ? s[i + k] : d[i + k];
            }
            continue;
        }
        for (int k = 0; k < kGroup; ++k) {
            d[i + k] = blend_over<dst_alpha>(s[i + k], d[i + k]);
        }
    }
    for (; i < n; ++i) {
        d[i] = blend_over<dst_alpha>(s[i], d[i]);
    }
}

}  // namespace

void Surface::blit(const Surface& src, int x, int y) {
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + src.width_, width_);
    const int y1 = std::min(y + src.height_, height_);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const int n = x1 - x0;
    for (int r = y0; r < y1; ++r) {
        note_written(r, x0, x1);
        const std::uint32_t* s = src.row(r - y) + (x0 - x);
        std::uint32_t* d = row(r) + x0;
        if (!src.has_alpha()) {
            std::copy(s, s + n, d);
            continue;
        }
        if (has_alpha()) {
            blend_row<true>(s, d, n);
        } else {
            blend_row<false>(s, d, n);
        }
    }
}

}  // namespace kit
