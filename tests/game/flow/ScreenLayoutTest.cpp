// Every screen of the shipped game on every window shape a player may have: what can be seen and pressed stays
// on screen, controls never overlap one another, and every text fits its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/Toggle.h"
#include "fixtures/ShippedScreens.h"
#include "game/flow/CoreGameState.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuState.h"
#include "game/flow/PauseMenu.h"
#include "game/progress/PlayerData.h"

namespace burrow::game {
namespace {

using engine::Vec2;
using platform::UiRect;

constexpr float kSlack = 0.5f;  // pixels of rounding

// For a control the rect is its whole drawn box, for a text only the part its letters cover. The
// owner belongs to the scene, so an element is good only until that object goes away.
struct Element {
  std::string name;
  UiRect rect;
  const engine::Behaviour* owner = nullptr;  // the control, or the label
  std::string text;                          // texts only
};

struct Screenful {
  std::vector<Element> controls;
  std::vector<Element> texts;
  std::vector<std::string> overflowing;  // texts larger than their boxes
};

// Measures the span the two share on each axis, which is negative when they are apart, and needs
// both to exceed the slack. Boxes at x 0 to 100 and 99.7 to 200 share 0.3 pixels, so they count as
// touching and not as overlapping.
bool Overlap(const UiRect& a, const UiRect& b) {
  return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > kSlack &&
         std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > kSlack;
}

// Each edge may stick out by the slack, so an inner box starting at -0.4 still fits an outer one
// starting at 0.
bool Inside(const UiRect& inner, const UiRect& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

std::string Describe(const UiRect& r) {
  return "[" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + " " +
         std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + "]";
}

// The part of a label's box its text covers, drawn as the renderer aligns it.
UiRect TextExtent(const engine::Label& label, const UiRect& box, float fontSize) {
  const Vec2 size = engine::TextMetrics::Size(label.text, fontSize);
  // The alignment value is read as a cell of a three by three grid, row by row from the top left.
  // A value of 5 gives column 5 % 3 = 2 and row 5 / 3 = 1, which is right and middle. Reordering
  // the enum would break this without a compile error.
  const int column = static_cast<int>(label.alignment) % 3;
  const int row = static_cast<int>(label.alignment) / 3;
  const float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - size.x) * 0.5f : box.x + box.width - size.x;
  // The y axis points up, so the bottom row starts at box.y and the top row is pushed up by the
  // height left over.
  const float y = row == 2 ? box.y : row == 1 ? box.y + (box.height - size.y) * 0.5f : box.y + box.height - size.y;
  return {x, y, size.x, size.y};
}

bool Seen(const engine::Graphic* graphic) { return graphic && graphic->IsActiveAndEnabled() && graphic->DrawColor().a > 0.f; }

// What the player sees and can reach: the drawing canvases from the topmost one that blocks the whole screen
// (a dimmed backdrop, the loading splash) upwards. Invisible catch-alls (the finish zone's tap area) are left
// out: they are meant to lie under everything.
Screenful Look(engine::World& world) {
  std::vector<engine::Canvas*> canvases;
  world.ForEachObject([&](engine::GameObject& object) {
    if (auto* canvas = object.GetComponent<engine::Canvas>(); canvas && canvas->IsDrawing()) canvases.push_back(canvas);
  });
  // Sorted from back to front; the stable sort keeps canvases of equal order as the scene gave
  // them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortOrder < b->sortOrder; });
  const UiRect screen = engine::Canvas::ScreenRect();
  size_t first = 0;
  for (size_t i = 0; i < canvases.size(); ++i) {
    bool blocks = false;
    auto visit = [&](engine::GameObject& object) {
      auto* image = object.GetComponent<engine::Image>();
      auto* rect = object.GetComponent<engine::RectTransform>();
      // The screen is the inner box here: the image must cover all of it. It must also catch
      // touches and be visible, so a picture that lets touches through does not hide what lies
      // below.
      if (image && rect && image->raycastTarget && Seen(image) && Inside(screen, rect->DrawRect())) blocks = true;
    };
    engine::WalkCanvas(canvases[i]->GetTransform(), *canvases[i], visit);
    // A later blocker replaces an earlier one, so the topmost wins, and its own canvas is still
    // looked at. With no blocker, first stays 0 and all the canvases count.
    if (blocks) first = i;
  }

  Screenful seen;
  for (size_t i = first; i < canvases.size(); ++i) {
    engine::Canvas& canvas = *canvases[i];
    auto visit = [&](engine::GameObject& object) {
      auto* rect = object.GetComponent<engine::RectTransform>();
      if (!rect) return;
      // Being active is enough here, since a greyed-out button still takes up space and must not
      // overlap another.
      if (auto* control = object.GetComponent<engine::Selectable>(); control && control->IsActiveAndEnabled()) {
        const auto* face = object.GetComponent<engine::Graphic>();
        // A control counts if its own graphic or the one it tints can be seen; either may be
        // missing, which Seen takes as not visible.
        if (Seen(face) || Seen(control->TargetGraphic()))
          seen.controls.push_back({fixtures::ShippedScreens::NameOf(*control), rect->DrawRect(), control, ""});
      }
      auto* label = object.GetComponent<engine::Label>();
      if (!label || !Seen(label) || label->text.empty()) return;
      const UiRect box = rect->DrawRect();
      // The box is in screen pixels, so the font size is brought to pixels too before fitting: 64
      // on a canvas scaled by 0.5 becomes 32. The absolute value keeps the size positive for a
      // label mirrored by a negative scale.
      const float size = label->FittedFontSize(
          label->fontSize * canvas.ScaleFactor() * std::abs(object.GetTransform().LossyScale().y), {box.width, box.height});
      const UiRect extent = TextExtent(*label, box, size);
      const std::string name = fixtures::ShippedScreens::NameOf(*label) + " \"" + label->text + "\"";
      // Measured at the size after fitting, so it reports only texts that are still too large
      // then.
      if (!Inside(extent, box)) seen.overflowing.push_back(name + " " + Describe(extent) + " in " + Describe(box));
      seen.texts.push_back({name, extent, label, label->text});
    };
    engine::WalkCanvas(canvas.GetTransform(), canvas, visit);
  }
  return seen;
}

// Takes one look at the world and checks everything on that snapshot, so the caller must run the
// frames that settle the layout first. The trace adds the screen's name to each failure.
void ExpectTidy(engine::World& world, const std::string& where, bool hasControls = true) {
  SCOPED_TRACE(where);
  const Screenful seen = Look(world);
  const UiRect screen = engine::Canvas::ScreenRect();
  // Works both ways: a screen said to have no controls fails if one shows up, and an ordinary
  // screen fails if nothing was found, which would leave the loops below with nothing to check.
  EXPECT_EQ(seen.controls.empty(), !hasControls);
  for (const std::string& text : seen.overflowing) ADD_FAILURE() << text << " runs out of its box";
  for (const auto* list : {&seen.controls, &seen.texts})
    for (const Element& e : *list)
      EXPECT_TRUE(Inside(e.rect, screen)) << e.name << " " << Describe(e.rect) << " leaves the " << Describe(screen) << " window";
  for (size_t i = 0; i < seen.controls.size(); ++i)
    for (size_t j = i + 1; j < seen.controls.size(); ++j)
      EXPECT_FALSE(Overlap(seen.controls[i].rect, seen.controls[j].rect))
          << seen.controls[i].name << " " << Describe(seen.controls[i].rect) << " overlaps " << seen.controls[j].name
          << " " << Describe(seen.controls[j].rect);
  for (const Element& text : seen.texts) {
    for (const Element& control : seen.controls) {
      if (text.owner->GetTransform().IsChildOf(control.owner->GetTransform())) continue;  // its caption
      EXPECT_FALSE(Overlap(text.rect, control.rect)) << text.name << " lies over " << control.name;
    }
    for (const Element& other : seen.texts) {
      // Both elements live in the same vector, so comparing addresses compares positions: the text
      // at index 3 is tested against 0, 1 and 2 only. That skips the text itself and takes each
      // pair once.
      if (&other >= &text || other.text == text.text) continue;  // a caption's shadow repeats it on purpose
      EXPECT_FALSE(Overlap(text.rect, other.rect)) << text.name << " overlaps " << other.name;
    }
  }
}

struct WindowShape {
  int width, height;
};
// GoogleTest finds this by its name and the argument's namespace, and uses it to show the shape in
// failure messages instead of raw bytes.
void PrintTo(const WindowShape& shape, std::ostream* out) { *out << shape.width << "x" << shape.height; }

class ScreenLayoutTest : public ::testing::TestWithParam<WindowShape> {
 protected:
  // The window has its size before the game is built, so each shape gets a game of its own from
  // the first frame.
  ScreenLayoutTest() : game(GetParam().width, GetParam().height) {}

  // Two more switches in the settings, as a row is added there: a copy of the vibration row's make-up.
  void AddSettingsRows() {
    engine::GameObject* vibration = game.World().FindObject("Vibration Row");
    ASSERT_NE(vibration, nullptr);
    engine::Transform& panel = *vibration->GetTransform().Parent();
    for (const char* name : {"Sound", "Music"}) {
      engine::GameObject& row = game.World().CreateObject(std::string(name) + " Row", &panel);
      auto* rect = row.AddComponent<engine::RectTransform>();
      rect->sizeDelta = {0.f, 130.f};
      engine::GameObject& caption = game.World().CreateObject("Label", &row.GetTransform());
      auto* captionRect = caption.AddComponent<engine::RectTransform>();
      captionRect->anchorMin = {0.f, 0.f};
      captionRect->anchorMax = {1.f, 1.f};
      captionRect->pivot = {0.f, 0.5f};
      // The caption stretches across the row less 150 units, with its pivot at the left edge, so
      // the free strip is on the right. The 120 unit box goes there and leaves a gap of 30.
      captionRect->sizeDelta = {-150.f, 0.f};
      auto* text = caption.AddComponent<engine::Label>();
      text->text = name;
      text->fontSize = 64.f;
      text->alignment = engine::TextAlign::MiddleLeft;
      engine::GameObject& box = game.World().CreateObject("Toggle", &row.GetTransform());
      auto* boxRect = box.AddComponent<engine::RectTransform>();
      // Anchors and pivot share one point, the middle of the right edge, so the box sits flush
      // against the row's end.
      boxRect->anchorMin = boxRect->anchorMax = boxRect->pivot = {1.f, 0.5f};
      boxRect->sizeDelta = {120.f, 120.f};
      box.AddComponent<engine::Image>();
      box.AddComponent<engine::Toggle>();
    }
  }

  fixtures::ShippedScreens game;
};

TEST_P(ScreenLayoutTest, EveryScreenKeepsItsControlsOnScreenApartAndItsTextsInTheirBoxes) {
  // Set before the first frame, so each screen visited below already shows the long values.
  PlayerData::Ensure().SetEarnedPoints(123456);  // the longest prices and balance a player is likely to see
  PlayerData::Ensure().SetPlayerName("WWWWWWWWWWWWWWWW");  // the widest name the field takes
  game.Frames(1);
  ExpectTidy(game.World(), "loading splash", false);
  ASSERT_TRUE(game.ReachMenu());
  game.Frames(2);
  ExpectTidy(game.World(), "main menu");

  // The settings and the start are called on the state directly, so the layout is checked without
  // relying on keys moving the focus.
  auto* menu = dynamic_cast<MainMenuState*>(GameManager::instance()->topState());
  ASSERT_NE(menu, nullptr);
  menu->GoToSettings();
  game.Frames(2);
  ExpectTidy(game.World(), "settings");
  // The rows stay in the scene, so the plain settings screen has to be checked before this; the
  // frame after it lets the layout place them.
  AddSettingsRows();
  game.Frames(1);
  ExpectTidy(game.World(), "settings with two more switches");

  game.Press(engine::UiCommand::Cancel);  // back to the menu
  game.Press(engine::UiCommand::Cancel);  // the pause panel over the menu
  game.Frames(1);
  ExpectTidy(game.World(), "pause over the menu");
  game.Press(engine::UiCommand::Cancel);

  menu->StartGame();
  game.Frames(2);
  auto* run = dynamic_cast<CoreGameState*>(GameManager::instance()->topState());
  ASSERT_NE(run, nullptr);
  // Called by hand so the worm need not travel to the finish zone; the matching stop below clears
  // the prompt before the pause screen is checked.
  run->StartTapTextAnimation();  // the finish zone's prompt and speedometer
  game.Frames(2);
  ExpectTidy(game.World(), "run in the finish zone");
  run->StopTapTextAnimation();
  game.Press(engine::UiCommand::Cancel);
  game.Frames(1);
  ExpectTidy(game.World(), "pause in the run");
  game.Press(engine::UiCommand::Cancel);

  GameManager::instance()->SwitchState("FinishMenuState");
  game.Frames(2);
  ExpectTidy(game.World(), "finish");
  GameManager::instance()->SwitchState("DeathMenuState");
  game.Frames(2);
  ExpectTidy(game.World(), "death");
}

// Three tall windows and three wide ones at 9:16 and 16:9, from 360x640 up to 3840x2160, and a
// square one between them.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayoutTest,
                         ::testing::Values(WindowShape{540, 960}, WindowShape{1080, 1920}, WindowShape{1280, 720},
                                           WindowShape{1920, 1080}, WindowShape{1000, 1000}, WindowShape{360, 640},
                                           WindowShape{3840, 2160}),
                         [](const ::testing::TestParamInfo<WindowShape>& shape) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and wants each to be different, so "540x960" works but listing a
                           // shape twice would not.
                           return std::to_string(shape.param.width) + "x" + std::to_string(shape.param.height);
                         });

}  // namespace
}  // namespace burrow::game
