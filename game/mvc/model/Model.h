#pragma once

#include <functional>

#include "engine/core/EventDispatcher.h"
#include "game/interfaces/IModel.h"

namespace quorrin {

class Assets;

// Base of every model: an event dispatcher whose view listens for UPDATE (see ModelUpdateProtocol).
class Model : public engine::EventDispatcher, public IModel {
public:
  static constexpr const char* UPDATE = "MODEL_UPDATE";

  ~Model() override;

  bool assetsLoaded = false;  // one-shot: the screen's asset groups are ready

  // Dispatches UPDATE without data; the view's update() runs before this returns.
  void updateView();

protected:
  // Listens on the game's assets for `completeEvent`, then starts the group with `load`. At the event the
  // listening ends and `arrived` runs, by default announceAssetsLoaded(). Without a game nothing happens.
  void loadAssets(const char* completeEvent, void (Assets::*load)(), std::function<void()> arrived = {});
  // Raises assetsLoaded and updates the view.
  void announceAssetsLoaded();
  // A model that goes before its group is ready stops listening on the assets.
  void stopWaitingForAssets();

private:
  bool waitingForAssets_ = false;
};

}  // namespace quorrin
