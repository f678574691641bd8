// Two worlds in one process, frames taken in turns: the shipped game playing a level with the autopilot in
// each, or in one of them, and a seeded course of spawns, shakes, triggers on layers and timed waits in the other.
// Each ends exactly as it does alone; the game's run is the one the level validator plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/GameFrame.h"
#include "app/GameWorld.h"
#include "app/Options.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/core/WorldRegistry.h"
#include "engine/data/ProblemList.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/MemoryPreferencesStore.h"
#include "engine/tween/Tweens.h"
#include "fixtures/GameServices.h"
#include "fixtures/ShippedAssets.h"
#include "game/flow/AState.h"
#include "game/flow/GameManager.h"
#include "game/flow/TrackManager.h"
#include "game/progress/PlayerData.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::app {
namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kFrame = 1.f / 60.f;
constexpr int kMaxGameFrames = 60 * 150;
constexpr int kCourseFrames = 60 * 20;
constexpr uint64_t kCourseSeed = 9;

struct LevelRun {
  int level = 0;
  uint64_t seed = 0;
};
constexpr LevelRun kLevel2{2, 3};
constexpr LevelRun kLevel5{5, 7};

template <class... Values>
std::string Line(const char* format, Values... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The game in a world of its own, as the level validator plays it: a fresh record at the level (the world's own,
// so another game beside it keeps its progress apart), the base scene, the autopilot steering. Its trace is the
// state, hit points and head position every second, and how it ended with what the record then holds.
class GameRun {
 public:
  explicit GameRun(LevelRun run) {
    engine::ProblemList problems;
    auto scenes = engine::SceneLoader::Open(problems);
    EXPECT_TRUE(scenes);
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.autoplayBuy = false;
    world_ = CreateGameWorld(options, std::move(scenes));
    world_->GetRandom().Seed(run.seed);
    game::PlayerData& record =
        game::PlayerData::BindToWorld(*world_, std::make_unique<engine::MemoryPreferencesStore>());
    record.SetCurrentLevel(run.level);
    record.SetCurrentDisplayedLevel(run.level);
    EXPECT_TRUE(world_->LoadSceneNow("Base", true));
    frame_ = std::make_unique<GameFrame>(*world_, options, run.seed);
  }

  // False once the run has finished, died or run out of time; the world is gone then.
  bool Step() {
    if (!world_) return false;
    frame_->Run(kFrame);
    ++frames_;
    // What the game shows is read inside its world, as its own code reads it.
    engine::WorldRegistry::Scope current(*world_);
    game::GameManager* machine = game::GameManager::instance();
    game::AState* top = machine ? machine->topState() : nullptr;
    const std::string state = top ? top->GetName() : "";
    game::TrackManager* track = game::TrackManager::instance();
    game::PlayerCharacterController* worm = track ? track->PlayerCharacterController.Get() : nullptr;
    const double z = worm ? worm->GetSplinePointPosition(0).z : 0.0;
    const int hp = worm ? worm->WormHp() : 0;
    if (frames_ % 60 == 0) trace_.push_back(state + Line(" hp %d z %.4f at %.4f", hp, z, world_->Time()));
    if (state == "FinishMenuState" || state == "DeathMenuState" || frames_ >= kMaxGameFrames) {
      const game::PlayerData& record = game::PlayerData::Ensure();
      trace_.push_back("ended in " + state + Line(" hp %d z %.4f at %.4f", hp, z, world_->Time()) +
                       Line(", level %d points %d blocks %d", record.CurrentLevel(), record.EarnedPoints(),
                            record.BlocksForCurrentUpgradeLevel()));
      frame_.reset();
      world_.reset();
    }
    return world_ != nullptr;
  }
  const std::vector<std::string>& Trace() const { return trace_; }

 private:
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<GameFrame> frame_;
  std::vector<std::string> trace_;
  int frames_ = 0;
};

std::vector<std::string> PlayAlone(LevelRun run) {
  fixtures::GameServices services;
  GameRun game(run);
  while (game.Step()) {
  }
  return game.Trace();
}

std::vector<std::string>* gCourseJournal = nullptr;

// Counts what enters the course's gate.
struct Gate : engine::Behaviour {
  void OnTriggerEnter(engine::Collider& other) override {
    gCourseJournal->push_back(Line("layer %d enters at %.4f", other.GetGameObject().Layer(), GetWorld().Time()));
  }
};

// Every few frames drops a ball at a random spot on a random layer through the gate, shakes it and has it
// destroyed after a random delay; a timed sequence notes random waits. Layers 3 and 6 do not touch here.
struct Course : engine::Behaviour {
  int frames = 0;
  void OnCreate() override {
    engine::Physics::SetLayerCollision(3, 6, false);
    StartSequence(Waits());
  }
  void OnUpdate() override {
    if (++frames % 7 != 0) return;
    GameObject& ball = GetWorld().CreateObject("ball");
    ball.SetLayer(engine::Random::Range(5, 8));
    ball.GetTransform().SetPosition(Vec3(engine::Random::Range(-1.f, 1.f), 0.f, engine::Random::Range(-4.f, -2.f)));
    ball.AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    engine::Tweens::MoveZ(ball.GetTransform(), 4.f, engine::Random::Range(0.5f, 1.5f));
    engine::Tweens::ShakeScale(ball.GetTransform(), 0.5f, Vec3(0.2f));
    GetWorld().Destroy(ball, engine::Random::Range(0.5f, 2.f));
  }
  engine::Sequence Waits() {
    for (;;) {
      const float wait = engine::Random::Range(0.1f, 0.6f);
      co_await engine::WaitSeconds(wait);
      gCourseJournal->push_back(
          Line("waited %.4f until %.4f, %zu alive", static_cast<double>(wait), GetWorld().Time(), GetWorld().LiveObjectCount()));
    }
  }
};

// The engine course in a world of its own.
class CourseRun {
 public:
  explicit CourseRun(std::vector<std::string>& journal) : journal_(&journal) {
    world_ = std::make_unique<engine::World>();
    world_->GetRandom().Seed(kCourseSeed);
    GameObject& gate = world_->CreateObject("gate");
    gate.SetLayer(3);
    auto* box = gate.AddComponent<engine::BoxCollider>();
    box->SetSize(Vec3(4.f, 2.f, 0.5f));
    box->SetIsTrigger(true);
    gate.AddComponent<Gate>();
    Scoped([&] { world_->CreateObject("course").AddComponent<Course>(); });
  }
  void Step() {
    Scoped([&] { world_->RunFrame(kFrame); });
  }

 private:
  template <class F>
  void Scoped(F&& f) {
    gCourseJournal = journal_;
    f();
    gCourseJournal = nullptr;
  }
  std::vector<std::string>* journal_;
  std::unique_ptr<engine::World> world_;
};

TEST(TwoWorldsTest, AGameLevelAndASeededCourseInTurnsEndAsEachDoesAlone) {
  fixtures::ShippedAssets assets;

  const std::vector<std::string> gameAlone = PlayAlone(kLevel2);
  ASSERT_FALSE(gameAlone.empty());
  EXPECT_EQ(gameAlone.back().rfind("ended in FinishMenuState", 0), 0u) << gameAlone.back();

  std::vector<std::string> courseAlone;
  {
    CourseRun course(courseAlone);
    for (int frame = 0; frame < kCourseFrames; ++frame) course.Step();
  }
  ASSERT_GT(courseAlone.size(), 20u);

  // Together: the course's world is made last, so it is what code outside both worlds would reach.
  std::vector<std::string> courseTogether;
  std::vector<std::string> gameTogether;
  {
    fixtures::GameServices services;
    GameRun game(kLevel2);
    CourseRun course(courseTogether);
    bool gameOn = true;
    for (int frame = 0; gameOn || frame < kCourseFrames; ++frame) {
      if (gameOn) gameOn = game.Step();
      if (frame < kCourseFrames) course.Step();
    }
    gameTogether = game.Trace();
  }
  EXPECT_EQ(gameTogether, gameAlone);
  EXPECT_EQ(courseTogether, courseAlone);
}

// Two levels side by side, each in its own world with its own record: each plays, scores and moves its record on
// exactly as it does alone, whichever world was made last and after the other has ended.
TEST(TwoWorldsTest, TwoGameLevelsInTurnsEndAsEachDoesAlone) {
  fixtures::ShippedAssets assets;
  const std::vector<std::string> level2Alone = PlayAlone(kLevel2);
  const std::vector<std::string> level5Alone = PlayAlone(kLevel5);
  ASSERT_FALSE(level2Alone.empty());
  ASSERT_FALSE(level5Alone.empty());
  EXPECT_EQ(level2Alone.back().rfind("ended in FinishMenuState", 0), 0u) << level2Alone.back();
  EXPECT_EQ(level5Alone.back().rfind("ended in FinishMenuState", 0), 0u) << level5Alone.back();
  EXPECT_NE(level2Alone.back(), level5Alone.back());

  std::vector<std::string> level2Together;
  std::vector<std::string> level5Together;
  {
    fixtures::GameServices services;
    GameRun level2(kLevel2);
    GameRun level5(kLevel5);
    bool level2On = true;
    bool level5On = true;
    while (level2On || level5On) {
      if (level5On) level5On = level5.Step();
      if (level2On) level2On = level2.Step();
    }
    level2Together = level2.Trace();
    level5Together = level5.Trace();
  }
  EXPECT_EQ(level2Together, level2Alone);
  EXPECT_EQ(level5Together, level5Alone);
}

}  // namespace
}  // namespace burrow::app
