#pragma once
// Plays the game as a person would, through injected touches only: taps to start once the menu is up, then
// keeps a finger on the screen and drags it sideways to bring the worm's head to the lane it chose from what
// lies ahead (AutopilotLanes.h). Called once before every frame, in headless and windowed runs alike.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AutopilotLanes.h"
#include "engine/core/Maths.h"
#include "engine/core/World.h"

namespace burrow::game {
class PlayerCharacterController;
}

namespace burrow::app {

class Autopilot {
 public:
  static constexpr int kFingerId = 1;            // the mouse is finger 0; a person at the window keeps it
  static constexpr float kMenuPauseSeconds = 0.6f;  // a beat between the menu showing and the tap
  static constexpr float kRetapSeconds = 1.5f;      // the menu is still up: tap again
  static constexpr float kReplanSeconds = 0.25f;
  static constexpr float kLookAheadMetres = 12.f;
  static constexpr float kDragPixelsPerSecond = 1400.f;
  static constexpr float kOnTargetMetres = 0.1f;
  static constexpr float kLaneSpacingOfBand = 0.68f;  // lane spacing as a share of the steering band's half-width

  Autopilot(engine::World& world, uint64_t seed);

  // Rules are scored in the order they were added.
  void AddRule(std::unique_ptr<LaneRule> rule);

  // Looks at the game and queues this frame's touches; the world applies them in its input step.
  void BeforeFrame();

  int TargetLane() const { return lane_; }
  uint64_t Taps() const { return taps_; }

 private:
  enum class Phase { Waiting, Menu, Running, Over };

  void NoteState(const std::string& state);
  void PlayMenu(bool menuShowing);
  void Steer(game::PlayerCharacterController& worm);
  void Plan(game::PlayerCharacterController& worm, float headX, float headZ, float band);
  void Press(engine::Vec2 at);
  void Release();

  engine::World* world_ = nullptr;
  std::vector<std::unique_ptr<LaneRule>> rules_ = {};
  std::vector<engine::GameObject*> found_ = {};
  Phase phase_ = Phase::Waiting;
  std::string lastState_ = {};
  double menuSince_ = -1.0;
  double lastTap_ = -1.0;
  uint64_t taps_ = 0;
  double nextPlan_ = 0.0;
  int lane_ = 0;
  float targetX_ = 0.f;
  bool fingerDown_ = false;
  bool pressQueued_ = false;  // pressed this frame: the drag starts in the next
  engine::Vec2 finger_{0.f};
  TrackAhead ahead_ = {};
};

}  // namespace burrow::app
