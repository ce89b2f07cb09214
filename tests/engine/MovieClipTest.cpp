/*
 * Plays a four-frame clip through a juggler driven by a manually clocked runtime, so frame changes
 * and completion can be pinned to exact display frames. The fixture records the frame number of
 * each COMPLETE event. The tests cover looping, stopping at the end, rewinding, pausing and
 * rejected input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/anim/Juggler.h"
#include "engine/core/Runtime.h"
#include "engine/display/MovieClip.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

class MovieClipFixture : public ::testing::Test {
protected:
  MovieClipFixture() {
    for (int i = 0; i < 4; ++i) frames.push_back(Texture::empty(8, 8));
    clip = std::make_shared<MovieClip>(frames, 10);  // 6 display frames per clip frame
    juggler.add(clip);
    runtime.addFrameHandler(Runtime::Phase::Animation,
                            [this](double passed) { juggler.advanceTime(passed); });
    clip->addEventListener(EventType::COMPLETE,
                           [this](Event&) { completions.push_back(runtime.frameCount()); });
  }
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  Runtime runtime{clock};
  Juggler juggler;
  std::vector<std::shared_ptr<Texture>> frames;
  std::shared_ptr<MovieClip> clip;
  std::vector<std::uint64_t> completions;
};

}  // namespace

TEST_F(MovieClipFixture, LoopingClipWrapsAroundWithoutCompleting) {
  EXPECT_EQ(clip->texture(), frames[0]);
  runtime.advanceFrames(5);
  EXPECT_EQ(clip->currentFrame(), 0);
  runtime.advanceFrames(1);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_EQ(clip->texture(), frames[1]);
  // With the 6 frames already passed this makes 24, one full round of 4 clip frames at 6 display
  // frames each, so the clip is back at its start.
  runtime.advanceFrames(18);
  EXPECT_EQ(clip->currentFrame(), 0);
  EXPECT_TRUE(clip->isPlaying());
  EXPECT_TRUE(completions.empty());
  EXPECT_TRUE(juggler.contains(clip));
}

TEST_F(MovieClipFixture, NonLoopingClipStopsOnItsLastFrameAndCompletesOnce) {
  clip->setLoop(false);
  // The last clip frame is shown from display frame 18 but has to last its full time, so
  // completion is due on 24 and not yet on 23.
  runtime.advanceFrames(23);
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_TRUE(completions.empty());
  runtime.advanceFrames(10);
  EXPECT_EQ(completions, (std::vector<std::uint64_t>{24}));
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_FALSE(clip->isPlaying());
  // stop() rewinds; play() runs it again.
  clip->stop();
  EXPECT_EQ(clip->currentFrame(), 0);
  clip->play();
  runtime.advanceFrames(24);
  EXPECT_EQ(completions.size(), 2u);
}

TEST_F(MovieClipFixture, PauseHoldsTheFrameAndBadInputThrows) {
  runtime.advanceFrames(7);
  clip->pause();
  runtime.advanceFrames(30);
  // Unpaused, 37 display frames would have brought the clip round to frame 2.
  EXPECT_EQ(clip->currentFrame(), 1);
  // Seeking works while paused and swaps the texture at once, without waiting for an advance.
  clip->setCurrentFrame(2);
  EXPECT_EQ(clip->texture(), frames[2]);
  EXPECT_THROW(clip->setCurrentFrame(4), std::out_of_range);
  EXPECT_THROW(clip->setFps(0), std::invalid_argument);
  // A clip needs at least one frame, and none of its frames may be null.
  EXPECT_THROW(MovieClip(std::vector<std::shared_ptr<Texture>>{}), std::invalid_argument);
  EXPECT_THROW(MovieClip(std::vector<std::shared_ptr<Texture>>{frames[0], nullptr}), std::invalid_argument);
}
