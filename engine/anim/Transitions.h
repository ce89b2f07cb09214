#pragma once

#include <functional>
#include <string>

namespace engine {

// Easing functions by name: a ratio 0..1 of the time to a ratio of the way (which
// may leave 0..1 on the way, as the back and elastic ones do). Penner's formulas,
// back overshoot 1.70158, elastic period 0.3 and amplitude 1.
class Transitions {
public:
  using Function = std::function<double(double)>;

  static constexpr const char* LINEAR = "linear";
  static constexpr const char* EASE_IN = "easeIn";
  static constexpr const char* EASE_OUT = "easeOut";
  static constexpr const char* EASE_IN_OUT = "easeInOut";
  static constexpr const char* EASE_OUT_IN = "easeOutIn";
  static constexpr const char* EASE_IN_BACK = "easeInBack";
  static constexpr const char* EASE_OUT_BACK = "easeOutBack";
  static constexpr const char* EASE_IN_OUT_BACK = "easeInOutBack";
  static constexpr const char* EASE_OUT_IN_BACK = "easeOutInBack";
  static constexpr const char* EASE_IN_ELASTIC = "easeInElastic";
  static constexpr const char* EASE_OUT_ELASTIC = "easeOutElastic";
  static constexpr const char* EASE_IN_OUT_ELASTIC = "easeInOutElastic";
  static constexpr const char* EASE_OUT_IN_ELASTIC = "easeOutInElastic";
  static constexpr const char* EASE_IN_BOUNCE = "easeInBounce";
  static constexpr const char* EASE_OUT_BOUNCE = "easeOutBounce";
  static constexpr const char* EASE_IN_OUT_BOUNCE = "easeInOutBounce";
  static constexpr const char* EASE_OUT_IN_BOUNCE = "easeOutInBounce";

  // Throws std::invalid_argument for an unknown name.
  static const Function& get(const std::string& name);
  static bool has(const std::string& name);
  // Adds or replaces a named transition.
  static void registerTransition(const std::string& name, Function function);
};

}  // namespace engine
