#pragma once

// An axis-aligned rectangle in whole pixels. Fractional moves truncate toward
// zero, so a speed's fraction is dropped on every move instead of building up.
namespace kit {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct PointF {
    double x = 0.0;
    double y = 0.0;
};

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    int left() const { return x; }
    int top() const { return y; }
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    int centerx() const { return x + floor_half(w); }
    int centery() const { return y + floor_half(h); }
    Point center() const { return {centerx(), centery()}; }
    Point topleft() const { return {x, y}; }

    // Setting an anchor moves the rectangle and keeps its size.
    void set_left(int v) { x = v; }
    void set_top(int v) { y = v; }
    void set_right(int v) { x = v - w; }
    void set_bottom(int v) { y = v - h; }
    void set_centerx(int v) { x = v - floor_half(w); }
    void set_centery(int v) { y = v - floor_half(h); }
    void set_center(Point p) {
        set_centerx(p.x);
        set_centery(p.y);
    }

    // Adds a possibly fractional amount; the stored result is truncated toward zero.
    void move_x(double dx) { x = static_cast<int>(x + dx); }
    void move_y(double dy) { y = static_cast<int>(y + dy); }

    bool empty() const { return w <= 0 || h <= 0; }

    // True when the two share at least one pixel; touching edges do not count.
    bool collides(const Rect& o) const {
        if (empty() || o.empty()) {
            return false;
        }
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }

    friend bool operator==(const Rect&, const Rect&) = default;

  private:
    static int floor_half(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
};

}  // namespace kit
