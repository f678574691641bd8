/*
 * Feeds presses, moves, releases, text and commands into the input system and checks what a
 * world's frames make of them. Calls made between frames are queued; RunFrame turns them into
 * touches, fingers, callbacks and user interface events, so each test alternates between calls and
 * Frame() and then reads the result. The game's view through Input is compared with the fuller
 * view of InputSystem, which also follows touches made while the world is paused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace burrow::engine {
namespace {

class InputTest : public testing::Test {
 protected:
  void Frame() { world.RunFrame(1.f / 60.f); }
  // "id:Phase@x,y" for every touch of the frame.
  static std::vector<std::string> Touches() {
    // Indexed by the numeric value of the phase, so the names must stand in the same order as the
    // enumerators of TouchPhase.
    static const char* kNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::vector<std::string> out;
    for (int i = 0; i < Input::TouchCount(); ++i) {
      const Touch& t = Input::GetTouch(i);
      // Coordinates are cut to whole numbers, so the tests that compare these strings use whole
      // positions; a move of half a pixel would not show.
      out.push_back(std::to_string(t.fingerId) + ":" + kNames[static_cast<int>(t.phase)] + "@" +
                    std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y)));
    }
    return out;
  }

  // The test framework builds a new fixture for each test, so every test starts with a world of
  // its own.
  World world;
};

using Expected = std::vector<std::string>;

TEST_F(InputTest, PressDragReleaseGoThroughThePhases) {
  Input::Press(0, Vec2(10.f, 20.f));
  Frame();
  EXPECT_EQ(Touches(), (Expected{"0:Began@10,20"}));
  Frame();
  EXPECT_EQ(Touches(), (Expected{"0:Stationary@10,20"}));
  Input::MoveTo(0, Vec2(30.f, 20.f));
  Frame();
  EXPECT_EQ(Touches(), (Expected{"0:Moved@30,20"}));
  // The touch stands at (30, 20) now, and this is where it stood one frame earlier.
  EXPECT_EQ(Input::GetTouch(0).previousPosition, Vec2(10.f, 20.f));
  Input::Release(0);
  Frame();
  EXPECT_EQ(Touches(), (Expected{"0:Ended@30,20"}));
  // An ended touch is listed for one frame, at its last position, and is gone in the next.
  Frame();
  EXPECT_TRUE(Touches().empty());
}

// One frame cannot show a touch both beginning and ending. The move is folded into the Began
// touch, giving (6, 5), while the release waits for the second frame and the next press for the
// third. Without that delay a quick tap could be missed by code that polls once a frame.
TEST_F(InputTest, TapWithinOneFrameIsSeenBeganThenEnded) {
  int downs = 0, ups = 0;
  Input::OnFingerDown([&](Finger&) { ++downs; });
  Input::OnFingerUp([&](Finger&) { ++ups; });
  Input::Press(0, Vec2(5.f, 5.f));
  Input::MoveTo(0, Vec2(6.f, 5.f));
  Input::Release(0);
  Input::Press(0, Vec2(50.f, 50.f));  // a second tap of the same finger, queued behind the first
  Frame();
  EXPECT_EQ(Touches(), (Expected{"0:Began@6,5"}));
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 0);
  Frame();
  EXPECT_EQ(Touches(), (Expected{"0:Ended@6,5"}));
  EXPECT_EQ(ups, 1);
  Frame();
  EXPECT_EQ(Touches(), (Expected{"0:Began@50,50"}));
  EXPECT_EQ(downs, 2);
}

TEST_F(InputTest, SeveralFingersKeepTheOrderTheyWentDown) {
  Input::Press(7, Vec2(1.f, 1.f));
  Input::Press(2, Vec2(2.f, 2.f));
  Frame();
  Input::Release(7);
  Input::Press(4, Vec2(3.f, 3.f));
  Frame();
  // Touches are listed by when they went down, not by finger number: 7 comes before 2, and 4 is
  // added at the end.
  EXPECT_EQ(Touches(), (Expected{"7:Ended@1,1", "2:Stationary@2,2", "4:Began@3,3"}));
  // The finger that just ended has already left the active list although its touch is still
  // reported, hence two fingers against three touches.
  ASSERT_EQ(Input::ActiveFingers().size(), 2u);
  EXPECT_EQ(Input::ActiveFingers()[0]->index, 2);
}

TEST_F(InputTest, FingersKnowWhetherTheyStartedOverTheUi) {
  // Everything left of x = 100 is a button.
  Input::SetPointerOverUiQuery([](Vec2 p) { return p.x < 100.f; });
  std::vector<std::pair<int, bool>> downs;
  Input::OnFingerDown([&](Finger& f) { downs.emplace_back(f.index, f.startedOverGui); });
  Input::Press(0, Vec2(50.f, 10.f));
  Input::Press(1, Vec2(300.f, 10.f));
  Frame();
  EXPECT_EQ(downs, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}}));
  EXPECT_TRUE(Input::IsPointerOverUi(0));
  // Dragged off the button it is no longer over it, but it still started there.
  Input::MoveTo(0, Vec2(400.f, 10.f));
  Frame();
  // IsPointerOverUi asks about the present position, x = 400, while startedOverGui below keeps the
  // answer from the press.
  EXPECT_FALSE(Input::IsPointerOverUi(0));
  EXPECT_TRUE(Input::ActiveFingers()[0]->startedOverGui);
  EXPECT_FALSE(Input::IsPointerOverUi(5));  // no such finger
}

TEST_F(InputTest, ScreenDeltaAveragesTheFingersMovementSinceTheLastFrame) {
  Input::Press(0, Vec2(100.f, 100.f));
  Input::Press(1, Vec2(200.f, 100.f));
  Frame();
  Input::MoveTo(0, Vec2(110.f, 104.f));
  Input::MoveTo(1, Vec2(230.f, 100.f));
  Frame();
  std::vector<Finger*> both = Input::ActiveFingers();
  // The movements are (10, 4) and (30, 0), so their mean is (20, 2).
  EXPECT_EQ(Input::ScreenDelta(both), Vec2(20.f, 2.f));
  EXPECT_EQ(Input::ScreenDelta(std::vector<Finger*>{both[1]}), Vec2(30.f, 0.f));
  // With no fingers the answer is zero; there is nothing to divide by.
  EXPECT_EQ(Input::ScreenDelta({}), Vec2(0.f));
  // The finger pointers taken before this frame are used again after it, so they must outlive a
  // frame while the fingers are held.
  Frame();  // nobody moved
  EXPECT_EQ(Input::ScreenDelta(both), Vec2(0.f));
}

TEST_F(InputTest, HandlersMayUnsubscribeWhileBeingCalled) {
  std::vector<std::string> calls;
  // The first handler captures its own subscription by reference, so the variable has to exist
  // before the handler is made. It is filled in by the time an event fires, as events come with
  // Frame().
  InputSubscription first, second;
  first = Input::OnFingerDown([&](Finger& f) {
    calls.push_back("first " + std::to_string(f.index));
    // Removing the running handler from the list must not make the one behind it miss the same
    // event.
    Input::Unsubscribe(first);
  });
  second = Input::OnFingerDown([&](Finger& f) {
    calls.push_back("second " + std::to_string(f.index));
    // A handler added now hears only later events.
    if (f.index == 0) Input::OnFingerDown([&](Finger& g) { calls.push_back("late " + std::to_string(g.index)); });
  });
  Input::Press(0, Vec2(0.f));
  Frame();
  EXPECT_EQ(calls, (Expected{"first 0", "second 0"}));
  Input::Unsubscribe(second);
  Input::Press(1, Vec2(0.f));
  Frame();
  // Both earlier handlers are gone, and the handler added during the first press hears the second.
  EXPECT_EQ(calls, (Expected{"first 0", "second 0", "late 1"}));
}

TEST_F(InputTest, UpEventCarriesTheLastPositionAndCancelEndsTheTouch) {
  // A starting value that no finger here reaches, so an up event that does not come is noticed.
  Vec2 upAt(-1.f);
  Input::OnFingerUp([&](Finger& f) {
    upAt = f.screenPosition;
    // By the time the up handlers run, the finger already counts as inactive.
    EXPECT_FALSE(f.isActive);
  });
  Input::Press(3, Vec2(10.f, 10.f));
  Frame();
  Input::MoveTo(3, Vec2(40.f, 10.f));
  Input::Cancel(3);
  Frame();
  // The move queued before the cancel is still applied, so the touch ends at x = 40. A cancel also
  // raises the up event, just as a release does.
  EXPECT_EQ(Touches(), (Expected{"3:Canceled@40,10"}));
  EXPECT_EQ(upAt, Vec2(40.f, 10.f));
  // Moves and releases of fingers that are not down change nothing.
  Input::MoveTo(9, Vec2(1.f));
  Input::Release(9);
  Frame();
  EXPECT_TRUE(Touches().empty());
}

TEST_F(InputTest, PausingLetsGoOfHeldFingersAndWhatIsPressedWhilePausedNeverReachesTheGame) {
  std::vector<std::string> events;
  Input::OnFingerDown([&](Finger& f) { events.push_back("down " + std::to_string(f.index)); });
  Input::OnFingerUp([&](Finger& f) { events.push_back("up " + std::to_string(f.index)); });
  InputSystem& input = InputSystem::Of(world);
  Input::Press(0, Vec2(10.f, 10.f));  // steering when the pause comes
  Frame();

  world.SetPaused(true);
  Input::Press(1, Vec2(50.f, 50.f));  // a click on the pause menu
  Frame();
  EXPECT_EQ(events, (Expected{"down 0", "up 0"})) << "the held finger is let go of, the new one is not told";
  // The game sees its held finger cancelled and nothing of finger 1, which went down during the
  // pause.
  EXPECT_EQ(Touches(), (Expected{"0:Canceled@10,10"}));
  ASSERT_EQ(input.AllTouches().size(), 2u) << "the user interface follows both";
  EXPECT_EQ(input.AllTouches()[1].phase, TouchPhase::Began);

  Input::MoveTo(0, Vec2(30.f, 10.f));  // the real mouse was still held: its moves and release go nowhere
  Input::Release(0);
  Frame();
  world.SetPaused(false);
  // Finger 1 is still held when the pause ends. It stays hidden from the game until it is
  // released, or the game would see a finger move that it was never told went down.
  Input::MoveTo(1, Vec2(60.f, 50.f));
  Frame();
  Input::Release(1);
  Frame();
  EXPECT_EQ(events, (Expected{"down 0", "up 0"})) << "after the pause too";
  EXPECT_TRUE(Touches().empty());
  EXPECT_TRUE(Input::ActiveFingers().empty());
  // Finger 0 has left the full list by now, and the release of finger 1 is still shown to the user
  // interface.
  ASSERT_EQ(input.AllTouches().size(), 1u);
  EXPECT_EQ(input.AllTouches()[0].phase, TouchPhase::Ended);

  Input::Press(1, Vec2(5.f, 5.f));  // a new press after the pause is the game's again
  Frame();
  // A second frame shows that the down event comes once and is not repeated while the finger is
  // held.
  Frame();
  EXPECT_EQ(events, (Expected{"down 0", "up 0", "down 1"}));
}

TEST_F(InputTest, TextKeysAndCommandsAreHandedOverInTheNextInputStepInOrder) {
  InputSystem& input = InputSystem::Of(world);
  input.TypeText("ab");
  input.SendCommand(UiCommand::Down);
  input.PressKey(UiKey::Backspace);
  input.HoverAt(Vec2(7.f, 8.f));
  EXPECT_TRUE(input.UiEvents().empty()) << "nothing before the input step";
  Frame();
  // The text, the command, the key and the hover make four events in the order of the calls; "ab"
  // is one event, not one per letter.
  ASSERT_EQ(input.UiEvents().size(), 4u);
  EXPECT_EQ(input.UiEvents()[0].text, "ab");
  EXPECT_EQ(input.UiEvents()[1].command, UiCommand::Down);
  EXPECT_EQ(input.UiEvents()[2].key, UiKey::Backspace);
  EXPECT_EQ(input.HoverPosition(), Vec2(7.f, 8.f));
  world.SetPaused(true);
  input.EndHover();
  input.SendCommand(UiCommand::Cancel);
  Frame();
  ASSERT_EQ(input.UiEvents().size(), 2u) << "a paused frame hands them over too, and only the new ones";
  // Index 1, because the end of the hover was queued first and takes index 0.
  EXPECT_EQ(input.UiEvents()[1].command, UiCommand::Cancel);
  EXPECT_FALSE(input.HoverPosition());
}

TEST_F(InputTest, AFingerThatWentUpSaysSoOnlyInThatFrame) {
  Finger* finger = nullptr;
  // Keeps the finger's address beyond the callback, so the checks below read it again frames
  // later, even after it went up.
  Input::OnFingerDown([&](Finger& f) { finger = &f; });
  Input::Press(0, Vec2(10.f, 10.f));
  Frame();
  ASSERT_NE(finger, nullptr);
  EXPECT_TRUE(finger->wentDown);
  Frame();
  EXPECT_FALSE(finger->wentDown);
  Input::Release(0);
  Frame();
  EXPECT_TRUE(finger->wentUp);
  EXPECT_FALSE(finger->isActive);
  Frame();
  EXPECT_FALSE(finger->wentUp) << "the pointer stays valid; what it says must stay true";
  EXPECT_FALSE(finger->wentDown);
}

TEST_F(InputTest, PressAndMoveInOneFrameGiveABeganTouchThatHasNotMovedYet) {
  Input::Press(0, Vec2(10.f, 20.f));
  Input::MoveTo(0, Vec2(30.f, 20.f));
  Frame();
  ASSERT_EQ(Touches(), (Expected{"0:Began@30,20"}));
  // The frame's move is folded into the starting position, so a new touch reports no movement even
  // though it was pressed at x = 10.
  EXPECT_EQ(Input::GetTouch(0).previousPosition, Input::GetTouch(0).position);
  EXPECT_EQ(Input::ScreenDelta(Input::ActiveFingers()), Vec2(0.f));
  Input::MoveTo(0, Vec2(35.f, 20.f));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).previousPosition, Vec2(30.f, 20.f)) << "later moves count from where it began";
  EXPECT_EQ(Input::ScreenDelta(Input::ActiveFingers()), Vec2(5.f, 0.f));
}

}  // namespace
}  // namespace burrow::engine
