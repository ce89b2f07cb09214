#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Juggler.h"
#include "engine/display/DisplayObject.h"
#include "engine/render/Texture.h"
#include "game/display/Button.h"
#include "game/display/Image.h"
#include "game/text/TextField.h"

namespace quorrin {

// What the menu screens and windows build their art from. Every texture the menu names must exist:
// a missing one stops with an error naming it and the screen that asked, not with a blank picture.
class MenuArt {
public:
  static constexpr std::uint32_t WHITE = 0xFFFFFF;

  // Through Assets::getTexture (the groups of the current state and view).
  static std::shared_ptr<engine::Texture> texture(const std::string& name);
  // The frames of an atlas found through Assets::getTextureAtlas, in name order.
  static std::vector<std::shared_ptr<engine::Texture>> frames(const std::string& atlasName,
                                                              const std::string& prefix);

  static std::shared_ptr<Image> image(const std::string& name);
  // A button of the "<base>Idle" and "<base>Pushed" pair.
  static std::shared_ptr<Button> button(const std::string& base);

  // A one-line text that takes the size of its text.
  static std::shared_ptr<TextField> label(const std::string& text, const char* fontType, double size = 12,
                                          std::uint32_t color = WHITE);
  // A text wrapped in a box `width` wide (cut to whole pixels) whose height follows the text; the pivot
  // goes to the given place.
  static std::shared_ptr<TextField> box(const std::string& text, const char* fontType, double size,
                                        double width, const std::string& hAlign, const std::string& vAlign,
                                        std::uint32_t color = WHITE);

  // The display framework's main juggler.
  static engine::Juggler& juggler();

  // A screen over a paused battle leaves by fading out, once: `closing` goes up and a later call does
  // nothing. At the end of the fade the battle's `hook`, as it stands then, takes the screen away.
  static void fadeOutOverBattle(engine::DisplayObject& screen, bool& closing, bool withClick,
                                const std::function<void()>& hook);
};

}  // namespace quorrin
