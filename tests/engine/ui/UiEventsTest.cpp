/*
 * Follows touches and drawing through the UI: which graphic a point hits, how a press and release
 * become a click, a toggle or a drag, and what ends up in the draw list. Hits and drawing share
 * one order, by canvas sort order and then by place in the tree, with the last one drawn hit
 * first. Most tests call the pointer methods directly, which act at once; one goes through the
 * input layer and so needs frames to run. Handlers are tallied on a counter that the fixture makes
 * when it is first asked for.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "UiFixture.h"

namespace burrow::engine::uitest {
namespace {

class UiEventsTest : public UiFixture {
 protected:
  // One counter serves the whole test, so handlers made by CountHandler on different controls
  // would add to the same number. Reset calls between cases that need a fresh count.
  UiCallCounter& Counter() {
    if (!counter_) counter_ = world.CreateObject("counter").AddComponent<UiCallCounter>();
    return *counter_;
  }
  UiHandler CountHandler() { return UiHandler{Ref<Behaviour>(&Counter()), "Count"}; }

  UiCallCounter* counter_ = nullptr;
};

TEST_F(UiEventsTest, PointerIsOverTheUiOnlyOverRaycastTargetsOfDrawingCanvases) {
  Canvas& canvas = MakeCanvas();
  Image& image = MakeImage("image", canvas.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}});
  Label& caption = *MakeRect("caption", canvas.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {500, 500}, {200, 200}})
                        .GetGameObject()
                        .AddComponent<Label>();
  caption.text = "Tap to play";
  // The caption has text and covers its point, so a miss there can come only from labels not being
  // raycast targets.
  const Vec2 overImage{100, 100}, overCaption{600, 600}, overNothing{900, 100};

  EXPECT_TRUE(Ui().IsPointerOverUi(overImage));
  EXPECT_FALSE(Ui().IsPointerOverUi(overCaption)) << "labels are not raycast targets by default";
  EXPECT_FALSE(Ui().IsPointerOverUi(overNothing));

  // Each entry both applies and undoes its change through the hidden flag. The lambdas capture
  // nothing, which is what lets them be plain function pointers.
  const struct {
    const char* change;
    void (*apply)(Canvas&, Image&, bool hidden);
  } blockers[] = {
      {"canvas not drawing", [](Canvas& c, Image&, bool hidden) { c.SetDrawEnabled(!hidden); }},
      {"image object inactive", [](Canvas&, Image& i, bool hidden) { i.GetGameObject().SetActive(!hidden); }},
      {"canvas object inactive", [](Canvas& c, Image&, bool hidden) { c.GetGameObject().SetActive(!hidden); }},
      {"image disabled", [](Canvas&, Image& i, bool hidden) { i.SetEnabled(!hidden); }},
      {"image not a raycast target", [](Canvas&, Image& i, bool hidden) { i.raycastTarget = !hidden; }},
  };
  for (const auto& blocker : blockers) {
    blocker.apply(canvas, image, true);
    EXPECT_FALSE(Ui().IsPointerOverUi(overImage)) << blocker.change;
    // Undoing each change and seeing the hit return makes sure that one blocker cannot hide a
    // failure in the next.
    blocker.apply(canvas, image, false);
    EXPECT_TRUE(Ui().IsPointerOverUi(overImage)) << "after undoing: " << blocker.change;
  }
}

TEST_F(UiEventsTest, AClickIsAPressAndReleaseOverTheSameButton) {
  Canvas& canvas = MakeCanvas();
  Image& face = MakeImage("button", canvas.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100}});
  auto& button = *face.GetGameObject().AddComponent<Button>();
  button.onClick.push_back(CountHandler());
  // A child graphic of the button (its caption image) hands hits up to the button.
  MakeImage("icon", face.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50}});

  // The button covers 200 x 100 from the corner and its icon the first 50 x 50 of that. In the
  // second case the press hits the icon and the release the button's own face; both lead to the
  // same button, so it is a click.
  const struct {
    const char* name;
    Vec2 down, up;
    int clicks;
  } cases[] = {
      {"press and release on it", {100, 50}, {150, 60}, 1},
      {"press on its child graphic", {20, 20}, {100, 50}, 1},
      {"slide off before release", {100, 50}, {500, 500}, 0},
      {"press elsewhere, release on it", {500, 500}, {100, 50}, 0},
  };
  for (const auto& c : cases) {
    Counter().calls = 0;
    Ui().PointerDown(0, c.down);
    Ui().PointerUp(0, c.up);
    EXPECT_EQ(Counter().calls, c.clicks) << c.name;
  }

  Counter().calls = 0;
  button.SetInteractable(false);
  Ui().PointerDown(0, {100, 50});
  Ui().PointerUp(0, {100, 50});
  EXPECT_EQ(Counter().calls, 0) << "not interactable";
  // The touch is swallowed, so it does not count as a touch on the game behind a greyed-out
  // button.
  EXPECT_TRUE(Ui().IsPointerOverUi({100, 50})) << "a disabled button still takes the touch";

  button.SetInteractable(true);
  // Added to the canvas after the button, so it is drawn later and comes first for hits.
  MakeImage("cover", canvas.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 300}});
  Ui().PointerDown(0, {100, 50});
  Ui().PointerUp(0, {100, 50});
  EXPECT_EQ(Counter().calls, 0) << "an image drawn over the button takes the touch";
}

TEST_F(UiEventsTest, FingersFromTheInputLayerClickButtonsAndAskTheUi) {
  Canvas& canvas = MakeCanvas();
  Image& face = MakeImage("button", canvas.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100}});
  face.GetGameObject().AddComponent<Button>()->onClick.push_back(CountHandler());
  bool downOverUi = false;
  // The handler reads the flag during the callback, so the input layer must have asked the UI
  // before calling it.
  Input::OnFingerDown([&](Finger& finger) { downOverUi = finger.startedOverGui; });

  // Presses, moves and releases are picked up by the next frame, so each is followed by one.
  Input::Press(0, {100, 50});
  world.RunFrame(1.f / 60);
  EXPECT_TRUE(downOverUi);
  EXPECT_TRUE(Input::IsPointerOverUi(0));
  Input::MoveTo(0, {120, 60});
  world.RunFrame(1.f / 60);
  Input::Release(0);
  world.RunFrame(1.f / 60);
  world.RunFrame(1.f / 60);
  EXPECT_EQ(Counter().calls, 1);

  Input::Press(1, {600, 600});
  world.RunFrame(1.f / 60);
  // The flag was left true by the first finger, so false also proves that the handler ran for the
  // second.
  EXPECT_FALSE(downOverUi);
  EXPECT_FALSE(Input::IsPointerOverUi(Vec2(600, 600)));
}

// The bottom canvas is made last, so going by creation order would give the wrong image.
TEST_F(UiEventsTest, HigherSortOrderCanvasesAreHitFirst) {
  Canvas& top = MakeCanvas("top", 5);
  Canvas& bottom = MakeCanvas("bottom", 1);
  Image& topImage = MakeImage("topImage", top.GetTransform());
  MakeImage("bottomImage", bottom.GetTransform());
  EXPECT_EQ(Ui().Raycast({540, 960}), &topImage);
  top.SetDrawEnabled(false);
  EXPECT_NE(Ui().Raycast({540, 960}), nullptr);
  // Something is still hit and it is not the top image, which leaves the one underneath.
  EXPECT_NE(Ui().Raycast({540, 960}), &topImage);
}

TEST_F(UiEventsTest, ToggleFiresItsHandlersOnEveryRealChange) {
  Canvas& canvas = MakeCanvas();
  Image& box = MakeImage("toggle", canvas.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
  Image& check = MakeImage("check", box.GetTransform());
  auto& toggle = *box.GetGameObject().AddComponent<Toggle>();
  toggle.graphic = &check;
  toggle.onValueChanged.push_back(CountHandler());
  std::vector<bool> seen;
  toggle.AddValueChangedListener([&](bool on) { seen.push_back(on); });

  // Toggles start out on, so this changes nothing and must stay silent.
  toggle.SetIsOn(true);  // already on
  EXPECT_EQ(Counter().calls, 0);
  toggle.SetIsOn(false);
  EXPECT_EQ(Counter().calls, 1);
  EXPECT_FALSE(check.Enabled()) << "the check mark follows the state";
  toggle.SetIsOn(false);
  EXPECT_EQ(Counter().calls, 1);

  // Pointer 3 goes down with no others in use: ids need not start at 0.
  Ui().PointerDown(3, {50, 50});
  Ui().PointerUp(3, {50, 50});
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(Counter().calls, 2);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));

  // Changes the state but leaves the handlers alone, for code that loads a saved setting.
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_EQ(Counter().calls, 2);
}

TEST_F(UiEventsTest, SliderFollowsADragAndMovesItsFill) {
  Canvas& canvas = MakeCanvas();
  Image& track = MakeImage("slider", canvas.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 40}});
  // Anchored to the track's left edge over its full height. The slider widens it to match the
  // value.
  RectTransform& fill = MakeRect("fill", track.GetTransform(), {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
  auto& slider = *track.GetGameObject().AddComponent<Slider>();
  slider.fillRect = &fill;
  slider.onValueChanged.push_back(CountHandler());

  // The track runs from x = 100 to 500, so 200 is a quarter of the way. The press itself sets the
  // value, before any move.
  Ui().PointerDown(0, {200, 120});
  EXPECT_NEAR(slider.Value(), 0.25f, 1e-4);
  Ui().PointerMove(0, {900, 120});
  EXPECT_FLOAT_EQ(slider.Value(), 1.f) << "clamped";
  Ui().PointerMove(0, {300, 500});  // dragging keeps going off the track
  EXPECT_NEAR(slider.Value(), 0.5f, 1e-4);
  Ui().PointerUp(0, {300, 500});
  // One call for the press and one for each of the two moves. The release changes nothing and adds
  // none.
  EXPECT_EQ(Counter().calls, 3);
  ExpectRect(fill.ScreenRect(), 100, 100, 200, 40);
}

TEST_F(UiEventsTest, DrawListHoldsDrawingCanvasesInSortOrderBackToFront) {
  Screen::SetSize(540, 960);
  // Made before the menu but with a higher sort order, so it has to be drawn after it.
  Canvas& overlay = MakeCanvas("overlay", 10);
  Canvas& menu = MakeCanvas("menu", 0);
  Canvas& hidden = MakeCanvas("hidden", 20);
  hidden.SetDrawEnabled(false);
  MakeImage("hiddenImage", hidden.GetTransform());

  Image& panel = MakeImage("panel", menu.GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  panel.color = {0, 0, 0, 0.5f};
  panel.sprite = "RoundedRect";
  Label& title = *MakeRect("title", panel.GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -100}, {800, 120}})
                      .GetGameObject()
                      .AddComponent<Label>();
  title.text = "Level 3";
  title.fontSize = 80;
  title.alignment = TextAlign::UpperCenter;
  title.SetAlpha(0.25f);
  Image& coin = MakeImage("coin", overlay.GetTransform());
  // Fully transparent images are left out of the list, which is why three items are expected
  // below.
  MakeImage("invisible", overlay.GetTransform()).color.a = 0.f;

  const platform::UiDrawList& list = Ui().BuildDrawList();
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].kind, platform::UiDrawItem::Kind::Quad);
  ExpectRect(list.items[0].quad.rect, 0, 0, 540, 960);
  EXPECT_EQ(list.items[0].quad.sprite, "RoundedRect");
  EXPECT_FLOAT_EQ(list.items[0].quad.color.w, 0.5f);

  const platform::UiText& text = list.items[1].text;
  EXPECT_EQ(list.items[1].kind, platform::UiDrawItem::Kind::Text);
  EXPECT_EQ(text.text, "Level 3");
  // Font sizes scale with the canvas like lengths do: 80 at scale 0.5.
  EXPECT_FLOAT_EQ(text.fontSize, 40.f);
  EXPECT_EQ(text.align, TextAlign::UpperCenter);
  EXPECT_FLOAT_EQ(text.color.w, 0.25f);
  // The title hangs from the middle of the top edge: 270 - 200 = 70 across, and its top is 50
  // pixels below 960.
  ExpectRect(text.rect, 70, 960 - 50 - 60, 400, 60);

  ExpectRect(list.items[2].quad.rect, 245, 455, 50, 50);
  (void)coin;

  menu.SetDrawEnabled(false);
  // Turning off the menu's canvas takes its panel and title with it and leaves the coin.
  EXPECT_EQ(Ui().BuildDrawList().items.size(), 1u);
}

// The UI keeps its elements between frames: every change to the trees must show in the next list and hit.
TEST_F(UiEventsTest, DrawListAndHitsFollowElementsAddedMovedAndDestroyedAfterTheFirstFrame) {
  Screen::SetSize(540, 960);
  Canvas& below = MakeCanvas("below", 0);
  Canvas& above = MakeCanvas("above", 10);
  // All the images share this rectangle, so what is hit at a point inside it depends on order
  // alone.
  const RectLayout corner{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}};
  Image& first = MakeImage("first", below.GetTransform(), corner);
  first.color = {1, 0, 0, 1};
  Image& top = MakeImage("top", above.GetTransform(), corner);
  top.color = {0, 0, 1, 1};
  // Each image has its own red value, so the list of reds names the images in drawing order. The
  // blue one on the upper canvas reads as 0.
  auto reds = [&] {
    std::vector<float> out;
    for (const platform::UiDrawItem& item : Ui().BuildDrawList().items) out.push_back(item.quad.color.x);
    return out;
  };
  const Vec2 inTheCorner{50, 50};
  // Builds the list once before any change, so that the later checks run against elements already
  // kept.
  ASSERT_EQ(reds(), (std::vector<float>{1, 0}));

  // A new image and an image given to an existing rectangle draw in tree order.
  Image& second = MakeImage("second", below.GetTransform(), corner);
  second.color = {0.5f, 0, 0, 1};
  RectTransform& bare = MakeRect("bare", below.GetTransform(), corner);
  // The bare rectangle has no graphic yet and adds nothing to the list.
  EXPECT_EQ(reds(), (std::vector<float>{1, 0.5f, 0}));
  bare.GetGameObject().AddComponent<Image>()->color = {0.25f, 0, 0, 1};
  EXPECT_EQ(reds(), (std::vector<float>{1, 0.5f, 0.25f, 0}));

  // Moved to the canvas on top while active: drawn and hit there.
  second.GetTransform().SetParent(&above.GetTransform(), false);
  // The moved image joins the end of its new parent's children, so it is drawn after the blue one
  // and hit before it.
  EXPECT_EQ(reds(), (std::vector<float>{1, 0.25f, 0, 0.5f}));
  EXPECT_EQ(Ui().Raycast(inTheCorner), &second);

  // Destroyed, enabled or not: gone from the list and from hits.
  second.SetEnabled(false);
  // The image is disabled before it is destroyed, while "first" is destroyed enabled, so both ways
  // out are covered.
  world.DestroyImmediate(second.GetGameObject());
  world.DestroyImmediate(first.GetGameObject());
  EXPECT_EQ(reds(), (std::vector<float>{0.25f, 0}));
  EXPECT_EQ(Ui().Raycast(inTheCorner), &top);
}

}  // namespace
}  // namespace burrow::engine::uitest
