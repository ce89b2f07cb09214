/*
 * Draws indexed triangles on the CPU into a premultiplied RGBA target whose rows follow each other
 * without padding. drawTriangles narrows the drawing area and skips triangles with bad indices;
 * drawTriangle then snaps the vertices to fixed point, builds three edge functions and solves them
 * for one run of pixels per row. A span function, picked once per triangle, steps the texture
 * coordinates and colours along that run, makes a premultiplied source pixel and blends it.
 * Nothing is kept between calls, so the result depends on the target's pixels and on the order of
 * the triangles. The remaining functions clear a target and convert between straight and
 * premultiplied pixels.
 */
#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Vertices snap to 1/256 of a pixel. With coordinates limited to 2^21 pixels, a snapped one is at
// most 2^29, a difference 2^30 and the sum of two products 2^61, which 64 bits hold.
constexpr int SUB_BITS = 8;
constexpr std::int64_t SUB = 1 << SUB_BITS;
// Half a pixel: coverage and attributes are both taken at pixel centres.
constexpr std::int64_t HALF = SUB / 2;
// Vertices farther out than this are dropped: their edge products would overflow.
constexpr double MAX_COORD = 1 << 21;

// x * y / 255 rounded to nearest without a division, for x and y in 0..255. For 128 * 128: t is
// 16512, and (16512 + 64) >> 8 gives 64, where the exact quotient is 64.25.
inline int mul255(int x, int y) {
  int t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// C++ division rounds towards zero, which would put -1/256 of a pixel into pixel 0; this gives
// floorDiv(-1, 256) = -1.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// A colour already multiplied by its alpha. The blend formulas without a clamp rely on r, g and b
// being no larger than a.
struct Premul {
  int r, g, b, a;
};

using Texels = SoftwareRasterizer::Texels;

// Texels are RGBA. Packed, each byte of a texel is one lane of a 32-bit word; straight ones are
// premultiplied here.
// Without branches on the texel's alpha: mul255(c, 255) is c and mul255(c, 0) is 0, and the edges of
// a part, where alpha changes from texel to texel, would mispredict.
inline std::uint32_t load(const Texels& t, int x, int y) {
  const std::uint8_t* p = t.data + static_cast<std::size_t>(y) * t.pitch + static_cast<std::size_t>(x) * 4;
  int r = t.bgra ? p[2] : p[0], g = p[1], b = t.bgra ? p[0] : p[2];
  // An opaque texture's fourth byte is ignored, so whatever it holds cannot make the picture
  // transparent.
  const int a = t.opaque ? 255 : p[3];
  if (t.straight) r = mul255(r, a), g = mul255(g, a), b = mul255(b, a);
  // Red goes into the low byte whatever the texture's byte order, so the code after this sees one
  // layout.
  return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16) | (std::uint32_t(a) << 24);
}

inline Premul unpack(std::uint32_t p) {
  return {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF),
          static_cast<int>(p >> 24)};
}

// Lane-wise a + (b - a) * w / 256 on two lanes at a time; w is 0..256.
inline std::uint32_t lerpPacked(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  // The two weights add up to 256, so a lane reaches at most 255 * 256 = 65280 and never carries
  // into the lane above it.
  const std::uint32_t iw = 256 - w;
  std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  return rb | (ag << 8);
}

// Texel coordinates are 16.16 fixed point; edges clamp.
constexpr int FRAC_BITS = 16;

// Compares in 64 bits before narrowing, so a coordinate far outside still lands on the border
// texel. The size must be at least 1, which drawTriangles checks.
inline int clampTexel(std::int64_t t, int size) {
  if (t < 0) return 0;
  if (t >= size) return size - 1;
  return static_cast<int>(t);
}

// std::llround's result (halves away from zero) without its library call, which every span pays.
inline std::int64_t toFixed(double texels) {
  // The limit keeps the product below 2^53, so the conversion to an integer and the remainder are
  // exact. 1.5 texels become 98304.
  const double x = std::clamp(texels, -1.0e9, 1.0e9) * (1 << FRAC_BITS);
  const auto whole = static_cast<std::int64_t>(x);  // towards zero; exact below 2^53
  const double rest = x - static_cast<double>(whole);
  return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

inline Premul sampleNearest(const Texels& tex, std::int64_t u, std::int64_t v) {
  // The right shift rounds down for negative coordinates too: anything just left of the texture
  // becomes -1 and is clamped to texel 0.
  return unpack(load(tex, clampTexel(u >> FRAC_BITS, tex.width), clampTexel(v >> FRAC_BITS, tex.height)));
}

// Here `u` and `v` count from the first texel's centre.
inline Premul sampleBilinear(const Texels& t, std::int64_t u, std::int64_t v) {
  // A position of 2.75 texels arrives here as 2.25, so xi is 2 and wx is 64: texel 2 weighs
  // 192/256 and texel 3 weighs 64/256.
  const std::int64_t xi = u >> FRAC_BITS, yi = v >> FRAC_BITS;
  const std::uint32_t wx = static_cast<std::uint32_t>((u >> (FRAC_BITS - 8)) & 0xFF);
  const std::uint32_t wy = static_cast<std::uint32_t>((v >> (FRAC_BITS - 8)) & 0xFF);
  const int x0 = clampTexel(xi, t.width), y0 = clampTexel(yi, t.height);
  // With both weights zero the interpolation would return the first texel unchanged, so three of
  // the four loads can be skipped.
  if (wx == 0 && wy == 0) return unpack(load(t, x0, y0));
  const int x1 = clampTexel(xi + 1, t.width), y1 = clampTexel(yi + 1, t.height);
  // The texels are premultiplied before they are mixed, so the hidden colour of a clear texel does
  // not bleed into its neighbours.
  std::uint32_t top = lerpPacked(load(t, x0, y0), load(t, x1, y0), wx);
  std::uint32_t bottom = lerpPacked(load(t, x0, y1), load(t, x1, y1), wx);
  return unpack(lerpPacked(top, bottom, wy));
}

// One factor of a custom mode, 0..255, for a channel of the straight source `sc`.
inline int factorValue(BlendFactor f, int sc, int sa, int dc, int da) {
  switch (f) {
    case BlendFactor::Zero:
      return 0;
    case BlendFactor::One:
      return 255;
    case BlendFactor::SourceColor:
      return sc;
    case BlendFactor::OneMinusSourceColor:
      return 255 - sc;
    case BlendFactor::SourceAlpha:
      return sa;
    case BlendFactor::OneMinusSourceAlpha:
      return 255 - sa;
    case BlendFactor::TargetAlpha:
      return da;
    case BlendFactor::OneMinusTargetAlpha:
      return 255 - da;
    case BlendFactor::TargetColor:
      return dc;
    case BlendFactor::OneMinusTargetColor:
      return 255 - dc;
  }
  // Reached only by a value that none of the cases names; it then counts as Zero.
  return 0;
}

// A factor pair works on the straight source colour, as the GPU back ends blend; the
// target is taken as stored (for an opaque target that is its colour).
void blendCustom(std::uint8_t* d, Premul s, BlendMode mode) {
  const BlendFactor fs = sourceFactor(mode), fd = targetFactor(mode);
  // The target's alpha is read before anything is written, so all three channels see the old
  // value.
  const int sa = s.a, da = d[3];
  // Undoes the premultiplication with rounding: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
  // Alpha 0 has no colour to recover and must not reach the division.
  const int straight[3] = {sa ? std::min(255, (s.r * 255 + sa / 2) / sa) : 0,
                           sa ? std::min(255, (s.g * 255 + sa / 2) / sa) : 0,
                           sa ? std::min(255, (s.b * 255 + sa / 2) / sa) : 0};
  for (int c = 0; c < 3; ++c) {
    const int sc = straight[c], dc = d[c];
    int v = mul255(sc, factorValue(fs, sc, sa, dc, da)) + mul255(dc, factorValue(fd, sc, sa, dc, da));
    // The two products can add up to 510, for instance with One for both factors, so the sum
    // saturates.
    d[c] = static_cast<std::uint8_t>(std::min(255, v));
  }
  // Coverage composes as "over" whatever the colour factors, so an opaque target stays opaque.
  d[3] = static_cast<std::uint8_t>(std::min(255, sa + mul255(da, 255 - sa)));
}

// Whether a fully transparent source leaves the target as it is under `mode`.
inline bool transparentDrawsNothing(BlendMode mode) {
  // None must still write its zeros, and a custom mode may scale the target even when the source
  // is clear, so neither can skip such pixels.
  return mode != BlendMode::None && !isCustomBlendMode(mode);
}

// Blends a premultiplied source into a premultiplied target pixel.
inline void blend(std::uint8_t* d, Premul s, BlendMode mode) {
  // Custom modes are taken out first, because the switch would send them to its default and blend
  // them as Normal.
  if (isCustomBlendMode(mode)) {
    blendCustom(d, s, mode);
    return;
  }
  switch (mode) {
    // Adding the premultiplied colour already weighs it by alpha; each channel saturates on its
    // own.
    case BlendMode::Add:
      d[0] = static_cast<std::uint8_t>(std::min(255, d[0] + s.r));
      d[1] = static_cast<std::uint8_t>(std::min(255, d[1] + s.g));
      d[2] = static_cast<std::uint8_t>(std::min(255, d[2] + s.b));
      d[3] = static_cast<std::uint8_t>(std::min(255, d[3] + s.a));
      return;
    // The target is multiplied by the source where the source covers it and kept where it does
    // not. The target's alpha stays as it was.
    case BlendMode::Multiply: {
      int ia = 255 - s.a;
      d[0] = static_cast<std::uint8_t>(std::min(255, mul255(s.r, d[0]) + mul255(d[0], ia)));
      d[1] = static_cast<std::uint8_t>(std::min(255, mul255(s.g, d[1]) + mul255(d[1], ia)));
      d[2] = static_cast<std::uint8_t>(std::min(255, mul255(s.b, d[2]) + mul255(d[2], ia)));
      return;
    }
    // No clamp is needed: mul255(d, 255 - s) is at most 255 - s, so the sum stays within 255.
    case BlendMode::Screen:
      d[0] = static_cast<std::uint8_t>(s.r + mul255(d[0], 255 - s.r));
      d[1] = static_cast<std::uint8_t>(s.g + mul255(d[1], 255 - s.g));
      d[2] = static_cast<std::uint8_t>(s.b + mul255(d[2], 255 - s.b));
      d[3] = static_cast<std::uint8_t>(s.a + mul255(d[3], 255 - s.a));
      return;
    // Only the source's alpha counts. Colour and alpha shrink together, which keeps the target
    // premultiplied.
    case BlendMode::Erase: {
      int ia = 255 - s.a;
      d[0] = static_cast<std::uint8_t>(mul255(d[0], ia));
      d[1] = static_cast<std::uint8_t>(mul255(d[1], ia));
      d[2] = static_cast<std::uint8_t>(mul255(d[2], ia));
      d[3] = static_cast<std::uint8_t>(mul255(d[3], ia));
      return;
    }
    case BlendMode::None:
      d[0] = static_cast<std::uint8_t>(s.r);
      d[1] = static_cast<std::uint8_t>(s.g);
      d[2] = static_cast<std::uint8_t>(s.b);
      d[3] = static_cast<std::uint8_t>(s.a);
      return;
    case BlendMode::Auto:
    case BlendMode::Normal:
    default: {
      // An opaque source replaces the pixel; the general formula below would give the same bytes.
      if (s.a == 255) {
        d[0] = static_cast<std::uint8_t>(s.r);
        d[1] = static_cast<std::uint8_t>(s.g);
        d[2] = static_cast<std::uint8_t>(s.b);
        d[3] = 255;
        return;
      }
      int ia = 255 - s.a;
      d[0] = static_cast<std::uint8_t>(s.r + mul255(d[0], ia));
      d[1] = static_cast<std::uint8_t>(s.g + mul255(d[1], ia));
      d[2] = static_cast<std::uint8_t>(s.b + mul255(d[2], ia));
      d[3] = static_cast<std::uint8_t>(s.a + mul255(d[3], ia));
      return;
    }
  }
}

// An attribute's plane over the pixel grid: value = c0 + gx * px + gy * py, taken at
// pixel centres.
struct Plane {
  // c0 is the value at the centre of pixel (0, 0), since planeOf works the half pixel into it;
  // at() therefore takes whole pixel numbers.
  double c0 = 0.0, gx = 0.0, gy = 0.0;
  double at(int px, int py) const { return c0 + gx * px + gy * py; }
};

// Vertices in 1/256 pixel and the edge functions made from them. Edge i lies opposite vertex i,
// running from vertex i+1 to vertex i+2, and its function is zero on the edge and equal to area at
// vertex i. The area is twice the triangle's, and drawTriangle makes it positive before anything
// divides by it.
struct Triangle {
  std::int64_t X[3], Y[3];
  std::int64_t A[3], B[3], bias[3];
  std::int64_t area;
};

// Sums the three vertex values weighted by their edge functions. For vertices (0,0), (4,0), (0,4)
// with values 0, 4, 0 this gives gx = 1, gy = 0 and c0 = 0.5. The values must be in the vertex
// order that drawTriangle leaves after its swap, and the fill rule's bias stays out so that it
// cannot shift them.
Plane planeOf(const Triangle& t, const double value[3]) {
  // lambda_i(P) = (A_i (Px - aX_i) + B_i (Py - aY_i)) / area, with a_i the edge start.
  Plane p;
  for (int i = 0; i < 3; ++i) {
    int a = (i + 1) % 3;
    double k = value[i] / static_cast<double>(t.area);
    p.gx += k * static_cast<double>(t.A[i] * SUB);
    p.gy += k * static_cast<double>(t.B[i] * SUB);
    p.c0 += k * static_cast<double>(t.A[i] * (HALF - t.X[a]) + t.B[i] * (HALF - t.Y[a]));
  }
  return p;
}

// What a span function needs for one triangle. The planes u and v are set only with a texture, r
// to a only when the vertex colours differ, and flat only when they agree; the function picked
// must match.
struct Span {
  const Texels* texture;
  BlendMode mode;
  Plane u, v, r, g, b, a;
  int flat[4];  // the vertex colour when all three agree
};

// Normal blending of a premultiplied source, the common case, kept inline and without branches
// (an opaque or a clear source gives the same through the one formula).
inline void blendNormal(std::uint8_t* d, Premul s) {
  // Without a clamp this holds only while no source channel exceeds s.a: then s.r + mul255(d, 255
  // - s.a) is at most 255.
  const int ia = 255 - s.a;
  d[0] = static_cast<std::uint8_t>(s.r + mul255(d[0], ia));
  d[1] = static_cast<std::uint8_t>(s.g + mul255(d[1], ia));
  d[2] = static_cast<std::uint8_t>(s.b + mul255(d[2], ia));
  d[3] = static_cast<std::uint8_t>(s.a + mul255(d[3], ia));
}

// Fills pixels x0 to x1, both included, with d pointing at x0. The template flags settle texture,
// filter, colour and blend choices outside the loop.
template <bool Textured, bool Bilinear, bool Flat, bool Normal>
void fillSpan(const Span& s, std::uint8_t* d, int py, int x0, int x1) {
  std::int64_t u = 0, v = 0, du = 0, dv = 0;
  if constexpr (Textured) {
    // Each row starts again from the plane, so the rounding of the step adds up along one span
    // only: at most 1000 * 0.5 / 65536, about 0.008 texel, after 1000 pixels.
    u = toFixed(s.u.at(x0, py));
    v = toFixed(s.v.at(x0, py));
    du = toFixed(s.u.gx);
    dv = toFixed(s.v.gx);
  }
  float r = 0, g = 0, b = 0, a = 0, dr = 0, dg = 0, db = 0, da = 0;
  if constexpr (!Flat) {
    r = static_cast<float>(s.r.at(x0, py));
    g = static_cast<float>(s.g.at(x0, py));
    b = static_cast<float>(s.b.at(x0, py));
    a = static_cast<float>(s.a.at(x0, py));
    dr = static_cast<float>(s.r.gx);
    dg = static_cast<float>(s.g.gx);
    db = static_cast<float>(s.b.gx);
    da = static_cast<float>(s.a.gx);
  }
  // mul255(c, 255) is c, so a white opaque tint can be skipped without changing a byte.
  const bool plainWhite =
      Flat && s.flat[0] == 255 && s.flat[1] == 255 && s.flat[2] == 255 && s.flat[3] == 255;
  for (int x = x0; x <= x1; ++x, d += 4) {
    int cr, cg, cb, ca;
    if constexpr (Flat) {
      cr = s.flat[0], cg = s.flat[1], cb = s.flat[2], ca = s.flat[3];
    } else {
      // Stepping in floats can drift slightly past the vertex values, and an unclamped result
      // would break mul255's range.
      cr = std::clamp(static_cast<int>(r + 0.5f), 0, 255);
      cg = std::clamp(static_cast<int>(g + 0.5f), 0, 255);
      cb = std::clamp(static_cast<int>(b + 0.5f), 0, 255);
      ca = std::clamp(static_cast<int>(a + 0.5f), 0, 255);
      r += dr, g += dg, b += db, a += da;
    }
    Premul src;
    if constexpr (Textured) {
      Premul t = Bilinear ? sampleBilinear(*s.texture, u, v) : sampleNearest(*s.texture, u, v);
      u += du;
      v += dv;
      if (plainWhite) {
        src = t;
      } else {
        // The texel carries its own alpha already, so its colour takes the tint's colour and the
        // tint's alpha, while its alpha takes only the latter.
        src.r = mul255(mul255(t.r, cr), ca);
        src.g = mul255(mul255(t.g, cg), ca);
        src.b = mul255(mul255(t.b, cb), ca);
        src.a = mul255(t.a, ca);
      }
    } else {
      // Vertex colours are straight and become premultiplied here.
      src = {mul255(cr, ca), mul255(cg, ca), mul255(cb, ca), ca};
    }
    if constexpr (Normal) {
      blendNormal(d, src);
    } else {
      if (src.a != 0 || !transparentDrawsNothing(s.mode)) blend(d, src, s.mode);
    }
  }
}

using SpanFn = void (*)(const Span&, std::uint8_t*, int, int, int);

// The common span of pictures (armature parts, blocks): nearest texels, one colour, normal blending.
// The same arithmetic as fillSpan, with the texels' layout fixed and everything held in registers
// (stores through a byte pointer would otherwise make the compiler read the span's fields again).
// mul255 on the two lanes 0x00FF00FF of a word at once (each product fits its 16 bits).
inline std::uint32_t mul255Lanes(std::uint32_t lanes, std::uint32_t y) {
  // The lanes must hold nothing outside 0x00FF00FF, and y is 0..255. A lane reaches 255 * 255 +
  // 128 = 65153, and 65407 after its high byte is added, so it never spills into the next.
  std::uint32_t t = lanes * y + 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// White leaves out the tint and allows the two shortcuts for clear and opaque texels. The rounding
// steps come in the same order as in load() and fillSpan, so both paths give the same bytes.
template <bool Straight, bool Bgra, bool Opaque, bool White>
void fillNearestFlatNormal(const Span& s, std::uint8_t* d, int py, int x0, int x1) {
  const Texels t = *s.texture;
  const std::uint8_t* const data = t.data;
  const std::size_t pitch = static_cast<std::size_t>(t.pitch);
  std::int64_t u = toFixed(s.u.at(x0, py)), v = toFixed(s.v.at(x0, py));
  const std::int64_t du = toFixed(s.u.gx), dv = toFixed(s.v.gx);
  const int cr = s.flat[0], cg = s.flat[1], cb = s.flat[2], ca = s.flat[3];
  for (int x = x0; x <= x1; ++x, d += 4, u += du, v += dv) {
    const std::uint8_t* p =
        data + static_cast<std::size_t>(clampTexel(v >> FRAC_BITS, t.height)) * pitch +
        static_cast<std::size_t>(clampTexel(u >> FRAC_BITS, t.width)) * 4;
    int r = Bgra ? p[2] : p[0], g = p[1], b = Bgra ? p[0] : p[2];
    int a = Opaque ? 255 : p[3];
    if constexpr (White) {
      // Inside a part every texel is opaque and outside it every one clear: both need no arithmetic.
      if (a == 0) continue;
      if (a == 255) {
        const std::uint32_t out = std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16) | 0xFF000000u;
        // The low byte is red and lands in d[0] on a little-endian machine, the byte order
        // blendNormal writes. memcpy asks no alignment of d.
        std::memcpy(d, &out, 4);
        continue;
      }
    }
    if constexpr (Straight) r = mul255(r, a), g = mul255(g, a), b = mul255(b, a);
    if constexpr (!White) {
      r = mul255(mul255(r, cr), ca);
      g = mul255(mul255(g, cg), ca);
      b = mul255(mul255(b, cb), ca);
      a = mul255(a, ca);
    }
    const std::uint32_t ia = static_cast<std::uint32_t>(255 - a);
    std::uint32_t dst;
    std::memcpy(&dst, d, 4);
    const std::uint32_t src = std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16) | (std::uint32_t(a) << 24);
    // One addition serves all four channels because none can carry: with alpha 128 and red 128
    // over 255, the target contributes mul255(255, 127) = 127, and the sum is 255.
    const std::uint32_t out = src + (mul255Lanes(dst & 0x00FF00FFu, ia) | (mul255Lanes((dst >> 8) & 0x00FF00FFu, ia) << 8));
    std::memcpy(d, &out, 4);
  }
}

template <bool Straight, bool Bgra, bool Opaque>
SpanFn pickNearestFlat(bool white) {
  return white ? fillNearestFlatNormal<Straight, Bgra, Opaque, true> : fillNearestFlatNormal<Straight, Bgra, Opaque, false>;
}

// Turns the texture's layout flags into a template instance. Opaque RGBA texels have none here;
// drawTriangle sends them through pickSpan, where load() handles the flag.
SpanFn pickNearestFlat(const Texels& t, bool white) {
  if (!t.straight) return t.bgra ? pickNearestFlat<false, true, false>(white) : pickNearestFlat<false, false, false>(white);
  if (!t.bgra) return pickNearestFlat<true, false, false>(white);
  return t.opaque ? pickNearestFlat<true, true, true>(white) : pickNearestFlat<true, true, false>(white);
}

template <bool Normal>
SpanFn pickSpanFor(bool textured, bool bilinear, bool flat) {
  if (textured) {
    if (bilinear) return flat ? fillSpan<true, true, true, Normal> : fillSpan<true, true, false, Normal>;
    return flat ? fillSpan<true, false, true, Normal> : fillSpan<true, false, false, Normal>;
  }
  return flat ? fillSpan<false, false, true, Normal> : fillSpan<false, false, false, Normal>;
}

// Auto has become Normal in drawTriangles by now, so one comparison finds the common mode.
SpanFn pickSpan(bool textured, bool bilinear, bool flat, BlendMode mode) {
  return mode == BlendMode::Normal ? pickSpanFor<true>(textured, bilinear, flat)
                                   : pickSpanFor<false>(textured, bilinear, flat);
}

struct IntRect {
  int x0, y0, x1, y1;  // x1, y1 exclusive
};

// Draws one triangle of either winding, clipped to bounds. It may swap two entries of tv, so the
// caller passes an array it no longer needs.
void drawTriangle(const SoftwareRasterizer::Target& target, const IntRect& bounds, const Texels* texture,
                  BlendMode mode, bool smoothing, const ScreenVertex* tv[3]) {
  Triangle t;
  for (int i = 0; i < 3; ++i) {
    double x = tv[i]->x, y = tv[i]->y;
    // Written as a negated test so that NaN, for which every comparison is false, is dropped as
    // well.
    if (!(std::fabs(x) <= MAX_COORD && std::fabs(y) <= MAX_COORD)) return;
    t.X[i] = std::llround(x * SUB);
    t.Y[i] = std::llround(y * SUB);
  }
  auto edgeArea = [&]() {
    return (t.X[2] - t.X[1]) * (t.Y[0] - t.Y[1]) - (t.Y[2] - t.Y[1]) * (t.X[0] - t.X[1]);
  };
  t.area = edgeArea();
  // Checked after snapping, so a sliver that collapses on the 1/256 grid also stops here, before
  // planeOf divides by the area.
  if (t.area == 0) return;
  // Swapping two vertices turns the winding round, so that inside means non-negative for all three
  // edges. The vertex pointers swap too, or colours and texture coordinates would go to the wrong
  // corners.
  if (t.area < 0) {
    std::swap(t.X[1], t.X[2]);
    std::swap(t.Y[1], t.Y[2]);
    std::swap(tv[1], tv[2]);
    t.area = -t.area;
  }
  for (int i = 0; i < 3; ++i) {
    int a = (i + 1) % 3, b = (i + 2) % 3;
    t.A[i] = t.Y[a] - t.Y[b];
    t.B[i] = t.X[b] - t.X[a];
    // With y pointing down, A > 0 marks a left edge and A = 0 with B > 0 a top one. Pixel centres
    // exactly on those belong to the triangle; the bias of -1 rejects them on the others. Two
    // triangles sharing an edge run along it in opposite directions, so such a pixel is drawn
    // once, which matters when blending.
    bool topLeft = t.A[i] > 0 || (t.A[i] == 0 && t.B[i] > 0);
    t.bias[i] = topLeft ? 0 : -1;
  }

  std::int64_t minX = std::min({t.X[0], t.X[1], t.X[2]}), maxX = std::max({t.X[0], t.X[1], t.X[2]});
  std::int64_t minY = std::min({t.Y[0], t.Y[1], t.Y[2]}), maxY = std::max({t.Y[0], t.Y[1], t.Y[2]});
  // The box is rounded outwards and may hold pixels the triangle misses; the edge functions
  // decide. Limiting it to bounds keeps all writes inside the target.
  int px0 = static_cast<int>(std::max<std::int64_t>(bounds.x0, floorDiv(minX, SUB)));
  int px1 = static_cast<int>(std::min<std::int64_t>(bounds.x1 - 1, floorDiv(maxX, SUB)));
  int py0 = static_cast<int>(std::max<std::int64_t>(bounds.y0, floorDiv(minY, SUB)));
  int py1 = static_cast<int>(std::min<std::int64_t>(bounds.y1 - 1, floorDiv(maxY, SUB)));
  if (px0 > px1 || py0 > py1) return;

  Span span;
  span.texture = texture;
  span.mode = mode;
  bool flat = tv[0]->r == tv[1]->r && tv[0]->r == tv[2]->r && tv[0]->g == tv[1]->g && tv[0]->g == tv[2]->g &&
              tv[0]->b == tv[1]->b && tv[0]->b == tv[2]->b && tv[0]->a == tv[1]->a && tv[0]->a == tv[2]->a;
  if (flat) {
    span.flat[0] = tv[0]->r, span.flat[1] = tv[0]->g, span.flat[2] = tv[0]->b, span.flat[3] = tv[0]->a;
    if (span.flat[3] == 0 && transparentDrawsNothing(mode)) return;
  } else {
    double r[3], g[3], b[3], a[3];
    for (int i = 0; i < 3; ++i) r[i] = tv[i]->r, g[i] = tv[i]->g, b[i] = tv[i]->b, a[i] = tv[i]->a;
    span.r = planeOf(t, r);
    span.g = planeOf(t, g);
    span.b = planeOf(t, b);
    span.a = planeOf(t, a);
  }
  if (texture) {
    // Texture coordinates in texels; bilinear sampling counts from texel centres.
    const double shift = smoothing ? 0.5 : 0.0;
    double u[3], v[3];
    for (int i = 0; i < 3; ++i) {
      // Texture coordinates are fractions of the picture's size: 0.5 on a picture 64 wide is texel
      // 32, or 31.5 counted from the first centre.
      u[i] = tv[i]->u * texture->width - shift;
      v[i] = tv[i]->v * texture->height - shift;
    }
    span.u = planeOf(t, u);
    span.v = planeOf(t, v);
  }
  SpanFn fill = texture && !smoothing && flat && mode == BlendMode::Normal && !(texture->opaque && !texture->bgra)
                    ? pickNearestFlat(*texture, span.flat[0] == 255 && span.flat[1] == 255 && span.flat[2] == 255 &&
                                                    span.flat[3] == 255)
                    : pickSpan(texture != nullptr, smoothing, flat, mode);

  const std::int64_t firstX = px0 * SUB + HALF;
  std::int64_t rowValue[3], step[3];
  for (int i = 0; i < 3; ++i) {
    int a = (i + 1) % 3;
    // The edge function at the centre of the box's first pixel, bias included, so that a pixel is
    // inside when all three values are at least 0.
    rowValue[i] = t.A[i] * (firstX - t.X[a]) + t.B[i] * (py0 * SUB + HALF - t.Y[a]) + t.bias[i];
    step[i] = t.A[i] * SUB;
  }
  const std::int64_t lastK = px1 - px0;
  for (int py = py0; py <= py1; ++py) {
    // Instead of testing each pixel, solves r + k * s >= 0 for the offset k from px0; the three
    // edges narrow one interval.
    std::int64_t kLo = 0, kHi = lastK;
    bool empty = false;
    for (int i = 0; i < 3 && !empty; ++i) {
      std::int64_t r = rowValue[i], s = step[i];
      if (s > 0) {
        // The edge is entered going right. With r = -300 and s = 256, k = 1 gives -44 and k = 2
        // gives 212, so the span starts at ceil(300 / 256) = 2.
        if (r < 0) kLo = std::max(kLo, ceilDiv(-r, s));
      } else if (s < 0) {
        // The edge is left going right: a row starting outside never gets in. Otherwise r is not
        // negative and plain division rounds down, as with r = 600 and s = -256, where k = 2 is
        // the last inside.
        if (r < 0)
          empty = true;
        else
          kHi = std::min(kHi, r / -s);
      } else if (r < 0) {
        empty = true;
      }
    }
    if (!empty && kLo <= kHi) {
      const int x0 = px0 + static_cast<int>(kLo);
      // Pixel coordinates belong to the whole screen space; the target's origin is taken off only
      // here, to find the byte.
      std::uint8_t* d = target.pixels + (static_cast<std::size_t>(py - target.originY) * target.width +
                                         static_cast<std::size_t>(x0 - target.originX)) *
                                            4;
      fill(span, d, py, x0, px0 + static_cast<int>(kHi));
    }
    // Must also run for rows without pixels, since the next row's values build on these.
    for (int i = 0; i < 3; ++i) rowValue[i] += t.B[i] * SUB;
  }
}

}  // namespace

void SoftwareRasterizer::drawTriangles(const Target& target, const Bitmap* texture, BlendMode mode,
                                       const Rectangle* clip, bool smoothing, const ScreenVertex* vertices,
                                       std::size_t vertexCount, const int* indices, std::size_t indexCount) {
  // The cast picks the other overload; a null texture there means triangles filled with the vertex
  // colours alone.
  if (!texture) return drawTriangles(target, static_cast<const Texels*>(nullptr), mode, clip, smoothing, vertices,
                                     vertexCount, indices, indexCount);
  // A bitmap whose buffer is shorter than its size claims would be read past its end, so it draws
  // nothing.
  if (texture->empty() || texture->rgba.size() < static_cast<std::size_t>(texture->width) * texture->height * 4)
    return;
  const Texels texels{texture->rgba.data(), texture->width, texture->height, texture->width * 4, false};
  drawTriangles(target, &texels, mode, clip, smoothing, vertices, vertexCount, indices, indexCount);
}

void SoftwareRasterizer::drawTriangles(const Target& target, const Texels* texture, BlendMode mode,
                                       const Rectangle* clip, bool smoothing, const ScreenVertex* vertices,
                                       std::size_t vertexCount, const int* indices, std::size_t indexCount) {
  IntRect bounds{target.originX, target.originY, target.originX + target.width, target.originY + target.height};
  if (clip) {
    // Rounds halves up for all four sides, so neighbouring clips that share an edge at 10.5 both
    // get 11: one ends before pixel 11 and the other begins with it. The limits keep the
    // conversion to int in range.
    auto edge = [](double v) { return static_cast<int>(std::clamp(std::floor(v + 0.5), -1.0e9, 1.0e9)); };
    bounds.x0 = std::max(bounds.x0, edge(clip->left()));
    bounds.y0 = std::max(bounds.y0, edge(clip->top()));
    bounds.x1 = std::min(bounds.x1, edge(clip->right()));
    bounds.y1 = std::min(bounds.y1, edge(clip->bottom()));
  }
  if (bounds.x0 >= bounds.x1 || bounds.y0 >= bounds.y1) return;
  if (texture && (!texture->data || texture->width <= 0 || texture->height <= 0)) return;
  if (mode == BlendMode::Auto) mode = BlendMode::Normal;

  // The condition leaves out one or two leftover indices and also holds for a count of 0, where
  // indexCount - 2 would wrap round.
  for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
    int i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
    auto valid = [&](int k) { return k >= 0 && static_cast<std::size_t>(k) < vertexCount; };
    // A bad index costs only its own triangle; the rest are still drawn.
    if (!valid(i0) || !valid(i1) || !valid(i2)) continue;
    const ScreenVertex* tv[3] = {&vertices[i0], &vertices[i1], &vertices[i2]};
    drawTriangle(target, bounds, texture, mode, smoothing, tv);
  }
}

void SoftwareRasterizer::clear(const Target& target, std::uint32_t rgb, double alpha) {
  // The colour is stored premultiplied like everything in the target: 0xFF8000 at alpha 0.5 gives
  // alpha 128 and the bytes 128, 64, 0, 128.
  int a = static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
  std::uint8_t c[4] = {static_cast<std::uint8_t>(mul255((rgb >> 16) & 0xFF, a)),
                       static_cast<std::uint8_t>(mul255((rgb >> 8) & 0xFF, a)),
                       static_cast<std::uint8_t>(mul255(rgb & 0xFF, a)), static_cast<std::uint8_t>(a)};
  std::size_t n = static_cast<std::size_t>(target.width) * target.height;
  std::uint8_t* p = target.pixels;
  for (std::size_t i = 0; i < n; ++i, p += 4) {
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
    p[3] = c[3];
  }
}

Bitmap SoftwareRasterizer::premultiply(const Bitmap& straight) {
  Bitmap out = straight;
  premultiplyInPlace(out);
  return out;
}

// Must run once per picture: a second pass would darken it again, taking 255 at alpha 128 first to
// 128 and then to 64. An incomplete last texel is left alone.
void SoftwareRasterizer::premultiplyInPlace(Bitmap& pixels) {
  std::uint8_t* d = pixels.rgba.data();
  for (std::size_t i = 0; i + 3 < pixels.rgba.size(); i += 4) {
    const int a = d[i + 3];
    d[i] = static_cast<std::uint8_t>(mul255(d[i], a));
    d[i + 1] = static_cast<std::uint8_t>(mul255(d[i + 1], a));
    d[i + 2] = static_cast<std::uint8_t>(mul255(d[i + 2], a));
  }
}

// Reverses the premultiplication as far as 8 bits allow: at alpha 1 a channel can only come back
// as 0 or 255.
void SoftwareRasterizer::toStraight(const Target& target, Bitmap& out) {
  out.width = target.width;
  out.height = target.height;
  std::size_t n = static_cast<std::size_t>(target.width) * target.height;
  out.rgba.resize(n * 4);
  const std::uint8_t* s = target.pixels;
  std::uint8_t* d = out.rgba.data();
  for (std::size_t i = 0; i < n; ++i, s += 4, d += 4) {
    int a = s[3];
    if (a == 255) {
      d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
    } else if (a == 0) {
      d[0] = d[1] = d[2] = d[3] = 0;
    } else {
      // Rounded division; 64 at alpha 128 becomes 128. The limit matters because a custom blend
      // can leave a colour larger than its alpha.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(std::min(255, (s[c] * 255 + a / 2) / a));
      d[3] = static_cast<std::uint8_t>(a);
    }
  }
}

}  // namespace engine
