/*
 * Simulates particle bursts and paints them with cairo into one PNG sheet, a row for each burst
 * and a column for each moment. For each cell, draw prepares the ground and a clipped origin, and
 * drawBurst creates the particles from the configuration, steps them to the moment and paints
 * those alive. The random numbers are seeded from the burst's label, so the cells of a row show
 * the same particles at different ages.
 */
#include "ParticlePreview.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Rng.h"

namespace assetc {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kCellW = 380, kCellH = 320;
// Seconds after the burst starts; the length of this list sets the number of columns and so the
// sheet's width.
const double kMoments[] = {0.05, 0.15, 0.35, 0.7};

// A missing element or attribute reads as 0 through pugixml's null handles, so an absent variance
// means no variation.
double value(const pugi::xml_node& c, const char* name) {
  return c.child(name).attribute("value").as_double();
}

struct Colour {
  double r = 1, g = 1, b = 1, a = 1;
};
// The four braces' values replace the defaults of Colour, so a missing element gives 0 in each
// channel, not 1.
Colour colour(const pugi::xml_node& c, const char* name) {
  const auto n = c.child(name);
  return {n.attribute("red").as_double(), n.attribute("green").as_double(), n.attribute("blue").as_double(),
          n.attribute("alpha").as_double()};
}
// Braced initialisers run left to right, so the random draws are taken in the fixed order red,
// green, blue, alpha. Clamping keeps the tint usable: 0.9 with a variance of 0.2 and a draw of 1
// gives 1.0, not 1.1.
Colour vary(Colour base, Colour var, Rng& rng) {
  const auto ch = [&](double v, double d) { return std::clamp(v + d * rng.bipolar(), 0.0, 1.0); };
  return {ch(base.r, var.r), ch(base.g, var.g), ch(base.b, var.b), ch(base.a, var.a)};
}

// Positions are in emitter units from the source point, times in seconds, rotations in degrees;
// the 0 and 1 fields are the values at birth and at death.
struct Particle {
  double x, y, vx, vy, radial, tangential, life, born;
  double size0, size1, rot0, rot1;
  Colour c0, c1;
};

// Cairo's ARGB32 wants colour already multiplied by alpha, in native 32-bit words. A channel of
// 200 with pixel alpha 128 and a white opaque tint becomes 100. The caller must destroy the
// returned surface.
cairo_surface_t* tinted(const Bitmap& tex, const Colour& c) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tex.width(), tex.height());
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < tex.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < tex.width(); ++x) {
      const std::uint8_t* p = tex.pixel(x, y);
      const double a = p[3] / 255.0 * c.a;
      const auto ch = [&](std::uint8_t v, double t) {
        return static_cast<std::uint32_t>(std::lround(v * t * a));
      };
      row[x] = (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | (ch(p[0], c.r) << 16) |
               (ch(p[1], c.g) << 8) | ch(p[2], c.b);
    }
  }
  // The pixels were written behind cairo's back, so it must be told before it uses the surface.
  cairo_surface_mark_dirty(s);
  return s;
}

void drawBurst(cairo_t* cr, const ParticlePreview::Burst& burst, double at, std::uint64_t seed) {
  const pugi::xml_node& c = *burst.config;
  Rng rng(seed);
  // Emission is spread so that maxParticles would be alive at once: 100 particles living 0.5 s
  // give a rate of 200 a second, and emitting for 0.1 s makes 20. The lower bound of 0.01 avoids a
  // division by zero.
  const double lifespan = value(c, "particleLifeSpan"),
               rate = value(c, "maxParticles") / std::max(0.01, lifespan);
  const int count = static_cast<int>(std::floor(rate * burst.emitFor));
  const auto srcVar = c.child("sourcePositionVariance");
  const double gx = c.child("gravity").attribute("x").as_double(),
               gy = c.child("gravity").attribute("y").as_double();
  std::vector<Particle> ps;
  // Every particle is created whatever the moment, so each call with one seed takes the same
  // draws. Adding, removing or reordering a draw changes the pictures.
  for (int i = 0; i < count; ++i) {
    Particle p{};
    p.born = i / rate;
    p.life = std::max(0.01, lifespan + value(c, "particleLifespanVariance") * rng.bipolar());
    p.x = srcVar.attribute("x").as_double() * rng.bipolar();
    p.y = srcVar.attribute("y").as_double() * rng.bipolar();
    const double angle = (value(c, "angle") + value(c, "angleVariance") * rng.bipolar()) * kPi / 180;
    const double speed = value(c, "speed") + value(c, "speedVariance") * rng.bipolar();
    p.vx = speed * std::cos(angle);
    p.vy = speed * std::sin(angle);
    p.radial = value(c, "radialAcceleration") + value(c, "radialAccelVariance") * rng.bipolar();
    p.tangential = value(c, "tangentialAcceleration") + value(c, "tangentialAccelVariance") * rng.bipolar();
    p.size0 =
        std::max(0.0, value(c, "startParticleSize") + value(c, "startParticleSizeVariance") * rng.bipolar());
    p.size1 = std::max(
        0.0, value(c, "finishParticleSize") + value(c, "FinishParticleSizeVariance") * rng.bipolar());
    p.rot0 = value(c, "rotationStart") + value(c, "rotationStartVariance") * rng.bipolar();
    p.rot1 = value(c, "rotationEnd") + value(c, "rotationEndVariance") * rng.bipolar();
    p.c0 = vary(colour(c, "startColor"), colour(c, "startColorVariance"), rng);
    p.c1 = vary(colour(c, "finishColor"), colour(c, "finishColorVariance"), rng);
    ps.push_back(p);
  }
  const bool additive = value(c, "blendFuncDestination") == 1;
  cairo_set_operator(cr, additive ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER);
  const double dt = 1.0 / 60;
  for (Particle& p : ps) {
    // A particle lives from its birth up to, but not including, born + life, which keeps k below 1
    // further down.
    if (at < p.born || at - p.born >= p.life) continue;
    // Whole steps of 1/60 s; a shorter remainder is not simulated. Born at 0.01 and seen at 0.05,
    // a particle takes 2 steps. Velocity changes first, and the position then uses the new
    // velocity.
    for (double t = p.born; t + dt <= at; t += dt) {
      const double len = std::hypot(p.x, p.y);
      // The unit vector away from the source carries the radial pull, and (-dy, dx) the tangential
      // one. At the source itself there is no direction, so both are 0 and gravity alone acts.
      const double dx = len > 0 ? p.x / len : 0, dy = len > 0 ? p.y / len : 0;
      p.vx += (dx * p.radial - dy * p.tangential + gx) * dt;
      p.vy += (dy * p.radial + dx * p.tangential + gy) * dt;
      p.x += p.vx * dt;
      p.y += p.vy * dt;
    }
    const double k = (at - p.born) / p.life;
    const Colour col{p.c0.r + (p.c1.r - p.c0.r) * k, p.c0.g + (p.c1.g - p.c0.g) * k,
                     p.c0.b + (p.c1.b - p.c0.b) * k, p.c0.a + (p.c1.a - p.c0.a) * k};
    const double size = (p.size0 + (p.size1 - p.size0) * k) * burst.scale;
    const Bitmap& tex = *burst.texture;
    // A scale of 0 would be a matrix that cannot be inverted, which puts the cairo context into an
    // error state and stops later drawing.
    if (size <= 0 || tex.width() == 0) continue;
    cairo_surface_t* s = tinted(tex, col);
    cairo_save(cr);
    cairo_translate(cr, p.x * burst.scale, p.y * burst.scale);
    cairo_rotate(cr, (p.rot0 + (p.rot1 - p.rot0) * k) * kPi / 180);
    // The longer side of the texture takes the particle's size: 40 by 20 at size 10 gives 0.25,
    // drawn 10 by 5.
    const double f = size / std::max(tex.width(), tex.height());
    cairo_scale(cr, f, f);
    // Half the size is taken off so that the rotation turns the picture about its middle.
    cairo_set_source_surface(cr, s, -tex.width() / 2.0, -tex.height() / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// Cairo hands over the PNG in pieces, so each call appends to what is there.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<std::uint8_t> ParticlePreview::draw(const std::vector<Burst>& bursts) {
  const int columns = static_cast<int>(std::size(kMoments));
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCellW * columns,
                                                      kCellH * static_cast<int>(bursts.size()));
  cairo_t* cr = cairo_create(sheet);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13);
  for (std::size_t b = 0; b < bursts.size(); ++b) {
    for (int m = 0; m < columns; ++m) {
      const double x0 = m * kCellW, y0 = static_cast<double>(b) * kCellH;
      // A sky-like ground so that both blendings read.
      cairo_pattern_t* sky = cairo_pattern_create_linear(0, y0, 0, y0 + kCellH);
      cairo_pattern_add_color_stop_rgb(sky, 0, 0.0, 0.36, 0.6);
      cairo_pattern_add_color_stop_rgb(sky, 1, 0.55, 0.6, 0.62);
      cairo_set_source(cr, sky);
      cairo_rectangle(cr, x0, y0, kCellW, kCellH);
      cairo_fill(cr);
      cairo_pattern_destroy(sky);
      cairo_save(cr);
      // The clip keeps wide bursts out of the neighbouring cells, and cairo_restore lifts it, with
      // the moved origin, before the label is written in sheet coordinates.
      cairo_rectangle(cr, x0, y0, kCellW, kCellH);
      cairo_clip(cr);
      // The source point sits 190 px across and 176 px down in the cell.
      cairo_translate(cr, x0 + kCellW / 2.0, y0 + kCellH * 0.55);
      drawBurst(cr, bursts[b], kMoments[m], Rng::hash(bursts[b].label));
      cairo_restore(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_move_to(cr, x0 + 6, y0 + 17);
      char when[32];
      std::snprintf(when, sizeof when, " at %.2f s", kMoments[m]);
      cairo_show_text(cr, (bursts[b].label + when).c_str());
    }
  }
  cairo_destroy(cr);
  std::vector<std::uint8_t> png;
  cairo_surface_write_to_png_stream(sheet, appendPng, &png);
  cairo_surface_destroy(sheet);
  return png;
}

}  // namespace assetc
