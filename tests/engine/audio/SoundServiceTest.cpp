/*
 * Checks which requests the static Sound, Music and Audio calls send to an audio back end, using a
 * recorder in place of real output. Tests make their calls and then read the recorded requests by
 * kind. The switches, the pause, the current track and its duck are state shared between the
 * calls, so their order within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Music.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/Sound.h"
#include "fixtures/GameServices.h"

namespace burrow::engine {
namespace {

using Kind = AudioRequest::Kind;

class SoundServiceTest : public ::testing::Test {
 protected:
  fixtures::RecordedAudio audio;
};

TEST_F(SoundServiceTest, VolumeAndPitchReachTheBackEndsMadeSafe) {
  Sound::Play("a", std::numeric_limits<float>::quiet_NaN(), 100.f);
  Sound::Play("b", 9.f, -1.f);
  Sound::Play("c", 0.5f, std::numeric_limits<float>::quiet_NaN());
  const std::vector<AudioRequest> plays = audio->Of(Kind::Sound);
  ASSERT_EQ(plays.size(), 3u);
  // A NaN volume becomes silence, but a NaN pitch becomes normal speed. Numbers are held to limits
  // instead: pitch 100 gives 8 and -1 gives 0.125, while volume 9 gives 4.
  EXPECT_EQ(plays[0].volume, 0.f);
  EXPECT_EQ(plays[0].pitch, 8.f);
  EXPECT_EQ(plays[1].volume, 4.f);
  EXPECT_EQ(plays[1].pitch, 0.125f);
  EXPECT_EQ(plays[2].volume, 0.5f);
  EXPECT_EQ(plays[2].pitch, 1.f);
}

TEST_F(SoundServiceTest, TheSoundSwitchDropsSoundsWhileTheMusicSwitchOnlyMutesTheTrack) {
  Sound::SetSoundActive(false);
  Sound::Play("a");
  // An id of 0 stands for no loop, as nothing was started.
  EXPECT_EQ(Sound::StartLoop("drill"), 0);
  Music::SetMusicActive(false);
  Music::Play("menu");
  EXPECT_TRUE(audio->Of(Kind::Sound).empty());
  EXPECT_TRUE(audio->Of(Kind::LoopStart).empty());
  ASSERT_EQ(audio->Of(Kind::Music).size(), 1u) << "the track is still chosen, so switching on brings it back";
  const std::vector<AudioRequest> switches = audio->Of(Kind::Switches);
  // Each switch request carries both states, so the second one, sent by the music call, still
  // reports sound as off.
  ASSERT_EQ(switches.size(), 2u);
  EXPECT_FALSE(switches[1].on);
  EXPECT_FALSE(switches[1].musicOn);

  Sound::SetSoundActive(true);
  Sound::Play("a");
  // One request, not two: the sound asked for while switched off is not made up for later.
  EXPECT_EQ(audio->Of(Kind::Sound).size(), 1u);
}

TEST_F(SoundServiceTest, SoundsAskedForDuringAPauseAreDroppedNotHeardLate) {
  Audio::SetPaused(true);
  Sound::Play("a");
  Audio::SetPaused(false);
  Sound::Play("b");
  EXPECT_EQ(audio->SoundNames(), std::vector<std::string>{"b"});
  EXPECT_EQ(audio->Of(Kind::Paused).size(), 2u);
}

TEST_F(SoundServiceTest, ABackEndAddedLateIsToldTheSwitchesPauseAndMusicOfTheMoment) {
  Sound::SetSoundActive(false);
  Music::Play("run");
  Music::Duck(0.3f, 1.f);
  Audio::SetPaused(true);
  // This recorder missed the calls above, so whatever it holds was sent to it by AddBackend.
  auto late = std::make_shared<RecordingAudioBackend>();
  Audio::AddBackend(late);
  const std::vector<AudioRequest>& told = late->Requests();
  ASSERT_EQ(told.size(), 4u);
  EXPECT_EQ(told[0].kind, Kind::Switches);
  EXPECT_FALSE(told[0].on);
  EXPECT_TRUE(told[0].musicOn);
  EXPECT_EQ(told[1].kind, Kind::Paused);
  EXPECT_TRUE(told[1].on);
  EXPECT_EQ(told[2].kind, Kind::Music);
  EXPECT_EQ(told[2].name, "run");
  EXPECT_EQ(told[2].seconds, 0.f) << "at once: it is already playing";
  // The duck has to come after the track, because a newly chosen track lifts it.
  EXPECT_EQ(told[3].kind, Kind::MusicDuck);
  EXPECT_FLOAT_EQ(told[3].volume, 0.3f);
}

TEST_F(SoundServiceTest, EachTrackStartsOnceAndANewTrackLiftsTheDuck) {
  Music::Play("menu");
  Music::Play("menu", 0.2f);
  Music::Duck(0.35f, 0.6f);
  Music::Play("run");
  // Asking for the track already playing sends nothing, even with another fade time, so only menu
  // and run are recorded.
  EXPECT_EQ(audio->Of(Kind::Music).size(), 2u);
  EXPECT_EQ(Music::Current(), "run");
  EXPECT_EQ(Music::DuckLevel(), 1.f);
  Music::Stop(0.5f);
  Music::Stop(0.5f);
  const std::vector<AudioRequest> music = audio->Of(Kind::Music);
  ASSERT_EQ(music.size(), 3u) << "stopping twice fades out once";
  // A stop is recorded as a Music request without a name.
  EXPECT_TRUE(music.back().name.empty());
}

TEST_F(SoundServiceTest, ALoopStopsWhenItsOwnerGoesAndEveryLoopHasItsOwnId) {
  int first = 0;
  {
    // The inner block ends the owner's life before the stops are counted.
    SoundLoop drill;
    drill.Play("drill");
    drill.Play("drill");  // playing again replaces the loop
    ASSERT_TRUE(drill.IsPlaying());
    first = audio->Of(Kind::LoopStart)[0].loop;
  }
  const std::vector<AudioRequest> starts = audio->Of(Kind::LoopStart);
  const std::vector<AudioRequest> stops = audio->Of(Kind::LoopStop);
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_NE(starts[0].loop, starts[1].loop);
  // The first stop comes from the second Play replacing the loop, the other from the owner's
  // destruction, so neither loop is left running.
  EXPECT_EQ(stops[0].loop, first);
  EXPECT_EQ(stops[1].loop, starts[1].loop);
}

}  // namespace
}  // namespace burrow::engine
