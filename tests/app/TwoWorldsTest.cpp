// Two worlds in one process, frames taken in turns: the shipped game playing Level 2 with the autopilot in one,
// a seeded course of spawns, shakes, triggers on layers and timed waits in the other. Each ends exactly as it
// does alone; the game's run is the one the level validator plays.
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
#include "engine/data/ProblemList.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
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
constexpr int kLevel = 2;
constexpr uint64_t kGameSeed = 3;
constexpr uint64_t kCourseSeed = 9;
constexpr int kMaxGameFrames = 60 * 150;
constexpr int kCourseFrames = 60 * 20;

template <class... Values>
std::string Line(const char* format, Values... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The game in a world of its own, as the level validator plays it: a fresh record at the level, the base scene,
// the autopilot steering. Its trace is the state, hit points and head position every second, and how it ended.
class GameRun {
 public:
  GameRun() {
    game::PlayerData::Create();
    game::PlayerData::Instance()->SetCurrentLevel(kLevel);
    game::PlayerData::Instance()->SetCurrentDisplayedLevel(kLevel);
    engine::ProblemList problems;
    auto scenes = engine::SceneLoader::Open(problems);
    EXPECT_TRUE(scenes);
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.autoplayBuy = false;
    world_ = CreateGameWorld(options, std::move(scenes));
    world_->GetRandom().Seed(kGameSeed);
    EXPECT_TRUE(world_->LoadSceneNow("Base", true));
    frame_ = std::make_unique<GameFrame>(*world_, options, kGameSeed);
  }

  // False once the run has finished, died or run out of time.
  bool Step() {
    if (over_) return false;
    frame_->Run(kFrame);
    ++frames_;
    game::GameManager* machine = game::GameManager::instance();
    game::AState* top = machine ? machine->topState() : nullptr;
    const std::string state = top ? top->GetName() : "";
    game::TrackManager* track = game::TrackManager::instance();
    game::PlayerCharacterController* worm = track ? track->PlayerCharacterController.Get() : nullptr;
    const double z = worm ? worm->GetSplinePointPosition(0).z : 0.0;
    const int hp = worm ? worm->WormHp() : 0;
    if (frames_ % 60 == 0) trace_.push_back(state + Line(" hp %d z %.4f at %.4f", hp, z, world_->Time()));
    if (state == "FinishMenuState" || state == "DeathMenuState" || frames_ >= kMaxGameFrames) {
      trace_.push_back("ended in " + state + Line(" hp %d z %.4f at %.4f", hp, z, world_->Time()));
      over_ = true;
    }
    return !over_;
  }
  const std::vector<std::string>& Trace() const { return trace_; }

 private:
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<GameFrame> frame_;
  std::vector<std::string> trace_;
  int frames_ = 0;
  bool over_ = false;
};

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

  std::vector<std::string> gameAlone;
  {
    fixtures::GameServices services;
    GameRun game;
    while (game.Step()) {
    }
    gameAlone = game.Trace();
  }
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
    GameRun game;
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

}  // namespace
}  // namespace burrow::app
