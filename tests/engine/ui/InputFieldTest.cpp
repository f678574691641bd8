/*
 * Covers text entry from raw bytes up to a finished edit: first the UTF-8 filter on its own, then
 * an input field that is tapped, typed into and left. The field mirrors its text and caret into a
 * label and calls its end-of-edit handlers, which a counter tallies. Text and keys fed through the
 * fixture's Ui() show up in the field right away, while those fed through the static Ui:: calls
 * wait for the input step of the next frame. Lengths and caret moves go by code point, not by
 * byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Utf8.h"
#include "UiFixture.h"

namespace burrow::engine::uitest {
namespace {

TEST(Utf8Test, KeepsWellFormedPrintableTextOnly) {
  // Bad bytes are dropped and good text around them stays, so the "(" after a lone lead byte
  // survives. F4 90 80 80 would decode to 0x110000, one past the last code point. Some literals
  // are split in two because a hex escape would swallow a following "b" or "2" as another digit.
  const struct {
    const char* name;
    std::string input;
    std::string kept;
  } cases[] = {
      {"ascii", "Bob", "Bob"},
      {"two, three and four byte forms", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x9B", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x9B"},
      {"stray continuation byte", "a\x80" "b", "ab"},
      {"lead byte without continuation", "a\xC3(b", "a(b"},
      {"cut off at the end", "ok\xF0\x9F\x90", "ok"},
      {"overlong slash", "\xC0\xAF", ""},
      {"encoded surrogate", "\xED\xA0\x80x", "x"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", ""},
      {"control characters", "a\tb\nc\x7F", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8::Sanitised(c.input, 100), c.kept) << c.name;
  EXPECT_EQ(utf8::Sanitised("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9") << "cut counts code points";
}

class InputFieldTest : public UiFixture {
 protected:
  // The field fills 400 x 80 at the bottom-left corner and a second image sits in the top-right
  // one, so a press can land on the UI yet outside the field. The label shares the field's object
  // and shows its text.
  InputFieldTest() {
    Canvas& canvas = MakeCanvas();
    Image& box = MakeImage("field", canvas.GetTransform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 80}});
    label = box.GetGameObject().AddComponent<Label>();
    MakeImage("elsewhere", canvas.GetTransform(), {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}});
    field = box.GetGameObject().AddComponent<InputField>();
    field->textComponent = label;
    counter = world.CreateObject("counter").AddComponent<UiCallCounter>();
    field->onEndEdit.push_back(UiHandler{Ref<Behaviour>(counter), "Count"});
  }
  void Tap(Vec2 at) {
    Ui().PointerDown(0, at);
    Ui().PointerUp(0, at);
  }

  InputField* field = nullptr;
  Label* label = nullptr;
  UiCallCounter* counter = nullptr;
  // These points rely on the layout above: (50, 40) is inside the field, and (1030, 1870) is the
  // middle of the 100 x 100 corner image on a 1080 x 1920 screen.
  const Vec2 kOnField{50, 40};
  const Vec2 kElsewhere{1030, 1870};
};

TEST_F(InputFieldTest, TypingEditsAtTheCaretAndEnterEndsTheEdit) {
  Ui().FeedText("ignored");  // nothing is focused yet
  EXPECT_EQ(field->Text(), "");
  Tap(kOnField);
  ASSERT_TRUE(field->IsFocused());
  EXPECT_TRUE(Ui::WantsTextInput());

  Ui().FeedText("Wrm");
  // Two steps left take the caret from 3 to 1, between "W" and "r".
  Ui().FeedKey(UiKey::Left);
  Ui().FeedKey(UiKey::Left);
  Ui().FeedText("o");  // "Worm"
  Ui().FeedKey(UiKey::End);
  Ui().FeedText("\xC3\xA9!");
  Ui().FeedKey(UiKey::Backspace);  // removes "!"
  Ui().FeedKey(UiKey::Backspace);  // removes the two-byte "é" whole
  Ui().FeedText("\xFF" "2\xC3");     // only the "2" is well formed
  EXPECT_EQ(field->Text(), "Worm2");
  // The index counts code points and the label's position counts bytes. They agree here because
  // the two-byte letter has been deleted again.
  EXPECT_EQ(field->CaretIndex(), 5u);
  EXPECT_EQ(label->Text(), "Worm2");
  EXPECT_EQ(label->CaretByte(), 5);
  EXPECT_EQ(counter->calls, 0);

  Ui().FeedKey(UiKey::Enter);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(counter->calls, 1);
  // -1 means the label shows no caret.
  EXPECT_EQ(label->CaretByte(), -1);
  Ui().FeedText("late");
  EXPECT_EQ(field->Text(), "Worm2");
}

TEST_F(InputFieldTest, LengthIsCappedInCodePoints) {
  Tap(kOnField);
  Ui().FeedText(std::string(20, 'a'));
  // Twenty letters leave room for four of the five, so the text is cut between characters: 24 code
  // points in 36 bytes.
  Ui().FeedText("\xF0\x9F\x90\x9B\xF0\x9F\x90\x9B\xF0\x9F\x90\x9B\xF0\x9F\x90\x9B\xF0\x9F\x90\x9B");  // five worms
  EXPECT_EQ(utf8::CodePointCount(field->Text()), 24u);
  EXPECT_EQ(field->Text(), std::string(20, 'a') + "\xF0\x9F\x90\x9B\xF0\x9F\x90\x9B\xF0\x9F\x90\x9B\xF0\x9F\x90\x9B");
  Ui().FeedText("b");
  EXPECT_EQ(utf8::CodePointCount(field->Text()), 24u);

  field->SetText(std::string(40, 'z') + "\x80");
  EXPECT_EQ(field->Text(), std::string(24, 'z')) << "text set in code keeps the same rules";
}

TEST_F(InputFieldTest, PressingElsewhereOrEscapeEndsTheEdit) {
  field->SetText("Sam");
  Tap(kOnField);
  Ui().FeedText("my");
  Ui().PointerDown(0, kElsewhere);
  // The press alone ends the edit, before the release, and what was typed is kept.
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(counter->calls, 1);
  Ui().PointerUp(0, kElsewhere);
  EXPECT_EQ(field->Text(), "Sammy");

  Tap(kOnField);
  Ui().FeedKey(UiKey::Backspace);
  // Escape goes back to "Sammy", the text at the start of this second edit, not to the earlier
  // "Sam". It still counts as an end of edit, hence two calls.
  Ui().FeedKey(UiKey::Escape);
  EXPECT_EQ(field->Text(), "Sammy") << "escape restores the text the edit began with";
  EXPECT_EQ(counter->calls, 2);
}

TEST_F(InputFieldTest, TypingReachesTheFieldInTheInputStepSoTheEditEndsInsideAFrame) {
  Tap(kOnField);
  // Stays 0 if the listener does not run, so the comparison at the end also catches a missing
  // call.
  uint64_t endedInFrame = 0;
  field->AddEndEditListener([&](const std::string&) { endedInFrame = world.FrameCount(); });
  Ui::FeedText("Bob");
  Ui::FeedKey(UiKey::Enter);
  EXPECT_EQ(field->Text(), "") << "nothing reaches the field between frames";
  EXPECT_EQ(counter->calls, 0);
  world.RunFrame(1.f / 60.f);
  EXPECT_EQ(field->Text(), "Bob");
  EXPECT_EQ(counter->calls, 1);
  EXPECT_EQ(endedInFrame, world.FrameCount()) << "the end-of-edit handlers ran inside the frame";
}

// Pausing the world must not stop the input step, or a name could not be entered on a pause
// screen.
TEST_F(InputFieldTest, TypingWhilePausedStillReachesTheField) {
  world.SetPaused(true);
  Tap(kOnField);
  Ui::FeedText("Al");
  Ui::FeedKey(UiKey::Enter);
  world.RunFrame(1.f / 60.f);
  EXPECT_EQ(field->Text(), "Al");
  EXPECT_EQ(counter->calls, 1);
}

}  // namespace
}  // namespace burrow::engine::uitest
