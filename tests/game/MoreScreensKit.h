#pragma once

// What the tests of the abilities, units, shop and more screens share: a way to open one in the real menu
// shell and wait until it is drawn, a vertical drag, and the saved record as the disk holds it. The game
// itself runs in menutest::MenuHarness.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/text/TextField.h"
#include "game/generic/GameData.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/AbilitiesView.h"
#include "game/mvc/view/BuyView.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/MoreView.h"
#include "game/mvc/view/UnitsView.h"
#include "tests/game/MenuHarness.h"

namespace screenstest {

// The real game; boot() takes it to the hero screen.
class Screens {
public:
  explicit Screens(int width = 720, int height = 480,
                   std::function<void(const std::filesystem::path&)> prepare = {}, bool window = false)
      : h(width, height, std::move(prepare), window) {}

  bool boot() { return h.bootToHero(); }

  template <class View>
  static View* current() {
    auto* menu = quorrin::MainView::instance;
    return menu ? dynamic_cast<View*>(menu->subView().get()) : nullptr;
  }

  // A finger from `from` moved by (dx, dy) in `steps` moves, one frame each, then lifted.
  void drag(engine::Point from, double dx, double dy, int steps) {
    const int id = ++touchId_;
    h.touch(id, "began", from);
    h.frames(1);
    for (int i = 1; i <= steps; ++i) {
      h.touch(id, "moved", {from.x + dx * i / steps, from.y + dy * i / steps});
      h.frames(1);
    }
    h.touch(id, "ended", {from.x + dx, from.y + dy});
    h.frames(1);
  }

  // Taps and then lets a window's opening or closing animation run out.
  void tapAndSettle(const engine::DisplayObject& object) { h.tap(object, 20); }

  // The saved record, read back from the disk.
  nlohmann::json savedRecord() const {
    std::ifstream in(h.home / (std::string(quorrin::GameData::RECORD_NAME) + ".json"));
    if (!in) return {};
    return nlohmann::json::parse(in, nullptr, false);
  }

  menutest::MenuHarness h;

private:
  int touchId_ = 5000;
};

// Whether a text field below `root` shows exactly this text.
inline bool showsText(const engine::DisplayObject& root, const std::string& text) {
  if (auto* field = dynamic_cast<const engine::TextField*>(&root)) return field->text() == text;
  if (auto* container = dynamic_cast<const engine::DisplayObjectContainer*>(&root))
    for (const auto& child : container->children())
      if (showsText(*child, text)) return true;
  return false;
}

// The text a field shows, or "" without a field.
inline std::string textOf(const std::shared_ptr<quorrin::TextField>& field) {
  return field ? field->text() : "";
}

}  // namespace screenstest
