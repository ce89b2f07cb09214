/*
 * Plain value types for 2D geometry: points, axis-aligned rectangles and affine matrices.
 * Comparisons are exact, without tolerance. Matrix operations append, so calls take effect in the
 * order they are written.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Point {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const Point&) const = default;
};

struct Rectangle {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool isEmpty() const { return width <= 0.0 || height <= 0.0; }
  // The right and bottom edges are outside: of two rectangles meeting at x = 10, only the right
  // one contains that x.
  bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  Rectangle intersection(const Rectangle& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    // Rectangles that merely touch count as apart, and the result is then all zeros, position
    // included.
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
  }
  bool operator==(const Rectangle&) const = default;
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

  Point transform(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  Point transform(const Point& p) const { return transform(p.x, p.y); }

  // this = this followed by m (m applied after this).
  void concat(const Matrix& m) {
    // Built in a temporary because each result needs the old fields, and m may be this same
    // matrix.
    Matrix r;
    r.a = a * m.a + b * m.c;
    r.b = a * m.b + b * m.d;
    r.c = c * m.a + d * m.c;
    r.d = c * m.b + d * m.d;
    r.tx = tx * m.a + ty * m.c + m.tx;
    r.ty = tx * m.b + ty * m.d + m.ty;
    *this = r;
  }
  Matrix inverted() const {
    double det = a * d - b * c;
    // A matrix that flattens the plane, such as a scale of (0, 1), has no inverse; the result then
    // sends every point to (-tx, -ty).
    if (det == 0.0) return {0, 0, 0, 0, -tx, -ty};
    Matrix r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.tx = (c * ty - d * tx) / det;
    r.ty = (b * tx - a * ty) / det;
    return r;
  }
  void translate(double dx, double dy) {
    tx += dx;
    ty += dy;
  }
  // Scales the translation too: tx = 10 followed by scale(2, 2) gives tx = 20.
  void scale(double sx, double sy) { concat({sx, 0, 0, sy, 0, 0}); }
  void rotate(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    concat({cs, sn, -sn, cs, 0, 0});
  }
  bool operator==(const Matrix&) const = default;
};

}  // namespace engine
