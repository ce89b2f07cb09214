#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/display/Quad.h"
#include "engine/geom/Geom.h"
#include "game/display/Button.h"
#include "game/display/Image.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"
#include "game/text/TextField.h"

namespace quorrin {

class GameController;
class GameModel;

// The cast of one ability: at once for rage and the explosive shot, with a target for the barrages.
class AbilityCastView : public Sprite, public IView {
public:
  static constexpr double FADE_IN_S = 0.3;
  static constexpr double FADE_OUT_S = 0.1;
  // Where the target may stand, in parts of the screen.
  static constexpr double MIN_X = 0.1, MAX_X = 0.9, MIN_Y = 0.1, MAX_Y = 0.73;

  AbilityCastView(int abilityIndex, std::shared_ptr<GameController> controller,
                  std::shared_ptr<GameModel> model);
  ~AbilityCastView() override;

  bool goBack() override;
  void update(engine::Event&) override {}

  // A barrage: the window asks for a target.
  bool needsTarget() const { return needsTarget_; }
  bool closing() const { return closing_; }
  // The target point kept within the screen's allowed part (stage pixels).
  static engine::Point clampTarget(engine::Point p);

  const std::shared_ptr<Image>& target() const { return target_; }
  const std::shared_ptr<Sprite>& buttons() const { return buttons_; }
  const std::shared_ptr<Button>& acceptButton() const { return accept_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancel_; }
  const std::shared_ptr<Sprite>& contentLayer() const { return content_; }

private:
  void onAddedToStage();
  void draw();
  void onTouch(engine::Event& event);
  void placeButtons();
  void close(bool cast);
  void stopListening();

  int abilityIndex_;
  std::shared_ptr<GameController> controller_;
  std::shared_ptr<GameModel> model_;
  bool needsTarget_ = false;
  bool started_ = false;
  bool closing_ = false;
  std::shared_ptr<engine::Quad> quad_;
  std::shared_ptr<Sprite> content_;
  std::shared_ptr<TextField> title_;
  std::shared_ptr<Image> target_;
  std::shared_ptr<Sprite> buttons_;
  std::shared_ptr<Button> accept_, cancel_;
};

}  // namespace quorrin
