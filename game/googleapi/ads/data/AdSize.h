#pragma once

#include <array>
#include <string_view>

namespace quorrin {

class AdSize {
public:
  static constexpr const char* BANNER = "banner";
  static constexpr const char* SMART_BANNER = "smart_banner";
  static constexpr const char* FULL_BANNER = "full_banner";
  static constexpr const char* LEADERBOARD = "leaderboard";
  static constexpr const char* MEDIUM_RECTANGLE = "medium_rectangle";
  static constexpr const char* INTERSTITIAL = "interstitial";

private:
  friend class Advertising;
  // "wide_skyscraper" is a valid banner size without a constant of its own.
  static constexpr std::array<std::string_view, 6> VALID_BANNER_SIZE{
      "banner", "smart_banner", "full_banner", "leaderboard", "wide_skyscraper", "medium_rectangle"};
};

}  // namespace quorrin
