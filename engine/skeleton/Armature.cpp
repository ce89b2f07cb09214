/*
 * Poses a skeleton and turns it into textured quads, four vertices per slot, for its display
 * object. Starting an animation resets the clock, and stepping moves that clock and then rebuilds
 * the pose. The rebuild samples the bones' keyframes, chains each bone's matrix onto its parent's,
 * and carries the slots' cached corners through the bone matrices into the display's vertices.
 * Reaching the end of a non-looping animation only sets a flag while stepping; the event goes out
 * in a separate call, after the pose is up to date.
 */
#include "engine/skeleton/Armature.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Event.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
const std::string NO_ANIMATION;

// Scale, then rotate, then move: the transform of one bone or slot in its parent.
Matrix localMatrix(double x, double y, double rotation, double scaleX, double scaleY) {
  const double cs = std::cos(rotation), sn = std::sin(rotation);
  // With scaleX 2 and a quarter turn, the point (1, 0) lands at (0, 2) before the move.
  return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
}

// Takes one byte of a 0xRRGGBB colour: 0xFF8000 with shift 8 gives 0x80.
std::uint8_t channel(std::uint32_t color, int shift) {
  return static_cast<std::uint8_t>((color >> shift) & 0xFF);
}
}  // namespace

// The rig and its bone and slot names are kept as pointers, so `rig` must outlive the armature.
Armature::Armature(std::shared_ptr<const SkeletonData> data, const ArmatureData& rig,
                   std::vector<std::shared_ptr<Texture>> textures, const std::vector<Point>& pivots)
    : data_(std::move(data)),
      rig_(&rig),
      bones_(rig.bones.size()),
      slots_(rig.slots.size()),
      display_(std::make_shared<ArmatureDisplay>(static_cast<int>(rig.slots.size()))) {
  if (textures.size() != rig.slots.size() || pivots.size() != rig.slots.size())
    throw std::invalid_argument("Armature: one texture and one pivot per slot");
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    bones_[i].name_ = &rig.bones[i].name;
    bones_[i].index_ = static_cast<int>(i);
    bones_[i].parent_ = rig.bones[i].parent;
  }
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    const SlotData& sd = rig.slots[i];
    s.name_ = &sd.name;
    s.bone_ = sd.bone;
    s.offsetX_ = sd.x;
    s.offsetY_ = sd.y;
    s.offsetRotation_ = sd.rotation;
    s.setTexture(std::move(textures[i]), pivots[i].x, pivots[i].y);
  }
  display_->setName(rig.name);
  // Fills the display's vertices with the setup pose, so it can be drawn before any animation is
  // played.
  updatePose();
}

// An unknown name leaves the current animation untouched. A known one starts from zero even if it
// is already playing, and a completion not yet dispatched is dropped.
bool Armature::play(const std::string& animation) {
  const int index = rig_->animationIndex(animation);
  if (index < 0) return false;
  animation_ = index;
  time_ = 0.0;
  completed_ = false;
  completePending_ = false;
  updatePose();
  return true;
}

const std::string& Armature::currentAnimation() const {
  return animation_ < 0 ? NO_ANIMATION : rig_->animations[static_cast<std::size_t>(animation_)].name;
}

bool Armature::isPlaying() const {
  if (animation_ < 0) return false;
  return rig_->animations[static_cast<std::size_t>(animation_)].loop || !completed_;
}

Bone* Armature::bone(const std::string& name) {
  const int index = rig_->boneIndex(name);
  return index < 0 ? nullptr : &bones_[static_cast<std::size_t>(index)];
}

Slot* Armature::slot(const std::string& name) {
  for (Slot& s : slots_)
    if (s.name() == name) return &s;
  return nullptr;
}

void Armature::setColor(std::uint32_t color) {
  for (Slot& s : slots_) s.setColor(color);
  updatePose();
}

// Stepping comes first so that a COMPLETE listener sees the final pose.
void Armature::advanceTime(double seconds) {
  step(seconds);
  dispatchPendingComplete();
}

void Armature::step(double seconds) {
  if (animation_ >= 0 && !completed_) {
    const AnimationData& anim = rig_->animations[static_cast<std::size_t>(animation_)];
    const double passed = seconds * timeScale_;
    // Zero, negative or non-finite time leaves the clock where it is; the pose is still rebuilt
    // below.
    if (std::isfinite(passed) && passed > 0.0) {
      time_ += passed;
      // Frame times add up with rounding: 15 frames of 1/60 s end a 0.25 s animation.
      if (time_ >= anim.duration - 1e-9) {
        if (anim.loop) {
          // With a 0.25 s duration, 0.26 wraps to 0.01. A time a hair under the duration goes to
          // 0, since fmod would leave it at the last frame.
          time_ = time_ >= anim.duration ? std::fmod(time_, anim.duration) : 0.0;
        } else {
          time_ = anim.duration;
          completed_ = true;
          completePending_ = true;
        }
      }
    }
  }
  updatePose();
}

void Armature::dispatchPendingComplete() {
  if (!completePending_) return;
  // Cleared before dispatching, so a listener that steps this armature again does not get the same
  // completion twice.
  completePending_ = false;
  // Without a listener there is nothing to tell (and the dispatch would cost its bookkeeping).
  if (hasEventListener(EventType::COMPLETE)) dispatchEventWith(EventType::COMPLETE);
}

// Gives the bone's change relative to its setup pose: no offset and unit scale when there is no
// animation or no timeline for it. Outside the keyed range the first or last key holds.
void Armature::sampleBone(std::size_t bone, double& x, double& y, double& rotation, double& scaleX,
                          double& scaleY) const {
  x = y = rotation = 0.0;
  scaleX = scaleY = 1.0;
  if (animation_ < 0) return;
  const AnimationData& anim = rig_->animations[static_cast<std::size_t>(animation_)];
  const int tl = anim.timelineOfBone[bone];
  if (tl < 0) return;
  const std::vector<KeyFrame>& keys = anim.timelines[static_cast<std::size_t>(tl)].keys;
  const KeyFrame* a = &keys.front();
  const KeyFrame* b = a;
  if (time_ >= keys.back().t) {
    a = b = &keys.back();
  } else if (time_ > keys.front().t) {
    // Finds the last key at or before the current time; a next key exists because the time is
    // below the last one. With keys at 0, 0.5 and 1, time 0.6 picks 0.5 and 1, a progress of 0.2
    // before easing.
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].t <= time_) ++i;
    a = &keys[i];
    b = &keys[i + 1];
  }
  double e = 0.0;
  if (a != b) {
    const double span = b->t - a->t;
    e = applyKeyEase(a->ease, span > 0.0 ? (time_ - a->t) / span : 1.0);
  }
  x = a->x + (b->x - a->x) * e;
  y = a->y + (b->y - a->y) * e;
  // Angles blend as plain numbers, not along the shorter arc: from 3 to -3 radians the bone turns
  // back through 0.
  rotation = a->rotation + (b->rotation - a->rotation) * e;
  scaleX = a->scaleX + (b->scaleX - a->scaleX) * e;
  scaleY = a->scaleY + (b->scaleY - a->scaleY) * e;
}

void Armature::updateSlotGeometry(Slot& slot) {
  slot.geometryDirty_ = false;
  const Texture* t = slot.texture_.get();
  if (!t) return;
  // The stored region sits inside the untrimmed frame; the frame's pivot point is the origin.
  double left = -slot.pivotX_, top = -slot.pivotY_;
  // Frame offsets are zero or negative, so subtracting them moves the region inward: pivot 10 and
  // frame x -4 put the left edge at -6.
  if (const auto& frame = t->frame()) {
    left -= frame->x;
    top -= frame->y;
  }
  const double right = left + t->regionWidth(), bottom = top + t->regionHeight();
  Vertex quad[4];
  t->setQuadUVs(quad);
  const double xs[4] = {left, right, left, right}, ys[4] = {top, top, bottom, bottom};
  for (int i = 0; i < 4; ++i) {
    slot.corners_[i][0] = static_cast<float>(xs[i]);
    slot.corners_[i][1] = static_cast<float>(ys[i]);
    slot.corners_[i][2] = quad[i].u;
    slot.corners_[i][3] = quad[i].v;
  }
}

void Armature::updatePose() {
  // The pose changes what the display draws without a display setter: the frame must be drawn.
  display_->markChanged();
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const BoneData& setup = rig_->bones[i];
    Bone& bone = bones_[i];
    double ax, ay, ar, asx, asy;
    sampleBone(i, ax, ay, ar, asx, asy);
    // Keyframe and node values add to the setup position and rotation, while keyframe scale
    // multiplies the setup scale.
    Matrix m = localMatrix(setup.x + ax + bone.nodeX_, setup.y + ay + bone.nodeY_,
                           setup.rotation + ar + bone.nodeRotation_, setup.scaleX * asx, setup.scaleY * asy);
    // Uses the parent's matrix from this same pass, so the rig must list parents before their
    // children.
    if (bone.parent_ >= 0) m.concat(bones_[static_cast<std::size_t>(bone.parent_)].world_);
    bone.world_ = m;
  }
  ArmatureDisplay& d = *display_;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = slots_[i];
    if (slot.geometryDirty_) {
      updateSlotGeometry(slot);
      d.keep_[i] = slot.texture_;
    }
    const bool shown = slot.visible_ && slot.texture_;
    // A null entry marks a slot with nothing to draw; its old vertices stay in place.
    d.textures_[i] = shown ? slot.texture_.get() : nullptr;
    if (!shown) continue;
    Matrix m = localMatrix(slot.offsetX_, slot.offsetY_, slot.offsetRotation_, 1.0, 1.0);
    m.concat(bones_[static_cast<std::size_t>(slot.bone_)].world_);
    const std::uint8_t r = channel(slot.color_, 16), g = channel(slot.color_, 8), b = channel(slot.color_, 0);
    for (int c = 0; c < 4; ++c) {
      Vertex& v = d.vertices_[i * 4 + static_cast<std::size_t>(c)];
      const float cx = slot.corners_[c][0], cy = slot.corners_[c][1];
      v.x = static_cast<float>(m.a * cx + m.c * cy + m.tx);
      v.y = static_cast<float>(m.b * cx + m.d * cy + m.ty);
      v.u = slot.corners_[c][2];
      v.v = slot.corners_[c][3];
      v.r = r;
      v.g = g;
      v.b = b;
      v.a = 255;
    }
  }
}

}  // namespace engine
