/*
 * Turns the state on top of the game's state machine into injected touches, once per frame.
 * BeforeFrame picks a handler by the state's name: the menu and end screens are tapped after
 * pauses, while a run goes first to the run-up taps and then to steering. Steering has three
 * stages: Look stores a lane choice, Act makes it the target when its delay is over, and Steer
 * drags a held finger until the head is due to arrive there. The handlers share screenSince_ and
 * lastTap_, which NoteState clears on a change of state, so it has to run before them.
 */
#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/AutopilotRules.h"
#include "app/AutopilotScreens.h"
#include "app/AutopilotSight.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/SphereCollider.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "game/flow/AState.h"
#include "game/flow/CoreGameState.h"
#include "game/flow/DeathMenuState.h"
#include "game/flow/FinishMenuState.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuState.h"
#include "game/flow/TrackManager.h"
#include "game/progress/UpgradeItemManager.h"
#include "game/shared/Enums.h"
#include "game/worm/PlayerCharacterController.h"
#include "game/worm/SlideRotateMovement.h"
#include "game/worm/WormInterraction.h"

namespace burrow::app {
namespace {

using engine::Log;
using engine::Vec2;

constexpr float kWormHalfWidth = 0.55f;
constexpr float kEdgeMarginPixels = 24.f;
constexpr float kWeaveWeight = 0.2f;  // weaving only breaks ties between lanes with nothing in them

std::string LaneName(int lane) {
  if (lane == 0) return "0";
  return (lane > 0 ? "+" : "") + std::to_string(lane);
}

// Uses the largest axis of the world scale, so a collider of radius 0.5 scaled by (1, 2, 1) counts
// as 1.0. Without a head or a sphere collider it falls back to the worm's half-width.
float HeadRadius(const game::PlayerCharacterController& worm) {
  const auto* head = worm.GetGameObject().GetComponentInChildren<game::WormInterraction>();
  const auto* sphere = head ? head->GetGameObject().GetComponent<engine::SphereCollider>() : nullptr;
  if (!sphere) return kWormHalfWidth;
  const engine::Vec3 scale = sphere->GetTransform().LossyScale();
  return std::fabs(sphere->Radius()) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

}  // namespace

// One seed feeds two generators, each through its own constant, so reaction delays and weaving do
// not draw the same sequence. Mines mode leaves out the eating and finish rules.
Autopilot::Autopilot(engine::World& world, uint64_t seed, AutopilotSettings settings)
    : world_(&world), settings_(settings), reactions_(seed ^ 0xc2b2ae3d27d4eb4full) {
  AddRule(std::make_unique<StayOnTrackRule>(kWormHalfWidth));
  AddRule(std::make_unique<DrillRule>());
  AddRule(std::make_unique<BarrierRule>());
  if (settings_.mode == AutopilotSettings::Mode::Mines) {
    AddRule(std::make_unique<MineRule>(true));
  } else {
    AddRule(std::make_unique<MineRule>());
    AddRule(std::make_unique<EatRule>());
    AddRule(std::make_unique<FinishRule>());
  }
  AddRule(std::make_unique<SteadyRule>());
  // Its own generator: the game's random draws stay the same with or without the autopilot.
  AddRule(std::make_unique<WeaveRule>(seed ^ 0x9e3779b97f4a7c15ull, 1.6f, 3.2f, kWeaveWeight));
}

void Autopilot::AddRule(std::unique_ptr<LaneRule> rule) {
  // A tag wanted by several rules is stored once, as watched_ is the list Look hands to LookAhead.
  for (std::string& tag : rule->WatchedTags())
    if (std::find(watched_.begin(), watched_.end(), tag) == watched_.end()) watched_.push_back(std::move(tag));
  rules_.push_back(std::move(rule));
}

void Autopilot::BeforeFrame() {
  game::GameManager* machine = game::GameManager::instance();
  game::AState* top = machine ? machine->topState() : nullptr;
  if (!top) {
    Release();
    return;
  }
  const std::string state = top->GetName();
  if (state != lastState_) NoteState(state);

  // The name alone justifies the static_casts below, so each string must belong to the class it is
  // cast to. A state with any other name ends at the last Release, which lifts the steering
  // finger.
  if (state == "MainMenuState") {
    PlayMenu(*static_cast<game::MainMenuState*>(top));
    return;
  }
  if (state == "CoreGameState") {
    if (TapForSpeed(*static_cast<game::CoreGameState*>(top))) return;
    game::TrackManager* track = game::TrackManager::instance();
    game::PlayerCharacterController* worm = track ? track->PlayerCharacterController.Get() : nullptr;
    // A dead or missing worm falls through the remaining name checks to that same Release.
    if (worm && !worm->IsDead()) {
      Steer(*worm);
      return;
    }
  }
  if (state == "DeathMenuState") {
    engine::Canvas* canvas = static_cast<game::DeathMenuState*>(top)->deathCanvas.Get();
    PressOnScreen(canvas ? &canvas->GetGameObject() : nullptr, "TryAgain", "Try Again");
    return;
  }
  if (state == "FinishMenuState") {
    engine::Canvas* canvas = static_cast<game::FinishMenuState*>(top)->finishCanvas.Get();
    PressOnScreen(canvas ? &canvas->GetGameObject() : nullptr, "GoToTheNextLevel", "Continue");
    return;
  }
  Release();
}

void Autopilot::NoteState(const std::string& state) {
  // Negative times mean "not yet": the new screen starts its own pause, and a tap on the previous
  // one does not delay the first tap here.
  screenSince_ = -1.0;
  lastTap_ = -1.0;
  warnedNoControl_ = false;
  if (state == "MainMenuState") {
    phase_ = Phase::Menu;
  } else if (state == "CoreGameState") {
    phase_ = Phase::Running;
    const std::string_view skill = AutopilotSkill::Name(settings_.skill.level);
    if (settings_.skill.steers) {
      Log::Info("Autopilot: run started, steering from lane ", LaneName(lane_), " as ", skill);
    } else {
      Log::Info("Autopilot: run started, hands off as ", skill);
    }
    // Entering this state from any other counts as a new run: the rules restart, a choice still
    // waiting is dropped, and a nextLook_ of zero lets the first steered frame look at once.
    for (const auto& rule : rules_) rule->StartRun();
    nextLook_ = 0.0;
    pending_.reset();
  } else if (phase_ == Phase::Running) {
    phase_ = Phase::Over;
    Log::Info("Autopilot: the run ended in ", state);
  }
  lastState_ = state;
}

// ---- screens --------------------------------------------------------------------------------------

void Autopilot::PlayMenu(game::MainMenuState& menu) {
  Release();
  engine::Canvas* canvas = menu.mainCanvas.Get();
  const bool showing =
      canvas && canvas->DrawEnabled() && canvas->GetGameObject().ActiveInHierarchy() && !menu.isSettingsMenuActive;
  // Hiding the menu or opening its settings restarts the opening pause.
  if (!showing) {
    screenSince_ = -1.0;
    return;
  }
  const double now = world_->Time();
  if (screenSince_ < 0.0) {
    screenSince_ = now;
    Log::Info("Autopilot: menu is up");
  }
  if (now - screenSince_ < kMenuPauseSeconds) return;
  // Purchases and play taps share lastTap_ but wait differently. After buying at 10.0 s, another
  // purchase can be tried from 10.5 s; if none is possible, the tap to play still waits until 11.5
  // s.
  if (lastTap_ >= 0.0 && now - lastTap_ < kBuyPauseSeconds) return;
  if (settings_.buySpeed && TryBuying(menu, now)) return;
  if (lastTap_ >= 0.0 && now - lastTap_ < kRetapSeconds) return;
  Log::Info("Autopilot: tapping to play");
  Tap(OpenSpot());
  lastTap_ = now;
  ++taps_;
  lane_ = 0;
}

bool Autopilot::TryBuying(game::MainMenuState& menu, double now) {
  std::vector<game::UpgradeItemManager*> items;
  menu.GetGameObject().GetComponentsInChildren<game::UpgradeItemManager>(items);
  for (game::UpgradeItemManager* item : items) {
    if (item->upgradeItem != game::Enums::UpgradeItem::Speed) continue;
    engine::Button* button = FindButton(item->GetGameObject(), "OnUpgradeButtonClick");
    // A button the points do not cover is dimmed and takes no taps.
    const std::optional<Vec2> at = button ? TapPointOf(*button) : std::nullopt;
    // False sends PlayMenu on to its tap to play, so an upgrade that cannot be bought does not
    // hold up the game.
    if (!at) return false;
    const engine::Label* price = item->priceText.Get();
    Log::Info("Autopilot: buying Speed" + (price ? " for " + price->Text() + " points" : std::string()));
    Tap(*at);
    lastTap_ = now;
    ++purchases_;
    return true;
  }
  return false;
}

void Autopilot::PressOnScreen(const engine::GameObject* screen, std::string_view method, std::string_view fallback) {
  Release();
  if (!screen || !screen->ActiveInHierarchy()) {
    screenSince_ = -1.0;
    return;
  }
  const double now = world_->Time();
  if (screenSince_ < 0.0) screenSince_ = now;
  if (now - screenSince_ < kScreenPauseSeconds) return;
  if (lastTap_ >= 0.0 && now - lastTap_ < kRetapSeconds) return;
  engine::Button* button = FindButton(*screen, method);
  const std::optional<Vec2> at = button ? TapPointOf(*button) : std::nullopt;
  // lastTap_ stays unchanged here, so the search is repeated on the next frame, while the warning
  // appears once per state.
  if (!at) {
    if (!warnedNoControl_) Log::Warning("Autopilot: nothing to press on this screen for ", method);
    warnedNoControl_ = true;
    return;
  }
  const std::string caption = CaptionOf(*button);
  Log::Info("Autopilot: pressing ", caption.empty() ? fallback : std::string_view(caption));
  Tap(*at);
  lastTap_ = now;
  ++taps_;
}

// True means the tap control is up and steering must stay off, even for a skill that does not tap.
// The log count is a difference: 12 speed taps at the start and 30 at the end give 18. kNoRunUp is
// the largest value because zero is a valid starting count.
bool Autopilot::TapForSpeed(game::CoreGameState& core) {
  engine::Button* button = core.tapButton.Get();
  const std::optional<Vec2> at = button ? TapPointOf(*button) : std::nullopt;
  if (!at) {
    if (runUpTapsFrom_ != kNoRunUp) {
      Log::Info("Autopilot: tapped ", speedTaps_ - runUpTapsFrom_, " times in the run-up");
      runUpTapsFrom_ = kNoRunUp;
    }
    return false;
  }
  Release();
  if (!settings_.skill.tapsInRunUp) return true;
  if (runUpTapsFrom_ == kNoRunUp) {
    Log::Info("Autopilot: tapping to speed up");
    runUpTapsFrom_ = speedTaps_;
  }
  const double now = world_->Time();
  if (lastTap_ >= 0.0 && now - lastTap_ < settings_.skill.runUpTapSeconds) return true;
  Tap(*at);
  lastTap_ = now;
  ++speedTaps_;
  return true;
}

// ---- steering -------------------------------------------------------------------------------------

void Autopilot::Steer(game::PlayerCharacterController& worm) {
  game::SlideRotateMovement* steering = worm.slideRotateMovement.Get();
  // Look dereferences the steering component without testing it and relies on this check.
  if (!settings_.skill.steers || !steering || !worm.IsMoving() || !steering->IsInputEnabled()) {
    Release();
    return;
  }
  const engine::Vec3 head = worm.GetSplinePointPosition(0);
  const double now = world_->Time();
  // No new look happens while a choice is waiting, so looks are spaced by the reaction plus
  // lookEverySeconds. With no reaction time, the choice made here is acted on in the same frame.
  if (!pending_ && now >= nextLook_) Look(worm, head.x, head.z);
  if (pending_ && now >= pending_->actAt) {
    Act(pending_->choice);
    pending_.reset();
    nextLook_ = now + settings_.skill.lookEverySeconds;
  }

  // Where the head is heading: the part of the drag it has not taken yet is still to come.
  const float predicted = head.x + steering->RemainingTranslation().x;
  // With the head at 1.0, 0.3 still to be taken and a target of 1.5, only 0.2 remains to be
  // dragged.
  const float error = targetX_ - predicted;
  if (!fingerDown_) {
    if (std::fabs(error) <= kOnTargetMetres) return;
    // Starting at mid-width leaves equal room to drag either way.
    Press({static_cast<float>(engine::Screen::Width()) * 0.5f, static_cast<float>(engine::Screen::Height()) * 0.3f});
    return;
  }
  if (pressQueued_) {
    pressQueued_ = false;  // the finger lands this frame; drags count from the next
    return;
  }
  // The error alone can be zero while the head is still far off, with the whole move outstanding;
  // the finger stays down until both are small.
  if (std::fabs(error) <= kOnTargetMetres && std::fabs(steering->RemainingTranslation().x) <= kOnTargetMetres) {
    Release();
    return;
  }
  const float width = static_cast<float>(engine::Screen::Width());
  // Treats a drag across the full width as 10 metres times the sensitivity. At width 1080 and
  // sensitivity 1 that is 108 pixels per metre, so an error of 0.5 asks for 54 pixels. The floor
  // avoids dividing by zero.
  const float pixelsPerMetre = width / 10.f / std::max(steering->sensitivity, 1e-3f);
  // The skill's speed spreads that over frames: 1200 pixels per second at 1/60 s allows 20 pixels
  // now.
  const float maxStep = settings_.skill.dragPixelsPerSecond * world_->DeltaTime();
  const float step = std::clamp(error * pixelsPerMetre, -maxStep, maxStep);
  const float x = finger_.x + step;
  if (x < kEdgeMarginPixels || x > width - kEdgeMarginPixels) {
    Release();  // out of room on the screen: lift and put the finger down again
    return;
  }
  finger_.x = x;
  engine::Input::MoveTo(kFingerId, finger_);
}

void Autopilot::Look(game::PlayerCharacterController& worm, float headX, float headZ) {
  game::SlideRotateMovement& steering = *worm.slideRotateMovement.Get();
  // A limit of zero or less becomes 1, which keeps the lane spacing above zero; a limit of 1.5
  // gives lanes 1.02 apart.
  const float band = steering.slideLimit > 0.f ? steering.slideLimit : 1.f;
  ahead_.time = world_->Time();
  ahead_.headX = headX;
  ahead_.headZ = headZ;
  ahead_.headRadius = HeadRadius(worm);
  ahead_.wormHp = worm.WormHp();
  ahead_.bandHalfWidth = band;
  ahead_.laneSpacing = band * kLaneSpacingOfBand;
  // Infinite limits stand for "no custom limit", so comparing a position with them never excludes
  // it.
  constexpr float kFree = std::numeric_limits<float>::infinity();
  ahead_.leftLimit = steering.IsCustomSlideLimit() ? steering.leftmostSlideLimit : -kFree;
  ahead_.rightLimit = steering.IsCustomSlideLimit() ? steering.rightmostSlideLimit : kFree;
  ahead_.currentLane = lane_;
  ahead_.centreX = 0.f;
  // The centre is taken from the spline ahead of the worm rather than beside it; without a
  // follower or spline it stays at 0.
  if (auto* follower = worm.GetGameObject().GetComponent<engine::SplineFollower>()) {
    if (engine::Spline* track = follower->GetSpline()) {
      const double at = track->Travel(follower->Percent(), kLookAheadMetres);
      ahead_.centreX = track->Evaluate(at).position.x;
    }
  }
  ahead_.sightings.clear();
  LookAhead(*world_, &worm.GetGameObject(), watched_, headZ, kSightBehindMetres, kSightMetres, ahead_.sightings,
            sight_);
  // All rules prepare on the same view before ChooseLane is called with them.
  for (const auto& rule : rules_) {
    rule->Prepare(ahead_);
    if (std::string note = rule->TakeNote(); !note.empty()) Log::Info("Autopilot: ", note);
  }

  // The lane is decided from what is seen now and only the action waits, so a slow skill steers by
  // a view as old as its reaction.
  pending_ = Pending{ChooseLane(ahead_, rules_, settings_.skill.lanesOnly), world_->Time() + ReactionSeconds()};
}

void Autopilot::Act(const LaneChoice& choice) {
  if (choice.lane != lane_) {
    // A reason beginning with "to " continues the sentence in the log; other reasons go in
    // brackets.
    const bool sentence = choice.reason.rfind("to ", 0) == 0;
    if (choice.reason.empty()) {
      Log::Info("Autopilot: steering to lane ", LaneName(choice.lane));
    } else if (sentence) {
      Log::Info("Autopilot: steering to lane ", LaneName(choice.lane), " ", choice.reason);
    } else {
      Log::Info("Autopilot: steering to lane ", LaneName(choice.lane), " (", choice.reason, ")");
    }
    lane_ = choice.lane;
  }
  // Updated even when the lane number is unchanged, since the x that goes with it can differ from
  // one look to the next.
  targetX_ = choice.x;
}

double Autopilot::ReactionSeconds() {
  const AutopilotSkill& skill = settings_.skill;
  if (skill.reactMaxSeconds <= 0.f && skill.lapseChance <= 0.f) return 0.0;
  auto between = [this](float from, float to) {
    // An empty range returns its lower end without drawing a random number.
    return to > from ? std::uniform_real_distribution<double>(from, to)(reactions_) : double{from};
  };
  double seconds = between(skill.reactMinSeconds, skill.reactMaxSeconds);
  // The draw lies in [0, 1), so a chance of 0 never adds a lapse and a chance of 1 always does. A
  // reaction of 0.2 s with a lapse of 0.5 s delays the action by 0.7 s.
  if (std::uniform_real_distribution<double>(0.0, 1.0)(reactions_) < skill.lapseChance)
    seconds += between(skill.lapseMinSeconds, skill.lapseMaxSeconds);
  return seconds;
}

// ---- fingers --------------------------------------------------------------------------------------

void Autopilot::Tap(Vec2 at) {
  // Press and release go out together under a separate finger id, so a tap leaves the steering
  // finger's state alone.
  engine::Input::Press(kTapFingerId, at);
  engine::Input::Release(kTapFingerId);
}

void Autopilot::Press(Vec2 at) {
  finger_ = at;
  engine::Input::Press(kFingerId, at);
  fingerDown_ = true;
  pressQueued_ = true;
}

void Autopilot::Release() {
  // Handlers call this on every frame they do not steer, so it must do nothing when no finger is
  // down.
  if (!fingerDown_) return;
  engine::Input::Release(kFingerId);
  fingerDown_ = false;
  pressQueued_ = false;
}

}  // namespace burrow::app
