#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "UiFixture.h"

namespace burrow::engine::uitest {
namespace {

class RectTransformTest : public UiFixture {};

struct LayoutCase {
  const char* name;
  RectLayout layout;
  platform::UiRect at1080;  // reference size: scale 1
  platform::UiRect at540;   // half size: scale 0.5
};

TEST_F(RectTransformTest, RectanglesFollowAnchorsPivotAndScaleWithTheScreen) {
  const LayoutCase cases[] = {
      {"stretched over the canvas", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 1080, 1920}, {0, 0, 540, 960}},
      {"centred and offset", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, -20}, {200, 100}},
       {490, 890, 200, 100}, {245, 445, 100, 50}},
      {"bottom-left pivot at the corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20, 100, 50},
       {5, 10, 50, 25}},
      {"top-right pivot at the corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}}, {970, 1860, 100, 50},
       {485, 930, 50, 25}},
      {"stretched lower half with insets", {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-40, -20}}, {20, 10, 1040, 940},
       {10, 5, 520, 470}},
  };
  Canvas& canvas = MakeCanvas();
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform& rect = MakeRect(c.name, canvas.GetTransform(), c.layout);
    Screen::SetSize(1080, 1920);
    ExpectRect(rect.ScreenRect(), c.at1080.x, c.at1080.y, c.at1080.width, c.at1080.height);
    Screen::SetSize(540, 960);
    ExpectRect(rect.ScreenRect(), c.at540.x, c.at540.y, c.at540.width, c.at540.height);
  }
}

TEST_F(RectTransformTest, ChildrenAreLaidOutInTheirParentAndTransformsSitAtThePivots) {
  Canvas& canvas = MakeCanvas();
  RectTransform& panel = MakeRect("panel", canvas.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300}});
  RectTransform& badge = MakeRect("badge", panel.GetTransform(), {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 40}});
  Screen::SetSize(540, 960);
  ExpectRect(badge.ScreenRect(), 50 + 200 - 25, 100 + 150 - 20, 25, 20);
  // Transform positions are the pivots in screen pixels.
  EXPECT_FLOAT_EQ(badge.GetTransform().Position().x, 250.f);
  EXPECT_FLOAT_EQ(badge.GetTransform().Position().y, 250.f);
  EXPECT_FLOAT_EQ(panel.GetTransform().Position().x, 50.f);
  EXPECT_FLOAT_EQ(canvas.GetTransform().Position().y, 480.f);

  panel.SetAnchoredPositionX(300);  // moves at once, children with it
  EXPECT_FLOAT_EQ(panel.AnchoredPosition().x, 300.f);
  EXPECT_FLOAT_EQ(badge.GetTransform().Position().x, 350.f);
  ExpectRect(badge.ScreenRect(), 325, 230, 25, 20);
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheRectangleAndSurvivesAResize) {
  Canvas& canvas = MakeCanvas();
  RectTransform& icon = MakeRect("icon", canvas.GetTransform(), {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {80, 80}});
  RectTransform& coin = MakeRect("coin", canvas.GetTransform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60}});
  Screen::SetSize(540, 960);
  Ui().LayOut();  // what each frame starts with

  // A flying coin: placed at a screen point, then moved towards the icon's Transform position.
  coin.GetTransform().SetPosition({100, 700, 0});
  ExpectRect(coin.ScreenRect(), 85, 685, 30, 30);
  EXPECT_NEAR(coin.AnchoredPosition().x, (100 - 270) / 0.5f, 1e-3);

  Vec3 target = icon.GetTransform().Position();
  EXPECT_NEAR(target.x, 540 - 50, 1e-3);
  EXPECT_NEAR(target.y, 960 - 50, 1e-3);
  coin.GetTransform().SetPosition(target);
  ExpectRect(coin.ScreenRect(), 475, 895, 30, 30);

  // Anchored positions are in reference pixels, so the layout scales with the window.
  Screen::SetSize(1080, 1920);
  ExpectRect(coin.ScreenRect(), 950, 1790, 60, 60);
  ExpectRect(icon.ScreenRect(), 940, 1780, 80, 80);
}

TEST_F(RectTransformTest, CanvasScaleBlendsWidthAndHeightOnOtherShapes) {
  const struct {
    int width, height;
    float match, scale;
  } cases[] = {
      {1080, 1920, 0.5f, 1.f}, {540, 960, 0.5f, 0.5f}, {1080, 1080, 0.5f, 0.75f},
      {1080, 1080, 0.f, 1.f},  {1080, 1080, 1.f, 0.5625f},
  };
  Canvas& canvas = MakeCanvas();
  for (const auto& c : cases) {
    Screen::SetSize(c.width, c.height);
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4) << c.width << "x" << c.height << " match " << c.match;
  }
}

TEST_F(RectTransformTest, TransformScaleShrinksWhatIsDrawnAboutThePivot) {
  Canvas& canvas = MakeCanvas();
  RectTransform& coin = MakeRect("coin", canvas.GetTransform(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {100, 100}});
  coin.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(coin.ScreenRect(), 150, 150, 100, 100);  // the layout ignores scale
  ExpectRect(coin.DrawRect(), 175, 175, 50, 50);
}

}  // namespace
}  // namespace burrow::engine::uitest
