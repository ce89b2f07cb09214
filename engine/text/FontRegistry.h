#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class BitmapFont;

// Bitmap fonts by name, for text fields to find them: a field whose font name is
// registered draws with that bitmap font, any other name is a system font.
class FontRegistry {
public:
  // `name` defaults to the font's own face name; a font of the same name is replaced.
  static void registerFont(std::shared_ptr<BitmapFont> font, const std::string& name = {});
  static void unregisterFont(const std::string& name);
  static std::shared_ptr<BitmapFont> get(const std::string& name);
  static std::vector<std::string> names();
  static void clear();
  // Changes whenever a font is registered or unregistered, so fields can notice.
  static std::uint64_t version();
};

}  // namespace engine
