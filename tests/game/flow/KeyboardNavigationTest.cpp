// The shipped game played with keys and a pad alone: on every screen the arrows reach every control and Enter
// presses it, Esc goes back, and the pause menu does what it says.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/InputField.h"
#include "fixtures/ShippedScreens.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerData.h"

namespace burrow::game {
namespace {

using engine::UiCommand;

// The expected set comes from walking the live scene and the reached set from following the focus,
// so a control added to a screen is checked with no change here. Both hold the names NameOf gives,
// so the literals below must be spelled in that form.
class KeyboardNavigationTest : public ::testing::Test {
 protected:
  // Every control a player can press on the topmost screen that has any, found from the scene itself.
  std::set<std::string> ControlsOnScreen() {
    std::vector<engine::Canvas*> canvases;
    game.World().ForEachObject([&](engine::GameObject& object) {
      if (auto* canvas = object.GetComponent<engine::Canvas>(); canvas && canvas->IsDrawing() && canvas->navigable)
        canvases.push_back(canvas);
    });
    std::set<std::string> found;
    int top = -1000;
    for (engine::Canvas* canvas : canvases) {
      std::set<std::string> here;
      auto visit = [&](engine::GameObject& object) {
        if (auto* control = object.GetComponent<engine::Selectable>(); control && control->IsInteractable())
          here.insert(fixtures::ShippedScreens::NameOf(*control));
      };
      engine::WalkCanvas(canvas->GetTransform(), *canvas, visit);
      // A canvas without usable controls never counts as the top one, so a purely decorative layer
      // above a menu does not hide the menu's controls. The comparison is strict: of two canvases
      // with the same sortOrder, the one found first stays.
      if (!here.empty() && canvas->sortOrder > top) top = canvas->sortOrder, found = here;
    }
    return found;
  }

  // Each arrow in turn, a few presses each: what a player trying every way round the screen reaches.
  static constexpr UiCommand kArrows[] = {UiCommand::Right, UiCommand::Down, UiCommand::Left, UiCommand::Up};
  // Six presses must be enough to run along the longest line of controls on any screen swept, or
  // the sweep would miss its far end.
  static constexpr int kPressesEach = 6;
  std::set<std::string> Sweep() {
    // The starting focus goes in before any press, as the arrows may leave that control and not
    // come back to it.
    std::set<std::string> reached{game.Focused()};
    for (UiCommand command : kArrows)
      for (int i = 0; i < kPressesEach; ++i) {
        game.Press(command);
        reached.insert(game.Focused());
      }
    return reached;
  }

  // The sets must be equal, so this fails for a control the arrows miss and also when the focus
  // lands on something that is not a usable control of the top canvas. The focus stays where the
  // sweep ended.
  void ExpectEveryControlReached(const std::string& screen) {
    const std::set<std::string> controls = ControlsOnScreen();
    EXPECT_FALSE(controls.empty()) << screen;
    EXPECT_EQ(Sweep(), controls) << screen;
  }

  // Moves the focus onto `name` with the arrows, the way Sweep goes round.
  void Reach(const std::string& name) {
    // The division holds each arrow for six presses: i = 0 to 5 is Right, 6 to 11 Down, 12 to 17
    // Left and 18 to 23 Up. The bound of 24 keeps the index inside kArrows, and the loop stops as
    // soon as the name has the focus.
    for (int i = 0; i < 4 * kPressesEach && game.Focused() != name; ++i) game.Press(kArrows[i / kPressesEach]);
    ASSERT_EQ(game.Focused(), name);
  }
  void PressOn(const std::string& name) {
    Reach(name);
    game.Press(UiCommand::Submit);
  }

  fixtures::ShippedScreens game;
};

TEST_F(KeyboardNavigationTest, MenuShopAndSettingsAreReachedAndPressedWithKeys) {
  PlayerData& record = PlayerData::Ensure();
  record.SetEarnedPoints(10000);
  ASSERT_TRUE(game.ReachMenu());
  EXPECT_EQ(game.Focused(), "Main Menu Canvas/Tap To Play") << "the menu opens on its start control";
  ExpectEveryControlReached("main menu");

  for (const char* card : {"Speed Upgrade/Button", "Strength Upgrade/Button", "Magnet Upgrade/Button"}) PressOn(card);
  EXPECT_EQ(record.GetUpgradeLevel(Enums::UpgradeItem::Speed), 1);
  EXPECT_EQ(record.GetUpgradeLevel(Enums::UpgradeItem::Strength), 1);
  EXPECT_EQ(record.GetUpgradeLevel(Enums::UpgradeItem::MagnetPower), 1);

  PressOn("Main Menu Canvas/Settings Button");
  EXPECT_EQ(game.Focused(), "Sound Row/Sound Toggle");
  for (const char* below : {"Music Row/Music Toggle", "Vibration Row/Vibration Toggle", "Panel/Nickname Field",
                            "Back Row/Back Button"}) {
    game.Press(UiCommand::Down);  // top to bottom as the rows are drawn, the narrower back button too
    EXPECT_EQ(game.Focused(), below);
  }
  ExpectEveryControlReached("settings");
  // The switches are compared with what they were before the presses, so the test does not depend
  // on their default values.
  const bool sound = record.IsSoundActive(), music = record.IsMusicActive(), vibration = record.IsVibrationActive();
  PressOn("Sound Row/Sound Toggle");
  PressOn("Music Row/Music Toggle");
  PressOn("Vibration Row/Vibration Toggle");
  EXPECT_NE(record.IsSoundActive(), sound);
  EXPECT_NE(record.IsMusicActive(), music);
  EXPECT_NE(record.IsVibrationActive(), vibration);

  PressOn("Panel/Nickname Field");
  EXPECT_TRUE(game.Ui().FocusedField());
  // The old name is kept because End puts the typing after it, so the result must be the old name
  // with "Wormy" added.
  const std::string name = record.PlayerName();
  game.Input().PressKey(engine::UiKey::End);
  game.Input().TypeText("Wormy");
  game.Press(UiCommand::Submit);  // Enter, or the pad's A, ends the edit
  EXPECT_EQ(record.PlayerName(), name + "Wormy");

  PressOn("Back Row/Back Button");
  EXPECT_EQ(game.Focused(), "Main Menu Canvas/Tap To Play");
  PressOn("Main Menu Canvas/Settings Button");
  game.Press(UiCommand::Cancel);  // Esc goes back as well
  EXPECT_EQ(game.Focused(), "Main Menu Canvas/Tap To Play");

  game.Press(UiCommand::Submit);
  game.Frames(1);
  EXPECT_EQ(game.Top(), "CoreGameState");
  EXPECT_FALSE(game.Ui().WantsNavigation()) << "in the run the keys steer and tap";
}

TEST_F(KeyboardNavigationTest, PauseMenuIsReachedFromTheRunAndTheMenuAndEachEntryWorks) {
  ASSERT_TRUE(game.ReachMenu());
  game.Press(UiCommand::Submit);
  game.Frames(1);
  ASSERT_EQ(game.Top(), "CoreGameState");

  game.Press(UiCommand::Cancel);
  ASSERT_TRUE(game.World().IsPaused());
  EXPECT_EQ(game.Focused(), "Panel/Resume Button");
  ExpectEveryControlReached("pause in the run");
  // Restart is offered here because a run is under way; further down, the same panel opened over
  // the menu must not have it.
  EXPECT_TRUE(ControlsOnScreen().count("Panel/Restart Button"));
  PressOn("Panel/Resume Button");
  EXPECT_FALSE(game.World().IsPaused());

  game.Press(UiCommand::Pause);  // the pad's start button
  PressOn("Panel/Settings Button");
  ExpectEveryControlReached("settings over the pause menu");
  // One Cancel closes only the settings layer; the world stays paused until a second one closes
  // the pause menu itself.
  game.Press(UiCommand::Cancel);
  EXPECT_EQ(game.Focused(), "Panel/Resume Button") << "settings go back to the pause menu";
  EXPECT_TRUE(game.World().IsPaused());
  game.Press(UiCommand::Cancel);  // Esc again resumes
  EXPECT_FALSE(game.World().IsPaused());
  EXPECT_EQ(game.Top(), "CoreGameState");

  game.Press(UiCommand::Cancel);
  PressOn("Panel/Restart Button");
  EXPECT_FALSE(game.World().IsPaused());
  ASSERT_TRUE(game.ReachMenu()) << "the level starts over from its menu";

  game.Press(UiCommand::Cancel);
  ASSERT_TRUE(game.World().IsPaused());
  EXPECT_FALSE(ControlsOnScreen().count("Panel/Restart Button")) << "no restart outside a run";
  ExpectEveryControlReached("pause in the menu");
  PressOn("Panel/Quit Button");
  EXPECT_TRUE(game.World().QuitRequested());
}

TEST_F(KeyboardNavigationTest, DeathAndFinishScreensAreLeftWithKeys) {
  PlayerData& record = PlayerData::Ensure();
  ASSERT_TRUE(game.ReachMenu());
  game.Press(UiCommand::Submit);
  // The state is switched by name, so the worm need not die or finish in play to bring up these
  // screens.
  GameManager::instance()->SwitchState("DeathMenuState");
  game.Frames(1);
  ExpectEveryControlReached("death");
  game.Press(UiCommand::Submit);  // try again
  ASSERT_TRUE(game.ReachMenu());
  // Trying again after a death keeps the stored level at 1, while continuing from the finish
  // screen below moves it on to 2.
  EXPECT_EQ(record.CurrentLevel(), 1);

  game.Press(UiCommand::Submit);
  GameManager::instance()->SwitchState("FinishMenuState");
  game.Frames(1);
  ExpectEveryControlReached("finish");
  game.Press(UiCommand::Submit);  // continue
  ASSERT_TRUE(game.ReachMenu());
  EXPECT_EQ(record.CurrentLevel(), 2);
}

}  // namespace
}  // namespace burrow::game
