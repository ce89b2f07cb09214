/*
 * Keeps a playback time and shows the frame that time falls in by swapping the texture of the
 * underlying Image. Choosing a frame or changing the rate sets the time to the start of the
 * current frame, so both stay in step. Completion is worked out from the time and the loop flag,
 * not stored.
 */
#include "engine/display/MovieClip.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Event.h"

namespace engine {

namespace {
constexpr double kEpsilon = 1e-9;

const std::shared_ptr<Texture>& firstTexture(const std::vector<std::shared_ptr<Texture>>& textures) {
  if (textures.empty()) throw std::invalid_argument("MovieClip: no frames");
  for (const auto& t : textures)
    if (!t) throw std::invalid_argument("MovieClip: a frame's texture is null");
  return textures.front();
}
}  // namespace

// The base class is initialised before the members, so firstTexture() still sees the full list
// before it is moved.
MovieClip::MovieClip(std::vector<std::shared_ptr<Texture>> textures, double fps)
    : Image(firstTexture(textures)), textures_(std::move(textures)), fps_(fps) {
  if (!(fps > 0.0)) throw std::invalid_argument("MovieClip: fps must be above 0");
}

void MovieClip::play() { playing_ = true; }
void MovieClip::pause() { playing_ = false; }

void MovieClip::stop() {
  playing_ = false;
  currentTime_ = 0.0;
  showFrame(0);
}

bool MovieClip::hasCompleted() const { return !loop_ && currentTime_ >= totalTime() - kEpsilon; }

bool MovieClip::isPlaying() const { return playing_ && !hasCompleted(); }

void MovieClip::setFps(double fps) {
  if (!(fps > 0.0)) throw std::invalid_argument("MovieClip: fps must be above 0");
  fps_ = fps;
  // Time already spent within the frame is dropped: frame 6 moves from 0.5 s at 12 fps to 0.25 s
  // at 24 fps.
  currentTime_ = currentFrame_ / fps_;
}

void MovieClip::setCurrentFrame(int frame) {
  if (frame < 0 || frame >= numFrames()) throw std::out_of_range("MovieClip: frame out of range");
  currentTime_ = frame / fps_;
  showFrame(frame);
}

void MovieClip::addFrame(std::shared_ptr<Texture> texture) {
  if (!texture) throw std::invalid_argument("MovieClip: a frame's texture is null");
  textures_.push_back(std::move(texture));
}

void MovieClip::showFrame(int frame) {
  if (frame == currentFrame_ && texture() == textures_[static_cast<std::size_t>(frame)]) return;
  currentFrame_ = frame;
  setTexture(textures_[static_cast<std::size_t>(frame)]);
}

void MovieClip::advanceTime(double seconds) {
  if (!playing_ || seconds <= 0.0 || hasCompleted()) return;
  double total = totalTime();
  currentTime_ += seconds;
  bool completes = false;
  if (currentTime_ >= total - kEpsilon) {
    if (loop_) {
      // A long step may span several loops: with a total of 1 s, a time of 2.25 wraps to 0.25. A
      // remainder within the tolerance of the total counts as a fresh start.
      currentTime_ = std::fmod(currentTime_, total);
      if (currentTime_ > total - kEpsilon) currentTime_ = 0.0;
    } else {
      currentTime_ = total;
      completes = true;
    }
  }
  int frame = completes ? numFrames() - 1 : static_cast<int>(std::floor(currentTime_ * fps_ + kEpsilon));
  showFrame(std::min(frame, numFrames() - 1));
  // Dispatched last, so a listener sees the final frame and can rewind the clip without being
  // overwritten here.
  if (completes) dispatchEventWith(EventType::COMPLETE);
}

}  // namespace engine
