/*
 * Draws the quit question and sends the player's choice to the controller. Quit calls it straight
 * from the button, while Cancel goes through close(), so the controller hears of it after the
 * closing animation.
 */
#include "game/mvc/view/QuitView.h"

#include "game/generic/Effects.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"

namespace quorrin {

QuitView::QuitView(std::shared_ptr<MainController> controller, std::shared_ptr<MainModel> model)
    : controller_(std::move(controller)), model_(std::move(model)) {}

void QuitView::draw() {
  auto art = content()->addChild(MenuArt::image("UpgradeHeroWindow"));
  // The art takes no touches itself; they are left to the buttons and the backdrop.
  art->setTouchable(false);
  const double w = art->width(), h = art->height();

  auto title = content()->addChild(MenuArt::label("QUIT GAME", TextField::BITMAP_TITLE_FONT));
  title->align("center", "top");
  title->place(w * 0.5, h * 0.07);

  auto message =
      content()->addChild(MenuArt::box("Are you sure you want to quit?", TextField::BITMAP_TITLE_FONT_RESIZED,
                                       18, Numbers::toInt32(w * 0.8), "center", "top"));
  message->place(w * 0.5, h * 0.35);

  quit_ = content()->addChild(MenuArt::button("Quit"));
  quit_->align("left", "bottom");
  quit_->place(w * 0.1, h * 0.88);
  cancel_ = content()->addChild(MenuArt::button("Cancel"));
  cancel_->align("right", "bottom");
  // Takes the other button's height so that the two bottoms stay in line.
  cancel_->place(w * 0.9, quit_->y());

  onTriggered(quit_, [this] {
    MSFX::play(Effects::buttonClick);
    // Does not call close(), so closed() is not started from here.
    controller_->quitGame();
  });
  onTriggered(cancel_, [this] {
    MSFX::play(Effects::buttonClick);
    close();
  });
}

void QuitView::closed() { controller_->closeQuitWindow(); }

}  // namespace quorrin
