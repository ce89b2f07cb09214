#pragma once

#include <functional>
#include <memory>

#include "engine/display/Button.h"
#include "engine/display/Quad.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"

namespace quorrin {

// The one base of every pop-up window: a black backdrop of the whole screen that takes every touch, and
// above it a content layer (the window's art, texts and buttons) with its pivot at its centre, placed at
// the screen's centre.
//
// Opening, when the window is added to the stage: the subclass draws into content(), the "Screen fade
// in" effect plays, the backdrop fades to 0.5 and the content fades in while it scales from 1.2 to 1.
// Closing (close()): the window stops answering its buttons, touches and keys at once, backdrop and
// content fade out, the content scales to 0.8, and at the end of the scaling closed() runs, once; the
// owner then removes the window (closed() may do so through the model; the window may be destroyed
// inside it). A window taken off the stage before that never runs closed().
class PopupView : public Sprite, public IView {
public:
  static constexpr double BACKDROP_ALPHA = 0.5;
  static constexpr double BACKDROP_FADE_S = 0.2;
  static constexpr double CONTENT_FADE_S = 0.1;
  static constexpr double SCALE_S = 0.2;
  static constexpr double OPEN_SCALE = 1.2;
  static constexpr double CLOSE_SCALE = 0.8;

  PopupView();
  ~PopupView() override;

  // Starts closing; false (and nothing happens) when the window is already closing.
  bool close();
  // Drawn and not closing: the window answers its input.
  bool answersInput() const { return drawn_ && !closing_; }
  bool isClosing() const { return closing_; }

  // Closes the window without a sound and answers true.
  bool goBack() override;
  void update(engine::Event&) override {}

  const std::shared_ptr<Sprite>& content() const { return content_; }
  const std::shared_ptr<engine::Quad>& backdrop() const { return backdrop_; }

protected:
  // Builds the window's content (in content(), whose origin is the art's top-left corner).
  virtual void draw() = 0;
  // The end of the closing animation.
  virtual void closed() = 0;
  // The start of the closing, before the animation: stop listening and stepping here.
  virtual void closingStarted() {}

  // Connects a button so that its action runs only while the window answers input.
  void onTriggered(const std::shared_ptr<engine::Button>& button, std::function<void()> action);

private:
  void open();
  void stopTweens();

  std::shared_ptr<engine::Quad> backdrop_;
  std::shared_ptr<Sprite> content_ = std::make_shared<Sprite>();
  bool drawn_ = false;
  bool closing_ = false;
  bool offStage_ = false;
};

}  // namespace quorrin
