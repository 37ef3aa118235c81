#pragma once

#include <span>

#include "kit/color.h"
#include "kit/rect.h"
#include "kit/surface.h"

// Drawing primitives. Each stores its colour, alpha included, straight into
// the pixels without blending: later shapes replace earlier ones, and a
// translucent shape drawn on a transparent surface stays translucent.
namespace kit::draw {

// Filled rectangle; radius > 0 rounds its corners.
void fill_rect(Surface& s, Rect r, Color c, int radius = 0);
// Outline of the given width along the inside of the rectangle, corners rounded by radius.
void rect_outline(Surface& s, Rect r, Color c, int width, int radius = 0);
void fill_circle(Surface& s, Point center, int radius, Color c);
// Ellipses inscribed in a rectangle; the outline grows inward from its edge.
void fill_ellipse(Surface& s, Rect r, Color c);
void ellipse_outline(Surface& s, Rect r, Color c, int width);
// Lines have round caps; consecutive polyline segments join seamlessly.
void line(Surface& s, Point a, Point b, Color c, int width = 1);
void polyline(Surface& s, std::span<const Point> points, Color c, int width = 1);
// Closed outline through real-valued vertices.
void polygon_outline(Surface& s, std::span<const PointF> points, Color c, int width = 1);

}  // namespace kit::draw

namespace kit {

// Unfiltered rotation; positive degrees turn the picture counter-clockwise on
// screen. The result is trunc(w|cos| + h|sin|) by trunc(w|sin| + h|cos|), with
// the picture centred on a transparent background.
Surface rotate(const Surface& src, double degrees);

}  // namespace kit
