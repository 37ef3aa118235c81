#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "frame_layout.h"  // the system's own: kit/desktop/ or kit/web/
#include "kit/color.h"
#include "kit/rect.h"

namespace kit {

// A pixel image held as 32-bit words, alpha in the top byte and green below
// it, red and blue where the system's window keeps them (kit::frame_layout),
// so a finished frame goes to the screen as it is. An opaque surface keeps
// every pixel at alpha 255; a surface with per-pixel alpha starts fully
// transparent.
class Surface {
  public:
    enum class Alpha { Opaque, PerPixel };

    Surface() = default;
    Surface(int width, int height, Alpha alpha = Alpha::Opaque);
    // An opaque surface drawn straight into memory it does not own (a
    // window's pixels laid out as these, rows back to back), which must
    // outlive it. Its pixels are left as they are. A copy owns its pixels.
    static Surface over(std::uint32_t* pixels, int width, int height);
    // A picture with per-pixel alpha in memory another library made, rows
    // `stride` words apart, kept alive by `keeper` for as long as the
    // surface (or a surface moved from it) lives; a copy owns its pixels.
    static Surface held(std::uint32_t* pixels, int width, int height, int stride,
                        std::shared_ptr<void> keeper);

    Surface(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(const Surface& other);
    Surface& operator=(Surface&& other) noexcept;
    ~Surface() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    bool has_alpha() const { return alpha_ == Alpha::PerPixel; }
    Rect rect() const { return {0, 0, width_, height_}; }

    // Stores the colour as given (alpha forced to 255 on an opaque surface).
    void set_at(int x, int y, Color c);
    Color get_at(int x, int y) const;
    void fill(Color c);
    // Stores one colour into every pixel of a clipped horizontal run [x0, x1).
    void fill_span(int y, int x0, int x1, Color c);

    // Per-pixel-alpha sources blend by their alpha; opaque ones are copied.
    // Whatever falls outside this surface is clipped.
    void blit(const Surface& src, int x, int y);

    // Puts the ground back under every pixel written since the last call
    // (`ground(y)`, row y's colour; the whole surface the first time), and
    // from then on keeps, row by row, the columns written again. A frame
    // composed in memory that keeps its pixels from one frame to the next is
    // so cleared at the cost of what the frame before drew, not of the whole
    // window. A copy, or a surface replaced by assignment, starts afresh.
    // Writes through pixels() go unseen.
    void clear_written(const std::function<Color(int)>& ground);
    void clear_written(Color c) {
        clear_written([c](int) { return c; });
    }
    // The columns [x0, x1) of one row; none when x0 >= x1.
    struct Span {
        int x0;
        int x1;
    };
    // What of row y was written since the last clear_written(): the whole
    // row on a surface never cleared that way.
    Span written(int y) const;

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::uint32_t pack(Color c) const;  // alpha 255 on an opaque surface
    static constexpr std::uint32_t word(Color c) {
        return (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << frame_layout::RED_SHIFT) |
               (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << frame_layout::BLUE_SHIFT);
    }
    static constexpr Color unpack(std::uint32_t p) {
        return {static_cast<std::uint8_t>(p >> frame_layout::RED_SHIFT),
                static_cast<std::uint8_t>(p >> 8),
                static_cast<std::uint8_t>(p >> frame_layout::BLUE_SHIFT),
                static_cast<std::uint8_t>(p >> 24)};
    }

    // Rows stride() words apart: back to back, but on a surface held() with
    // a wider stride.
    int stride() const { return stride_; }
    const std::uint32_t* pixels() const { return data_; }
    std::uint32_t* pixels() { return data_; }

  private:
    void note_written(int y, int x0, int x1) {
        if (!written_.empty()) {
            Span& span = written_[static_cast<std::size_t>(y)];
            span.x0 = x0 < span.x0 ? x0 : span.x0;
            span.x1 = x1 > span.x1 ? x1 : span.x1;
        }
    }

    std::size_t size() const {
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    }
    std::uint32_t* row(int y) { return data_ + static_cast<std::size_t>(y) * stride_; }
    const std::uint32_t* row(int y) const { return data_ + static_cast<std::size_t>(y) * stride_; }

    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;  // words from one row to the next
    Alpha alpha_ = Alpha::Opaque;
    std::vector<std::uint32_t> own_;  // empty for a surface over borrowed memory
    std::shared_ptr<void> keeper_;    // what keeps a held() surface's memory
    std::uint32_t* data_ = nullptr;   // own_'s, or the borrowed memory
    std::vector<Span> written_;       // a row each once cleared that way; else empty
};

}  // namespace kit
