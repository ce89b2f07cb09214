/*
 * Reads service account values from a JSON text into an object of plain strings and keeps one
 * shared copy for the process. The path runs from defaultPath() through load() to fromJson(), and
 * a missing file or bad text ends in empty strings rather than an error. current() fills the
 * shared copy on first use, while setCurrent() puts one in place without touching the disk.
 */
#include "game/settings/ServicesSettings.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/storage/JsonText.h"

namespace quorrin {

namespace {
std::unique_ptr<ServicesSettings>& run() {
  static std::unique_ptr<ServicesSettings> settings;
  return settings;
}

// Leaves out unchanged when the key is absent or its value is no string, so an id written as the
// number 42 keeps its default.
void readText(const nlohmann::json& obj, const char* key, std::string& out) {
  auto it = obj.find(key);
  if (it != obj.end() && it->is_string()) out = it->get<std::string>();
}
}  // namespace

std::string ServicesSettings::storeLink() const {
  if (storeHost.empty() || storeAppId.empty()) return {};
  return "https://" + storeHost + "/store/apps/details?id=" + storeAppId;
}

ServicesSettings ServicesSettings::fromJson(const std::string& text) {
  ServicesSettings s;
  nlohmann::json json;
  if (engine::JsonText::parse(text, json) != engine::JsonText::Status::Good || !json.is_object()) return s;
  readText(json, "analyticsTrackingId", s.analyticsTrackingId);
  readText(json, "menuBannerAdUnitId", s.menuBannerAdUnitId);
  readText(json, "pauseBannerAdUnitId", s.pauseBannerAdUnitId);
  readText(json, "interstitialAdUnitId", s.interstitialAdUnitId);
  readText(json, "rewardedVideoAppKey", s.rewardedVideoAppKey);
  readText(json, "facebookPageId", s.facebookPageId);
  readText(json, "facebookPageUsername", s.facebookPageUsername);
  readText(json, "storeHost", s.storeHost);
  readText(json, "storeAppId", s.storeAppId);
  readText(json, "reachabilityHost", s.reachabilityHost);
  return s;
}

ServicesSettings ServicesSettings::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return fromJson(text.str());
}

std::string ServicesSettings::defaultPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME.
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the folder becomes ./.config, relative to the working directory.
    base = std::string(home && home[0] ? home : ".") + "/.config";
  }
  return base + "/quorrin/settings.json";
}

// The reference holds only until setCurrent() or resetCurrent(), since both destroy the object
// behind it.
const ServicesSettings& ServicesSettings::current() {
  auto& settings = run();
  if (!settings) settings = std::make_unique<ServicesSettings>(load(defaultPath()));
  return *settings;
}

void ServicesSettings::setCurrent(const ServicesSettings& settings) {
  // The copy is made before the old object goes, so passing current() itself works.
  run() = std::make_unique<ServicesSettings>(settings);
}

void ServicesSettings::resetCurrent() { run().reset(); }

}  // namespace quorrin
