#include <gtest/gtest.h>

#include "app/GameFrame.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "fixtures/ShippedScreens.h"

namespace burrow::app {
namespace {

TEST(HeadlessRunTest, QuitFromThePauseMenuEndsAnOpenEndedRunAfterThatFrameWithStatusZero) {
  fixtures::ShippedScreens game;
  ASSERT_TRUE(game.ReachMenu());
  // Start, up (round to the bottom entry, Quit), A: one input step takes all three.
  for (engine::UiCommand command : {engine::UiCommand::Pause, engine::UiCommand::Up, engine::UiCommand::Submit})
    game.Input().SendCommand(command);
  Options options;
  options.headless = true;  // no frame count: only the quit can end it
  GameFrame frame(game.World(), options, 1);
  const uint64_t before = game.World().FrameCount();
  EXPECT_EQ(RunHeadless(frame, options), 0);
  EXPECT_TRUE(game.World().QuitRequested());
  EXPECT_EQ(game.World().FrameCount(), before + 1);
}

}  // namespace
}  // namespace burrow::app
