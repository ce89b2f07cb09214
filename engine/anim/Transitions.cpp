/*
 * Holds the easing curves in one table by name, which get() and has() read and
 * registerTransition() writes. The basic curves are plain functions, and combined() joins two of
 * them at half time into the in-out and out-in forms. A Tween copies the function it looks up, so
 * replacing a name later leaves existing tweens as they were.
 */
#include "engine/anim/Transitions.h"

#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

namespace engine {

namespace {

constexpr double kBack = 1.70158;
constexpr double kElasticPeriod = 0.3;

double linear(double r) { return r; }
double easeIn(double r) { return r * r * r; }
double easeOut(double r) {
  double inv = r - 1.0;
  return inv * inv * inv + 1.0;
}
// Negative until r reaches kBack / (kBack + 1), about 0.63, and lowest near -0.1 at r = 0.42: the
// value backs off before it moves forward.
double easeInBack(double r) { return r * r * ((kBack + 1.0) * r - kBack); }
double easeOutBack(double r) {
  double inv = r - 1.0;
  return inv * inv * ((kBack + 1.0) * inv + kBack) + 1.0;
}
double easeInElastic(double r) {
  // The formula gives about -0.0005 at 0, so the ends are returned as they are.
  if (r == 0.0 || r == 1.0) return r;
  double s = kElasticPeriod / 4.0;
  double inv = r - 1.0;
  return -std::pow(2.0, 10.0 * inv) * std::sin((inv - s) * 2.0 * std::numbers::pi / kElasticPeriod);
}
double easeOutElastic(double r) {
  if (r == 0.0 || r == 1.0) return r;
  double s = kElasticPeriod / 4.0;
  return std::pow(2.0, -10.0 * r) * std::sin((r - s) * 2.0 * std::numbers::pi / kElasticPeriod) + 1.0;
}
double easeOutBounce(double r) {
  // s is p squared, so each parabola reaches 1 where the next begins; the added constants are the
  // low points of the bounces. r = 0.5 falls in the second one: 7.5625 * 0.0455^2 + 0.75 = 0.766.
  constexpr double s = 7.5625, p = 2.75;
  if (r < 1.0 / p) return s * r * r;
  if (r < 2.0 / p) {
    r -= 1.5 / p;
    return s * r * r + 0.75;
  }
  if (r < 2.5 / p) {
    r -= 2.25 / p;
    return s * r * r + 0.9375;
  }
  r -= 2.625 / p;
  return s * r * r + 0.984375;
}
double easeInBounce(double r) { return 1.0 - easeOutBounce(1.0 - r); }

// First half runs `first` over the whole ratio range, second half `second`.
Transitions::Function combined(double (*first)(double), double (*second)(double)) {
  return [first, second](double r) {
    // With easeIn and easeOut, r = 0.25 gives 0.5 * 0.125 = 0.0625 and r = 0.75 gives 0.5 * 0.875
    // + 0.5 = 0.9375. The halves meet because first(1) is 1 and second(0) is 0.
    if (r < 0.5) return 0.5 * first(r * 2.0);
    return 0.5 * second((r - 0.5) * 2.0) + 0.5;
  };
}

std::map<std::string, Transitions::Function>& registry() {
  // Built on first use, so a lookup during static initialisation already finds it filled.
  static std::map<std::string, Transitions::Function> table = {
      {Transitions::LINEAR, linear},
      {Transitions::EASE_IN, easeIn},
      {Transitions::EASE_OUT, easeOut},
      {Transitions::EASE_IN_OUT, combined(easeIn, easeOut)},
      {Transitions::EASE_OUT_IN, combined(easeOut, easeIn)},
      {Transitions::EASE_IN_BACK, easeInBack},
      {Transitions::EASE_OUT_BACK, easeOutBack},
      {Transitions::EASE_IN_OUT_BACK, combined(easeInBack, easeOutBack)},
      {Transitions::EASE_OUT_IN_BACK, combined(easeOutBack, easeInBack)},
      {Transitions::EASE_IN_ELASTIC, easeInElastic},
      {Transitions::EASE_OUT_ELASTIC, easeOutElastic},
      {Transitions::EASE_IN_OUT_ELASTIC, combined(easeInElastic, easeOutElastic)},
      {Transitions::EASE_OUT_IN_ELASTIC, combined(easeOutElastic, easeInElastic)},
      {Transitions::EASE_IN_BOUNCE, easeInBounce},
      {Transitions::EASE_OUT_BOUNCE, easeOutBounce},
      {Transitions::EASE_IN_OUT_BOUNCE, combined(easeInBounce, easeOutBounce)},
      {Transitions::EASE_OUT_IN_BOUNCE, combined(easeOutBounce, easeInBounce)},
  };
  return table;
}

}  // namespace

const Transitions::Function& Transitions::get(const std::string& name) {
  auto& table = registry();
  auto it = table.find(name);
  if (it == table.end()) throw std::invalid_argument("Transitions: unknown transition \"" + name + "\"");
  return it->second;
}

bool Transitions::has(const std::string& name) { return registry().count(name) > 0; }

void Transitions::registerTransition(const std::string& name, Function function) {
  if (!function) throw std::invalid_argument("Transitions: a transition needs a function");
  registry()[name] = std::move(function);
}

}  // namespace engine
