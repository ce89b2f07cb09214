#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/display/Quad.h"
#include "game/display/Image.h"
#include "game/display/Sprite.h"
#include "game/text/TextField.h"

namespace quorrin {

// The more screen's credits: a black backdrop over the whole screen and a column of the game's title, its
// logo and the credit lines, which scrolls up from below the screen until its bottom meets the screen's
// bottom, then stays for a while. A touch on the backdrop asks to close; so does the end of the wait.
// The more screen owns it and shows, starts, stops and hides it.
class CreditsView : public Sprite {
public:
  static constexpr double SCROLL_S = 30;
  static constexpr double END_DELAY_MS = 5000;
  static constexpr double TEXT_SIZE = 20;
  static constexpr std::uint32_t HEADING_COLOR = 0xBBBBFF;
  static constexpr std::uint32_t LINE_COLOR = 0xDDDDDD;
  static constexpr const char* FONT = "Verdana";

  // `closeRequested(withClick)`: the player touched the backdrop (true) or the wait ran out (false).
  explicit CreditsView(std::function<void(bool withClick)> closeRequested);
  ~CreditsView() override;

  // Starts a scroll from the bottom of the screen.
  void start();
  // Stops the scroll and the wait.
  void stop();
  bool scrolling() const;
  bool waiting() const { return endTimer_ && endTimer_->running(); }

  const std::shared_ptr<engine::Quad>& backdrop() const { return backdrop_; }
  const std::shared_ptr<Sprite>& column() const { return column_; }
  // Every text of the column, top to bottom.
  const std::vector<std::shared_ptr<TextField>>& texts() const { return texts_; }

private:
  void build();
  void addText(const std::string& text, bool heading, double spaceAbove);
  void stopTimer();

  std::function<void(bool)> closeRequested_;
  std::shared_ptr<engine::Quad> backdrop_;
  std::shared_ptr<Sprite> column_;
  std::shared_ptr<Image> title_, logo_;
  std::vector<std::shared_ptr<TextField>> texts_;
  double nextY_ = 0;
  std::unique_ptr<engine::Timer> endTimer_;
};

}  // namespace quorrin
