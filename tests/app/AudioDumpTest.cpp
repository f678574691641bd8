// A headless run recorded with --audio-dump: the WAV lines up with the simulated time to the sample, so every
// logged swallow and smash is heard within 50 ms and the stretches between are quiet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "fixtures/InProcessRun.h"
#include "platform/WavFile.h"

namespace burrow::app {
namespace {

using nlohmann::json;

constexpr int kFrames = 2900;  // Level1 from the menu to the chest
constexpr size_t kSamplesPerFrame = engine::Mixer::kSampleRate / 60;
constexpr size_t kWindow = engine::Mixer::kSampleRate / 20;  // 50 ms

struct Recording {
  fixtures::InProcessRun run;
  std::vector<float> samples;
};

class AudioDumpTest : public ::testing::Test {
 protected:
  Recording Record(const json& prefs, const std::string& name = "run.wav") {
    const std::filesystem::path wav = folder / name;
    Recording recording;
    recording.run = fixtures::RunInProcess(
        folder, "--autoplay --seed 11 --frames " + std::to_string(kFrames) + " --audio-dump " + wav.string(), prefs);
    std::string error;
    std::optional<platform::WavClip> clip = platform::LoadWav(wav, &error);
    EXPECT_TRUE(clip) << error;
    if (clip) {
      EXPECT_EQ(clip->sampleRate, engine::Mixer::kSampleRate);
      recording.samples = std::move(clip->samples);
    }
    return recording;
  }

  engine::testing::TempFolder folder;
};

// The first sample of the frame a line was logged in: frame n covers samples (n - 1) * 800 to n * 800.
size_t SampleOf(uint64_t frame) { return static_cast<size_t>(frame - 1) * kSamplesPerFrame; }

float Peak(const std::vector<float>& samples, size_t from, size_t count) {
  float peak = 0.f;
  for (size_t i = from; i < std::min(samples.size(), from + count); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

TEST_F(AudioDumpTest, EverySwallowAndSmashIsLoudWithinFiftyMillisecondsAndTheGapsAreQuiet) {
  const Recording recording = Record({{"IsMusicActive", 0}});
  ASSERT_EQ(recording.run.status, 0) << recording.run.Text();
  ASSERT_EQ(recording.samples.size(), kFrames * kSamplesPerFrame) << "exactly the simulated time, to the sample";

  const std::vector<uint64_t> swallows = recording.run.FramesOf("Worm swallowed a prop");
  const std::vector<uint64_t> smashes = recording.run.FramesOf("Worm smashed a finish block");
  ASSERT_GT(swallows.size(), 20u) << recording.run.Text();
  ASSERT_GT(smashes.size(), 5u);
  for (const auto* moments : {&swallows, &smashes})
    for (uint64_t frame : *moments)
      EXPECT_GT(Peak(recording.samples, SampleOf(frame), kWindow), 0.1f) << "frame " << frame;

  // On the track, before the finish, swallows are the only sound: 50 ms windows that start 0.3 s after one
  // and end before the next hold nothing at all.
  const uint64_t finish = recording.run.FramesOf("Autopilot: tapping to speed up").front();
  const size_t tail = engine::Mixer::kSampleRate * 3 / 10;
  int quietWindows = 0;
  for (size_t i = 0; i + 1 < swallows.size() && swallows[i + 1] < finish; ++i) {
    for (size_t at = SampleOf(swallows[i]) + tail; at + kWindow <= SampleOf(swallows[i + 1]); at += kWindow) {
      EXPECT_EQ(Peak(recording.samples, at, kWindow), 0.f) << "between frames " << swallows[i] << " and "
                                                          << swallows[i + 1];
      ++quietWindows;
    }
  }
  EXPECT_GT(quietWindows, 10);
}

TEST_F(AudioDumpTest, WithSoundAndMusicOffTheRecordingIsSilent) {
  const Recording recording = Record({{"IsSoundActive", 0}, {"IsMusicActive", 0}});
  ASSERT_EQ(recording.run.status, 0) << recording.run.Text();
  ASSERT_EQ(recording.samples.size(), kFrames * kSamplesPerFrame);
  EXPECT_EQ(Peak(recording.samples, 0, recording.samples.size()), 0.f);
}

TEST_F(AudioDumpTest, TheSameSeedRecordsTheSameSoundWithMusicFromTheFirstSecond) {
  const Recording first = Record(json::object(), "first.wav");
  const Recording second = Record(json::object(), "second.wav");
  ASSERT_EQ(first.run.status, 0) << first.run.Text();
  EXPECT_EQ(first.samples, second.samples);
  EXPECT_GT(Peak(first.samples, 0, engine::Mixer::kSampleRate), 0.05f) << "the menu's music";
}

}  // namespace
}  // namespace burrow::app
