#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/physics/PhysicsHandle.h"
#include "game/display/Sprite.h"
#include "game/generic/Hit.h"
#include "game/generic/PoolFlags.h"
#include "game/interfaces/IView.h"

class b2Body;

namespace quorrin {

class BlockModel;

// The display of one fort block; the frame loop copies its body to it.
class BlockView : public Sprite, public IView, public PoolFlags {
public:
  explicit BlockView(std::shared_ptr<BlockModel> model);
  ~BlockView() override;

  // Whole pixels; 0 keeps the picture's own size on that axis.
  void init(int width, int height);
  void hitEffect();
  bool doDamage(const Hit& hit);
  void demolish();
  void consume();
  void putInPool();
  void update(engine::Event&) override {}
  bool goBack() override { return false; }

  const std::string& type() const;
  // The body, for set-up and tests; null once the battle's world is gone. Reads and pushes go
  // through the world by handle().
  b2Body* body() const;
  engine::PhysicsHandle handle() const;
  bool exploded() const;
  const std::shared_ptr<BlockModel>& model() const { return model_; }

private:
  void showPicture(bool damagedPicture);

  std::shared_ptr<BlockModel> model_;
};

}  // namespace quorrin
