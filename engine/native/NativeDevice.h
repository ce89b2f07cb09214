#pragma once

#include <string>

namespace engine {

// What the device says about itself to native code: its maker and operating system texts
// ("Android", "iOS", "Linux", ...). Tests may stand in for another device.
class NativeDevice {
public:
  static std::string manufacturer();
  static std::string operatingSystem();
  // An empty text goes back to the real device.
  static void setManufacturer(const std::string& text);
  static void setOperatingSystem(const std::string& text);
};

}  // namespace engine
