#pragma once
// Plays the whole game as a person would, through injected touches only: buys an upgrade in the menu's shop
// when asked to and it can pay, taps to start, keeps a finger on the screen and drags it sideways to bring
// the worm's head where its rules want it (AutopilotLanes.h, AutopilotRules.h), taps the speed-up control in
// the finish run-up, and presses the continue and try-again controls of the end screens. It finds controls by
// their on-screen rectangles (AutopilotScreens.h). How soon and how finely it steers, if at all, is its skill
// (AutopilotSkill.h). Called once before every frame, headless and windowed.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/AutopilotLanes.h"
#include "app/AutopilotSight.h"
#include "app/AutopilotSkill.h"
#include "engine/core/Maths.h"
#include "engine/core/World.h"

namespace burrow::engine {
class Button;
}

namespace burrow::game {
class CoreGameState;
class MainMenuState;
class PlayerCharacterController;
}  // namespace burrow::game

namespace burrow::app {

struct AutopilotSettings {
  enum class Mode {
    Play,   // eat, dodge mines, drill what it can afford, finish
    Mines,  // for tests: runs into mines until the worm dies
  };
  Mode mode = Mode::Play;
  bool buySpeed = false;  // buy the Speed upgrade in the menu whenever the points allow
  AutopilotSkill skill = AutopilotSkill::Of(AutopilotSkill::Level::Expert);
};

class Autopilot {
 public:
  static constexpr int kFingerId = 1;                // steering; the mouse is finger 0, a person at the window keeps it
  static constexpr int kTapFingerId = 2;             // taps on the screen and its controls
  static constexpr float kMenuPauseSeconds = 0.6f;   // a beat between a screen showing and the first tap
  static constexpr float kScreenPauseSeconds = 1.f;  // end screens: let the result sink in
  static constexpr float kRetapSeconds = 1.5f;       // the screen is still up: tap again
  static constexpr float kBuyPauseSeconds = 0.5f;    // between two purchases
  static constexpr float kLookAheadMetres = 12.f;
  static constexpr float kSightMetres = 30.f;  // how far in front objects are seen
  static constexpr float kSightBehindMetres = 2.f;
  static constexpr float kOnTargetMetres = 0.015f;
  static constexpr float kLaneSpacingOfBand = 0.68f;  // lane spacing as a share of the steering band's half-width

  Autopilot(engine::World& world, uint64_t seed, AutopilotSettings settings = {});

  // Rules are scored in the order they were added.
  void AddRule(std::unique_ptr<LaneRule> rule);

  // Looks at the game and queues this frame's touches; the world applies them in its input step.
  void BeforeFrame();

  int TargetLane() const { return lane_; }
  float TargetX() const { return targetX_; }
  uint64_t Taps() const { return taps_; }
  uint64_t SpeedTaps() const { return speedTaps_; }
  uint64_t Purchases() const { return purchases_; }

 private:
  enum class Phase { Waiting, Menu, Running, Over };

  void NoteState(const std::string& state);
  void PlayMenu(game::MainMenuState& menu);
  bool TryBuying(game::MainMenuState& menu, double now);
  // An end screen: after a pause, tap the control bound to `method`; `fallback` names it in the log when it
  // has no caption.
  void PressOnScreen(const engine::GameObject* screen, std::string_view method, std::string_view fallback);
  bool TapForSpeed(game::CoreGameState& core);
  void Steer(game::PlayerCharacterController& worm);
  // Reads the track and chooses where the head should go; the choice is acted on after the skill's reaction.
  void Look(game::PlayerCharacterController& worm, float headX, float headZ);
  void Act(const LaneChoice& choice);
  double ReactionSeconds();
  void Tap(engine::Vec2 at);
  void Press(engine::Vec2 at);
  void Release();

  engine::World* world_ = nullptr;
  AutopilotSettings settings_ = {};
  std::vector<std::unique_ptr<LaneRule>> rules_ = {};
  std::vector<std::string> watched_ = {};
  SightMemory sight_ = {};
  Phase phase_ = Phase::Waiting;
  std::string lastState_ = {};
  double screenSince_ = -1.0;  // when the current menu or end screen was first seen showing
  double lastTap_ = -1.0;
  uint64_t taps_ = 0;
  uint64_t speedTaps_ = 0;
  uint64_t purchases_ = 0;
  bool warnedNoControl_ = false;
  static constexpr uint64_t kNoRunUp = ~uint64_t{0};
  uint64_t runUpTapsFrom_ = kNoRunUp;  // SpeedTaps() when the run-up's tap control showed
  double nextLook_ = 0.0;
  struct Pending {
    LaneChoice choice = {};
    double actAt = 0.0;
  };
  std::optional<Pending> pending_ = std::nullopt;  // looked, not acted on yet
  std::mt19937_64 reactions_;                      // the skill's delays, apart from the weaving's draws
  int lane_ = 0;
  float targetX_ = 0.f;
  bool fingerDown_ = false;
  bool pressQueued_ = false;  // pressed this frame: the drag starts in the next
  engine::Vec2 finger_{0.f};
  TrackAhead ahead_ = {};
};

}  // namespace burrow::app
