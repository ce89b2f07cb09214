#pragma once

#include <memory>
#include <string>

#include "engine/display/DisplayObjectContainer.h"

namespace engine {

class Texture;
class Image;
class Sprite;
class TouchEvent;
class TextField;

// A button of up to four textures: up, and optionally down, over (a hovering mouse)
// and disabled; a missing one shows the up texture. While a touch holds it down its
// content shrinks to `scaleWhenDown` around its centre.
//
// Events: "buttonDown" when a touch goes down on it, "buttonUp" when that touch is
// released (anywhere), then "triggered" when it was released over the button. The
// touch and hit area is the up texture's rectangle, so the shrinking does not
// change what counts as "over". A disabled button ignores touches.
class Button : public DisplayObjectContainer {
public:
  enum class State { Up, Down, Over, Disabled };
  static constexpr double DEFAULT_SCALE_WHEN_DOWN = 0.9;

  // A null up texture throws std::invalid_argument.
  explicit Button(std::shared_ptr<Texture> upState, std::string text = {},
                  std::shared_ptr<Texture> downState = nullptr, std::shared_ptr<Texture> overState = nullptr,
                  std::shared_ptr<Texture> disabledState = nullptr);

  State state() const { return state_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  const std::shared_ptr<Texture>& upState() const { return upState_; }
  // The button takes the new up texture's size.
  void setUpState(std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& downState() const { return downState_; }
  void setDownState(std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& overState() const { return overState_; }
  void setOverState(std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& disabledState() const { return disabledState_; }
  void setDisabledState(std::shared_ptr<Texture> texture);

  // The caption, centred on the up texture's rectangle; an empty text has no field.
  const std::string& text() const { return text_; }
  void setText(std::string text);
  // The caption's field for its font settings, or null without a caption.
  const std::shared_ptr<TextField>& textField() const { return textField_; }
  double scaleWhenDown() const { return scaleWhenDown_; }
  void setScaleWhenDown(double scale);

  // The image that shows the current state's texture.
  const std::shared_ptr<Image>& body() const { return body_; }

  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  // The button itself is the hit, never its parts.
  DisplayObject* hitTest(const Point& localPoint) override;

private:
  void onTouch(TouchEvent& event);
  void setState(State state);
  void refresh();
  bool isOver(double globalX, double globalY) const;
  const std::shared_ptr<Texture>& textureFor(State state) const;

  std::shared_ptr<Texture> upState_, downState_, overState_, disabledState_;
  std::string text_;
  std::shared_ptr<Sprite> contents_;
  std::shared_ptr<Image> body_;
  std::shared_ptr<TextField> textField_;
  State state_ = State::Up;
  bool enabled_ = true;
  double scaleWhenDown_ = DEFAULT_SCALE_WHEN_DOWN;
  bool pressed_ = false;
  int pressingTouch_ = 0;
};

}  // namespace engine
