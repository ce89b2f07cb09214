/*
 * Names the ad networks as plain strings and decides, by exact case-sensitive match, which of them
 * the friend classes may still pick while the internet is down; unknown names count as needing it.
 */
#pragma once

#include <array>
#include <string_view>

namespace quorrin {

class AdNetworkType {
public:
  static constexpr const char* IAD = "iad";
  static constexpr const char* ADMOB = "admob";
  static constexpr const char* BACKFILL = "backfill";

private:
  friend class Advertising;
  friend class AdSettings;
  friend class Ad;
  // The networks that may show without the internet.
  static constexpr std::array<std::string_view, 1> OFFLINE_NETWORK{"backfill"};
  static bool isOffline(std::string_view network) {
    for (auto n : OFFLINE_NETWORK)
      if (n == network) return true;
    return false;
  }
};

}  // namespace quorrin
