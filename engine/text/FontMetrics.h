#pragma once

#include <optional>

namespace engine {

// What text layout needs to know of a font, at the font's own size: layout scales
// every value by (wanted size / nativeSize()).
class FontMetrics {
public:
  virtual ~FontMetrics() = default;
  virtual double nativeSize() const = 0;
  virtual double lineHeight() const = 0;
  // The pen advance of a character, or nothing when the font lacks it.
  virtual std::optional<double> advance(char32_t code) const = 0;
  virtual double kerning(char32_t first, char32_t second) const = 0;
};

}  // namespace engine
