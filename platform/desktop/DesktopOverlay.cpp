/*
 * Keeps the overlay's panels as plain data in `panels_` and, while attached to an engine, mirrors
 * each of them as a sprite in one layer on the stage. The show methods build a panel and hand it
 * to `put`, which stores it and draws it if there is an engine; `remove` takes away both the data
 * and the sprite. Panels can therefore be shown, found, tapped and closed with no engine at all,
 * and `attach` draws whatever is already listed. Touches and the back key end in the panel's own
 * callbacks, which are expected to call `remove` themselves, since neither `tap` nor `back` does
 * so.
 */
#include "platform/desktop/DesktopOverlay.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/app/Engine.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/input/Keyboard.h"
#include "engine/input/TouchEvent.h"
#include "engine/native/RuntimeWatch.h"
#include "engine/render/Painter.h"
#include "engine/text/TextField.h"

namespace desktop {

using engine::Rectangle;

namespace {
constexpr double kDesignWidth = 720;
constexpr double kDesignHeight = 480;

struct DpSize {
  double w, h;
};

// Width and height in design units, not screen units. A smart banner spans the whole width and its
// height goes in steps: 32 up to a screen height of 400, 50 up to 720, 90 above. An unknown size
// name gets the standard 320 x 50.
DpSize dpSize(const std::string& size, double screenDp, double screenHeightDp) {
  if (size == "smart_banner")
    return {screenDp, screenHeightDp <= 400 ? 32.0 : screenHeightDp <= 720 ? 50.0 : 90.0};
  if (size == "full_banner") return {468, 60};
  if (size == "leaderboard") return {728, 90};
  if (size == "medium_rectangle") return {300, 250};
  if (size == "wide_skyscraper") return {160, 600};
  return {320, 50};
}

bool fullScreen(DesktopOverlay::Kind kind) {
  return kind == DesktopOverlay::Kind::Interstitial || kind == DesktopOverlay::Kind::List ||
         kind == DesktopOverlay::Kind::Countdown;
}

bool takesBackKey(const DesktopOverlay::Panel& panel) { return fullScreen(panel.kind) || panel.onBack; }
}  // namespace

// Works in screen units with the offsets added last and unscaled. On a 1440 x 960 screen the scale
// is 2, so a smart banner sees 720 x 480, becomes 720 x 50 and is drawn 1440 x 100; at the bottom
// its y is 860. The size is cut to the screen, but the offsets may still push the banner past an
// edge.
Rectangle DesktopOverlay::bannerRect(const std::string& size, const std::string& position, int offsetX,
                                     int offsetY, double screenWidth, double screenHeight) {
  double scale = std::min(screenWidth / kDesignWidth, screenHeight / kDesignHeight);
  // An empty stage would give scale 0 and a division by zero just below.
  if (scale <= 0) scale = 1;
  DpSize dp = dpSize(size, screenWidth / scale, screenHeight / scale);
  double w = std::min(dp.w * scale, screenWidth);
  double h = std::min(dp.h * scale, screenHeight);
  double left = 0, centreX = (screenWidth - w) / 2, right = screenWidth - w;
  double top = 0, middle = (screenHeight - h) / 2, bottom = screenHeight - h;
  // Bottom centre is the default, so "bottom" and any unknown position name need no branch of
  // their own.
  double x = centreX, y = bottom;
  // A floating banner is placed by its offsets alone, counted from the top left corner.
  if (position == "float") {
    x = 0;
    y = 0;
  } else if (position == "top") {
    y = top;
  } else if (position == "top_left") {
    x = left;
    y = top;
  } else if (position == "top_right") {
    x = right;
    y = top;
  } else if (position == "bottom_left") {
    x = left;
  } else if (position == "bottom_right") {
    x = right;
  } else if (position == "center") {
    y = middle;
  } else if (position == "center_left") {
    x = left;
    y = middle;
  } else if (position == "center_right") {
    x = right;
    y = middle;
  }
  return Rectangle{x + offsetX, y + offsetY, w, h};
}

// The drawn side of the overlay, while it is attached to an engine.
struct DesktopOverlay::Display {
  engine::Engine* engine = nullptr;
  // Its `get` gives null once the runtime is gone, which is the sign that `engine` must no longer
  // be touched.
  std::unique_ptr<engine::RuntimeWatch> runtime;
  std::shared_ptr<engine::Sprite> layer;
  std::map<std::string, std::shared_ptr<engine::Sprite>> sprites;
  engine::ListenerId renderHandler = 0;
};

DesktopOverlay::DesktopOverlay() = default;

// The key interceptor and the frame handler both capture `this`, so they must be withdrawn before
// the object goes.
DesktopOverlay::~DesktopOverlay() { detach(); }

// Detaching first means a second call moves the overlay instead of registering its handlers twice.
void DesktopOverlay::attach(engine::Engine& engine) {
  detach();
  display_ = std::make_unique<Display>();
  display_->engine = &engine;
  display_->runtime = std::make_unique<engine::RuntimeWatch>(&engine.runtime());
  display_->layer = std::make_shared<engine::Sprite>();
  display_->layer->setName("desktopOverlay");
  engine.stage().addChild(display_->layer);
  engine.setKeyInterceptor([this](int keyCode, bool down) { return onKey(keyCode, down); });
  // The engine draws nothing while it is stopped in the background; the phone's own
  // screens (the video, the visit) still show in front of the frozen game.
  display_->renderHandler = engine.runtime().addFrameHandler(engine::Runtime::Phase::Render, [this](double) {
    engine::Engine* eng = display_->engine;
    // A running engine draws its own frames, this layer included; without a painter there is
    // nothing to draw with.
    if (eng->isStarted() || !eng->painter()) return;
    bool anyFullScreen =
        std::any_of(panels_.begin(), panels_.end(), [](const Panel& p) { return fullScreen(p.kind); });
    if (!anyFullScreen) return;
    eng->painter()->beginFrame(eng->stage().color());
    eng->stage().renderWithState(*eng->painter());
    eng->painter()->endFrame();
  });
  // Panels shown earlier appear now, with the rectangles worked out when they were shown; those
  // are not recomputed for this stage.
  for (const Panel& panel : panels_) drawPanel(panel);
}

// Leaves `panels_` alone, so a later `attach` draws the same panels again. The frame handler has
// to be removed before `display_` is reset, because it reads the engine through it.
void DesktopOverlay::detach() {
  if (!display_) return;
  // The engine may already be gone (its runtime with it); then there is nothing to undo.
  if (engine::Runtime* runtime = display_->runtime->get()) {
    runtime->removeFrameHandler(display_->renderHandler);
    display_->layer->removeFromParent(true);
    display_->engine->setKeyInterceptor(nullptr);
  }
  display_.reset();
  backTaken_ = false;
}

// Guards every use of the engine pointer outside `attach`, `detach` and the frame handler:
// `display_` can outlive the engine it points to.
bool DesktopOverlay::attached() const { return display_ && display_->runtime->get(); }

std::shared_ptr<engine::Sprite> DesktopOverlay::layer() const {
  return attached() ? display_->layer : nullptr;
}

double DesktopOverlay::width() const {
  return attached() ? display_->engine->stage().stageWidth() : kDesignWidth;
}

double DesktopOverlay::height() const {
  return attached() ? display_->engine->stage().stageHeight() : kDesignHeight;
}

// A panel with a known id replaces the old one in its slot but still gets a fresh `order`. That
// number starts at 1 and is never reused by a replacement, so a caller can keep it to tell its own
// showing of an id from a later one, as the social visit's timer does.
void DesktopOverlay::put(Panel panel) {
  panel.order = ++nextOrder_;
  auto it = std::find_if(panels_.begin(), panels_.end(), [&](const Panel& p) { return p.id == panel.id; });
  // Taken before `push_back`, which may invalidate `it`. For a new id it equals the old size,
  // exactly the slot that `push_back` fills.
  std::size_t index = static_cast<std::size_t>(it - panels_.begin());
  if (it != panels_.end())
    *it = std::move(panel);
  else
    panels_.push_back(std::move(panel));
  if (attached()) drawPanel(panels_[index]);
}

void DesktopOverlay::showBanner(const std::string& id, const std::string& size, const std::string& position,
                                int offsetX, int offsetY, const std::string& caption) {
  Panel p;
  p.id = id;
  p.kind = Kind::Banner;
  p.rect = bannerRect(size, position, offsetX, offsetY, width(), height());
  p.title = caption;
  put(std::move(p));
}

void DesktopOverlay::showInterstitial(const std::string& id, const std::string& caption,
                                      std::function<void()> onClose) {
  Panel p;
  p.id = id;
  p.kind = Kind::Interstitial;
  p.rect = Rectangle{0, 0, width(), height()};
  p.title = caption;
  p.lines = {"Close the ad with the button in the corner"};
  // On a 720 x 480 stage the button is 48 wide and its area starts at x 660, y 12; it never gets
  // smaller than 36.
  double button = std::max(36.0, std::round(0.1 * height()));
  p.closeArea = Rectangle{width() - button - 12, 12, button, button};
  p.onClose = std::move(onClose);
  put(std::move(p));
}

void DesktopOverlay::showList(const std::string& id, const std::string& title, std::vector<std::string> lines,
                              std::function<void()> onClose) {
  Panel p;
  p.id = id;
  p.kind = Kind::List;
  p.rect = Rectangle{0, 0, width(), height()};
  p.title = title;
  p.lines = std::move(lines);
  // The whole screen closes a list, not just the box drawn in its middle.
  p.closeArea = p.rect;
  p.onClose = std::move(onClose);
  put(std::move(p));
}

// Sets no `onClose`, so touches cannot end a countdown; the back key is the only way in for the
// user.
void DesktopOverlay::showCountdown(const std::string& id, const std::string& title, int secondsLeft,
                                   std::function<void()> onBack) {
  Panel p;
  p.onBack = std::move(onBack);
  p.id = id;
  p.kind = Kind::Countdown;
  p.rect = Rectangle{0, 0, width(), height()};
  p.title = title;
  p.lines = {std::to_string(secondsLeft)};
  put(std::move(p));
}

void DesktopOverlay::showNotice(const std::string& id, const std::string& text,
                                std::function<void()> onBack) {
  Panel p;
  p.onBack = std::move(onBack);
  p.id = id;
  p.kind = Kind::Notice;
  // Half the stage width, at least 240, but always leaving 20 free: 360 x 38 on a 720 x 480 stage.
  double w = std::min(width() - 20, std::max(240.0, 0.5 * width()));
  double h = std::max(28.0, std::round(0.08 * height()));
  p.rect = Rectangle{(width() - w) / 2, 10, w, h};
  p.title = text;
  put(std::move(p));
}

// Runs neither `onClose` nor `onBack`; an unknown id changes nothing.
void DesktopOverlay::remove(const std::string& id) {
  std::erase_if(panels_, [&](const Panel& p) { return p.id == id; });
  undraw(id);
}

void DesktopOverlay::clear() {
  // Works on a copy of the ids, since each removal changes `panels_`.
  auto all = ids();
  for (const auto& id : all) remove(id);
}

// The pointer leads into `panels_` and holds only until the next panel is put or removed.
const DesktopOverlay::Panel* DesktopOverlay::find(const std::string& id) const {
  auto it = std::find_if(panels_.begin(), panels_.end(), [&](const Panel& p) { return p.id == id; });
  return it == panels_.end() ? nullptr : &*it;
}

std::vector<std::string> DesktopOverlay::ids() const {
  std::vector<std::string> out;
  for (const auto& p : panels_) out.push_back(p.id);
  return out;
}

bool DesktopOverlay::tap(const std::string& id) {
  const Panel* panel = find(id);
  if (!panel || !panel->onClose) return false;
  // Copy: closing removes the panel and its action with it.
  auto close = panel->onClose;
  close();
  return true;
}

// The newest panel that takes the key wins, whatever its place in the list: with an interstitial
// of order 3 and a banner of order 4, the interstitial gets it. The answer is true even if that
// panel has no action, so a countdown without `onBack` still swallows the key.
bool DesktopOverlay::back() {
  const Panel* front = nullptr;
  for (const Panel& p : panels_)
    if (takesBackKey(p) && (!front || p.order > front->order)) front = &p;
  if (!front) return false;
  // Copy: closing removes the panel and its action with it.
  auto action = front->onBack ? front->onBack : front->onClose;
  if (action) action();
  return true;
}

bool DesktopOverlay::onKey(int keyCode, bool down) {
  if (keyCode != engine::Keyboard::BACK) return false;
  if (down) {
    backTaken_ = back();
    return backTaken_;
  }
  // The release follows its press. Asking `back` again would go wrong, because the press may
  // already have removed the panel, or another one could be closed by the same stroke.
  const bool taken = backTaken_;
  backTaken_ = false;
  return taken;
}

void DesktopOverlay::undraw(const std::string& id) {
  if (!attached()) return;
  auto it = display_->sprites.find(id);
  if (it == display_->sprites.end()) return;
  auto sprite = it->second;
  display_->sprites.erase(it);
  sprite->removeFromParent(true);
}

// Needs an attached engine, which the callers make sure of. Any older sprite of the same id goes
// first, so drawing again replaces it.
void DesktopOverlay::drawPanel(const Panel& panel) {
  undraw(panel.id);
  const double W = width(), H = height();
  // Font sizes are given for the design size and grow with the stage; the floor of 0.5 keeps them
  // readable on a small one.
  const double scale = std::max(0.5, std::min(W / kDesignWidth, H / kDesignHeight));
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->setName(panel.id);
  auto text = [&](const std::string& s, double x, double y, double w, double h, double size,
                  std::uint32_t color) {
    auto field = std::make_shared<engine::TextField>(static_cast<int>(w), static_cast<int>(h), s, "Verdana",
                                                     std::round(size * scale), color);
    field->setPosition(x, y);
    field->setTouchable(false);
    sprite->addChild(field);
    return field;
  };
  const Rectangle& r = panel.rect;
  switch (panel.kind) {
    case Kind::Banner: {
      auto back = std::make_shared<engine::Quad>(r.width, r.height, 0x2b3440);
      back->setVertexColor(2, 0x1b2028);
      back->setVertexColor(3, 0x1b2028);
      back->setPosition(r.x, r.y);
      sprite->addChild(back);
      text(panel.title, r.x, r.y, r.width, r.height, 12, 0xe8e8e8);
      break;
    }
    case Kind::Interstitial: {
      auto back = std::make_shared<engine::Quad>(W, H, 0x14181e);
      sprite->addChild(back);
      text(panel.title, 0, H * 0.35, W, H * 0.12, 22, 0xffffff);
      if (!panel.lines.empty()) text(panel.lines[0], 0, H * 0.5, W, H * 0.08, 13, 0x9aa4b0);
      const Rectangle& c = panel.closeArea;
      auto button = std::make_shared<engine::Quad>(c.width, c.height, 0xdddddd);
      button->setPosition(c.x, c.y);
      sprite->addChild(button);
      text("X", c.x, c.y, c.width, c.height, 18, 0x14181e);
      break;
    }
    case Kind::List: {
      auto shade = std::make_shared<engine::Quad>(W, H, 0x000000);
      shade->setAlpha(0.6);
      sprite->addChild(shade);
      double pw = std::round(W * 0.6), ph = std::round(H * 0.8);
      double px = std::round((W - pw) / 2), py = std::round((H - ph) / 2);
      auto back = std::make_shared<engine::Quad>(pw, ph, 0x1d2430);
      back->setPosition(px, py);
      sprite->addChild(back);
      text(panel.title, px, py + 10 * scale, pw, 36 * scale, 20, 0xffd36b);
      double lineH = 24 * scale;
      double y = py + 56 * scale;
      for (const auto& line : panel.lines) {
        // Lines that would run into the closing hint are dropped. At 720 x 480 they start at y
        // 104, are 24 high and must end by 402, so 12 fit.
        if (y + lineH > py + ph - 30 * scale) break;
        text(line, px, y, pw, lineH, 14, 0xffffff);
        y += lineH;
      }
      text("Tap to close", px, py + ph - 28 * scale, pw, 24 * scale, 11, 0x9aa4b0);
      break;
    }
    case Kind::Countdown: {
      auto back = std::make_shared<engine::Quad>(W, H, 0x000000);
      sprite->addChild(back);
      text(panel.title, 0, H * 0.3, W, H * 0.1, 20, 0xffffff);
      if (!panel.lines.empty()) text(panel.lines[0], 0, H * 0.42, W, H * 0.2, 64, 0xffd36b);
      text("Your reward comes at the end of the video", 0, H * 0.66, W, H * 0.08, 13, 0x9aa4b0);
      break;
    }
    case Kind::Notice: {
      auto back = std::make_shared<engine::Quad>(r.width, r.height, 0x000000);
      back->setAlpha(0.75);
      back->setPosition(r.x, r.y);
      sprite->addChild(back);
      text(panel.title, r.x, r.y, r.width, r.height, 13, 0xffffff);
      // A notice lies over the running game and must not catch its touches.
      sprite->setTouchable(false);
      break;
    }
  }
  if (panel.onClose) {
    const std::string id = panel.id;
    const Rectangle area = panel.closeArea;
    // A raw pointer, because a shared one held by the sprite's own listener would keep the sprite
    // alive for ever. The id and area are copied since `panel` may move or vanish before the touch
    // comes.
    engine::Sprite* raw = sprite.get();
    sprite->addEventListener(engine::EventType::TOUCH, [this, id, area, raw](engine::Event& e) {
      auto* touchEvent = dynamic_cast<engine::TouchEvent*>(&e);
      if (!touchEvent) return;
      const engine::Touch* touch = touchEvent->getTouch(raw, engine::TouchPhase::ENDED);
      if (!touch) return;
      engine::Point at{touch->globalX(), touch->globalY()};
      // The sprite covers more than the close area, so the point where the touch ended decides;
      // the edges count as inside.
      if (at.x >= area.x && at.x <= area.x + area.width && at.y >= area.y && at.y <= area.y + area.height)
        tap(id);
    });
  }
  display_->sprites[panel.id] = sprite;
  display_->layer->addChild(sprite);
  // Whatever the game added to the stage since, the overlay stays in front of it.
  display_->engine->stage().addChild(display_->layer);
}

}  // namespace desktop
