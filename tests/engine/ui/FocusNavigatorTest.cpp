/*
 * Drives menus by keyboard and pad commands and checks which control has the focus, when the focus
 * shows, and what submit, cancel and pause do. A command goes through the world's InputSystem and
 * takes effect when the next frame runs, so the helpers here run frames themselves: Send runs one
 * after queueing a command and Focused runs one before reading the navigator. Buttons made by the
 * fixture add their names to one shared list, which tells both which were clicked and in what
 * order. Pointer calls made straight on the UI act at once, without a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "UiFixture.h"

namespace burrow::engine::uitest {
namespace {

// Keys and pad as the window sends them: commands that the UI takes in the next input step.
class FocusNavigatorTest : public UiFixture {
 protected:
  // Both anchors are at the canvas's bottom-left corner and the pivot is in the middle, so centre
  // is measured from that corner, with y growing upwards. The click listener keeps the name
  // pointer itself, not a copy of the text, so pass string literals or something else that
  // outlives the button.
  Button& MakeButton(const char* name, Canvas& canvas, Vec2 centre, Vec2 size = {300, 150}) {
    Image& face = MakeImage(name, canvas.GetTransform(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size});
    auto& button = *face.GetGameObject().AddComponent<Button>();
    button.AddClickListener([this, name] { clicked.push_back(name); });
    return button;
  }
  void Send(UiCommand command) {
    InputSystem::Of(world).SendCommand(command);
    world.RunFrame(1.f / 60.f);
  }
  // Each call moves the world on by a frame, so it is not a plain getter. With no focused control
  // it gives "none".
  std::string Focused() {
    world.RunFrame(1.f / 60.f);  // the input step re-reads the screens
    const Selectable* focused = Ui().Navigator().Focused();
    return focused ? focused->GetGameObject().Name() : "none";
  }

  std::vector<std::string> clicked;
};

// A menu like the game's: a start button, a row of three shop cards above it, settings in the top corner.
class MenuNavigationTest : public FocusNavigatorTest {
 protected:
  // The cards share y = 1000 and are 340 apart, with start straight below the middle one.
  // Settings, at y = 1800, is the one control above the row. The expected moves below depend on
  // these positions.
  MenuNavigationTest() {
    Canvas& menu = MakeCanvas("menu");
    MakeButton("start", menu, {540, 700});
    MakeButton("speed", menu, {200, 1000});
    MakeButton("strength", menu, {540, 1000});
    MakeButton("magnet", menu, {880, 1000});
    MakeButton("settings", menu, {100, 1800}, {120, 120});
  }
  // Presses Right until the named control has the focus, giving up after ten presses so a broken
  // wrap cannot loop for ever. It goes along a row but not between rows, so the caller must
  // already be in the right one. The ASSERT leaves this helper only; the calling test carries on.
  void FocusOn(const std::string& name) {
    for (int guard = 0; Focused() != name && guard < 10; ++guard) Send(UiCommand::Right);
    ASSERT_EQ(Focused(), name);
  }
};

// The focus exists from the start but is hidden. The first Up reveals it on "start" and is used up
// by that; the second one moves.
TEST_F(MenuNavigationTest, TheFirstControlIsFocusedAndTheFirstKeyOnlyShowsIt) {
  EXPECT_EQ(Focused(), "start");
  EXPECT_FALSE(Ui().Navigator().Visible());
  Send(UiCommand::Up);
  EXPECT_EQ(Focused(), "start");
  EXPECT_TRUE(Ui().Navigator().Visible());
  Send(UiCommand::Up);
  EXPECT_EQ(Focused(), "strength");
}

TEST_F(MenuNavigationTest, MovesGoToTheNearestControlAheadAndWrapRoundAtTheEdge) {
  Send(UiCommand::Down);  // shows the focus
  // The order of the cases matters: each ends on the control the next one starts from, or one
  // Right away from it. After settings goes down to speed, for example, a single Right reaches
  // strength for the last case.
  const struct {
    const char* from;
    UiCommand command;
    const char* to;
  } cases[] = {
      {"start", UiCommand::Up, "strength"},       // straight ahead beats nearer ones off to the side
      {"strength", UiCommand::Left, "speed"},
      {"speed", UiCommand::Left, "magnet"},       // wraps round the row
      {"magnet", UiCommand::Right, "speed"},
      {"strength", UiCommand::Up, "settings"},
      {"settings", UiCommand::Down, "speed"},
      {"strength", UiCommand::Down, "start"},
  };
  for (const auto& c : cases) {
    FocusOn(c.from);
    Send(c.command);
    EXPECT_EQ(Focused(), c.to) << "from " << c.from;
  }
}

// Submit differs from the arrows here: it acts on the hidden focus straight away instead of being
// spent on showing it.
TEST_F(MenuNavigationTest, SubmitPressesTheFocusedControlAndAPointerPressHidesTheFocus) {
  Send(UiCommand::Submit);
  EXPECT_EQ(clicked, (std::vector<std::string>{"start"})) << "Enter works before any move";
  Send(UiCommand::Up);
  Send(UiCommand::Submit);
  EXPECT_EQ(clicked, (std::vector<std::string>{"start", "strength"}));

  Ui().PointerDown(0, {100, 1800});  // the mouse on settings: the keys carry on from there, unseen
  Ui().PointerUp(0, {100, 1800});
  EXPECT_FALSE(Ui().Navigator().Visible());
  EXPECT_EQ(Focused(), "settings");
}

// Sort orders run from 10 to 40. The caption at 40 has no control and the overlay at 30 is not
// navigable, so the menu at 10 gets the focus until a dialog at 20 comes above it.
TEST_F(FocusNavigatorTest, TheTopmostNavigableScreenWithControlsTakesTheFocus) {
  Canvas& menu = MakeCanvas("menu", 10);
  MakeButton("play", menu, {540, 700});
  Canvas& overlay = MakeCanvas("overlay", 30);  // a play overlay whose keys steer
  overlay.navigable = false;
  MakeButton("tap", overlay, {540, 960}, {1080, 1920});
  MakeCanvas("caption", 40);  // draws on top but holds no control
  EXPECT_EQ(Focused(), "play");
  EXPECT_TRUE(Ui().WantsNavigation());

  Canvas& dialog = MakeCanvas("dialog", 20);
  MakeButton("ok", dialog, {540, 900});
  EXPECT_EQ(Focused(), "ok");
  Send(UiCommand::Submit);
  EXPECT_EQ(clicked, (std::vector<std::string>{"ok"}));

  // Two ways to take a screen out of the running: deactivating its object and turning off its
  // drawing. WantsNavigation reflects both before another frame has run.
  dialog.GetGameObject().SetActive(false);
  menu.SetDrawEnabled(false);
  EXPECT_FALSE(Ui().WantsNavigation()) << "in play the keys steer";
  EXPECT_EQ(Focused(), "none");
  // With nothing focused a submit is dropped; it does not fall through to the screen-filling "tap"
  // button.
  Send(UiCommand::Submit);
  EXPECT_EQ(clicked, (std::vector<std::string>{"ok"}));
}

TEST_F(FocusNavigatorTest, SubmitFlipsATogglesAndEditsATextFieldWhichThePadEnds) {
  Canvas& settings = MakeCanvas("settings");
  Image& box = MakeImage("toggle", settings.GetTransform(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 1200}, {120, 120}});
  auto& toggle = *box.GetGameObject().AddComponent<Toggle>();
  Image& fieldBox = MakeImage("field", settings.GetTransform(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 900}, {600, 110}});
  auto& field = *fieldBox.GetGameObject().AddComponent<InputField>();
  field.SetText("Sam");

  Send(UiCommand::Submit);
  EXPECT_FALSE(toggle.IsOn());
  // Down moves to the field at once, because the Submit before it has already brought the focus
  // into use.
  Send(UiCommand::Down);
  Send(UiCommand::Submit);
  ASSERT_TRUE(field.IsFocused());
  // The text is queued first and the command after it, and both are handled in the one frame that
  // Send runs. The field therefore holds "Sammy" for a moment before Cancel puts "Sam" back.
  InputSystem::Of(world).TypeText("my");
  Send(UiCommand::Cancel);  // the pad's B: the edit ends with the text it began with
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(field.Text(), "Sam");
  Send(UiCommand::Submit);
  InputSystem::Of(world).TypeText("my");
  Send(UiCommand::Submit);  // A keeps it
  EXPECT_EQ(field.Text(), "Sammy");
  EXPECT_EQ(Focused(), "field");
}

// Each screen's cancel handler names a method, "Count", on its own counter, so the counts show
// which screen got the command. The final menu count of 1 also proves that the first Cancel
// stopped at the dialog.
TEST_F(FocusNavigatorTest, CancelGoesToTheTopmostDrawingScreenThatHandlesIt) {
  auto* menuBack = world.CreateObject("menu back").AddComponent<UiCallCounter>();
  auto* dialogBack = world.CreateObject("dialog back").AddComponent<UiCallCounter>();
  Canvas& menu = MakeCanvas("menu", 10);
  menu.onCancel.push_back(UiHandler{Ref<Behaviour>(menuBack), "Count"});
  Canvas& dialog = MakeCanvas("dialog", 20);
  dialog.onCancel.push_back(UiHandler{Ref<Behaviour>(dialogBack), "Count"});
  MakeCanvas("points", 30);  // on top, but has nothing to say about going back

  Send(UiCommand::Cancel);
  EXPECT_EQ(dialogBack->calls, 1);
  dialog.SetDrawEnabled(false);
  Send(UiCommand::Cancel);
  EXPECT_EQ(menuBack->calls, 1);
  EXPECT_EQ(dialogBack->calls, 1);
}

TEST_F(FocusNavigatorTest, PauseReachesEveryListenerUntilItLeaves) {
  int heard = 0;
  const uint64_t id = Ui().SubscribePause([&] { ++heard; });
  Send(UiCommand::Pause);
  EXPECT_EQ(heard, 1);
  Ui().UnsubscribePause(id);
  Send(UiCommand::Pause);
  EXPECT_EQ(heard, 1);
}

TEST_F(FocusNavigatorTest, ControlsLookHoveredPressedFocusedOrDisabled) {
  Canvas& canvas = MakeCanvas("menu");
  Button& first = MakeButton("first", canvas, {540, 700});
  Button& second = MakeButton("second", canvas, {540, 1200});
  InputSystem& input = InputSystem::Of(world);
  auto look = [&](const Button& b) { return Ui().LookOf(b); };
  world.RunFrame(1.f / 60.f);
  // "first" already has the focus, but a hidden focus does not change how a control looks.
  EXPECT_EQ(look(first), SelectableLook::Normal);

  input.HoverAt({540, 1200});
  world.RunFrame(1.f / 60.f);
  EXPECT_EQ(look(second), SelectableLook::Highlighted);
  EXPECT_EQ(look(first), SelectableLook::Normal);

  // Second spans y 1125 to 1275, so the press lands on it and the move to y = 100 leaves it,
  // without reaching first, which begins at y 625.
  Ui().PointerDown(0, {540, 1200});
  EXPECT_EQ(look(second), SelectableLook::Pressed);
  Ui().PointerMove(0, {540, 100});  // slid off: no longer pressed-looking, and no click on release
  EXPECT_NE(look(second), SelectableLook::Pressed);
  Ui().PointerUp(0, {540, 100});
  EXPECT_TRUE(clicked.empty());

  // The hover has to end first, or it alone would explain the highlight below. Down then reveals
  // the focus without moving it; a move would have gone to first, which lies underneath.
  input.EndHover();
  Send(UiCommand::Down);  // shows the keyboard focus, where the pointer left it
  EXPECT_EQ(look(second), SelectableLook::Highlighted);
  EXPECT_EQ(look(first), SelectableLook::Normal);
  second.SetInteractable(false);
  EXPECT_EQ(look(second), SelectableLook::Disabled);

  // The drawn tint follows the look.
  Ui().BuildDrawList();
  EXPECT_EQ(second.TargetGraphic()->DrawColor().a, Selectable::kDisabledTint.a);
}

TEST_F(FocusNavigatorTest, TheFocusRingIsDrawnAroundTheFocusedControlOnlyOnceKeysAreUsed) {
  Canvas& canvas = MakeCanvas("menu");
  MakeButton("play", canvas, {540, 700}, {300, 150});
  // Rebuilds the draw list on each call and picks the ring out by its sprite name, so it reports
  // what would be drawn at that moment.
  auto rings = [&] {
    std::vector<platform::UiRect> found;
    for (const platform::UiDrawItem& item : Ui().BuildDrawList().items)
      if (item.kind == platform::UiDrawItem::Kind::Quad && item.quad.sprite == "FocusRing") found.push_back(item.quad.rect);
    return found;
  };
  EXPECT_TRUE(rings().empty());
  Send(UiCommand::Down);
  const std::vector<platform::UiRect> drawn = rings();
  ASSERT_FALSE(drawn.empty());
  for (const platform::UiRect& ring : drawn) {
    // The button spans 540 ± 150 by 700 ± 75, that is x 390 to 690 and y 625 to 775. Each ring
    // quad must reach past all four edges.
    EXPECT_LT(ring.x, 390.f);
    EXPECT_GT(ring.x + ring.width, 690.f);
    EXPECT_LT(ring.y, 625.f);
    EXPECT_GT(ring.y + ring.height, 775.f);
  }
}

}  // namespace
}  // namespace burrow::engine::uitest
