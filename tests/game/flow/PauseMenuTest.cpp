// The shipped pause menu: the game stands still under it, and nothing done while it is up acts afterwards.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "fixtures/ShippedScreens.h"
#include "game/flow/TrackManager.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::game {
namespace {

using engine::UiCommand;
using engine::Vec2;
using engine::Vec3;

class PauseMenuTest : public ::testing::Test {
 protected:
  // Open track near the bottom of the screen, away from the menu's controls and the pause panel's.
  static Vec2 OpenSpot() {
    return {static_cast<float>(engine::Screen::Width()) * 0.5f, static_cast<float>(engine::Screen::Height()) * 0.12f};
  }
  Vec3 Worm() {
    return TrackManager::instance()->PlayerCharacterController.Get()->GetTransform().Position();
  }

  fixtures::ShippedScreens game;
};

TEST_F(PauseMenuTest, TheRunStandsStillWhilePausedAndGoesOnWhereItStood) {
  ASSERT_TRUE(game.ReachMenu());
  game.Press(UiCommand::Submit);
  game.Frames(30);
  ASSERT_EQ(game.Top(), "CoreGameState");

  game.Press(UiCommand::Pause);
  const Vec3 where = Worm();
  const double time = game.World().Time();
  game.Frames(60);
  EXPECT_EQ(Worm(), where);
  EXPECT_EQ(game.World().Time(), time);

  game.Press(UiCommand::Cancel);
  game.Frames(10);
  EXPECT_GT(Worm().z, where.z + 0.1f);
}

TEST_F(PauseMenuTest, ATapOrDragWhilePausedNeverActsAfterTheResume) {
  ASSERT_TRUE(game.ReachMenu());
  game.Press(UiCommand::Cancel);  // the pause panel over the menu
  ASSERT_TRUE(game.World().IsPaused());

  game.Input().Press(0, OpenSpot());  // on the menu this would start the run
  game.Frames(2);
  game.Input().Release(0);
  game.Frames(2);
  game.Input().Press(0, OpenSpot());  // held through the resume, let go afterwards
  game.Frames(2);
  game.Press(UiCommand::Cancel);
  game.Input().MoveTo(0, OpenSpot() + Vec2(50.f, 0.f));
  game.Frames(2);
  game.Input().Release(0);
  game.Frames(10);
  EXPECT_FALSE(game.World().IsPaused());
  EXPECT_EQ(game.Top(), "MainMenuState");

  game.Input().Press(0, OpenSpot());  // the same tap now plays
  game.Frames(2);
  game.Input().Release(0);
  game.Frames(2);
  EXPECT_EQ(game.Top(), "CoreGameState");
}

}  // namespace
}  // namespace burrow::game
