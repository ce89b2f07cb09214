#pragma once

#include <memory>

#include "engine/assets/AssetManager.h"
#include "engine/display/Quad.h"
#include "game/display/Image.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"

namespace quorrin {

// The start-up progress screen, afterwards the cover shown at state switches and
// after a lost display context.
class LoadingView : public Sprite, public IView {
public:
  static constexpr double FADE_SECONDS = 0.5;

  explicit LoadingView(std::shared_ptr<engine::AssetManager> loaderAssets);
  ~LoadingView() override;

  void show();
  void hide();
  void assetsProgress(double progress);

  bool goBack() override { return false; }
  void update(engine::Event&) override {}

  bool preloader = true;

private:
  void build();
  void onFirstHideEnd();
  void fadeTo(double alpha, bool thenHide);
  // The full cover is drawn without blending; a fading one blends with what is below it.
  void drawOpaque(bool opaque);

  std::shared_ptr<engine::AssetManager> loader_;
  std::shared_ptr<Image> background_, barBG_, barIN_, barMoving_;
  std::shared_ptr<engine::Quad> mask_;
  double maskWidth_ = 0;
};

}  // namespace quorrin
