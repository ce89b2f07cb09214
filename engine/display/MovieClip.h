#pragma once

#include <memory>
#include <vector>

#include "engine/anim/IAnimatable.h"
#include "engine/display/Image.h"

namespace engine {

// A frame animation: an image that shows one texture of a list after the other at
// a fixed rate while a juggler advances it. A looping clip (the default) starts
// over after its last frame; a non-looping one stops on its last frame once that
// frame's time is up and dispatches "complete". The clip stays in its juggler
// until removed.
class MovieClip : public Image, public IAnimatable {
public:
  // Throws std::invalid_argument for an empty list, a null texture or fps <= 0.
  explicit MovieClip(std::vector<std::shared_ptr<Texture>> textures, double fps = 12.0);

  void play();
  // Stops where it is.
  void pause();
  // Stops and goes back to the first frame.
  void stop();
  // Playing and, unless looping, not yet at its end.
  bool isPlaying() const;
  bool isComplete() const override { return false; }
  // A non-looping clip that has played to its end.
  bool hasCompleted() const;

  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  double fps() const { return fps_; }
  // Keeps the current frame; throws std::invalid_argument for fps <= 0.
  void setFps(double fps);
  int numFrames() const { return static_cast<int>(textures_.size()); }
  int currentFrame() const { return currentFrame_; }
  // Throws std::out_of_range outside 0..numFrames()-1.
  void setCurrentFrame(int frame);
  double totalTime() const { return numFrames() / fps_; }
  double currentTime() const { return currentTime_; }

  void addFrame(std::shared_ptr<Texture> texture);

  void advanceTime(double seconds) override;

private:
  void showFrame(int frame);

  std::vector<std::shared_ptr<Texture>> textures_;
  double fps_;
  double currentTime_ = 0.0;
  int currentFrame_ = 0;
  bool loop_ = true;
  bool playing_ = true;
};

}  // namespace engine
