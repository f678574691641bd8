/*
 * Checks the main menu state from the loading splash to the start of a run, and its reload after a
 * death. Each test builds a rig from a list of scene names and a stored level number, usually
 * waits for the menu, then taps at fixed screen points and reads which state is on top. Errors
 * logged by the flow are compared word for word, so a changed message breaks the tests for missing
 * scenes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "game/flow/FlowRig.h"

namespace burrow::game::flowtest {
namespace {

TEST(MainMenuStateTest, TheSplashHoldsUntilTheLevelIsInThenTheMenuShowsWithTheWormOnTheTrack) {
  FlowRig rig;
  EXPECT_EQ(rig.Top(), "MainMenuState");
  EXPECT_TRUE(rig.splashCanvas->GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(rig.mainCanvas->GetGameObject().ActiveInHierarchy()) << "the menu's object is up, so it can wait";
  EXPECT_FALSE(rig.mainCanvas->DrawEnabled()) << "but the menu itself stays hidden";
  EXPECT_EQ(rig.menuLevelText->Text(), "Level 1");
  EXPECT_TRUE(engine::Tweens::IsTweening(rig.tapToPlayText->GetTransform())) << "tap-to-play pulses";
  EXPECT_FALSE(rig.menu->IsLevelLoaded());

  rig.WaitForMenu();
  EXPECT_TRUE(rig.menu->IsLevelLoaded());
  EXPECT_FALSE(rig.splashCanvas->GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(rig.mainCanvas->DrawEnabled());
  EXPECT_EQ(rig.scenes->builtLevels, (std::vector<std::string>{"Level1"}));
  // This has to come first: with no track at all, the comparison below could pass on two null
  // pointers.
  ASSERT_NE(rig.LevelTrack(), nullptr);
  EXPECT_EQ(rig.WormFollower()->GetSpline(), rig.LevelTrack()) << "Reset put the worm on the level's track";
  const Vec3 at = rig.worm->GetTransform().Position();
  EXPECT_NEAR(at.x, kTrackStart.x, 1e-3f);
  EXPECT_NEAR(at.z, kTrackStart.z, 1e-3f);
  EXPECT_FLOAT_EQ(rig.WormFollower()->FollowSpeed(), 0.f) << "standing still until the run starts";
  EXPECT_TRUE(rig.FlowErrors().empty());
}

TEST(MainMenuStateTest, OnlyAFreshTouchOffTheControlsAfterTheLevelIsInStartsTheRun) {
  struct Case {
    const char* what;
    std::function<void(FlowRig&)> play;
    bool starts;
  };
  const std::vector<Case> cases = {
      {"a tap in open space",
       [](FlowRig& rig) {
         rig.WaitForMenu();
         rig.Tap(kOpenSpace);
       },
       true},
      {"a tap on the settings button",
       [](FlowRig& rig) {
         rig.WaitForMenu();
         rig.Tap(kOnSettingsButton);
       },
       false},
      {"a touch held since the splash",
       [](FlowRig& rig) {
         // The finger goes down and is not lifted, so the menu appears under a touch that is
         // already held.
         rig.Press(kOpenSpace);
         rig.WaitForMenu();
       },
       false},
      {"a tap while the level loads",
       [](FlowRig& rig) {
         rig.Tap(kOpenSpace);
         rig.WaitForMenu();
       },
       false},
      {"a tap with the settings screen open",
       [](FlowRig& rig) {
         rig.WaitForMenu();
         rig.menu->GoToSettings();
         rig.Tap(kOpenSpace);
       },
       false},
  };
  for (const Case& c : cases) {
    // A new rig for each case keeps a held touch or an open settings screen from leaking into the
    // next one.
    FlowRig rig;
    c.play(rig);
    EXPECT_EQ(rig.Top(), c.starts ? "CoreGameState" : "MainMenuState") << c.what;
    // The follow-up tap makes no sense once the run has started, and with the settings open it
    // would be ignored; the next test covers closing them.
    if (c.starts || rig.menu->isSettingsMenuActive) continue;
    // Lifts the touch that the held case left down, so the tap after it counts as a fresh one.
    rig.Release();
    rig.Tap(kOpenSpace);
    EXPECT_EQ(rig.Top(), "CoreGameState") << "after " << c.what << ", the next fresh tap still starts the run";
  }
}

TEST(MainMenuStateTest, ClosingTheSettingsScreenLetsTheNextTapStart) {
  FlowRig rig;
  rig.WaitForMenu();
  rig.menu->GoToSettings();
  EXPECT_FALSE(rig.mainCanvas->GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(rig.settingsCanvas->GetGameObject().ActiveInHierarchy());
  rig.Tap(kOpenSpace);
  EXPECT_EQ(rig.Top(), "MainMenuState");

  // What the settings screen's back control does.
  rig.menu->isSettingsMenuActive = false;
  // The flag and the two canvases must change together: the flag alone would leave the settings on
  // screen with the menu still hidden.
  rig.settingsCanvas->GetGameObject().SetActive(false);
  rig.mainCanvas->GetGameObject().SetActive(true);
  rig.Tap(kOpenSpace);
  EXPECT_EQ(rig.Top(), "CoreGameState");
  EXPECT_FALSE(rig.mainCanvas->GetGameObject().ActiveInHierarchy()) << "leaving the menu hides it";
}

TEST(MainMenuStateTest, LevelsPlayInOrderUntilTheBuildRunsOutThenComeAtRandomFromSix) {
  struct Case {
    int currentLevel;
    int lowest;
    int highest;
  };
  // Base plus twenty levels: 21 scenes in the build.
  for (Case c : {Case{1, 1, 1}, Case{3, 3, 3}, Case{20, 20, 20}, Case{21, 6, 20}, Case{25, 6, 20}}) {
    std::set<int> picked;
    for (uint64_t seed = 0; seed < 300; ++seed) {
      engine::Random::Seed(seed);
      FlowRig rig(Build(20), c.currentLevel);
      // The pick is already made when the rig is built, so there is no need to wait for the menu
      // in each of the 300 rounds.
      picked.insert(rig.menu->CurrentLevelScene().buildIndex);
      if (seed == 0) {
        EXPECT_EQ(rig.menuLevelText->Text(), "Level " + std::to_string(c.currentLevel)) << "the stored number shows";
        EXPECT_TRUE(rig.FlowErrors().empty()) << c.currentLevel;
      }
      // Levels inside the build are not drawn at random, so one round settles them.
      if (c.lowest == c.highest) break;
    }
    EXPECT_EQ(*picked.begin(), c.lowest) << c.currentLevel;
    EXPECT_EQ(*picked.rbegin(), c.highest) << c.currentLevel;
    // The set is ordered, so the two checks above fix its ends and this one rules out gaps: for 6
    // to 20 it must hold 20 - 6 + 1 = 15 levels.
    EXPECT_EQ(picked.size(), static_cast<size_t>(c.highest - c.lowest + 1)) << "every level of the range comes up";
  }
}

TEST(MainMenuStateTest, AStoredLevelWithNoSceneIsReportedAndTheFirstLevelIsPlayed) {
  struct Case {
    const char* what;
    std::vector<std::string> build;
    int currentLevel;
    const char* missingScene;
  };
  const std::vector<Case> cases = {
      {"level 0", Build(3), 0, "Level0"},
      {"a negative level", Build(3), -4, "Level-4"},
      {"a gap in the build", {"Base", "Level1", "Level2", "Level4", "Level5"}, 3, "Level3"},
      {"a build too short for the random draw", Build(2), 5, "Level6"},
  };
  for (const Case& c : cases) {
    FlowRig rig(c.build, c.currentLevel);
    rig.WaitForMenu();
    EXPECT_EQ(rig.FlowErrors(), (std::vector<std::string>{"Scene '" + std::string(c.missingScene) +
                                                          "' is not in the build list; loading 'Level1' instead"}))
        << c.what;
    EXPECT_EQ(rig.scenes->builtLevels, (std::vector<std::string>{"Level1"})) << c.what;
    EXPECT_EQ(rig.WormFollower()->GetSpline(), rig.LevelTrack()) << c.what;
    rig.Tap(kOpenSpace);
    EXPECT_EQ(rig.Top(), "CoreGameState") << c.what << ": the game goes on";
    // Falling back to Level1 changes only what is played; the player's record keeps its number.
    EXPECT_EQ(rig.record->CurrentLevel(), c.currentLevel) << "the stored number is left alone";
  }
}

TEST(MainMenuStateTest, WithNoLevelSceneAtAllTheMenuStillOpensAndARunCanStart) {
  // Level 0 has no scene and the fallback, Level1, is missing too, so neither step can find a
  // level even though Level2 is in the build.
  FlowRig rig({"Base", "Level2"}, 0);
  rig.WaitForMenu();
  EXPECT_EQ(rig.FlowErrors(),
            (std::vector<std::string>{
                "Scene 'Level0' is not in the build list, nor is 'Level1'; the menu opens without a level",
                "TrackManager 'TrackManager': no LevelManager in the loaded scenes; the worm stays where it is"}));
  EXPECT_TRUE(rig.mainCanvas->DrawEnabled());
  EXPECT_TRUE(rig.scenes->builtLevels.empty());
  rig.Tap(kOpenSpace);
  EXPECT_EQ(rig.Top(), "CoreGameState");
  rig.Run(0.5f);
  // Still the same two errors after half a second of running, so the missing level is not reported
  // again frame after frame.
  EXPECT_EQ(rig.FlowErrors().size(), 2u);
}

TEST(MainMenuStateTest, ALevelThatNeverReportsLoadedHoldsTheSplashForAboutThreeSeconds) {
  // The third argument names the scene that never reports itself loaded.
  FlowRig rig(Build(3), 1, "Level1");
  rig.Run(3.f);
  EXPECT_TRUE(rig.splashCanvas->GetGameObject().ActiveInHierarchy());
  rig.Tap(kOpenSpace);
  EXPECT_EQ(rig.Top(), "MainMenuState");
  // The splash was still up at 3 seconds and must be gone by 3.2, so the wait has to end between
  // the two.
  rig.Run(0.2f);
  EXPECT_FALSE(rig.splashCanvas->GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(rig.mainCanvas->DrawEnabled());
  // Giving up the wait counts as loaded, otherwise no tap could start the run.
  EXPECT_TRUE(rig.menu->IsLevelLoaded());
}

TEST(MainMenuStateTest, EnteringTheMenuAgainReloadsTheBaseSceneWhichLoadsTheLevelOnce) {
  FlowRig rig;
  rig.WaitForMenu();
  rig.Tap(kOpenSpace);
  rig.manager->SwitchState("DeathMenuState");
  rig.manager->SwitchState("MainMenuState");  // try again
  EXPECT_EQ(rig.baseLoads, 1) << "the reload happens at the start of the next frame";

  rig.WaitForMenu();
  EXPECT_EQ(rig.baseLoads, 2);
  EXPECT_EQ(rig.Top(), "MainMenuState");
  // This list keeps growing across reloads, so the level appears twice here although only one
  // level scene is loaded now.
  EXPECT_EQ(rig.scenes->builtLevels, (std::vector<std::string>{"Level1", "Level1"}));
  EXPECT_EQ(rig.LoadedLevelScenes(), 1) << "the old level went with the old base scene";
  EXPECT_EQ(rig.WormFollower()->GetSpline(), rig.LevelTrack());
  rig.Tap(kOpenSpace);
  EXPECT_EQ(rig.Top(), "CoreGameState");
}

}  // namespace
}  // namespace burrow::game::flowtest
