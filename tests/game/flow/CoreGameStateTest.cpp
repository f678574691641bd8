/*
 * Follows a run from the first tap in the menu to its several ways out, then tests the needle and
 * the tap prompt on their own. The flow tests use FlowRig, which supplies the scenes, the record
 * and the menu; they wait for the menu before tapping, as the tap is what starts the run. The
 * needle and prompt tests need just a world and a CoreGameState, and read the tweened transforms
 * after stepping frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/flow/FlowRig.h"

namespace burrow::game::flowtest {
namespace {

using engine::AnalyticsParams;

// Fixes the static clock for one scope and returns it to system time at the end, even when a
// failed assertion leaves the test early.
class ClockPin {
 public:
  explicit ClockPin(engine::Clock::TimePoint at) { engine::Clock::SetFixed(at); }
  ~ClockPin() { engine::Clock::UseSystem(); }
};

TEST(CoreGameStateTest, TheFirstTapStartsTheWormOnTheLevelTrackCountsTheRunAndReportsIt) {
  using namespace std::chrono;
  const engine::Clock::TimePoint now = sys_days{year{2026} / 3 / 14} + hours{9};
  ClockPin pin(now);
  FlowRig rig(Build(3), 2);
  rig.record->SetCurrentDisplayedLevel(7);
  rig.record->SetLevelsCount(4);
  rig.record->SetSpeedMultiplierLevel(3);
  rig.track->IsVictory = true;  // left over from nowhere: every run starts without it
  rig.steering->StopInput();
  // Worked out before the tap, so the expected value cannot pick up a change made by the start of
  // the run.
  const float speed = rig.worm->MaxSpeed * rig.record->GetUpgradeMultiplier(Enums::UpgradeItem::Speed);
  rig.WaitForMenu();
  EXPECT_FALSE(rig.track->IsGameStarted());

  rig.Tap(kOpenSpace);
  ASSERT_EQ(rig.Top(), "CoreGameState");
  EXPECT_TRUE(rig.runOverlay->GetGameObject().ActiveInHierarchy());
  EXPECT_EQ(rig.runLevelText->Text(), "7") << "the shown level, as a bare number";
  // Four runs on record plus this one. Reading the preference by its key checks the stored value,
  // not just the record in memory.
  EXPECT_EQ(engine::Preferences::Instance().GetInt("PlayedLevelsCount", 0), 5);
  EXPECT_TRUE(rig.track->IsGameStarted());
  EXPECT_FALSE(rig.track->IsVictory);
  EXPECT_EQ(rig.track->startLevelTime, now);
  EXPECT_TRUE(rig.steering->IsInputEnabled());
  EXPECT_FLOAT_EQ(rig.WormFollower()->FollowSpeed(), speed) << "the speed upgrade applies once";

  const auto& sent = engine::AnalyticsClient::Instance().SentEvents();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "level_start");
  // level_number is the current level 2, not the displayed 7, and level_count is already 5, so the
  // run is counted before the report is made.
  const AnalyticsParams expected = {{"level_number", 2},       {"level_name", "Level2"}, {"level_count", 5},
                                    {"level_diff", "Regular"}, {"level_loop", 1},        {"level_random", true},
                                    {"level_type", "Normal"},  {"game_mode", "Classic"}};
  EXPECT_EQ(sent[0].params, expected);

  rig.Run(1.f);
  // One second at this speed covers that many metres from the start of the track.
  EXPECT_NEAR(rig.worm->GetTransform().Position().z, kTrackStart.z + speed, 0.2f) << "the worm runs along the track";
  EXPECT_EQ(rig.WormFollower()->GetSpline(), rig.LevelTrack());
  EXPECT_TRUE(rig.FlowErrors().empty());
}

TEST(CoreGameStateTest, LeavingForAnEndScreenEndsTheRunAndEachRunCountsOnce) {
  FlowRig rig;
  rig.WaitForMenu();
  rig.Tap(kOpenSpace);
  rig.core->TriggerFinish();
  EXPECT_EQ(rig.Top(), "FinishMenuState");
  EXPECT_FALSE(rig.runOverlay->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(rig.track->IsGameStarted());
  EXPECT_FALSE(rig.worm->InterractionsEnabled());

  // Died and tried again: the base scene comes back, and the second run counts once more.
  rig.manager->SwitchState("DeathMenuState");
  rig.manager->SwitchState("MainMenuState");
  rig.WaitForMenu();
  rig.Tap(kOpenSpace);
  // Two taps gave two runs and two reports; passing through the finish and death screens added
  // none.
  EXPECT_EQ(rig.record->LevelsCount(), 2);
  EXPECT_EQ(engine::AnalyticsClient::Instance().SentEvents().size(), 2u);
  EXPECT_EQ(rig.runLevelText->Text(), "1");
}

TEST(CoreGameStateTest, NextLevelRaisesBothNumbersAndCancelKeepsThemBothReloadTheBase) {
  struct Case {
    const char* what;
    // A member function pointer, so both ways of leaving go through the same steps and checks.
    void (CoreGameState::*leave)();
    int level;
    int shown;
    const char* nextScene;
  };
  for (Case c : {Case{"next level", &CoreGameState::GoToNextLevel, 3, 8, "Level3"},
                 Case{"cancel", &CoreGameState::CancelGame, 2, 7, "Level2"}}) {
    FlowRig rig(Build(3), 2);
    rig.record->SetCurrentDisplayedLevel(7);
    rig.WaitForMenu();
    rig.Tap(kOpenSpace);
    // Taken after the run has been counted, so the later comparison shows that leaving does not
    // count it again.
    const int runs = rig.record->LevelsCount();
    (rig.core->*c.leave)();
    EXPECT_EQ(rig.record->CurrentLevel(), c.level) << c.what;
    EXPECT_EQ(rig.record->CurrentDisplayedLevel(), c.shown) << c.what;
    EXPECT_EQ(rig.record->LevelsCount(), runs) << c.what;

    rig.WaitForMenu();
    // The first load plus one reload.
    EXPECT_EQ(rig.baseLoads, 2) << c.what;
    EXPECT_EQ(rig.Top(), "MainMenuState") << c.what;
    EXPECT_EQ(rig.scenes->builtLevels.back(), c.nextScene) << c.what;
    EXPECT_EQ(rig.LoadedLevelScenes(), 1) << c.what;
  }
}

// Degrees about z of a rotation that turns about z only.
float ZDegrees(const engine::Quat& q) {
  // A turn by angle a about z has z = sin(a/2) and w = cos(a/2), so atan2 yields half the angle.
  // For -60 degrees, z = -0.5 and w = 0.866 give -30, doubled to -60.
  return 2.f * std::atan2(q.z, q.w) * 180.f / 3.14159265f;
}

// Leaves out the rest of the flow, so the needle is moved by the presses and the frames alone.
class NeedleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    needle = &world.CreateObject("Arrow");
    core = world.CreateObject("CoreGameState").AddComponent<CoreGameState>();
    core->arrow = needle;
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world.RunFrame(1.f / 60.f);
  }
  float Angle() const { return ZDegrees(needle->GetTransform().Rotation()); }
  // The furthest clockwise the needle gets while the world runs that long.
  float Deepest(float seconds) {
    // Clockwise means a falling angle, so the deepest point is the minimum. The starting angle is
    // included, so a needle that stays still returns its own position.
    float deepest = Angle();
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) {
      world.RunFrame(1.f / 60.f);
      deepest = std::min(deepest, Angle());
    }
    return deepest;
  }

  engine::World world;
  engine::GameObject* needle = nullptr;
  CoreGameState* core = nullptr;
};

TEST_F(NeedleTest, EachPressKicksTheNeedleThirtyDegreesClockwiseAndItFallsBack) {
  needle->GetTransform().SetRotation(engine::Euler(0.f, 0.f, -60.f));  // normalised z = -0.5
  core->TriggerArrow();
  // One kick from -60 gives -60 - 30 = -90.
  EXPECT_NEAR(Deepest(0.7f), -90.f, 0.6f);
  Run(1.5f);
  EXPECT_NEAR(Angle(), -60.f, 0.1f);

  // Two kicks with no frame between them aim at -60 - 60 = -120. There z = sin(-60 degrees) =
  // -0.866, beyond the stop at -0.85, so the third press is refused.
  core->TriggerArrow();
  core->TriggerArrow();
  EXPECT_NEAR(Deepest(0.6f), -120.f, 0.6f) << "presses add up";
  const float atTheStop = Angle();  // normalised z about -0.87
  core->TriggerArrow();
  EXPECT_GE(Deepest(0.6f), atTheStop - 1e-3f) << "past the end stop a press adds no kick";
  Run(1.f);
  EXPECT_NEAR(Angle(), -60.f, 0.1f);
}

TEST_F(NeedleTest, AtTheEndStopAPressDoesNothing) {
  // The angle whose half has the sine -0.85: about -58.2 degrees, doubled to -116.4. Reaching the
  // stop is enough to refuse a press.
  const float angle = 2.f * std::asin(-0.85f) * 180.f / 3.14159265f;  // normalised z = -0.85
  needle->GetTransform().SetRotation(engine::Euler(0.f, 0.f, angle));
  core->TriggerArrow();
  EXPECT_FALSE(engine::Tweens::IsTweening(needle->GetTransform()));
  Run(1.f);
  EXPECT_NEAR(Angle(), angle, 1e-3f);
}

TEST(CoreGameStateTest, TheTapPromptPulsesWhileShownAndStopsWhereItIsWhenHidden) {
  engine::World world;
  auto* core = world.CreateObject("CoreGameState").AddComponent<CoreGameState>();
  engine::GameObject& speedometer = world.CreateObject("Speedometer");
  engine::GameObject& prompt = world.CreateObject("TapText");
  engine::GameObject& button = world.CreateObject("TapButton");
  // Hidden beforehand, so their showing up later is the work of StartTapTextAnimation.
  for (engine::GameObject* object : {&speedometer, &prompt, &button}) object->SetActive(false);
  core->speedometer = &speedometer;
  core->tapText = prompt.AddComponent<engine::Label>();
  core->tapButton = button.AddComponent<engine::Button>();

  core->StartTapTextAnimation();
  for (engine::GameObject* object : {&speedometer, &prompt, &button}) EXPECT_TRUE(object->ActiveInHierarchy());
  // A third of a second lands inside a pulse, where the scale is above 1. Stopping there is what
  // tells a killed tween from one run to its end.
  for (int i = 0; i < 20; ++i) world.RunFrame(1.f / 60.f);
  const Vec3 punched = prompt.GetTransform().LocalScale();
  EXPECT_GT(punched.x, 1.f);

  core->StopTapTextAnimation();
  for (engine::GameObject* object : {&speedometer, &prompt, &button}) EXPECT_FALSE(object->ActiveInHierarchy());
  EXPECT_FALSE(engine::Tweens::IsTweening(prompt.GetTransform()));
  for (int i = 0; i < 20; ++i) world.RunFrame(1.f / 60.f);
  EXPECT_EQ(prompt.GetTransform().LocalScale(), punched) << "killed without jumping to its end";
}

}  // namespace
}  // namespace burrow::game::flowtest
