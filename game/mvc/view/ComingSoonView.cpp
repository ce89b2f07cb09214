/*
 * Draws a picture with a title and a message on it, then waits for a finished touch or the back
 * key. Either one plays the click and calls close(). Both listeners go through stopListening(),
 * which runs when closing starts and again from the destructor. Once closed, the window asks Game
 * to let go of it.
 */
#include "game/mvc/view/ComingSoonView.h"

#include "engine/app/Engine.h"
#include "engine/display/Stage.h"
#include "engine/input/Keyboard.h"
#include "engine/input/KeyboardEvent.h"
#include "engine/input/TouchEvent.h"
#include "game/generic/Effects.h"
#include "game/main/Game.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"

namespace quorrin {

ComingSoonView::ComingSoonView(std::string title, std::string message)
    : title_(std::move(title)), message_(std::move(message)) {}

ComingSoonView::~ComingSoonView() { stopListening(); }

// Positions are fractions of the picture's size: at a width of 400 the title is centred on x 200
// and the message box is 320 wide.
void ComingSoonView::draw() {
  auto art = content()->addChild(MenuArt::image("UpgradeHeroWindow"));
  const double w = art->width(), h = art->height();
  auto title = content()->addChild(MenuArt::label(title_, TextField::BITMAP_TITLE_FONT));
  title->align("center", "top");
  title->place(w * 0.5, h * 0.065);
  auto message = content()->addChild(MenuArt::box(message_, TextField::BITMAP_TITLE_FONT_RESIZED, 26,
                                                  Numbers::toInt32(w * 0.8), "center", "center"));
  message->place(w * 0.5, h * 0.5);

  addEventListener(
      engine::EventType::TOUCH,
      [this](engine::Event& e) {
        auto* touch = static_cast<engine::TouchEvent&>(e).getTouch(this, engine::TouchPhase::ENDED);
        if (!touch || !answersInput()) return;
        MSFX::play(Effects::buttonClick);
        close();
      },
      this);
  if (auto* engine = engine::Engine::current())
    keyListener_ = engine->stage().addEventListener(
        engine::EventType::KEY_DOWN,
        [this](engine::Event& e) {
          auto* key = dynamic_cast<engine::KeyboardEvent*>(&e);
          if (!key || key->keyCode() != engine::Keyboard::BACK) return;
          // The key is consumed before answersInput() is asked, so a back press during a time
          // without input does not reach the platform's default action.
          e.preventDefault();
          if (!answersInput()) return;
          MSFX::play(Effects::buttonClick);
          close();
        },
        this);
}

void ComingSoonView::stopListening() {
  removeEventListenersOf(this, engine::EventType::TOUCH);
  // Zero means no key listener is held; resetting it makes a second call skip the stage.
  if (keyListener_) {
    if (auto* e = engine::Engine::current())
      e->stage().removeEventListener(engine::EventType::KEY_DOWN, keyListener_);
    keyListener_ = 0;
  }
}

void ComingSoonView::closingStarted() { stopListening(); }

void ComingSoonView::closed() {
  if (Game::instance) Game::instance->closeComingSoon();
}

}  // namespace quorrin
