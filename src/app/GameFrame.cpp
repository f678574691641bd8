#include "app/GameFrame.h"

#include "engine/services/Haptics.h"

namespace burrow::app {

GameFrame::GameFrame(engine::World& world, const Options& options, uint64_t seed) : world_(&world) {
  if (!options.autoplay) return;
  AutopilotSettings settings;
  settings.mode = options.autoplayMode == "mines" ? AutopilotSettings::Mode::Mines : AutopilotSettings::Mode::Play;
  settings.buySpeed = options.autoplayBuy;
  autopilot_ = std::make_unique<Autopilot>(world, seed, settings);
}

void GameFrame::Run(float frameSeconds) {
  if (autopilot_) autopilot_->BeforeFrame();
  world_->RunFrame(frameSeconds);
  // The frame's own time, capped as the world caps it, so continuous haptics end with game time.
  engine::Haptics::Update(world_->DeltaTime());
  // The frame's whole simulated time, so a recording stays aligned with the run to the sample.
  if (recorder_) recorder_->Advance(frameSeconds);
}

}  // namespace burrow::app
