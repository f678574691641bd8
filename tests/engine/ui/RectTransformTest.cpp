/*
 * Checks the arithmetic that turns anchors, pivots and reference-pixel sizes into screen
 * rectangles, and what depends on it: canvas scaling, stacked layouts, text fitting and drawing at
 * a transform's scale. The tests set a screen size, build rectangles under a canvas and compare
 * them with numbers worked out by hand. Rectangles are read without running a frame, so a change
 * of size, position or activity must show in the next read. The reference size is 1080 x 1920,
 * where one reference pixel is one screen pixel, and y grows upwards from the bottom-left corner.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/Screen.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/VerticalLayout.h"
#include "UiFixture.h"

namespace burrow::engine::uitest {
namespace {

class RectTransformTest : public UiFixture {};

// The braces of a layout hold, in order, the lower anchor, the upper anchor, the pivot, the
// anchored position and the size. The size is added to the span between the anchors, so a negative
// one makes insets.
struct LayoutCase {
  const char* name;
  RectLayout layout;
  platform::UiRect at1080;  // reference size: scale 1
  platform::UiRect at540;   // half size: scale 0.5
};

TEST_F(RectTransformTest, RectanglesFollowAnchorsPivotAndScaleWithTheScreen) {
  // In the last case the anchors span 1080 x 960. Adding (-40, -20) gives 1040 x 940, and centring
  // that on (540, 480) puts its corner at (20, 10).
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
    // The same rectangle is read at both sizes, so a result kept from the first would fail the
    // second.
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
  // At scale 0.5 the panel covers 200 x 150 from (50, 100), so its top-right corner is (250, 250).
  // The badge hangs from that corner by its own top-right pivot.
  ExpectRect(badge.ScreenRect(), 50 + 200 - 25, 100 + 150 - 20, 25, 20);
  // Transform positions are the pivots in screen pixels.
  EXPECT_FLOAT_EQ(badge.GetTransform().Position().x, 250.f);
  EXPECT_FLOAT_EQ(badge.GetTransform().Position().y, 250.f);
  EXPECT_FLOAT_EQ(panel.GetTransform().Position().x, 50.f);
  // The canvas has its pivot in the middle, half of 960 up.
  EXPECT_FLOAT_EQ(canvas.GetTransform().Position().y, 480.f);

  panel.SetAnchoredPositionX(300);  // moves at once, children with it
  EXPECT_FLOAT_EQ(panel.AnchoredPosition().x, 300.f);
  // The panel's left edge is now at 150 pixels, plus its width of 200.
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
  // Setting a screen position is turned back into an anchored one: 170 pixels left of the centre
  // anchor is -340 reference pixels.
  EXPECT_NEAR(coin.AnchoredPosition().x, (100 - 270) / 0.5f, 1e-3);

  Vec3 target = icon.GetTransform().Position();
  EXPECT_NEAR(target.x, 540 - 50, 1e-3);
  EXPECT_NEAR(target.y, 960 - 50, 1e-3);
  coin.GetTransform().SetPosition(target);
  ExpectRect(coin.ScreenRect(), 475, 895, 30, 30);

  // Anchored positions are in reference pixels, so the layout scales with the window.
  Screen::SetSize(1080, 1920);
  // The coin kept an anchored position of (440, 860) from the smaller window. At full size that
  // puts its centre at (980, 1820), on the icon's centre again.
  ExpectRect(coin.ScreenRect(), 950, 1790, 60, 60);
  ExpectRect(icon.ScreenRect(), 940, 1780, 80, 80);
}

// The blend is geometric, not a plain average: for 1080 x 1080 the ratios are 1 and 0.5625, and
// halfway gives the square root of their product, 0.75, where an average would give 0.78.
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

// Expand takes the smaller of the width and height ratios and Shrink the larger. For 1280 x 720
// these are 720 / 1920 = 0.375 and 1280 / 1080.
TEST_F(RectTransformTest, ExpandFitsTheWholeReferenceOnAnyShapeAndShrinkCoversTheScreen) {
  const struct {
    int width, height;
    float expand, shrink;
  } cases[] = {
      {540, 960, 0.5f, 0.5f},      {1280, 720, 0.375f, 1280.f / 1080.f}, {1000, 1000, 1000.f / 1920.f, 1000.f / 1080.f},
      {1080, 2400, 1.f, 1.25f},    {3840, 2160, 1.125f, 3840.f / 1080.f},
  };
  Canvas& canvas = MakeCanvas();
  for (const auto& c : cases) {
    Screen::SetSize(c.width, c.height);
    canvas.screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_NEAR(canvas.ScaleFactor(), c.expand, 1e-4) << c.width << "x" << c.height;
    canvas.screenMatchMode = ScreenMatchMode::Shrink;
    EXPECT_NEAR(canvas.ScaleFactor(), c.shrink, 1e-4) << c.width << "x" << c.height;
  }
}

TEST_F(RectTransformTest, AVerticalLayoutStacksActiveChildrenAndGrowsWithThem) {
  Canvas& canvas = MakeCanvas();
  // The height of 10 is a dummy, since fitHeight replaces it with the height of the stack.
  RectTransform& panel = MakeRect("panel", canvas.GetTransform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 10}});
  auto* stack = panel.GetGameObject().AddComponent<VerticalLayout>();
  stack->paddingTop = 20;
  stack->paddingBottom = 30;
  stack->paddingSides = 50;
  stack->spacing = 10;
  stack->fitHeight = true;
  // The layout overrides this position and the zero width: children start 50 in from the panel's
  // left edge and are 600 - 2 * 50 wide. Their own heights are kept.
  RectTransform& title = MakeRect("title", panel.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {123, 456}, {0, 100}});
  RectTransform& hidden = MakeRect("hidden", panel.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 500}});
  // An inactive child takes up neither its height nor a gap.
  hidden.GetGameObject().SetActive(false);
  RectTransform& row = MakeRect("row", panel.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 60}});

  // 20 + 100 + 10 + 60 + 30 = 220 tall, centred on the 1080 x 1920 screen.
  ExpectRect(panel.ScreenRect(), 240, 850, 600, 220);
  // 1070 is the panel's top edge, 850 + 220. Children are placed downwards from there.
  ExpectRect(title.ScreenRect(), 290, 1070 - 20 - 100, 500, 100);
  ExpectRect(row.ScreenRect(), 290, 1070 - 130 - 60, 500, 60);

  hidden.GetGameObject().SetActive(true);  // a row added between them pushes the next one down
  // The extra 500 plus a gap of 10 makes 730. The pivot is central, so the panel grows by 255 both
  // up and down, to a top edge of 1325, and the row starts 640 below that.
  ExpectRect(panel.ScreenRect(), 240, 850 - 255, 600, 730);
  ExpectRect(row.ScreenRect(), 290, 1325 - 640 - 60, 500, 60);
}

TEST_F(RectTransformTest, LabelsShrinkTextThatWouldOverflowTheirBox) {
  // Stand-in font: every character 0.5 font sizes wide, lines 1.2 font sizes high.
  TextMetrics::Set([](std::string_view text, float size) {
    // At size 50 a character is 25 wide, so 16 of them exactly fill the box of 400. The 32
    // characters need 800 and are halved to size 25.
    return Vec2(0.5f * size * static_cast<float>(text.size()), 1.2f * size);
  });
  Canvas& canvas = MakeCanvas();
  Label& label = *MakeRect("label", canvas.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 100}})
                      .GetGameObject()
                      .AddComponent<Label>();
  label.fontSize = 50;
  const struct {
    const char* text;
    bool shrink;
    float drawnSize;
  } cases[] = {
      {"short", true, 50.f},           // 125 wide: fits as it is
      {"sixteen letters!", true, 50.f},  // exactly 400 wide
      {"thirty-two letters, far too long", true, 25.f},
      {"thirty-two letters, far too long", false, 50.f},
  };
  for (const auto& c : cases) {
    label.text = c.text;
    label.shrinkToFit = c.shrink;
    float drawn = 0.f;
    for (const platform::UiDrawItem& item : Ui().BuildDrawList().items)
      if (item.kind == platform::UiDrawItem::Kind::Text) drawn = item.text.fontSize;
    EXPECT_NEAR(drawn, c.drawnSize, 1e-3) << c.text;
  }
  label.shrinkToFit = true;
  label.fontSize = 90;  // 108 high in a box of 100
  label.text = "tall";
  // "tall" is only 180 wide, so here the height decides.
  EXPECT_NEAR(label.FittedFontSize(90.f, {400.f, 100.f}), 100.f / 1.2f, 1e-3);
  TextMetrics::Set(nullptr);
  EXPECT_EQ(label.FittedFontSize(90.f, {10.f, 10.f}), 90.f) << "nothing is fitted without a font";
}

TEST_F(RectTransformTest, TransformScaleShrinksWhatIsDrawnAboutThePivot) {
  Canvas& canvas = MakeCanvas();
  RectTransform& coin = MakeRect("coin", canvas.GetTransform(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {100, 100}});
  coin.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(coin.ScreenRect(), 150, 150, 100, 100);  // the layout ignores scale
  // Half of 100 x 100 about the pivot at (200, 200). Code that needs what the player sees must use
  // DrawRect, because ScreenRect stays at full size.
  ExpectRect(coin.DrawRect(), 175, 175, 50, 50);
}

}  // namespace
}  // namespace burrow::engine::uitest
