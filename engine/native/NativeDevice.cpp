/*
 * Reports SDL's platform name for both texts unless a process-wide override is set.
 */
#include "engine/native/NativeDevice.h"

#include <SDL.h>

namespace engine {

namespace {
std::string& manufacturerOverride() {
  static std::string text;
  return text;
}
std::string& systemOverride() {
  static std::string text;
  return text;
}
}  // namespace

// An empty override counts as none, so by default the manufacturer is the platform name too, e.g.
// "Android" on an Android device.
std::string NativeDevice::manufacturer() {
  return manufacturerOverride().empty() ? std::string(SDL_GetPlatform()) : manufacturerOverride();
}

std::string NativeDevice::operatingSystem() {
  return systemOverride().empty() ? std::string(SDL_GetPlatform()) : systemOverride();
}

void NativeDevice::setManufacturer(const std::string& text) { manufacturerOverride() = text; }

void NativeDevice::setOperatingSystem(const std::string& text) { systemOverride() = text; }

}  // namespace engine
