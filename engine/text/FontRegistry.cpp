/*
 * Keeps one process-wide table of bitmap fonts by name, with a counter beside it. Registering,
 * removing or clearing fonts raises the counter, and a text field compares it with the value it
 * last saw to know when to look its font up again.
 */
#include "engine/text/FontRegistry.h"

#include <map>
#include <stdexcept>

#include "engine/text/BitmapFont.h"

namespace engine {

namespace {
struct Registry {
  std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
  std::uint64_t version = 0;
};
// Never destroyed: fonts hold textures, which must not outlive the texture registry.
Registry& registry() {
  static auto* r = new Registry();
  return *r;
}
}  // namespace

void FontRegistry::registerFont(std::shared_ptr<BitmapFont> font, const std::string& name) {
  if (!font) throw std::invalid_argument("cannot register a null font");
  // The key must be worked out before the font pointer is moved into the table.
  std::string key = name.empty() ? font->name() : name;
  registry().fonts[key] = std::move(font);
  ++registry().version;
}

void FontRegistry::unregisterFont(const std::string& name) {
  // Removing an unknown name leaves the counter alone, which spares the fields a needless rebuild.
  if (registry().fonts.erase(name)) ++registry().version;
}

std::shared_ptr<BitmapFont> FontRegistry::get(const std::string& name) {
  auto& fonts = registry().fonts;
  auto it = fonts.find(name);
  return it == fonts.end() ? nullptr : it->second;
}

std::vector<std::string> FontRegistry::names() {
  std::vector<std::string> out;
  for (const auto& [name, font] : registry().fonts) out.push_back(name);
  return out;
}

void FontRegistry::clear() {
  if (registry().fonts.empty()) return;
  registry().fonts.clear();
  ++registry().version;
}

std::uint64_t FontRegistry::version() { return registry().version; }

}  // namespace engine
