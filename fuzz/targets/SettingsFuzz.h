#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/settings/ServicesSettings.h"
#include "platform/desktop/DesktopOptions.h"

namespace quorrinfuzz {

// Each input is the text of settings.json, read by both of its readers: the services' ids and the
// desktop's own section.
inline int settings(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  quorrin::ServicesSettings services = quorrin::ServicesSettings::fromJson(text);
  (void)services.storeLink();
  desktop::DesktopOptions::fromJson(text);
  return 0;
}

}  // namespace quorrinfuzz
