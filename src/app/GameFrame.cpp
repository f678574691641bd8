#include "app/GameFrame.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/WorldRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "platform/Memory.h"

namespace burrow::app {
namespace {

ReplayEvent ToReplayEvent(const engine::InputSystem::Event& e) {
  using EventKind = engine::InputSystem::EventKind;
  ReplayEvent out;
  switch (e.kind) {
    case EventKind::Press: out.kind = ReplayEvent::Kind::Press; break;
    case EventKind::Move: out.kind = ReplayEvent::Kind::Move; break;
    case EventKind::Release: out.kind = ReplayEvent::Kind::Release; break;
    case EventKind::Cancel: out.kind = ReplayEvent::Kind::Cancel; break;
  }
  out.finger = e.fingerId;
  out.x = e.position.x;
  out.y = e.position.y;
  return out;
}

ReplayEvent ToReplayEvent(const engine::UiInputEvent& e) {
  using UiKind = engine::UiInputEvent::Kind;
  switch (e.kind) {
    case UiKind::Text: return {.kind = ReplayEvent::Kind::Text, .text = e.text};
    case UiKind::Key: return {.kind = ReplayEvent::Kind::Key, .key = e.key};
    case UiKind::Command: return {.kind = ReplayEvent::Kind::Command, .command = e.command};
    case UiKind::Hover: return {.kind = ReplayEvent::Kind::Hover, .x = e.position.x, .y = e.position.y};
    case UiKind::HoverEnd: break;
  }
  return {.kind = ReplayEvent::Kind::HoverEnd};
}

}  // namespace

GameFrame::GameFrame(engine::World& world, const Options& options, uint64_t seed) : world_(&world) {
  if (!options.autoplay) return;
  AutopilotSettings settings;
  settings.mode = options.autoplayMode == "mines" ? AutopilotSettings::Mode::Mines : AutopilotSettings::Mode::Play;
  settings.buySpeed = options.autoplayBuy;
  settings.skill = AutopilotSkill::Of(AutopilotSkill::Parse(options.autoplaySkill).value_or(AutopilotSkill::Level::Expert));
  autopilot_ = std::make_unique<Autopilot>(world, seed, settings);
}

void GameFrame::Run(float frameSeconds) {
  // The autopilot's and the replay's touches go to this frame's world, whichever world was made last.
  engine::WorldRegistry::Scope current(*world_);
  // A frame that changes several preferences (a level's end does) writes the file once.
  engine::Preferences::WriteBatch preferencesBatch;
  // A recorded frame reads the clock once, so its replay can show it the very same time.
  const bool holdClock = (replayRecorder_ || player_) && !engine::Clock::IsFixed();
  if (player_) frameSeconds = player_->StartNextFrame(*world_);
  if (autopilot_) {
    engine::PhaseTimer timer(world_->GetFrameProfile(), engine::FramePhase::Autopilot);
    autopilot_->BeforeFrame();
  }
  if (replayRecorder_) {
    const engine::Clock::TimePoint now = engine::Clock::Now();
    if (holdClock) engine::Clock::SetFixed(now);
    replayRecorder_->WriteFrame(frameSeconds, now);
  }
  world_->RunFrame(frameSeconds);
  if (holdClock) engine::Clock::UseSystem();
  if (world_->Scenes().size() != loadedScenes_.size()) ScenesChanged();
  // The frame's own time, capped as the world caps it, so continuous haptics end with game time.
  engine::Haptics::Update(world_->DeltaTime());
  // The frame's whole simulated time, so a recording stays aligned with the run to the sample.
  if (recorder_) recorder_->Advance(frameSeconds);
}

void GameFrame::ScenesChanged() {
  std::vector<std::string> now;
  for (const auto& scene : world_->Scenes()) now.push_back(scene->Name());
  for (const std::string& name : loadedScenes_) {
    if (std::find(now.begin(), now.end(), name) != now.end()) continue;
    // The level has gone with all it built: what it used goes back to the system, so a long session stays the
    // size of what is loaded. The figure is the same moment of every level, for reports and the soak.
    platform::ReturnFreeMemory();
    engine::Log::Info("Left " + name + ": " + std::to_string(platform::ResidentBytes() / 1024) + " KB resident");
  }
  loadedScenes_ = std::move(now);
}

void GameFrame::SetScreen(int width, int height, float dpi) {
  if (player_) return;
  if (width == engine::Screen::Width() && height == engine::Screen::Height() && dpi == engine::Screen::Dpi()) return;
  Note({.kind = ReplayEvent::Kind::Screen, .width = width, .height = height, .dpi = dpi});
  engine::Screen::SetSize(width, height);
  engine::Screen::SetDpi(dpi);
}

void GameFrame::RecordTo(ReplayRecorder& recorder) {
  replayRecorder_ = &recorder;
  engine::InputSystem::Of(*world_).SetInjectionListener(
      [this](const engine::InputSystem::Event& e) { Note(ToReplayEvent(e)); },
      [this](const engine::UiInputEvent& e) { Note(ToReplayEvent(e)); });
}

bool GameFrame::FinishRecording() {
  if (!replayRecorder_) return recordingWhole_;
  engine::InputSystem::Of(*world_).SetInjectionListener(nullptr);
  recordingWhole_ = replayRecorder_->Finish();
  replayRecorder_ = nullptr;
  return recordingWhole_;
}

void GameFrame::PlayBack(const Replay& replay) { player_ = std::make_unique<ReplayPlayer>(replay); }

void GameFrame::Note(ReplayEvent event) {
  if (replayRecorder_) replayRecorder_->Note(std::move(event));
}

}  // namespace burrow::app
