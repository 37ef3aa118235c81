#include "kit/draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kit::draw {
namespace {

// True when pixel (px, py) lies inside the rounded rectangle. Pixel centres are
// sampled at +0.5, so a radius-r corner is a quarter circle of radius r.
bool inside_rounded(const Rect& r, int radius, int px, int py) {
    if (px < r.x || py < r.y || px >= r.right() || py >= r.bottom()) {
        return false;
    }
    if (radius <= 0) {
        return true;
    }
    const double cx = px + 0.5;
    const double cy = py + 0.5;
    const double left = r.x + radius;
    const double right = r.right() - radius;
    const double top = r.y + radius;
    const double bottom = r.bottom() - radius;
    const double dx = cx < left ? left - cx : (cx > right ? cx - right : 0.0);
    const double dy = cy < top ? top - cy : (cy > bottom ? cy - bottom : 0.0);
    return dx * dx + dy * dy <= static_cast<double>(radius) * radius;
}

// The run [x0, x1) of a convex shape's pixels within [from, to) on one row;
// empty when x0 >= x1. A convex shape meets every row in one run, so scanning
// in from both ends with the per-pixel test finds exactly it.
template <class Inside>
void convex_row(int from, int to, Inside inside, int& x0, int& x1) {
    x0 = from;
    while (x0 < to && !inside(x0)) {
        ++x0;
    }
    x1 = to;
    while (x1 > x0 && !inside(x1 - 1)) {
        --x1;
    }
}

// The pixels of row py inside the rounded rectangle, as [x0, x1).
void rounded_row(const Rect& r, int radius, int py, int& x0, int& x1) {
    x0 = r.x;
    x1 = r.x;
    if (r.empty() || py < r.y || py >= r.bottom()) {
        return;
    }
    convex_row(
        r.x, r.right(), [&](int px) { return inside_rounded(r, radius, px, py); }, x0, x1);
}

int clamp_radius(const Rect& r, int radius) {
    return std::clamp(radius, 0, std::min(r.w, r.h) / 2);
}

bool inside_ellipse(double cx, double cy, double a, double b, int px, int py) {
    if (a <= 0.0 || b <= 0.0) {
        return false;
    }
    const double dx = (px + 0.5 - cx) / a;
    const double dy = (py + 0.5 - cy) / b;
    return dx * dx + dy * dy <= 1.0;
}

double segment_distance_sq(double px, double py, PointF a, PointF b) {
    const double vx = b.x - a.x;
    const double vy = b.y - a.y;
    const double len_sq = vx * vx + vy * vy;
    double t = 0.0;
    if (len_sq > 0.0) {
        t = std::clamp(((px - a.x) * vx + (py - a.y) * vy) / len_sq, 0.0, 1.0);
    }
    const double dx = px - (a.x + t * vx);
    const double dy = py - (a.y + t * vy);
    return dx * dx + dy * dy;
}

// Sets every pixel within width/2 of the segment. Odd widths centre on the
// pixel the coordinates name; even widths sit on the pixel grid lines, so a
// horizontal line of width w covers exactly w rows.
void thick_segment(Surface& s, PointF a, PointF b, Color c, int width) {
    if (width < 1) {
        return;
    }
    const double half = width / 2.0;
    const double offset = (width % 2 == 0) ? 0.5 : 0.0;
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - half - 1));
    const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + half + 1));
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - half - 1));
    const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + half + 1));
    const double limit = half * half + 1e-9;
    for (int y = std::max(y0, 0); y <= std::min(y1, s.height() - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, s.width() - 1); ++x) {
            if (segment_distance_sq(x + offset, y + offset, a, b) <= limit) {
                s.set_at(x, y, c);
            }
        }
    }
}

}  // namespace

void fill_rect(Surface& s, Rect r, Color c, int radius) {
    if (r.empty()) {
        return;
    }
    radius = clamp_radius(r, radius);
    for (int y = std::max(r.y, 0); y < std::min(r.bottom(), s.height()); ++y) {
        if (radius == 0) {
            s.fill_span(y, r.x, r.right(), c);
            continue;
        }
        // Corners only narrow a row's span; find its ends and fill between.
        int x0 = 0;
        int x1 = 0;
        rounded_row(r, radius, y, x0, x1);
        s.fill_span(y, x0, x1, c);
    }
}

void rect_outline(Surface& s, Rect r, Color c, int width, int radius) {
    if (r.empty() || width < 1) {
        return;
    }
    radius = clamp_radius(r, radius);
    const Rect inner{r.x + width, r.y + width, r.w - 2 * width, r.h - 2 * width};
    const int inner_radius = std::max(radius - width, 0);
    // Each row is the outer run less the inner one: at most two runs, found
    // with the same per-pixel test instead of testing every pixel.
    for (int y = std::max(r.y, 0); y < std::min(r.bottom(), s.height()); ++y) {
        int a = 0;
        int b = 0;
        int c0 = 0;
        int c1 = 0;
        rounded_row(r, radius, y, a, b);
        rounded_row(inner, inner_radius, y, c0, c1);
        if (c0 >= c1) {
            s.fill_span(y, a, b, c);
        } else {
            s.fill_span(y, a, std::min(b, c0), c);
            s.fill_span(y, std::max(a, c1), b, c);
        }
    }
}

void fill_circle(Surface& s, Point center, int radius, Color c) {
    if (radius < 0) {
        return;
    }
    // r*r + r keeps small circles round instead of diamond-shaped.
    const int limit = radius * radius + radius;
    for (int dy = -radius; dy <= radius; ++dy) {
        int dx = radius;
        while (dx >= 0 && dx * dx + dy * dy > limit) {
            --dx;
        }
        s.fill_span(center.y + dy, center.x - dx, center.x + dx + 1, c);
    }
}

void fill_ellipse(Surface& s, Rect r, Color c) {
    if (r.empty()) {
        return;
    }
    const double a = r.w / 2.0;
    const double b = r.h / 2.0;
    const double cx = r.x + a;
    const double cy = r.y + b;
    for (int y = r.y; y < r.bottom(); ++y) {
        int x0 = 0;
        int x1 = 0;
        convex_row(
            r.x, r.right(), [&](int px) { return inside_ellipse(cx, cy, a, b, px, y); }, x0, x1);
        s.fill_span(y, x0, x1, c);
    }
}

void ellipse_outline(Surface& s, Rect r, Color c, int width) {
    if (r.empty() || width < 1) {
        return;
    }
    const double a = r.w / 2.0;
    const double b = r.h / 2.0;
    const double cx = r.x + a;
    const double cy = r.y + b;
    for (int y = r.y; y < r.bottom(); ++y) {
        for (int x = r.x; x < r.right(); ++x) {
            if (inside_ellipse(cx, cy, a, b, x, y) &&
                !inside_ellipse(cx, cy, a - width, b - width, x, y)) {
                s.set_at(x, y, c);
            }
        }
    }
}

void line(Surface& s, Point a, Point b, Color c, int width) {
    if (width == 1 && a.y == b.y) {
        // Same pixels as the general rule, without measuring each one.
        s.fill_span(a.y, std::min(a.x, b.x), std::max(a.x, b.x) + 1, c);
        return;
    }
    thick_segment(s, {double(a.x), double(a.y)}, {double(b.x), double(b.y)}, c, width);
}

void polyline(Surface& s, std::span<const Point> points, Color c, int width) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        line(s, points[i - 1], points[i], c, width);
    }
}

void polygon_outline(Surface& s, std::span<const PointF> points, Color c, int width) {
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        thick_segment(s, points[i], points[(i + 1) % n], c, width);
    }
}

}  // namespace kit::draw

namespace kit {

Surface rotate(const Surface& src, double degrees) {
    const double rad = degrees * std::numbers::pi / 180.0;
    const double cs = std::cos(rad);
    const double sn = std::sin(rad);
    const double w = src.width();
    const double h = src.height();
    const int out_w = static_cast<int>(w * std::abs(cs) + h * std::abs(sn));
    const int out_h = static_cast<int>(w * std::abs(sn) + h * std::abs(cs));
    Surface out(out_w, out_h, Surface::Alpha::PerPixel);
    const double scx = w / 2.0;
    const double scy = h / 2.0;
    const double dcx = out_w / 2.0;
    const double dcy = out_h / 2.0;
    for (int y = 0; y < out_h; ++y) {
        for (int x = 0; x < out_w; ++x) {
            // Screen y grows downward, so a counter-clockwise turn on screen maps
            // each destination pixel back through the inverse rotation below.
            const double dx = x + 0.5 - dcx;
            const double dy = y + 0.5 - dcy;
            const double sx = dx * cs - dy * sn + scx;
            const double sy = dx * sn + dy * cs + scy;
            const int ix = static_cast<int>(std::floor(sx));
            const int iy = static_cast<int>(std::floor(sy));
            if (src.contains(ix, iy)) {
                Color c = src.get_at(ix, iy);
                if (!src.has_alpha()) {
                    c.a = 255;
                }
                out.set_at(x, y, c);
            }
        }
    }
    return out;
}

}  // namespace kit
