/*
 * Draws a yes or no question over the pause window and reports the answer once it has closed. The
 * derived class supplies the title, question and confirm art through the constructor, and acts on
 * the result in deliver(). Each button only records answer_ and calls close(); closed() then
 * passes the value on.
 */
#include "game/mvc/view/AreaConfirmView.h"

#include "game/generic/Effects.h"
#include "game/mvc/view/MenuArt.h"
#include "game/mvc/view/PauseView.h"
#include "game/soundlite/MSFX.h"
#include "game/text/TextField.h"
#include "game/utils/Numbers.h"

namespace quorrin {

AreaConfirmView::AreaConfirmView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model,
                                 PauseView* pauseView, std::string title, std::string question,
                                 std::string confirmArt)
    : controller_(std::move(controller)),
      model_(std::move(model)),
      pauseView_(pauseView),
      title_(std::move(title)),
      question_(std::move(question)),
      confirmArt_(std::move(confirmArt)) {}

void AreaConfirmView::draw() {
  auto art = content()->addChild(MenuArt::image("UpgradeHeroWindow"));
  art->setTouchable(false);
  const double w = art->width(), h = art->height();

  auto title = content()->addChild(MenuArt::label(title_, TextField::BITMAP_TITLE_FONT));
  title->align("center", "top");
  title->place(w * 0.5, h * 0.07);

  auto message = content()->addChild(MenuArt::box(MESSAGE, TextField::BITMAP_TITLE_FONT_RESIZED, 18,
                                                  Numbers::toInt32(w * 0.8), "center", "top"));
  message->place(w * 0.5, h * 0.23);

  auto question = content()->addChild(MenuArt::label(question_, TextField::BITMAP_TITLE_FONT_RESIZED, 18));
  question->align("center", "top");
  question->place(w * 0.5, h * 0.48);

  confirm_ = content()->addChild(MenuArt::button(confirmArt_));
  confirm_->align("left", "bottom");
  confirm_->place(w * 0.1, h * 0.88);
  cancel_ = content()->addChild(MenuArt::button("Cancel"));
  cancel_->align("right", "bottom");
  // Takes its height from confirm_, so confirm_ has to be placed first.
  cancel_->place(w * 0.9, confirm_->y());

  onTriggered(confirm_, [this] {
    MSFX::play(Effects::buttonClick);
    // Only confirming shuts down the pause window; after a cancel it must go on working. The
    // pointer is not owned and may be null.
    if (pauseView_) pauseView_->disposeView();
    answer_ = true;
    close();
  });
  onTriggered(cancel_, [this] {
    MSFX::play(Effects::buttonClick);
    answer_ = false;
    close();
  });
}

// answer_ starts as false, so closing without a button press counts as a cancel.
void AreaConfirmView::closed() { deliver(answer_); }

}  // namespace quorrin
