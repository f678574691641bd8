// The bots are players: whatever they do to the game, they do by touching the screen. A level played by a bot
// is played again without it, given nothing but the touches the game saw in each frame of the first run; if a
// bot reached into the game any other way, the second run would part from the first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/AutopilotSkill.h"
#include "app/Options.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "fixtures/ShippedGame.h"
#include "game/flow/TrackManager.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::app {
namespace {

constexpr int kLevel = 8;  // a barrier, a crowd, mines and two rows of drill walls: every kind of steering
constexpr uint64_t kSeed = 5;
constexpr int kFrameLimit = 60 * 150;
constexpr int kFramesAfterTheEnd = 90;  // the end screen's control is pressed after a second

// What a frame left of the game: the state on top, the worm's head and hit points.
struct FrameLook {
  std::string state;
  float headX = 0.f;
  float headZ = 0.f;
  int hp = 0;
  bool operator==(const FrameLook&) const = default;
};

struct TouchEvent {
  enum class Kind { Press, Move, Release, Cancel } kind = Kind::Press;
  int finger = 0;
  engine::Vec2 at{0.f};
};

struct RecordedRun {
  std::vector<FrameLook> frames;
  std::vector<std::vector<TouchEvent>> touches;  // per frame: the events that make the touches it saw
};

// What the frame just run left of the game.
FrameLook LookAt(const fixtures::ShippedGame& game) {
  FrameLook look;
  look.state = game.Top();
  game::TrackManager* track = game::TrackManager::instance();
  if (game::PlayerCharacterController* worm = track ? track->PlayerCharacterController.Get() : nullptr) {
    const engine::Vec3 head = worm->GetSplinePointPosition(0);
    look.headX = head.x;
    look.headZ = head.z;
    look.hp = worm->WormHp();
  }
  return look;
}

// The events that, injected before a frame, give the touches `world` saw in the frame it just ran.
std::vector<TouchEvent> EventsBehind(engine::World& world) {
  std::vector<TouchEvent> events;
  for (const engine::Touch& touch : engine::InputSystem::Of(world).Touches()) {
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        events.push_back({TouchEvent::Kind::Press, touch.fingerId, touch.previousPosition});
        if (touch.position != touch.previousPosition)
          events.push_back({TouchEvent::Kind::Move, touch.fingerId, touch.position});
        break;
      case engine::TouchPhase::Moved: events.push_back({TouchEvent::Kind::Move, touch.fingerId, touch.position}); break;
      case engine::TouchPhase::Stationary: break;
      case engine::TouchPhase::Ended: events.push_back({TouchEvent::Kind::Release, touch.fingerId, {}}); break;
      case engine::TouchPhase::Canceled: events.push_back({TouchEvent::Kind::Cancel, touch.fingerId, {}}); break;
    }
  }
  return events;
}

void Inject(engine::World& world, const std::vector<TouchEvent>& events) {
  engine::InputSystem& input = engine::InputSystem::Of(world);
  for (const TouchEvent& e : events) {
    switch (e.kind) {
      case TouchEvent::Kind::Press: input.Press(e.finger, e.at); break;
      case TouchEvent::Kind::Move: input.MoveTo(e.finger, e.at); break;
      case TouchEvent::Kind::Release: input.Release(e.finger); break;
      case TouchEvent::Kind::Cancel: input.Cancel(e.finger); break;
    }
  }
}

bool IsEndScreen(const std::string& state) { return state == "FinishMenuState" || state == "DeathMenuState"; }

RecordedRun PlayedBy(AutopilotSkill::Level skill) {
  Options options;
  options.autoplay = true;
  options.autoplaySkill = AutopilotSkill::Name(skill);
  fixtures::ShippedGame game(kLevel, options, kSeed);
  RecordedRun run;
  if (!game.Loaded()) return run;
  for (int frame = 0, afterEnd = 0; frame < kFrameLimit && afterEnd < kFramesAfterTheEnd; ++frame) {
    game.Run(fixtures::ShippedGame::kFrameSeconds);
    run.frames.push_back(LookAt(game));
    run.touches.push_back(EventsBehind(game.World()));
    if (IsEndScreen(run.frames.back().state)) ++afterEnd;
  }
  return run;
}

std::vector<FrameLook> ReplayedFrom(const RecordedRun& recorded) {
  fixtures::ShippedGame game(kLevel, Options{}, kSeed);
  std::vector<FrameLook> frames;
  if (!game.Loaded()) return frames;
  for (const std::vector<TouchEvent>& touches : recorded.touches) {
    Inject(game.World(), touches);
    game.Run(fixtures::ShippedGame::kFrameSeconds);
    frames.push_back(LookAt(game));
  }
  return frames;
}

int MovesOf(const RecordedRun& run, int finger) {
  int moves = 0;
  for (const auto& frame : run.touches)
    for (const TouchEvent& e : frame) moves += e.kind == TouchEvent::Kind::Move && e.finger == finger;
  return moves;
}

TEST(AutopilotInputOnlyTest, EveryBotsRunComesBackFromItsTouchesAlone) {
  for (AutopilotSkill::Level skill :
       {AutopilotSkill::Level::Idle, AutopilotSkill::Level::Casual, AutopilotSkill::Level::Expert}) {
    const char* name = AutopilotSkill::Name(skill);
    const RecordedRun played = PlayedBy(skill);
    ASSERT_FALSE(played.frames.empty()) << name;
    ASSERT_TRUE(IsEndScreen(played.frames.back().state)) << name << " never got to the end of the level";
    if (skill == AutopilotSkill::Level::Idle)
      EXPECT_EQ(MovesOf(played, Autopilot::kFingerId), 0) << "the idle bot steered";
    else
      EXPECT_GT(MovesOf(played, Autopilot::kFingerId), 100) << name << " hardly steered";

    const std::vector<FrameLook> replayed = ReplayedFrom(played);
    ASSERT_EQ(replayed.size(), played.frames.size()) << name;
    for (size_t f = 0; f < played.frames.size(); ++f) {
      const FrameLook& a = played.frames[f];
      const FrameLook& b = replayed[f];
      ASSERT_EQ(a, b) << name << ": frame " << f + 1 << " played " << a.state << " head (" << a.headX << ", "
                      << a.headZ << ") hp " << a.hp << ", replayed " << b.state << " head (" << b.headX << ", "
                      << b.headZ << ") hp " << b.hp;
    }
  }
}

}  // namespace
}  // namespace burrow::app
