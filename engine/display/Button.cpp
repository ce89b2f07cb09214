/*
 * Shows a button through one image and an optional caption, and turns touch phases into button
 * events. Touches arrive in onTouch(), which follows a single pressing touch and picks a state;
 * setState() stores it and refresh() applies the matching texture and scale. The scaling goes on
 * an inner sprite, so the button's own transform stays the caller's. The texture setters also end
 * in refresh(), so a new texture shows at once if the current state uses it.
 */
#include "engine/display/Button.h"

#include <stdexcept>

#include "engine/core/Event.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/input/TouchEvent.h"
#include "engine/render/Texture.h"
#include "engine/text/TextField.h"

namespace engine {

Button::Button(std::shared_ptr<Texture> upState, std::string text, std::shared_ptr<Texture> downState,
               std::shared_ptr<Texture> overState, std::shared_ptr<Texture> disabledState)
    : upState_(std::move(upState)),
      downState_(std::move(downState)),
      overState_(std::move(overState)),
      disabledState_(std::move(disabledState)),
      text_(std::move(text)) {
  if (!upState_) throw std::invalid_argument("Button: the up texture is null");
  contents_ = std::make_shared<Sprite>();
  body_ = std::make_shared<Image>(upState_);
  contents_->addChild(body_);
  addChild(contents_);
  setText(text_);
  addEventListener(
      EventType::TOUCH, [this](Event& e) { onTouch(static_cast<TouchEvent&>(e)); }, this);
  // A touch loses its target when the button leaves the stage: forget the press.
  addEventListener(
      EventType::REMOVED_FROM_STAGE,
      [this](Event&) {
        // Without this the next touch would be ignored, since onTouch() follows only the pressing
        // touch's id. A disabled button keeps its Disabled look.
        pressed_ = false;
        if (enabled_) setState(State::Up);
      },
      this);
}

// Returns a reference to the member, not a copy. The fallback is never null, because the
// constructor and setUpState() refuse a null up texture.
const std::shared_ptr<Texture>& Button::textureFor(State state) const {
  switch (state) {
    case State::Down:
      return downState_ ? downState_ : upState_;
    case State::Over:
      return overState_ ? overState_ : upState_;
    case State::Disabled:
      return disabledState_ ? disabledState_ : upState_;
    case State::Up:
      break;
  }
  return upState_;
}

void Button::refresh() {
  body_->setTexture(textureFor(state_));
  bool down = state_ == State::Down;
  double s = down ? scaleWhenDown_ : 1.0;
  contents_->setScale(s);
  // Half of the lost size goes on each side: at scale 0.9 a 100 wide up texture gives an offset of
  // 5, so the content spans 5 to 95. At scale 1 the offset is 0.
  contents_->setPosition((1.0 - s) / 2.0 * upState_->width(), (1.0 - s) / 2.0 * upState_->height());
}

void Button::setState(State state) {
  state_ = state;
  refresh();
}

void Button::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Disabling during a press forgets it, so the release of that touch sends no "buttonUp", even if
  // the button is enabled again by then.
  pressed_ = false;
  setState(enabled ? State::Up : State::Disabled);
}

void Button::setUpState(std::shared_ptr<Texture> texture) {
  if (!texture) throw std::invalid_argument("Button: the up texture is null");
  upState_ = std::move(texture);
  // The body gets the up texture in any state, so that readjustSize() works with it; refresh()
  // then brings back the current state's texture.
  body_->setTexture(upState_);
  body_->readjustSize();
  if (textField_) {
    textField_->setWidth(upState_->width());
    textField_->setHeight(upState_->height());
  }
  refresh();
}

void Button::setDownState(std::shared_ptr<Texture> texture) {
  downState_ = std::move(texture);
  refresh();
}

void Button::setOverState(std::shared_ptr<Texture> texture) {
  overState_ = std::move(texture);
  refresh();
}

void Button::setDisabledState(std::shared_ptr<Texture> texture) {
  disabledState_ = std::move(texture);
  refresh();
}

void Button::setText(std::string text) {
  text_ = std::move(text);
  if (text_.empty()) {
    // The field's font settings go with it: a later caption starts with a new field.
    if (textField_) textField_->removeFromParent();
    textField_.reset();
    return;
  }
  if (!textField_) {
    textField_ = std::make_shared<TextField>(static_cast<int>(upState_->width()),
                                             static_cast<int>(upState_->height()), text_);
    textField_->setTouchable(false);
    contents_->addChild(textField_);
  } else {
    textField_->setText(text_);
  }
}

void Button::setScaleWhenDown(double scale) {
  scaleWhenDown_ = scale;
  refresh();
}

Rectangle Button::getBounds(const DisplayObject* targetSpace) const {
  return localRectBounds({0.0, 0.0, upState_->width(), upState_->height()}, targetSpace);
}

DisplayObject* Button::hitTest(const Point& localPoint) {
  if (!visible() || !touchable() || !hitsMask(localPoint)) return nullptr;
  return getBounds(this).contains(localPoint.x, localPoint.y) ? this : nullptr;
}

// Going through global space takes the transforms of the button and its ancestors into account.
bool Button::isOver(double globalX, double globalY) const {
  Point p = globalToLocal({globalX, globalY});
  return getBounds(this).contains(p.x, p.y);
}

void Button::onTouch(TouchEvent& event) {
  if (!enabled_) return;
  const Touch* touch = nullptr;
  // Before a press the first touch counts; during one only the pressing touch does, so a second
  // finger can neither release nor move it.
  for (const Touch* t : event.getTouches(this))
    if (!pressed_ || t->id() == pressingTouch_) {
      touch = t;
      break;
    }

  if (!touch) {
    // The pointer hovered away.
    if (state_ == State::Over) setState(State::Up);
    return;
  }
  const std::string& phase = touch->phase();
  if (phase == TouchPhase::HOVER) {
    if (!pressed_) setState(State::Over);
  } else if (phase == TouchPhase::BEGAN) {
    if (pressed_) return;
    pressed_ = true;
    pressingTouch_ = touch->id();
    setState(State::Down);
    dispatchEventWith(EventType::BUTTON_DOWN);
  } else if (phase == TouchPhase::MOVED) {
    // Dragging off the button shows Up but keeps the press, so dragging back shows Down again.
    if (pressed_) setState(isOver(touch->globalX(), touch->globalY()) ? State::Down : State::Up);
  } else if (phase == TouchPhase::ENDED) {
    if (!pressed_) return;
    pressed_ = false;
    // Measured before the events go out, as a handler may move the button.
    bool over = isOver(touch->globalX(), touch->globalY());
    // Set before "buttonUp": a handler that disables the button would otherwise see its Disabled
    // look overwritten.
    setState(State::Up);
    dispatchEventWith(EventType::BUTTON_UP);
    // A "buttonUp" handler may have disabled the button or taken it off the stage.
    if (over && enabled_ && stage()) dispatchEventWith(EventType::TRIGGERED);
  }
}

}  // namespace engine
