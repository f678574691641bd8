/*
 * Checks the mixer's output as plain numbers, with no audio device. A test pushes commands,
 * renders a block of samples into a buffer and compares them, so the order of Push and Render
 * calls is its timeline. The clips hold constant or steadily rising values, which lets a single
 * output sample tell how many voices sound, at what gain, or how far a clip has played.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"

namespace burrow::engine {
namespace {

using Kind = MixerCommand::Kind;

// The clip has the mixer's own rate, so at pitch 1 one clip sample becomes one output sample and
// the tests can compare them index by index.
SoundClip Clip(std::string name, std::vector<float> samples, int voices = 4, bool music = false) {
  SoundClip clip;
  clip.name = std::move(name);
  clip.samples = std::move(samples);
  clip.sampleRate = Mixer::kSampleRate;
  clip.maxVoices = voices;
  clip.music = music;
  clip.loop = music;
  return clip;
}

// Counting from 1 makes every value distinct and none of them zero, so a sample shows its place in
// the clip: Ramp(8) runs from 0.05 to 0.4.
std::vector<float> Ramp(int count) {
  std::vector<float> samples;
  for (int i = 1; i <= count; ++i) samples.push_back(0.05f * static_cast<float>(i));
  return samples;
}

class MixerTest : public ::testing::Test {
 protected:
  MixerTest() {
    std::vector<SoundClip> clips;
    clips.push_back(Clip("ramp", Ramp(8)));
    clips.push_back(Clip("hum", std::vector<float>(4800, 0.01f), 3));
    clips.push_back(Clip("tone", std::vector<float>(100, 0.5f)));
    clips.push_back(Clip("low", std::vector<float>(64, 0.2f), 1, true));
    clips.push_back(Clip("high", std::vector<float>(64, 0.4f), 1, true));
    // Separate clips are needed to fill all the mixer's voices, since copies of one clip would be
    // cut down to its own limit of 4.
    for (int i = 0; i < Mixer::kMaxVoices; ++i) clips.push_back(Clip("loud" + std::to_string(i), std::vector<float>(4800, 0.5f)));
    bank = std::make_shared<SoundBank>(SoundBank::FromClips(std::move(clips)));
    mixer = std::make_unique<Mixer>(bank);
  }

  int Id(const std::string& name) const { return bank->Find(name); }
  void Play(const std::string& name, float pitch = 1.f) {
    mixer->Push({.kind = Kind::Sound, .clip = Id(name), .pitch = pitch});
  }
  std::vector<float> Render(int frames) {
    std::vector<float> out(static_cast<size_t>(frames));
    mixer->Render(out.data(), frames);
    return out;
  }

  std::shared_ptr<SoundBank> bank;
  std::unique_ptr<Mixer> mixer;
};

TEST_F(MixerTest, ASoundStartsAtTheFirstSampleOfTheNextRenderAndPlaysAtItsPitch) {
  Play("ramp");
  std::vector<float> out = Render(12);
  const std::vector<float> ramp = Ramp(8);
  for (size_t i = 0; i < ramp.size(); ++i) EXPECT_FLOAT_EQ(out[i], ramp[i]) << "sample " << i;
  for (size_t i = ramp.size(); i < out.size(); ++i) EXPECT_EQ(out[i], 0.f) << "sample " << i;

  Play("ramp", 2.f);  // an octave up: every other sample, half as long
  out = Render(6);
  // Pitch 2 reads clip samples 0, 2, 4 and 6, giving 0.05, 0.15, 0.25 and 0.35; the next step
  // lands on 8, past the end, so the output is silent.
  for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], ramp[2 * i]) << "sample " << i;
  EXPECT_EQ(out[4], 0.f);
}

TEST_F(MixerTest, ABurstOfOneSoundKeepsOnlyItsNewestVoicesUpToItsLimit) {
  for (int i = 0; i < 10; ++i) Play("hum");
  const std::vector<float> out = Render(480);  // 10 ms: the voices that gave way have faded out
  EXPECT_EQ(mixer->VoicesPlaying(Id("hum")), 3);
  // Each copy adds 0.01, so three give 0.03 where ten would give 0.1. The clip has 4800 samples,
  // so none has run out by sample 480.
  EXPECT_NEAR(out.back(), 0.03f, 1e-5f) << "three copies sound, not ten";
}

TEST_F(MixerTest, ManyLoudSoundsAtOnceAreHeldUnderTheCeilingInsteadOfClipping) {
  for (int i = 0; i < Mixer::kMaxVoices; ++i) Play("loud" + std::to_string(i));
  const std::vector<float> out = Render(2400);
  // All the clips are positive, so the largest sample is the peak. It is taken over the whole
  // block, which means the limit has to hold from the first sample on.
  const float peak = *std::max_element(out.begin(), out.end());
  EXPECT_LE(peak, Mixer::kCeiling);
  EXPECT_GT(out.back(), 0.9f) << "still loud, only turned down";
  EXPECT_EQ(mixer->VoicesPlaying(), Mixer::kMaxVoices);
}

TEST_F(MixerTest, ALoopRepeatsUntilStoppedThenFadesOutWithoutAJump) {
  // The tone clip is not marked as looping; the LoopStart command makes it repeat, and the number
  // 7 is what LoopStop later uses to find it.
  mixer->Push({.kind = Kind::LoopStart, .clip = Id("tone"), .loop = 7});
  std::vector<float> out = Render(1000);  // ten times the clip's length
  // The clip is constant, so a gap or a click where it wraps round would show as a value other
  // than 0.5.
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return std::fabs(s - 0.5f) < 1e-6f; }));

  mixer->Push({.kind = Kind::LoopStop, .loop = 7});
  out = Render(480);
  // The level may only fall or stay, and must reach exactly 0 within 480 samples; the voice is
  // then given back.
  for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i], out[i - 1] + 1e-6f) << "sample " << i;
  EXPECT_EQ(out.back(), 0.f);
  EXPECT_EQ(mixer->VoicesPlaying(), 0);
}

TEST_F(MixerTest, MusicCrossFadesToANewTrackAndDucksUnderTheGame) {
  mixer->Push({.kind = Kind::Music, .clip = Id("low")});
  EXPECT_NEAR(Render(100).back(), 0.2f, 1e-5f);

  mixer->Push({.kind = Kind::Music, .clip = Id("high"), .seconds = 0.01f});  // 480 samples
  const std::vector<float> fade = Render(480);
  // Index 239 is the 240th of 480 samples, so the mix is 0.5 * 0.2 + 0.5 * 0.4 = 0.3.
  EXPECT_NEAR(fade[239], 0.3f, 0.01f) << "half way, half of each";
  EXPECT_NEAR(fade.back(), 0.4f, 1e-4f);

  mixer->Push({.kind = Kind::MusicDuck, .volume = 0.5f});
  // With no fade time given the duck is in force within ten samples: 0.4 * 0.5 = 0.2.
  EXPECT_NEAR(Render(10).back(), 0.2f, 1e-4f);
  mixer->Push({.kind = Kind::Music, .clip = -1});
  EXPECT_EQ(Render(10).back(), 0.f);
}

TEST_F(MixerTest, SwitchedOffBusesAreExactlySilentAndAPauseHoldsTheSoundWhereItWas) {
  mixer->Push({.kind = Kind::Switches, .soundOn = false, .musicOn = false});
  Play("tone");
  mixer->Push({.kind = Kind::Music, .clip = Id("low")});
  std::vector<float> out = Render(200);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.f; }))
      << "with nothing playing a switch holds at once, so not even a fade is heard";

  mixer->Push({.kind = Kind::Switches, .soundOn = true, .musicOn = false});
  mixer->Push({.kind = Kind::Music, .clip = -1});
  Play("ramp");
  out = Render(3);
  // A Pause command carries its state in soundOn: true pauses, false resumes.
  mixer->Push({.kind = Kind::Pause, .soundOn = true});
  EXPECT_EQ(Render(5), std::vector<float>(5, 0.f));
  mixer->Push({.kind = Kind::Pause, .soundOn = false});
  out = Render(3);
  const std::vector<float> ramp = Ramp(8);
  // Three samples, ramp[0] to ramp[2], were heard before the pause, so playing resumes with
  // ramp[3], which is 0.2.
  EXPECT_FLOAT_EQ(out[0], ramp[3]) << "the sound goes on from where the pause caught it";
  EXPECT_FLOAT_EQ(out[2], ramp[5]);
}

TEST_F(MixerTest, HowTheOutputIsCutIntoBlocksDoesNotChangeASample) {
  auto scene = [](Mixer& m, const SoundBank& b) {
    m.Push({.kind = Kind::Music, .clip = b.Find("low"), .seconds = 0.01f});
    m.Push({.kind = Kind::Sound, .clip = b.Find("hum"), .pitch = 0.7f});
    m.Push({.kind = Kind::LoopStart, .clip = b.Find("tone"), .loop = 1, .pitch = 1.3f});
  };
  scene(*mixer, *bank);
  const std::vector<float> whole = Render(1600);

  Mixer pieces(bank);
  scene(pieces, *bank);
  std::vector<float> cut(1600);
  for (int at = 0; at < 1600; at += 100) pieces.Render(cut.data() + at, 100);
  // The comparison is exact, so positions at the fractional pitches 0.7 and 1.3 must carry over
  // block edges without rounding differently. The 480-sample fade also ends inside a block, the
  // one from 400 to 499.
  EXPECT_EQ(cut, whole);
}

}  // namespace
}  // namespace burrow::engine
