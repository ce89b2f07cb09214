/*
 * Holds the position names as plain text without state or checks; Advertising::showBanner takes
 * its position as a string, so the compiler accepts other text there as well as these constants.
 */
#pragma once

namespace quorrin {

class AdPosition {
public:
  static constexpr const char* FLOAT = "float";
  static constexpr const char* TOP = "top";
  static constexpr const char* TOP_LEFT = "top_left";
  static constexpr const char* TOP_RIGHT = "top_right";
  static constexpr const char* BOTTOM = "bottom";
  static constexpr const char* BOTTOM_LEFT = "bottom_left";
  static constexpr const char* BOTTOM_RIGHT = "bottom_right";
  static constexpr const char* CENTER = "center";
  static constexpr const char* CENTER_LEFT = "center_left";
  static constexpr const char* CENTER_RIGHT = "center_right";
};

}  // namespace quorrin
