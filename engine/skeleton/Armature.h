#pragma once

// An animated skeleton built from SkeletonData by a SkeletonFactory.
//
//   auto armature = factory.buildArmature("Characters/Unit1");
//   stage.addChild(armature->display());          // one display object, scale/mirror it freely
//   clock.add(armature);                          // or armature->advanceTime(dt) yourself
//   armature->addEventListener("complete", ...);  // end of a non-looping animation
//   armature->play("readyAim");                   // from its start; loops or holds its last frame
//   armature->bone("Torso")->setNodeRotation(a);  // turned on top of the animation
//   armature->slot("Head")->setDisplay(factory.getTextureDisplay("Parts/EnemyUnit1/Head"));
//   armature->setColor(0xFF8888);                 // tints every slot
//
// "complete" is dispatched once when a non-looping animation reaches its end, after
// the pose update, outside the clock's advance loop: a handler may play another
// animation, or remove armatures from the clock. While it runs, currentAnimation()
// names the animation that completed. Advancing and posing allocate nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/IAnimatable.h"
#include "engine/core/EventDispatcher.h"
#include "engine/skeleton/ArmatureDisplay.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"

namespace engine {

class Armature : public EventDispatcher, public IAnimatable {
public:
  // `data` keeps `rig` alive. `textures` and `pivots` give each slot its picture, in
  // the rig's slot order (a null texture hides the slot).
  Armature(std::shared_ptr<const SkeletonData> data, const ArmatureData& rig,
           std::vector<std::shared_ptr<Texture>> textures, const std::vector<Point>& pivots);

  const std::string& name() const { return rig_->name; }
  const std::shared_ptr<ArmatureDisplay>& display() const { return display_; }

  // Starts an animation from its beginning; false (and nothing changes) for a name
  // the armature does not have.
  bool play(const std::string& animation);
  bool hasAnimation(const std::string& animation) const { return rig_->animationIndex(animation) >= 0; }
  // The animation last started ("" before any).
  const std::string& currentAnimation() const;
  // Playing: a looping animation, or a non-looping one before its end.
  bool isPlaying() const;
  // Seconds into the current animation.
  double animationTime() const { return time_; }
  // Multiplies the time the clock passes; 0 freezes the pose.
  double timeScale() const { return timeScale_; }
  void setTimeScale(double scale) { timeScale_ = scale; }

  Bone* bone(const std::string& name);
  Slot* slot(const std::string& name);
  int numBones() const { return static_cast<int>(bones_.size()); }
  int numSlots() const { return static_cast<int>(slots_.size()); }
  Bone& boneAt(int index) { return bones_.at(static_cast<std::size_t>(index)); }
  Slot& slotAt(int index) { return slots_.at(static_cast<std::size_t>(index)); }
  // Tints every slot with 0xRRGGBB.
  void setColor(std::uint32_t color);

  // Moves the animation on and dispatches a completion at the end.
  void advanceTime(double seconds) override;
  // Recomputes bones and slot pictures now (node or slot changes otherwise show at
  // the next advance).
  void updatePose();

private:
  friend class WorldClock;
  // The clock moves every armature first and dispatches their completions after.
  void step(double seconds);
  void dispatchPendingComplete();
  void sampleBone(std::size_t bone, double& x, double& y, double& rotation, double& scaleX,
                  double& scaleY) const;
  void updateSlotGeometry(Slot& slot);

  std::shared_ptr<const SkeletonData> data_;
  const ArmatureData* rig_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::shared_ptr<ArmatureDisplay> display_;
  int animation_ = -1;
  double time_ = 0.0;
  double timeScale_ = 1.0;
  bool completed_ = false;
  bool completePending_ = false;
};

}  // namespace engine
