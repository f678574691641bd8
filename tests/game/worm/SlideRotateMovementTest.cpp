#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/worm/SlideRotateMovement.h"

namespace burrow::game {
namespace {

using engine::Input;
using engine::Vec2;
using engine::Vec3;

// 540 px wide screen: 54 px of drag is one tenth of the width, worth `sensitivity` world units.
class SlideRotateMovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(540, 960);
    Input::SetPointerOverUiQuery([](Vec2 p) { return p.y > 900.f; });  // a button strip at the top
    engine::GameObject& worm = world.CreateObject("worm");
    worm.SetActive(false);
    steering = worm.AddComponent<SlideRotateMovement>();
    steering->slideLimit = 3.f;
    steering->sensitivity = 2.f;
    worm.SetActive(true);
    Frame();
  }
  void Frame() { world.RunFrame(1.f / 60.f); }
  // One frame, then ask for the head's position from `head`.
  std::optional<Vec3> Step(const Vec3& head) {
    Frame();
    return steering->GetNewPosition(head);
  }

  engine::World world;
  SlideRotateMovement* steering = nullptr;
};

TEST_F(SlideRotateMovementTest, WithoutAFingerTheHeadStaysPut) { EXPECT_FALSE(Step({1, 0, 5}).has_value()); }

TEST_F(SlideRotateMovementTest, ADragOfATenthOfTheScreenMovesTheHeadBySensitivity) {
  Input::Press(0, {270, 480});
  Step({0, 0, 0});
  Input::MoveTo(0, {324, 520});  // vertical movement is ignored
  std::optional<Vec3> moved = Step({0.5f, 1.f, 7.f});
  ASSERT_TRUE(moved.has_value());
  EXPECT_NEAR(moved->x, 2.5f, 1e-4f);
  EXPECT_EQ(moved->y, 1.f);
  EXPECT_EQ(moved->z, 7.f);
}

TEST_F(SlideRotateMovementTest, APressThatStartsOverTheInterfaceNeverSteers) {
  Input::Press(0, {270, 950});
  Step({0, 0, 0});
  Input::MoveTo(0, {400, 500});  // dragged off the button
  EXPECT_FALSE(Step({0, 0, 0}).has_value());
}

TEST_F(SlideRotateMovementTest, TwoFingersSteerByTheirAverageAndLiftingEitherStopsSteering) {
  Input::Press(0, {100, 400});
  Input::Press(1, {300, 400});
  Step({0, 0, 0});
  Input::MoveTo(0, {208, 400});  // +108 px
  Input::MoveTo(1, {300, 400});  // still: the average is +54 px
  EXPECT_NEAR(Step({0, 0, 0})->x, 2.f, 1e-4f);
  Input::Release(1);
  Input::MoveTo(0, {316, 400});
  EXPECT_FALSE(Step({0, 0, 0}).has_value()) << "one finger up ends steering until the next press";
}

TEST_F(SlideRotateMovementTest, TheBandClampsTheHeadAndDropsThePendingMovement) {
  steering->damping = 1.f;
  Input::Press(0, {270, 480});
  Step({0, 0, 0});
  steering->SetCustomSlideLimits(1.f, 4.f);  // the head at 0 lies outside these
  Input::MoveTo(0, {270.000001f, 480});      // a movement far below 1e-5 px moves nothing
  std::optional<Vec3> clamped = Step({0, 0, 0});
  EXPECT_FLOAT_EQ(clamped->x, 1.f);
  EXPECT_EQ(steering->RemainingTranslation(), Vec3(0.f));
  steering->DisableCustomSlideLimit();
  steering->damping = -1.f;
  Input::MoveTo(0, {1000, 480});
  EXPECT_FLOAT_EQ(Step({0, 0, 0})->x, 3.f) << "back to the symmetric slide limit";
}

TEST_F(SlideRotateMovementTest, DampingTakesAFractionOfThePendingMovementEachFrame) {
  steering->damping = 6.f;
  Input::Press(0, {270, 480});
  Step({0, 0, 0});
  Input::MoveTo(0, {297, 480});  // half a tenth: 1 unit pending
  float f = 1.f - std::exp(-6.f / 60.f);
  float x = Step({0, 0, 0})->x;
  EXPECT_NEAR(x, f, 1e-4f);
  float next = Step({x, 0, 0})->x;  // no movement: the rest keeps coming in
  EXPECT_NEAR(next, x + (1.f - f) * f, 1e-4f);
}

TEST_F(SlideRotateMovementTest, StoppedInputIgnoresNewPressesButKeepsFingersAlreadyDown) {
  Input::Press(0, {270, 480});
  Step({0, 0, 0});
  steering->StopInput();
  Input::MoveTo(0, {324, 480});
  EXPECT_TRUE(Step({0, 0, 0}).has_value());
  Input::Release(0);
  Step({0, 0, 0});
  Input::Press(0, {270, 480});
  Step({0, 0, 0});
  Input::MoveTo(0, {324, 480});
  EXPECT_FALSE(Step({0, 0, 0}).has_value());
}

TEST_F(SlideRotateMovementTest, TheScreenWidthIsReadOnceWhenFirstActive) {
  engine::Screen::SetSize(1080, 1920);
  Input::Press(0, {270, 480});
  Step({0, 0, 0});
  Input::MoveTo(0, {324, 480});
  EXPECT_NEAR(Step({0, 0, 0})->x, 2.f, 1e-4f) << "still 540 px wide for this behaviour";
  engine::Screen::SetSize(540, 960);
}

}  // namespace
}  // namespace burrow::game
