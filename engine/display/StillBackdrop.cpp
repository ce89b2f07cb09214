/*
 * Draws a stage in two passes split at one layer, so the first pass can be replaced by a stored
 * render target. Each frame starts by rebuilding path_, the chain from the stage to the layer,
 * which the change check and both passes then walk by depth. Change counts noted at the end of a
 * frame and after a picture is made decide whether the picture is reused, made or dropped. A
 * picture must be finished before beginFrame opens the screen frame that shows it.
 */
#include "engine/display/StillBackdrop.h"

#include <algorithm>

#include "engine/display/DisplayObject.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/render/Painter.h"

namespace engine {

StillBackdrop::StillBackdrop(std::shared_ptr<DisplayObject> layer) : layer_(layer) { path_.reserve(16); }

StillBackdrop::~StillBackdrop() { releaseTarget(); }

void StillBackdrop::releaseTarget() {
  // The handle means something only to the back end that made it, so it is destroyed only while
  // that one is current; otherwise it is just forgotten.
  if (target_ != 0 && backend_ && RenderBackend::current() == backend_) backend_->destroyTexture(target_);
  target_ = 0;
  backend_ = nullptr;
  hasPicture_ = false;
}

void StillBackdrop::forgetPicture() {
  // Its pixels are gone with the device; a new target is made for the next picture.
  releaseTarget();
}

bool StillBackdrop::findPath(DisplayObject& layer, Stage& stage) {
  path_.clear();
  path_.push_back(&layer);
  for (DisplayObject* o = layer.parent(); o; o = o->parent()) {
    // A clip or mask above the layer would have to be applied to the picture as well.
    if (o->mask() || !o->hasVisibleArea()) return false;
    if (auto* sprite = dynamic_cast<const Sprite*>(o); sprite && sprite->clipRect()) return false;
    path_.push_back(o);
  }
  if (path_.back() != &stage) return false;
  // Collected from the layer upwards, then turned round so that path_[0] is the stage and
  // path_.back() the layer.
  std::reverse(path_.begin(), path_.end());
  return true;
}

bool StillBackdrop::stillSince(std::uint64_t count) const {
  if (DisplayObject::globalChange() > count) return false;
  // Stops one short of the end, so changes inside the layer don't count. Ancestors are judged by
  // their own change alone, since their whole tree would include the layer. With count 40, a
  // sibling before the path at 41 gives false; one after it is never looked at.
  for (std::size_t depth = 0; depth + 1 < path_.size(); ++depth) {
    const auto* container = static_cast<const DisplayObjectContainer*>(path_[depth]);
    if (container->ownChange() > count) return false;
    for (const auto& child : container->children()) {
      if (child.get() == path_[depth + 1]) break;
      if (child->treeChange() > count) return false;
    }
  }
  return true;
}

void StillBackdrop::drawStill(Painter& painter) {
  painter.backend().drawStill(true);
  drawBelow(painter, 0);
  // Hands over what is still batched while the still flag is set.
  painter.flush();
  painter.backend().drawStill(false);
}

void StillBackdrop::drawBelow(Painter& painter, std::size_t depth) {
  DisplayObject* node = path_[depth];
  if (depth + 1 == path_.size()) return;  // the layer itself is not below itself
  const auto& children = static_cast<DisplayObjectContainer*>(node)->children();
  painter.pushState();
  painter.transform(node->transformationMatrix(), static_cast<float>(node->alpha()), node->blendMode());
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i].get() == path_[depth + 1]) {
      drawBelow(painter, depth + 1);
      break;
    }
    // This copy keeps the child alive even if rendering it alters the list.
    std::shared_ptr<DisplayObject> child = children[i];
    child->renderWithState(painter);
  }
  painter.popState();
}

// The counterpart of drawBelow: with children sky, world, hud and the layer in world, that one
// draws sky and world's children before the layer, this one the layer, the rest of world and hud.
void StillBackdrop::drawFrom(Painter& painter, std::size_t depth) {
  DisplayObject* node = path_[depth];
  if (depth + 1 == path_.size()) {
    node->renderWithState(painter);
    return;
  }
  const auto& children = static_cast<DisplayObjectContainer*>(node)->children();
  painter.pushState();
  painter.transform(node->transformationMatrix(), static_cast<float>(node->alpha()), node->blendMode());
  bool after = false;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (after) {
      std::shared_ptr<DisplayObject> child = children[i];
      child->renderWithState(painter);
    } else if (children[i].get() == path_[depth + 1]) {
      drawFrom(painter, depth + 1);
      after = true;
    }
  }
  painter.popState();
}

bool StillBackdrop::makePicture(Painter& painter, Stage& stage) {
  RenderBackend& backend = painter.backend();
  const int w = backend.width(), h = backend.height();
  if (target_ != 0 && (backend_ != &backend || w != width_ || h != height_)) releaseTarget();
  if (target_ == 0) {
    target_ = backend.createTarget(w, h);
    if (target_ == 0) return false;
    backend_ = &backend;
    width_ = w;
    height_ = h;
  }
  if (!painter.beginTarget(target_, stage.color())) return false;
  drawStill(painter);
  painter.endTarget();
  ++picturesMade_;
  return true;
}

void StillBackdrop::renderFrame(Painter& painter, Stage& stage) {
  std::shared_ptr<DisplayObject> layer = layer_.lock();
  if (!layer) releaseTarget();
  const bool usable = layer && layer->stage() == &stage && findPath(*layer, stage);
  if (!usable) {
    hasPicture_ = false;
  } else if (!hasPicture_ || !stillSince(pictureAt_)) {
    hasPicture_ = false;
    // Only what stood still since the frame before is worth a picture.
    if (drawnBefore_ && stillSince(drawnAt_) && makePicture(painter, stage)) {
      hasPicture_ = true;
      // After drawing: a text laid out while drawn is in the picture.
      pictureAt_ = DisplayObject::changeCount();
    }
  }
  painter.beginFrame(stage.color());
  fromPicture_ = hasPicture_;
  if (hasPicture_) {
    painter.drawTargetPicture(target_, width_, height_);
    drawFrom(painter, 0);
  } else if (usable) {
    // Cut where a picture would be cut, so that the back end's batches are the picture frame's.
    drawStill(painter);
    drawFrom(painter, 0);
  } else {
    stage.renderWithState(painter);
  }
  painter.endFrame();
  drawnBefore_ = usable;
  drawnAt_ = DisplayObject::changeCount();
}

}  // namespace engine
