// Playing sounds, loops and music allocates nothing after start-up: the game's requests, the back end that
// turns them into mixer commands and the mixer's render, counted with the counting allocator.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/Music.h"
#include "engine/audio/Sound.h"
#include "fixtures/CountingAllocator.h"

namespace {
// False until the measured loop begins, so allocations from program start-up and test set-up are
// not counted. Both values are atomic because an allocation may come from any thread.
std::atomic<bool> gCounting{false};
std::atomic<uint64_t> gAllocations{0};
}  // namespace

// Runs inside the allocation path, so it must not allocate anything itself.
void burrow::fixtures::OnMalloc() {
  if (gCounting) ++gAllocations;
}
// Left empty, so the total consists of what arrives through OnMalloc.
void burrow::fixtures::OnNew() {}

namespace burrow::engine {
namespace {

// Music clips also loop, while other clips play through once. At 24000 samples per second, 5000
// samples last about 0.21 s.
SoundClip Clip(std::string name, size_t length, bool music = false) {
  SoundClip clip;
  clip.name = std::move(name);
  clip.samples.assign(length, 0.25f);
  clip.sampleRate = 24000;
  clip.maxVoices = 3;
  clip.music = music;
  clip.loop = music;
  return clip;
}

TEST(AudioAllocationTest, SoundsLoopsAndMusicAllocateNothingOncePlaying) {
  std::vector<SoundClip> clips;
  clips.push_back(Clip("Swallow", 5000));
  clips.push_back(Clip("DrillLoop", 2400));
  clips.push_back(Clip("MenuLoop", 48000, true));
  clips.push_back(Clip("RunLoop", 48000, true));
  auto mixer = std::make_shared<Mixer>(std::make_shared<SoundBank>(SoundBank::FromClips(std::move(clips))));
  Audio::RemoveAllBackends();
  Audio::Reset();
  Audio::AddBackend(std::make_shared<MixerAudioBackend>(mixer, true));
  // Allocated before counting starts and reused for every render.
  std::vector<float> block(800);

  gAllocations = 0;
  gCounting = true;
  for (int frame = 0; frame < 600; ++frame) {
    Sound::Play("Swallow", 1.f, 1.f + 0.01f * static_cast<float>(frame % 12));
    // Switches track every 60 frames, starting with MenuLoop at frame 0 and RunLoop at 60, so
    // changes of music are measured too.
    if (frame % 60 == 0) Music::Play(frame % 120 == 0 ? "MenuLoop" : "RunLoop", 0.5f);
    if (frame % 90 == 0) Music::Duck(frame % 180 == 0 ? 0.35f : 1.f, 0.6f);
    const int loop = Sound::StartLoop("DrillLoop");
    Sound::StopLoop(loop);
    if (frame == 300) Sound::SetSoundActive(false);
    if (frame == 400) Sound::SetSoundActive(true);
    mixer->Render(block.data(), static_cast<int>(block.size()), 1);
  }
  // Must come before the expectations, since a failing one builds a message and would allocate.
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0u);
  EXPECT_GT(mixer->VoicesPlaying(), 0) << "the frames did real work";
  EXPECT_EQ(mixer->DroppedCommands(), 0u);
  // Backends are shared by the whole process, so they are removed again for whatever runs next.
  Audio::RemoveAllBackends();
  Audio::Reset();
}

}  // namespace
}  // namespace burrow::engine
