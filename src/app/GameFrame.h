#pragma once
// One frame of the game as every run mode plays it: the autopilot's touches, the world's frame, then the
// services that count game time. Everything the world is given from outside passes here or through the world's
// input system, so a recording taken here holds all of it, and a replay given here ends as the recorded run did.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AudioSession.h"
#include "app/Autopilot.h"
#include "app/Options.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "engine/core/World.h"

namespace burrow::app {

class GameFrame {
 public:
  // With options.autoplay an autopilot plays, its choices drawn from `seed`.
  GameFrame(engine::World& world, const Options& options, uint64_t seed);

  // Runs a frame of `frameSeconds`; while a replay plays, the recorded frame and its frame time instead.
  void Run(float frameSeconds);

  // ---- what the window gives the world besides its input (the input system takes that) ----------------
  // Ignored while a replay plays: the replay gives the world what it got.
  void SetScreen(int width, int height, float dpi);

  // ---- replays ---------------------------------------------------------------------------------------
  // From the next frame on, every frame goes to `recorder` (which must outlive the frame or its FinishRecording).
  void RecordTo(ReplayRecorder& recorder);
  // Writes the recording's closing line; true when the whole recording is in its file (or none was made).
  bool FinishRecording();
  // From the next frame on, frames come from `replay` (which must outlive this).
  void PlayBack(const Replay& replay);
  bool Replaying() const { return player_ != nullptr; }
  // A replay has played its last frame: the run is over.
  bool ReplayFinished() const { return player_ && player_->Finished(); }

  engine::World& World() { return *world_; }
  Autopilot* GetAutopilot() { return autopilot_.get(); }

  // The run's sound (null: none); a windowed run plays it through the sound card.
  void SetAudio(AudioSession* audio) { audio_ = audio; }
  AudioSession* Audio() const { return audio_; }
  // After each frame the recorder renders that frame's simulated time of sound.
  void SetAudioRecorder(AudioRecorder* recorder) { recorder_ = recorder; }

 private:
  void Note(ReplayEvent event);
  // A scene came or went; a level that went hands its memory back.
  void ScenesChanged();

  engine::World* world_ = nullptr;
  std::unique_ptr<Autopilot> autopilot_ = nullptr;
  AudioSession* audio_ = nullptr;
  AudioRecorder* recorder_ = nullptr;
  ReplayRecorder* replayRecorder_ = nullptr;
  bool recordingWhole_ = true;
  std::unique_ptr<ReplayPlayer> player_ = nullptr;
  std::vector<std::string> loadedScenes_ = {};  // as of the last frame
};

}  // namespace burrow::app
