/*
 * Tests the death and finish screens by switching a real state machine to them and reading what
 * they leave behind: canvases, analytics reports, haptics and the player record. EndScreens acts
 * as the scene source, so a reload builds the base scene anew and refreshes the pointers the tests
 * use. The fixture loads that scene once and enters the run state, from which the tests switch to
 * an end screen. Those that loop over cases switch back to the run before the next one, so that
 * the screen is entered afresh.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Haptics.h"
#include "engine/services/RecordingHapticsBackend.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "fixtures/GameServices.h"
#include "fixtures/NamedState.h"
#include "game/GameTypes.h"
#include "game/finish/FinishManager.h"
#include "game/flow/AState.h"
#include "game/flow/DeathMenuState.h"
#include "game/flow/FinishMenuState.h"
#include "game/flow/GameManager.h"
#include "game/flow/TrackManager.h"
#include "game/progress/PlayerData.h"
#include "game/services/VibrationManager.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::game {
namespace {

using engine::AnalyticsParams;
using engine::AnalyticsRecord;

// Needed because the finish report works out its time from the clock; with a moving clock the
// reported seconds could differ from the expected ones.
class ClockPin {
 public:
  explicit ClockPin(engine::Clock::TimePoint at) { engine::Clock::SetFixed(at); }
  ~ClockPin() { engine::Clock::UseSystem(); }
};

// The base scene, built in code each time it loads: the state machine with both end screens, the run tracker
// with a worm whose speed trails are on, and the finish manager with a row of ten.
class EndScreens : public engine::SceneSource {
 public:
  // Lists the one scene name, Base, that SetUp loads.
  const std::vector<std::string>& BuildList() const override { return list_; }
  bool Build(engine::World& world, engine::Scene& scene) override {
    // Counts builds over the life of the source, so a test can tell a reload from a scene that
    // merely stayed.
    ++baseLoads;
    engine::GameObject& machine = world.BeginBuild("GameManager", nullptr, &scene);
    manager = machine.AddComponent<GameManager>();
    // The menu and the run are only names to switch to here.
    auto* menu = machine.AddComponent<fixtures::NamedState>("MainMenuState");
    auto* run = machine.AddComponent<fixtures::NamedState>("CoreGameState");
    death = world.BeginBuild("DeathMenu", nullptr, &scene).AddComponent<DeathMenuState>();
    death->deathCanvas = Canvas(world, scene, "DeathCanvas");
    finish = world.BeginBuild("FinishMenu", nullptr, &scene).AddComponent<FinishMenuState>();
    engine::Canvas* finishCanvas = Canvas(world, scene, "FinishCanvas");
    finish->finishCanvas = finishCanvas;
    finish->victoryText = Text(world, *finishCanvas, "Victory");
    finish->keepGoingText = Text(world, *finishCanvas, "KeepGoing");
    manager->states = {menu, run, death, finish};

    engine::GameObject& wormObject = world.BeginBuild("PlayerWorm", nullptr, &scene);
    worm = wormObject.AddComponent<PlayerCharacterController>();
    engine::GameObject& trails = world.BeginBuild("Trails", &wormObject.GetTransform(), nullptr);
    // Linked by hand, so the death test has an effect on the worm to see switched off.
    worm->_speedTrailsParticleFinish = trails.AddComponent<engine::ParticleSystem>();
    track = world.BeginBuild("TrackManager", nullptr, &scene).AddComponent<TrackManager>();
    track->PlayerCharacterController = worm;
    finishManager = world.BeginBuild("FinishManager", nullptr, &scene).AddComponent<FinishManager>();
    // A single entry of ten, which the upgrade test also relies on for level 3.
    finishManager->blocksPerUpgradeLevel = {10};
    world.BeginBuild("VibrationManager", nullptr, &scene).AddComponent<VibrationManager>();
    return true;
  }

  int baseLoads = 0;
  // Overwritten by each Build. After a reload they refer to the new scene, so a pointer copied out
  // before it must not be used.
  GameManager* manager = nullptr;
  DeathMenuState* death = nullptr;
  FinishMenuState* finish = nullptr;
  PlayerCharacterController* worm = nullptr;
  TrackManager* track = nullptr;
  FinishManager* finishManager = nullptr;

 private:
  static engine::Canvas* Canvas(engine::World& world, engine::Scene& scene, const char* name) {
    engine::GameObject& object = world.BeginBuild(name, nullptr, &scene);
    object.AddComponent<engine::RectTransform>();
    // Starts hidden, so an active canvas later shows that its state opened it. The texts below
    // start the same way.
    object.SetActive(false);
    return object.AddComponent<engine::Canvas>();
  }
  static engine::Label* Text(engine::World& world, engine::Canvas& canvas, const char* name) {
    engine::GameObject& object = world.BeginBuild(name, &canvas.GetTransform(), nullptr);
    object.AddComponent<engine::RectTransform>();
    object.SetActive(false);
    return object.AddComponent<engine::Label>();
  }
  std::vector<std::string> list_{"Base"};
};

class DeathFinishMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    RegisterGameTypes();
    engine::Haptics::SetHapticsActive(true);
    record = &PlayerData::Ensure();
    // The current level and the displayed one differ on purpose, so a report or a step that mixes
    // them up gives a wrong number.
    record->SetCurrentLevel(4);
    record->SetCurrentDisplayedLevel(6);
    // The world takes ownership of the source, and the raw pointer stays behind for the tests.
    auto source = std::make_unique<EndScreens>();
    scene = source.get();
    world.SetSceneSource(std::move(source));
    world.LoadSceneNow("Base", true);
    scene->manager->SwitchState("CoreGameState");
  }

  // Reports kept back for the next send and reports already sent, in the order they were made.
  static std::vector<AnalyticsRecord> Reports() {
    // Sent reports come first, then the queued ones, so a test finds a report whether or not the
    // client has sent it yet.
    const engine::AnalyticsClient& client = engine::AnalyticsClient::Instance();
    std::vector<AnalyticsRecord> all(client.SentEvents().begin(), client.SentEvents().end());
    all.insert(all.end(), client.Queued().begin(), client.Queued().end());
    return all;
  }
  static const AnalyticsRecord* Report(const std::string& name) {
    // Static, so the returned pointer outlives the call. The next call refills the list, so a
    // report must be used before another is asked for. With a repeated name the earliest one is
    // returned.
    static std::vector<AnalyticsRecord> kept;
    kept = Reports();
    for (const AnalyticsRecord& r : kept)
      if (r.name == name) return &r;
    return nullptr;
  }
  // Points into the given report and is null for a missing key, so a caller that dereferences it
  // at once depends on the key being there.
  static const engine::AnalyticsValue* Param(const AnalyticsRecord& report, const std::string& key) {
    for (const auto& [name, value] : report.params)
      if (name == key) return &value;
    return nullptr;
  }
  std::string Top() const { return scene->manager->topState()->GetName(); }

  // Declared before the world, so the services, the haptics recorder and the log capture are
  // destroyed after it.
  fixtures::GameServices services;
  fixtures::RecordedHaptics haptics;
  engine::LogCapture log;
  engine::World world;
  EndScreens* scene = nullptr;
  PlayerData* record = nullptr;
};

TEST_F(DeathFinishMenuTest, DeathReportsTheLevelAndTryingAgainKeepsIt) {
  // Fetched before the switch; the check is that the object is inactive, not gone.
  engine::GameObject& trails = scene->worm->_speedTrailsParticleFinish->GetGameObject();
  scene->manager->SwitchState("DeathMenuState");
  EXPECT_TRUE(scene->death->deathCanvas->GetGameObject().ActiveSelf());
  EXPECT_FALSE(trails.ActiveSelf()) << "the worm's speed trails go off";
  const AnalyticsRecord* death = Report("Death");
  ASSERT_NE(death, nullptr);
  // Compared as a whole, so an extra parameter would fail too. The value is a float here, while
  // level_finish below carries an integer.
  EXPECT_EQ(death->params, (AnalyticsParams{{"level_number", 4.f}})) << "the level, as a float";

  scene->death->TryAgain();
  const AnalyticsRecord* again = Report("TryAgainAfterDeath");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->params, (AnalyticsParams{{"level_number", 4.f}}));
  EXPECT_EQ(Top(), "MainMenuState");
  EXPECT_FALSE(scene->death->deathCanvas->GetGameObject().ActiveSelf());
  EXPECT_EQ(record->CurrentLevel(), 4) << "the same level is played again";
  EXPECT_EQ(record->CurrentDisplayedLevel(), 6);
}

TEST_F(DeathFinishMenuTest, FinishingReportsTheWholeRunInSecondsAtAHundredPercentAndNoPoints) {
  struct Case {
    int seconds;
    bool victory;
    const char* result;
  };
  // 75 s and 125 s both pass a full minute, so a report of just the seconds part would give 15 and
  // 5. The 5 s case reads the same either way.
  for (Case c : {Case{75, false, "Loose"}, Case{125, true, "Win"}, Case{5, false, "Loose"}}) {
    // Read once and used for both the pin and the start time, so the run lasts exactly c.seconds.
    const engine::Clock::TimePoint now = engine::Clock::Now();
    ClockPin pin(now);
    scene->track->startLevelTime = now - std::chrono::seconds(c.seconds);
    scene->track->IsVictory = c.victory;
    // A fresh client per case, since Report returns the first match and would otherwise find the
    // previous case's level_finish.
    engine::AnalyticsClient::SetInstance(std::make_unique<engine::AnalyticsClient>());
    haptics->Clear();

    scene->manager->SwitchState("FinishMenuState");
    EXPECT_TRUE(scene->finish->finishCanvas->GetGameObject().ActiveSelf());
    EXPECT_EQ(scene->finish->victoryText->GetGameObject().ActiveSelf(), c.victory) << c.seconds;
    EXPECT_EQ(scene->finish->keepGoingText->GetGameObject().ActiveSelf(), !c.victory) << c.seconds;
    const AnalyticsRecord* finish = Report("level_finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(*Param(*finish, "level_number"), engine::AnalyticsValue(4));
    EXPECT_EQ(*Param(*finish, "time"), engine::AnalyticsValue(c.seconds)) << "75 s reports 75, not 15";
    EXPECT_EQ(*Param(*finish, "progress"), engine::AnalyticsValue(100));
    EXPECT_EQ(*Param(*finish, "result"), engine::AnalyticsValue(std::string(c.result)));
    EXPECT_EQ(*Param(*finish, "points"), engine::AnalyticsValue(0));
    // Exactly one request is expected, which is why the recorder is cleared before the switch.
    // Winning and losing give the same preset.
    EXPECT_EQ(haptics->Requests(),
              (std::vector<engine::HapticRequest>{{engine::HapticRequest::Kind::Preset, engine::HapticPreset::Success}}));

    scene->manager->SwitchState("CoreGameState");
    EXPECT_FALSE(scene->finish->finishCanvas->GetGameObject().ActiveSelf());
    // Both texts are put back to hidden by hand, so the next case shows which one the state turns
    // on.
    scene->finish->victoryText->GetGameObject().SetActive(false);
    scene->finish->keepGoingText->GetGameObject().SetActive(false);
  }
}

TEST_F(DeathFinishMenuTest, TheFinishScreenMovesTheUpgradeLevelOnOnlyForACompleteRow) {
  struct Case {
    int smashed;
    int level;
    int left;  // blocks counted afterwards
  };
  // Nine of ten blocks keep level 3 and the count of 9. The tenth completes the row, so the level
  // goes to 4 and the count starts again at 0.
  for (Case c : {Case{9, 3, 9}, Case{10, 4, 0}}) {
    record->SetCurrentUpgradeLevel(3);
    record->SetBlocksForCurrentUpgradeLevel(c.smashed);
    scene->manager->SwitchState("FinishMenuState");
    EXPECT_EQ(record->CurrentUpgradeLevel(), c.level) << c.smashed;
    EXPECT_EQ(record->BlocksForCurrentUpgradeLevel(), c.left) << c.smashed;
    scene->manager->SwitchState("CoreGameState");
  }
}

TEST_F(DeathFinishMenuTest, ContinuingRaisesBothLevelNumbersDropsCoinsInFlightAndReloadsTheBase) {
  scene->manager->SwitchState("FinishMenuState");
  engine::GameObject& coin = world.CreateObject("Coin");
  // Stands in for a coin on its way. No frame runs before the tween is killed, so the object must
  // still be at the origin; completing the tween would have put it at y = 5.
  const engine::TweenHandle flight = engine::Tweens::Move(coin.GetTransform(), {0.f, 5.f, 0.f}, 1.f);

  scene->finish->GoToTheNextLevel();
  EXPECT_FALSE(flight.IsActive());
  EXPECT_EQ(coin.GetTransform().Position(), engine::Vec3(0.f)) << "killed where it was, not completed";
  EXPECT_EQ(record->CurrentLevel(), 5);
  EXPECT_EQ(record->CurrentDisplayedLevel(), 7);
  // The numbers are already raised by now; the reload is checked after one frame. With the load in
  // SetUp that makes two builds.
  world.RunFrame(1.f / 60.f);
  EXPECT_EQ(scene->baseLoads, 2);
  EXPECT_EQ(Top(), "MainMenuState") << "the new base scene starts at the menu";
}

}  // namespace
}  // namespace burrow::game
