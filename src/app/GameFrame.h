#pragma once
// One frame of the game as every run mode plays it: the autopilot's touches, the world's frame, then the
// services that count game time.
#include <cstdint>
#include <memory>

#include "app/AudioSession.h"
#include "app/Autopilot.h"
#include "app/Options.h"
#include "engine/core/World.h"

namespace burrow::app {

class GameFrame {
 public:
  // With options.autoplay an autopilot plays, its choices drawn from `seed`.
  GameFrame(engine::World& world, const Options& options, uint64_t seed);

  void Run(float frameSeconds);

  engine::World& World() { return *world_; }
  Autopilot* GetAutopilot() { return autopilot_.get(); }

  // The run's sound (null: none); a windowed run plays it through the sound card.
  void SetAudio(AudioSession* audio) { audio_ = audio; }
  AudioSession* Audio() const { return audio_; }
  // After each frame the recorder renders that frame's simulated time of sound.
  void SetAudioRecorder(AudioRecorder* recorder) { recorder_ = recorder; }

 private:
  engine::World* world_ = nullptr;
  std::unique_ptr<Autopilot> autopilot_ = nullptr;
  AudioSession* audio_ = nullptr;
  AudioRecorder* recorder_ = nullptr;
};

}  // namespace burrow::app
