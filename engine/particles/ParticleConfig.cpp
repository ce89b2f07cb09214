/*
 * Turns a particle-editor XML document into a checked ParticleConfig. Both entry points, text and
 * parsed document, lead to read, which starts from the default settings and overwrites them one
 * element at a time through a Reader. The Reader treats absence and error differently: a missing
 * element keeps its default, while a present but unusable one throws. Reading stops at the first
 * fault, so a caller never gets a half-filled configuration.
 */
#include "engine/particles/ParticleConfig.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <pugixml.hpp>

namespace engine {

// At this rate births balance deaths near maxParticles: 120 particles living 2 s each need 60
// births per second.
double ParticleConfig::emissionRate() const { return lifespan > 0.0 ? maxParticles / lifespan : 0.0; }

namespace {

// Holds the source name by reference and the text by pointer, so it must not outlive the read or
// parse call that made it.
class Reader {
public:
  // Without the text (a document parsed elsewhere) faults are placed by byte offset.
  Reader(const std::string* xml, const std::string& source, pugi::xml_node root)
      : xml_(xml), source_(source), root_(root) {}

  [[noreturn]] void failAt(std::ptrdiff_t offset, const std::string& what) const {
    std::string where;
    if (offset >= 0 && !xml_) {
      where = "offset " + std::to_string(offset) + ": ";
    } else if (offset >= 0) {
      // Capped so that the count cannot run past the end of the text.
      std::size_t end = std::min(static_cast<std::size_t>(offset), xml_->size());
      where = "line " +
              std::to_string(
                  1 + std::count(xml_->begin(), xml_->begin() + static_cast<std::ptrdiff_t>(end), '\n')) +
              ": ";
    }
    throw std::runtime_error("cannot read particle configuration '" + source_ + "': " + where + what);
  }

  // The attribute `attr` of the element `element`; `fallback` when the element or the
  // attribute is absent.
  double value(const char* element, const char* attr, double fallback) const {
    // child() finds the first element of that name; later duplicates are ignored.
    pugi::xml_node node = root_.child(element);
    if (!node) return fallback;
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return fallback;
    const char* s = a.value();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // condemn a good number.
    errno = 0;
    double v = std::strtod(s, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // Refuses text without a number, trailing characters, out-of-range values and the "nan" and
    // "inf" that strtod accepts. So "12 " reads as 12, while "12px" and "1e999" throw.
    if (end == s || (end && *end != '\0') || errno == ERANGE || !std::isfinite(v))
      failAt(node.offset_debug(), std::string("<") + element + "> has a bad " + attr + " '" + s + "'");
    return v;
  }
  double value(const char* element, double fallback) const { return value(element, "value", fallback); }

  // Each channel falls back on its own: an element with only red="0.2" keeps the fallback's green,
  // blue and alpha.
  ParticleColor color(const char* element, const ParticleColor& fallback) const {
    return {value(element, "red", fallback.r), value(element, "green", fallback.g),
            value(element, "blue", fallback.b), value(element, "alpha", fallback.a)};
  }

  BlendFactor factor(const char* element, BlendFactor fallback) const {
    pugi::xml_node node = root_.child(element);
    if (!node || !node.attribute("value")) return fallback;
    double v = value(element, 0.0);
    BlendFactor out;
    // The range tests come before the cast, since casting a negative or too large double to an
    // unsigned integer is undefined. 770 goes on to blendFactorFromGl, while 770.5 already fails
    // the floor test.
    if (v < 0.0 || v != std::floor(v) || v > 0xFFFF || !blendFactorFromGl(static_cast<std::uint32_t>(v), out))
      failAt(node.offset_debug(), std::string("<") + element + "> is not a blend factor: '" +
                                      node.attribute("value").value() + "'");
    return out;
  }

  pugi::xml_node node(const char* element) const { return root_.child(element); }

private:
  const std::string* xml_;
  const std::string& source_;
  pugi::xml_node root_;
};

}  // namespace

ParticleConfig ParticleConfig::parse(const std::string& xml, const std::string& sourceName) {
  pugi::xml_document doc;
  // load_buffer parses its own copy, so xml stays unchanged and failAt can still count its
  // newlines.
  pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
  if (!result) Reader(&xml, sourceName, {}).failAt(result.offset, result.description());
  return read(doc, &xml, sourceName);
}

ParticleConfig ParticleConfig::fromDocument(const pugi::xml_document& doc, const std::string& sourceName) {
  return read(doc, nullptr, sourceName);
}

// The fields of the fresh c serve as fallbacks, so the defaults stay in the struct's initialisers;
// where 0.0 is passed instead, it equals the initialiser.
ParticleConfig ParticleConfig::read(const pugi::xml_document& doc, const std::string* xml,
                                    const std::string& sourceName) {
  pugi::xml_node root = doc.child("particleEmitterConfig");
  if (!root) Reader(xml, sourceName, {}).failAt(-1, "no <particleEmitterConfig> element");
  Reader r(xml, sourceName, root);

  ParticleConfig c;
  const double type = r.value("emitterType", 0.0);
  // Compared as a double before any conversion, so 0.5 is refused rather than cut down to 0.
  if (type != 0.0 && type != 1.0)
    r.failAt(r.node("emitterType").offset_debug(), "emitterType must be 0 or 1");
  c.type = type == 0.0 ? Type::Gravity : Type::Radial;
  const double maxParticles = r.value("maxParticles", c.maxParticles);
  // Must precede the cast to int, which is undefined for a value that does not fit. A fraction
  // within the range is cut off: 120.9 becomes 120.
  if (maxParticles < 0.0 || maxParticles > MAX_PARTICLES_LIMIT)
    r.failAt(r.node("maxParticles").offset_debug(),
             "maxParticles must be 0.." + std::to_string(MAX_PARTICLES_LIMIT));
  c.maxParticles = static_cast<int>(maxParticles);
  c.lifespan = r.value("particleLifeSpan", c.lifespan);
  c.lifespanVariance = r.value("particleLifespanVariance", c.lifespanVariance);
  // Zero passes here; emissionRate then answers 0 and nothing is emitted.
  if (c.lifespan < 0.0) r.failAt(r.node("particleLifeSpan").offset_debug(), "particleLifeSpan is negative");
  c.angle = r.value("angle", c.angle);
  c.angleVariance = r.value("angleVariance", c.angleVariance);
  c.speed = r.value("speed", c.speed);
  c.speedVariance = r.value("speedVariance", c.speedVariance);
  c.sourceVarianceX = r.value("sourcePositionVariance", "x", 0.0);
  c.sourceVarianceY = r.value("sourcePositionVariance", "y", 0.0);
  c.gravityX = r.value("gravity", "x", 0.0);
  c.gravityY = r.value("gravity", "y", 0.0);
  c.radialAcceleration = r.value("radialAcceleration", 0.0);
  c.radialAccelerationVariance = r.value("radialAccelVariance", 0.0);
  c.tangentialAcceleration = r.value("tangentialAcceleration", 0.0);
  c.tangentialAccelerationVariance = r.value("tangentialAccelVariance", 0.0);
  c.startSize = r.value("startParticleSize", c.startSize);
  c.startSizeVariance = r.value("startParticleSizeVariance", 0.0);
  c.finishSize = r.value("finishParticleSize", c.finishSize);
  // The editor writes this one with a capital F; take either spelling.
  c.finishSizeVariance = r.value("FinishParticleSizeVariance", r.value("finishParticleSizeVariance", 0.0));
  c.rotationStart = r.value("rotationStart", 0.0);
  c.rotationStartVariance = r.value("rotationStartVariance", 0.0);
  c.rotationEnd = r.value("rotationEnd", 0.0);
  c.rotationEndVariance = r.value("rotationEndVariance", 0.0);
  // Channels are not limited to 0..1 here; ParticleSystem clamps them after adding the variance.
  c.startColor = r.color("startColor", c.startColor);
  c.startColorVariance = r.color("startColorVariance", c.startColorVariance);
  c.finishColor = r.color("finishColor", c.finishColor);
  c.finishColorVariance = r.color("finishColorVariance", c.finishColorVariance);
  c.maxRadius = r.value("maxRadius", 0.0);
  c.maxRadiusVariance = r.value("maxRadiusVariance", 0.0);
  c.minRadius = r.value("minRadius", 0.0);
  c.minRadiusVariance = r.value("minRadiusVariance", 0.0);
  c.rotatePerSecond = r.value("rotatePerSecond", 0.0);
  c.rotatePerSecondVariance = r.value("rotatePerSecondVariance", 0.0);
  c.duration = r.value("duration", c.duration);
  c.blendSource = r.factor("blendFuncSource", c.blendSource);
  c.blendDestination = r.factor("blendFuncDestination", c.blendDestination);
  return c;
}

}  // namespace engine
