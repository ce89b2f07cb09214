/*
 * Builds a black backdrop and one long column of pictures and text, then moves the column up with
 * a juggler tween. When the tween completes, a timer starts, and its event asks the owner to
 * close. A touch on the backdrop makes the same request with a different argument. Nothing here
 * hides the view; the owner does that through the callback. The tween and timer callbacks hold a
 * raw this, so stop() runs on destruction.
 */
#include "game/mvc/view/CreditsView.h"

#include "engine/app/Engine.h"
#include "engine/input/TouchEvent.h"
#include "game/Quorrin.h"
#include "game/mvc/view/MenuArt.h"

namespace quorrin {

namespace {
// Placeholders of our own: roles stand where the names go, and the addresses are reserved ones that lead
// nowhere.
struct Line {
  const char* text;
  bool heading;
  double spaceAbove;  // times sy
};
// The order here is the order in the column, because addText() places a line below the one before
// it.
constexpr Line LINES[] = {
    {"Project Management, Game Design", true, 130},
    {"Programming, Level Design", true, 0},
    {"Animation, Sound Engineering", true, 0},
    {"Quorrin Lead Developer", false, 20},
    {"Art Design", true, 100},
    {"Quorrin Art Director", false, 20},
    {"\xC2\xA9 2025-2026 Quorrin Art Team <art@quorrin.invalid>", false, 0},
    {"Sound Effects", true, 100},
    {"Quorrin Sound Designer", false, 20},
    {"sounds.quorrin.invalid", false, 0},
    {"effects.quorrin.invalid", false, 0},
    {"Music", true, 100},
    {"\"Title Theme\" Quorrin Composer (music.quorrin.invalid)\n"
     "\"Menu Theme\" Quorrin Composer (music.quorrin.invalid)\n"
     "\"Battle Theme\" Quorrin Composer (music.quorrin.invalid)\n"
     "\n"
     "Made for Quorrin and used under the Quorrin Music Licence\n"
     "licence.quorrin.invalid",
     false, 20},
    {"Testing", true, 100},
    {"Quorrin Test Lead", false, 20},
    {"Quorrin Play Tester", false, 0},
    {"Quorrin Balance Tester", false, 0},
    {"Quorrin Device Tester", false, 0},
};
}  // namespace

CreditsView::CreditsView(std::function<void(bool)> closeRequested)
    : closeRequested_(std::move(closeRequested)) {
  build();
}

CreditsView::~CreditsView() { stop(); }

void CreditsView::build() {
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  const double sy = Quorrin::scaleFactor.y;
  backdrop_ = addChild(std::make_shared<engine::Quad>(W, H, 0x000000));
  backdrop_->addEventListener(
      engine::EventType::TOUCH,
      [this](engine::Event& e) {
        // Reacts to the press rather than the release.
        if (static_cast<engine::TouchEvent&>(e).getTouch(backdrop_.get(), engine::TouchPhase::BEGAN) &&
            closeRequested_)
          closeRequested_(true);
      },
      this);

  column_ = addChild(std::make_shared<Sprite>());
  // Touches pass through the column to the backdrop, so pressing on a credit line also asks to
  // close.
  column_->setTouchable(false);
  title_ = column_->addChild(MenuArt::image("Title"));
  title_->setPosition(0, 0);
  logo_ = column_->addChild(MenuArt::image("Logo"));
  logo_->align("center", "top");
  logo_->place(title_->width() * 0.5, title_->height() + 50 * sy);
  // The logo is aligned by its top, so y plus height is its lower edge. With sy 1, a title 100
  // high and a logo 80 high, the logo starts at 150 and nextY_ is 230; the first line then lands
  // at 360.
  nextY_ = logo_->y() + logo_->height();
  for (const Line& line : LINES) addText(line.text, line.heading, line.spaceAbove * sy);

  // Aligned after the last line is added, since the pivot depends on the finished width.
  column_->align("center", "top");
  column_->setPosition(W * 0.5, H);
}

void CreditsView::addText(const std::string& text, bool heading, double spaceAbove) {
  // A box as wide as the screen, the text centred in it: a box cut to the text's advance would clip the
  // last glyph's overhang.
  auto field = column_->addChild(std::make_shared<TextField>(Quorrin::stageFullW, 1, text, FONT, TEXT_SIZE,
                                                             heading ? HEADING_COLOR : LINE_COLOR));
  field->align("center", "top", "vertical");
  field->place(logo_->x(), nextY_ + spaceAbove);
  nextY_ = field->y() + field->height();
  texts_.push_back(field);
}

void CreditsView::start() {
  stop();
  const double H = Quorrin::stageFullH;
  column_->setY(H);
  // The column hangs from its top, so this end value puts its bottom on the screen's bottom: with
  // H 800 and a height of 2000 it travels from 800 to -1200. The duration is fixed, so a longer
  // column scrolls faster.
  MenuArt::juggler().tween(column_, SCROLL_S, {{"y", H - column_->height()}})->setOnComplete([this] {
    endTimer_ = std::make_unique<engine::Timer>(END_DELAY_MS);
    endTimer_->addEventListener(engine::EventType::TIMER, [this](engine::Event&) {
      // The wait is ended before the owner is told.
      stopTimer();
      if (closeRequested_) closeRequested_(false);
    });
    endTimer_->start();
  });
}

bool CreditsView::scrolling() const {
  auto* e = engine::Engine::current();
  return e && e->juggler().containsTweens(column_);
}

void CreditsView::stopTimer() {
  if (!endTimer_) return;
  endTimer_->stop();
  endTimer_->removeEventListeners();
}

void CreditsView::stop() {
  if (auto* e = engine::Engine::current()) e->juggler().removeTweens(column_);
  stopTimer();
}

}  // namespace quorrin
