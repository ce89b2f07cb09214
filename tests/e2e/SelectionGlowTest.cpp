// The selection glow in a real battle: the hero (the crossbow), a soldier and an enemy, each selected
// in turn with every figure frozen. Drawn headless, or through the real SDL window under a display
// (xvfb-run; SDL_RENDER_DRIVER picks the renderer). With QUORRIN_SCREENS set, a close-up of each
// selected unit is written there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/PngEncoder.h"
#include "engine/render/Bitmap.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/skeleton/Armature.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/UnitView.h"
#include "tests/e2e/BattleHarness.h"
#include "tests/engine/RenderTestSupport.h"

using namespace quorrin;
using battletest::BattleHarness;

namespace {

const auto army = menutest::savedRecord([] { GameData::units = {1, 2, 4, 5}; });

int channel(std::uint32_t rgba, int shift) { return static_cast<int>((rgba >> shift) & 0xFF); }

// The three frames of one unit: the scene without its figure, the figure alone, and the figure glowing.
struct Frames {
  engine::Bitmap scene, plain, glowing;

  bool figureAt(int x, int y) const {
    for (int shift : {24, 16, 8})
      if (std::abs(channel(plain.pixel(x, y), shift) - channel(scene.pixel(x, y), shift)) > 8) return true;
    return false;
  }
  // How much of `color` lies over the scene here, read on the channel where they differ most; negative
  // where the two are too alike to tell.
  double glowAlpha(int x, int y, std::uint32_t color) const {
    const std::uint32_t s = scene.pixel(x, y), g = glowing.pixel(x, y);
    int best = 24;
    auto spread = [&](int shift) { return std::abs(channel(color << 8, shift) - channel(s, shift)); };
    for (int shift : {16, 8})
      if (spread(shift) > spread(best)) best = shift;
    if (spread(best) < 48) return -1;
    return std::clamp(static_cast<double>(channel(g, best) - channel(s, best)) /
                          (channel(color << 8, best) - channel(s, best)),
                      0.0, 1.0);
  }
};

// Alpha along a line from `from` stepping by (dx, dy) until the figure; empty when the line is of no
// use (it never meets the figure, or crosses scenery of the glow's own colour).
std::vector<double> lineToFigure(const Frames& f, int x, int y, int dx, int dy, int steps, std::uint32_t color) {
  std::vector<double> out;
  for (int i = 0; i < steps; ++i, x += dx, y += dy) {
    if (!f.glowing.contains(x, y)) return {};
    if (f.figureAt(x, y)) return out.size() >= 6 ? out : std::vector<double>{};
    const double a = f.glowAlpha(x, y, color);
    if (a < 0) return {};
    out.push_back(a);
  }
  return {};
}

// A line that meets only a thin part of the figure (a bow's tip), whose glow is faint by nature.
bool faint(const std::vector<double>& line) { return line.empty() || *std::max_element(line.begin(), line.end()) < 0.3; }

// A close-up of the unit, three times as large, for a person to look at.
void writeCloseUp(const engine::Bitmap& frame, const engine::Rectangle& around, const std::string& path) {
  const int left = static_cast<int>(around.x), top = static_cast<int>(around.y);
  const int w = static_cast<int>(around.width), h = static_cast<int>(around.height);
  engine::Bitmap out(w * 3, h * 3);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.setPixel(x, y, frame.pixel(left + x / 3, top + y / 3));
  engine::PngEncoder::writeFile(out, path);
}

class SelectionGlow : public ::testing::Test {
protected:
  void SetUp() override {
    const char* folder = std::getenv("QUORRIN_SCREENS");
    if (folder && *folder) screens = folder;
    h = std::make_unique<BattleHarness>(1280, 720, army, std::getenv("DISPLAY") != nullptr && !screens.empty());
    if (auto* sdl = dynamic_cast<engine::SdlRenderBackend*>(h->engine->backend())) sdl->setKeepFrames(true);
    ASSERT_TRUE(h->enterBattle());
    ASSERT_TRUE(h->waitForScene());
    auto* m = BattleHarness::model();
    ASSERT_TRUE(h->runUntil([m] { return !m->unitsMoving && m->heroTurn; }, 3000));
    h->frames(60);
    for (UnitView* u : everyone()) u->model()->armature->setTimeScale(0);
  }

  static std::vector<UnitView*> everyone() {
    auto* m = BattleHarness::model();
    std::vector<UnitView*> all = m->friendlyUnits;
    all.insert(all.end(), m->enemyUnits.begin(), m->enemyUnits.end());
    return all;
  }

  engine::Bitmap drawn() {
    h->engine->requestRedraw();
    h->frames(1);
    engine::Bitmap out;
    EXPECT_TRUE(h->engine->backend()->readPixels(out));
    return out;
  }

  Frames framesOf(UnitView& unit) {
    unit.selectUnit();  // to the front first, so that only the glow differs below
    for (UnitView* u : everyone()) u->deselectUnit();
    Frames f;
    auto& display = *unit.model()->armature->display();
    display.setVisible(false);
    f.scene = drawn();
    display.setVisible(true);
    f.plain = drawn();
    unit.selectUnit();
    f.glowing = drawn();
    unit.deselectUnit();
    return f;
  }

  // Lines from beyond the figure's box in to the figure, from the left, the right and above; every
  // line of use must show a soft rise, and there must be enough of them.
  void expectSoftGlow(UnitView& unit, std::uint32_t color, const std::string& name) {
    const Frames f = framesOf(unit);
    auto& display = *unit.model()->armature->display();
    EXPECT_TRUE(display.glowShown() == false);
    const engine::Rectangle box = display.getBounds(nullptr);
    const engine::Matrix m = display.getTransformationMatrix(nullptr);
    const double scale = std::sqrt(m.a * m.a + m.b * m.b);
    const int reach = static_cast<int>(std::ceil(UnitView::GLOW_BLUR * scale * 1.5)) + 4;
    const int span = reach + static_cast<int>(std::max(box.width, box.height));
    int used = 0;
    for (double share : {0.3, 0.45, 0.6, 0.75}) {
      const int y = static_cast<int>(box.y + box.height * share);
      for (int side : {-1, 1}) {
        const int x = side < 0 ? static_cast<int>(box.x) - reach : static_cast<int>(box.x + box.width) + reach;
        const auto line = lineToFigure(f, x, y, -side, 0, span, color);
        if (faint(line)) continue;
        ++used;
        EXPECT_TRUE(rendertest::softRise(line)) << name << " from the " << (side < 0 ? "left" : "right") << " at y " << y;
      }
    }
    for (double share : {0.35, 0.5, 0.65}) {
      const int x = static_cast<int>(box.x + box.width * share);
      const auto line = lineToFigure(f, x, static_cast<int>(box.y) - reach, 0, 1, span, color);
      if (faint(line)) continue;
      ++used;
      EXPECT_TRUE(rendertest::softRise(line)) << name << " from above at x " << x;
    }
    EXPECT_GE(used, 4) << name << ": too few lines of use";
    if (!screens.empty()) {
      const engine::Rectangle around{box.x - reach, box.y - reach, box.width + 2 * reach, box.height + 2 * reach};
      writeCloseUp(f.glowing, around, screens + "/glow-" + name + ".png");
      writeCloseUp(f.plain, around, screens + "/glow-" + name + "-unselected.png");
    }
  }

  std::string screens;
  std::unique_ptr<BattleHarness> h;
};

UnitView* unitOfLevel(const std::vector<UnitView*>& units, int level, bool hero) {
  for (UnitView* u : units)
    if (u->model()->level == level && u->model()->hero == hero) return u;
  return nullptr;
}

TEST_F(SelectionGlow, SelectedUnitsGlowSoftlyInTheirSideColour) {
  auto* m = BattleHarness::model();
  ASSERT_FALSE(m->friendlyUnits.empty());
  UnitView* hero = m->friendlyUnits[0];
  ASSERT_TRUE(hero->model()->hero);
  expectSoftGlow(*hero, 0xFFFF00, "hero");
  UnitView* thrower = unitOfLevel(m->friendlyUnits, 1, false);
  ASSERT_NE(thrower, nullptr);
  expectSoftGlow(*thrower, 0xFFFF00, "soldier");
  UnitView* archer = unitOfLevel(m->friendlyUnits, 2, false);
  ASSERT_NE(archer, nullptr);
  expectSoftGlow(*archer, 0xFFFF00, "archer");
  ASSERT_FALSE(m->enemyUnits.empty());
  expectSoftGlow(*m->enemyUnits[0], 0xAA0000, "enemy");
}

}  // namespace
