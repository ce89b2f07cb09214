/*
 * Builds the options from defaults overlaid with the "desktop" object of a JSON settings file.
 * fromSettings() reads the file and leaves the rest to fromJson(), which falls back to the
 * defaults for anything missing or malformed.
 */
#include "platform/desktop/DesktopOptions.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/storage/JsonText.h"

#include "engine/storage/LocalStorage.h"

namespace desktop {

DesktopOptions DesktopOptions::fromJson(const std::string& text) {
  DesktopOptions options;
  options.dataFolder = engine::LocalStorage::defaultFolder();
  nlohmann::json json;
  if (engine::JsonText::parse(text, json) != engine::JsonText::Status::Good || !json.is_object())
    return options;
  auto section = json.find("desktop");
  if (section == json.end() || !section->is_object()) return options;
  // Each value is checked for its type before it is converted, because a mismatched conversion
  // would throw. A wrong type keeps the default.
  if (auto v = section->find("signInFails"); v != section->end() && v->is_boolean()) options.signInFails = *v;
  if (auto v = section->find("networkAvailable"); v != section->end() && v->is_boolean())
    options.networkAvailable = *v;
  if (auto v = section->find("urlOpener"); v != section->end() && v->is_string()) options.urlOpener = *v;
  return options;
}

DesktopOptions DesktopOptions::fromSettings(const std::filesystem::path& settingsFile) {
  std::ifstream in(settingsFile, std::ios::binary);
  // Parsing an empty object still fills in the data folder, which a plain default-built value
  // would leave empty.
  if (!in) return fromJson("{}");
  std::ostringstream text;
  text << in.rdbuf();
  return fromJson(text.str());
}

std::filesystem::path DesktopOptions::defaultSettingsFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  // A relative path here is ignored, as the XDG rules ask. Without a usable HOME the base is
  // ".config" under the working directory.
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && home[0] ? home : ".") / ".config";
  }
  return base / "quorrin" / "settings.json";
}

}  // namespace desktop
