// The silent back end's record of what was asked of it stays bounded over a long run, while the
// counts that tests read stay right.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/SilentAudio.h"

using namespace engine;

TEST(SilentAudio, ALongRunKeepsTheRecordBoundedAndTheCountsRight) {
  double now = 0;
  SilentAudio audio([&now] { return now; });
  auto click = SilentAudio::makeSound(50);
  auto music = SilentAudio::makeSound(60000);
  const std::int64_t track = audio.play(music, 0, 1000, 0.85);
  std::weak_ptr<SoundBuffer> gone;
  std::int64_t last = 0;
  for (int i = 0; i < 5000; ++i) {
    audio.play(click, 0, 0, 1);
    auto once = SilentAudio::makeSound(10);  // a sound of a group purged right after
    if (i == 0) gone = once;
    last = audio.play(once, 0, 0, 1);
    now += 100;
  }
  EXPECT_EQ(audio.startCount(), 10001u);
  EXPECT_EQ(audio.startsOf(click.get()), 5000);
  EXPECT_EQ(audio.startsOf(music.get()), 1);
  EXPECT_EQ(audio.plays().size(), SilentAudio::RECENT_PLAYS);
  EXPECT_EQ(audio.plays().back().channel, last) << "the recent list keeps the newest starts";
  EXPECT_LE(audio.channelCount(), SilentAudio::CHANNEL_TABLE);
  EXPECT_TRUE(gone.expired()) << "an ended channel keeps no sound alive";
  EXPECT_TRUE(audio.isPlaying(track)) << "a playing channel is never forgotten";
  EXPECT_DOUBLE_EQ(audio.volume(track), 0.85);

  // A sound dying (its last channel forgotten) takes its count with it.
  std::weak_ptr<SoundBuffer> clickLeft = click;
  const SoundBuffer* address = click.get();
  click.reset();
  auto other = SilentAudio::makeSound(10);
  for (std::size_t i = 0; i <= SilentAudio::CHANNEL_TABLE; ++i) {
    audio.play(other, 0, 0, 1);
    now += 100;
  }
  ASSERT_TRUE(clickLeft.expired());
  EXPECT_EQ(audio.startsOf(address), 0);
}

TEST(SilentAudio, AStoppedChannelStillAnswersUntilTheTableFills) {
  double now = 0;
  SilentAudio audio([&now] { return now; });
  auto sound = SilentAudio::makeSound(1000);
  const std::int64_t channel = audio.play(sound, 0, 0, 1);
  now = 400;
  audio.stop(channel);
  now = 900;
  EXPECT_FALSE(audio.isPlaying(channel));
  EXPECT_DOUBLE_EQ(audio.position(channel), 400);
  ASSERT_EQ(audio.plays().size(), 1u);
  EXPECT_EQ(audio.plays()[0].channel, channel);
}
