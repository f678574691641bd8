#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Canvas.h"
#include "game/flow/AState.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuState.h"
#include "game/flow/TrackManager.h"
#include "game/worm/PlayerCharacterController.h"
#include "game/worm/SlideRotateMovement.h"

namespace burrow::app {
namespace {

using engine::Log;
using engine::Vec2;

constexpr float kWormHalfWidth = 0.55f;
constexpr float kEdgeMarginPixels = 24.f;

std::string LaneName(int lane) {
  if (lane == 0) return "0";
  return (lane > 0 ? "+" : "") + std::to_string(lane);
}

// The tap lands in the middle of the screen, clear of the menu's controls.
Vec2 TapPoint() {
  return {static_cast<float>(engine::Screen::Width()) * 0.5f, static_cast<float>(engine::Screen::Height()) * 0.45f};
}

}  // namespace

Autopilot::Autopilot(engine::World& world, uint64_t seed) : world_(&world) {
  AddRule(std::make_unique<StayOnTrackRule>(kWormHalfWidth));
  // Its own generator: the game's random draws stay the same with or without the autopilot.
  AddRule(std::make_unique<WeaveRule>(seed ^ 0x9e3779b97f4a7c15ull, 1.6f, 3.2f));
}

void Autopilot::AddRule(std::unique_ptr<LaneRule> rule) { rules_.push_back(std::move(rule)); }

void Autopilot::BeforeFrame() {
  game::GameManager* machine = game::GameManager::instance();
  game::AState* top = machine ? machine->topState() : nullptr;
  if (!top) {
    Release();
    return;
  }
  const std::string state = top->GetName();
  if (state != lastState_) NoteState(state);

  if (state == "MainMenuState") {
    auto* menu = static_cast<game::MainMenuState*>(top);
    engine::Canvas* canvas = menu->mainCanvas.Get();
    PlayMenu(canvas && canvas->DrawEnabled() && canvas->GetGameObject().ActiveInHierarchy() &&
             !menu->isSettingsMenuActive);
    return;
  }
  if (state == "CoreGameState") {
    game::TrackManager* track = game::TrackManager::instance();
    game::PlayerCharacterController* worm = track ? track->PlayerCharacterController.Get() : nullptr;
    if (worm && !worm->IsDead()) {
      Steer(*worm);
      return;
    }
  }
  Release();
}

void Autopilot::NoteState(const std::string& state) {
  if (state == "MainMenuState") {
    phase_ = Phase::Menu;
    menuSince_ = -1.0;
  } else if (state == "CoreGameState") {
    phase_ = Phase::Running;
    Log::Info("Autopilot: run started, steering from lane " + LaneName(lane_));
    nextPlan_ = 0.0;
  } else if (phase_ == Phase::Running) {
    phase_ = Phase::Over;
    Log::Info("Autopilot: the run ended in " + state);
  }
  lastState_ = state;
}

void Autopilot::PlayMenu(bool menuShowing) {
  Release();
  if (!menuShowing) {
    menuSince_ = -1.0;
    return;
  }
  const double now = world_->Time();
  if (menuSince_ < 0.0) {
    menuSince_ = now;
    Log::Info("Autopilot: menu is up");
  }
  if (now - menuSince_ < kMenuPauseSeconds) return;
  if (lastTap_ >= 0.0 && now - lastTap_ < kRetapSeconds) return;
  Log::Info("Autopilot: tapping to play");
  engine::Input::Press(kFingerId, TapPoint());
  engine::Input::Release(kFingerId);
  lastTap_ = now;
  ++taps_;
  lane_ = 0;
}

void Autopilot::Steer(game::PlayerCharacterController& worm) {
  game::SlideRotateMovement* steering = worm.slideRotateMovement.Get();
  if (!steering || !worm.IsMoving()) {
    Release();
    return;
  }
  const engine::Vec3 head = worm.GetSplinePointPosition(0);
  const float band = steering->slideLimit > 0.f ? steering->slideLimit : 1.f;
  if (world_->Time() >= nextPlan_) {
    Plan(worm, head.x, head.z, band);
    nextPlan_ = world_->Time() + kReplanSeconds;
  }

  // Where the head is heading: the part of the drag it has not taken yet is still to come.
  const float predicted = head.x + steering->RemainingTranslation().x;
  const float error = targetX_ - predicted;
  if (!fingerDown_) {
    if (std::fabs(error) <= kOnTargetMetres) return;
    Press({static_cast<float>(engine::Screen::Width()) * 0.5f, static_cast<float>(engine::Screen::Height()) * 0.3f});
    return;
  }
  if (pressQueued_) {
    pressQueued_ = false;  // the finger lands this frame; drags count from the next
    return;
  }
  if (std::fabs(error) <= kOnTargetMetres && std::fabs(steering->RemainingTranslation().x) <= kOnTargetMetres) {
    Release();
    return;
  }
  const float width = static_cast<float>(engine::Screen::Width());
  const float pixelsPerMetre = width / 10.f / std::max(steering->sensitivity, 1e-3f);
  const float maxStep = kDragPixelsPerSecond * world_->DeltaTime();
  const float step = std::clamp(error * pixelsPerMetre, -maxStep, maxStep);
  const float x = finger_.x + step;
  if (x < kEdgeMarginPixels || x > width - kEdgeMarginPixels) {
    Release();  // out of room on the screen: lift and put the finger down again
    return;
  }
  finger_.x = x;
  engine::Input::MoveTo(kFingerId, finger_);
}

void Autopilot::Plan(game::PlayerCharacterController& worm, float headX, float headZ, float band) {
  ahead_.time = world_->Time();
  ahead_.headX = headX;
  ahead_.headZ = headZ;
  ahead_.bandHalfWidth = band;
  ahead_.laneSpacing = band * kLaneSpacingOfBand;
  ahead_.currentLane = lane_;
  ahead_.centreX = 0.f;
  if (auto* follower = worm.GetGameObject().GetComponent<engine::SplineFollower>()) {
    if (engine::Spline* track = follower->GetSpline()) {
      const double at = track->Travel(follower->Percent(), kLookAheadMetres);
      ahead_.centreX = track->Evaluate(at).position.x;
    }
  }
  ahead_.sightings.clear();
  for (const auto& rule : rules_) {
    for (const std::string& tag : rule->WatchedTags()) {
      found_.clear();
      world_->FindObjectsWithTag(tag, found_);
      for (engine::GameObject* object : found_) {
        const engine::Vec3 p = object->GetTransform().Position();
        if (p.z >= headZ && p.z <= headZ + kLookAheadMetres * 2.f) ahead_.sightings.push_back({tag, p.x, p.z});
      }
    }
  }
  for (const auto& rule : rules_) rule->Prepare(ahead_);

  const LaneChoice choice = ChooseLane(ahead_, rules_);
  if (choice.lane != lane_) {
    Log::Info("Autopilot: steering to lane " + LaneName(choice.lane) +
              (choice.reason.empty() ? std::string() : " (" + std::string(choice.reason) + ")"));
    lane_ = choice.lane;
  }
  // The lanes follow the track's bends; the head stays inside its band whatever the bend.
  targetX_ = std::clamp(ahead_.LaneX(lane_), -band, band);
}

void Autopilot::Press(Vec2 at) {
  finger_ = at;
  engine::Input::Press(kFingerId, at);
  fingerDown_ = true;
  pressQueued_ = true;
}

void Autopilot::Release() {
  if (!fingerDown_) return;
  engine::Input::Release(kFingerId);
  fingerDown_ = false;
  pressQueued_ = false;
}

}  // namespace burrow::app
