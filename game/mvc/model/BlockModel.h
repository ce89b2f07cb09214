#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/physics/PhysicsHandle.h"
#include "game/mvc/model/Model.h"

namespace quorrin {

class BlockView;
class Image;

// One fort block: its material from the block materials, its pictures, its body, the damage it
// takes and the gunpowder blast.
class BlockModel : public Model {
public:
  static const double blastRadius;  // metres, not rounded

  explicit BlockModel(const std::string& type);
  ~BlockModel() override;

  // `owner` is what the body's handle answers (the block's view).
  void createBody(void* owner);
  void dispose() override;

  bool isStone() const;
  bool isRamp() const;

  std::string type;
  std::string name;
  double density = 1, restitution = 0, friction = 10;
  std::int32_t health = 100;
  std::int32_t damage = 0;
  bool damaged = false;
  std::shared_ptr<Image> normalPicture;
  std::shared_ptr<Image> damagedPicture;  // none for gunpowder
  engine::PhysicsHandle handle;
  double smallestOriginVolume = 0;
  double inv_volume = 0;
  bool playSound = true;
  bool exploded = false;
};

}  // namespace quorrin
