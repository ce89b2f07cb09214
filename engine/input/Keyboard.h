#pragma once

namespace engine {

// Key codes as KeyboardEvent reports them: SDL key codes, except that Android's
// back key and a desktop's Escape both arrive as BACK.
class Keyboard {
public:
  static constexpr int BACK = 0x4000010E;  // SDL's code of the Android back key
  static constexpr int ENTER = 13;
  static constexpr int SPACE = 32;
  static constexpr int LEFT = 0x40000050;
  static constexpr int RIGHT = 0x4000004F;
  static constexpr int UP = 0x40000052;
  static constexpr int DOWN = 0x40000051;
};

}  // namespace engine
