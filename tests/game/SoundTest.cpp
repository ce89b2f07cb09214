/*
 * Exercises the effects player, the music player and the sounds they share against a silent back
 * end that records every play call, so no real audio is needed. The fixture installs a new back
 * end before resetting the two players, and a manual clock moves fades and play positions by exact
 * milliseconds. Checks read both the sound's own state and the back end's record, since a fade has
 * to show up in each.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/SilentAudio.h"
#include "engine/core/Runtime.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/soundlite/MSound.h"

using namespace quorrin;

namespace {
class SoundTest : public ::testing::Test {
protected:
  void SetUp() override {
    audio = std::make_shared<engine::SilentAudio>();
    engine::AudioBackend::setCurrent(audio);
    // The players are reached through static calls, so without these resets the mute state or
    // current track of one test could reach the next.
    MSFX::reset();
    MBG::reset();
  }
  void TearDown() override {
    // The players are reset while the back end is still installed; it is withdrawn last.
    MSFX::reset();
    MBG::reset();
    engine::AudioBackend::setCurrent(nullptr);
  }
  std::shared_ptr<MSound> sound(double ms, int loops = 0, double volume = 1) {
    return std::make_shared<MSound>(engine::SilentAudio::makeSound(ms), loops, volume);
  }

  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  engine::Runtime rt{clock};
  std::shared_ptr<engine::SilentAudio> audio;
};
}  // namespace

TEST_F(SoundTest, PlayersDoNothingBeforeInit) {
  EXPECT_FALSE(MSFX::toggleMute());
  EXPECT_FALSE(MBG::toggleMute());
  MSFX::play(sound(100));
  MBG::play(sound(100));
  EXPECT_TRUE(audio->plays().empty());
}

TEST_F(SoundTest, VolumeIsKeptToHundredthsAndIgnoresNegatives) {
  auto s = sound(100);
  s->setVolume(0.857);
  EXPECT_DOUBLE_EQ(s->volume(), 0.86);
  s->setVolume(-1);
  EXPECT_DOUBLE_EQ(s->targetVolume(), 0.86);
}

TEST_F(SoundTest, EffectsOverlapAndMutingStopsOnlyTheNewestChannel) {
  MSFX::init();
  auto click = sound(500);
  auto other = sound(500);
  MSFX::play(other);
  MSFX::play(click);
  // Playing the same sound again takes a further channel instead of restarting the first, which
  // makes three.
  MSFX::play(click);
  EXPECT_EQ(audio->playingCount(), 3);
  MSFX::setMute(true);
  EXPECT_EQ(audio->playingCount(), 2);
  MSFX::setMute(false);
  EXPECT_EQ(audio->plays().size(), 3u);  // unmuting plays nothing
}

TEST_F(SoundTest, MusicFadesInBySteps) {
  MBG::init();
  auto track = sound(60000, 1000, 0.85);
  MBG::play(track);
  ASSERT_EQ(audio->plays().size(), 1u);
  EXPECT_EQ(audio->plays()[0].volume, 0);
  EXPECT_EQ(audio->plays()[0].loops, 1000);
  // A tick is 40 ms and adds 0.05, so ten ticks give 0.5 and the target 0.85 needs 17.
  rt.advanceTime(400);  // 10 ticks
  EXPECT_NEAR(track->volume(), 0.5, 1e-9);
  rt.advanceTime(300);  // past 17 ticks (680 ms)
  EXPECT_DOUBLE_EQ(track->volume(), 0.85);
  EXPECT_FALSE(track->fading());
  EXPECT_DOUBLE_EQ(audio->volume(track->channel()->id()), 0.85);
}

TEST_F(SoundTest, MuteWhileFadingEndsTheFadeAndUnmuteRestartsWithoutFade) {
  MBG::init();
  auto track = sound(60000, 1000, 0.85);
  MBG::play(track);
  rt.advanceTime(200);
  MBG::setMute(true);
  EXPECT_FALSE(track->fading());
  EXPECT_EQ(audio->playingCount(), 0);
  // Five ticks have raised the volume to about 0.25; a fade still running would lift it during the
  // next second.
  double volumeWhenMuted = track->volume();
  rt.advanceTime(1000);
  EXPECT_DOUBLE_EQ(track->volume(), volumeWhenMuted);
  MBG::setMute(false);
  ASSERT_EQ(audio->plays().size(), 2u);
  EXPECT_EQ(audio->plays()[1].startMs, 0);
  EXPECT_DOUBLE_EQ(audio->plays()[1].volume, 0.85);
}

TEST_F(SoundTest, MutedMusicRemembersTheTrackAndStartsItWhenSwitchedOn) {
  MBG::init();
  MBG::setMute(true);
  auto title = sound(60000, 1000, 0.85);
  MBG::play(title);
  EXPECT_TRUE(audio->plays().empty());
  EXPECT_FALSE(MBG::toggleMute());
  ASSERT_EQ(audio->plays().size(), 1u);
  EXPECT_DOUBLE_EQ(audio->plays()[0].volume, 0.85);
}

TEST_F(SoundTest, NewTrackFadesInWhileTheOldFadesOut) {
  MBG::init();
  auto a = sound(60000, 1000, 0.85);
  auto b = sound(60000, 1000, 0.85);
  MBG::play(a);
  rt.advanceTime(1000);
  MBG::play(b);
  // A full fade takes 680 ms, so one second finishes both directions.
  rt.advanceTime(1000);
  EXPECT_DOUBLE_EQ(a->volume(), 0);
  EXPECT_FALSE(a->channel()->isPlaying());
  EXPECT_DOUBLE_EQ(b->volume(), 0.85);
  // The same track again restarts it with a fade-in.
  MBG::play(b);
  EXPECT_DOUBLE_EQ(b->volume(), 0);
  EXPECT_TRUE(b->fading());
}

TEST_F(SoundTest, FadeOutOfASilentSoundDoesNothingAndStopReportsPosition) {
  auto s = sound(1000);
  s->fadeIn();
  s->stop();
  // The sound has already stopped, so there is nothing to fade and no fade may start.
  s->fadeOut();
  EXPECT_FALSE(s->fading());
  auto t = sound(1000);
  t->play();
  rt.advanceTime(250);
  EXPECT_NEAR(t->stop(), 250, 17);
}
