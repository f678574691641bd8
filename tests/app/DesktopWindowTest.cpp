// The game window among other programs on an X display with no window manager, driven from outside with
// xdotool as a desktop would: fullscreen, closing it from outside, its icon and its smallest size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "engine/services/TempFolder.h"
#include "fixtures/PrivateDisplay.h"
#include "fixtures/RunProgram.h"
#include "platform/Screenshot.h"

namespace burrow::app {
namespace {

using engine::testing::TempFolder;

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.Problem().empty()) GTEST_SKIP() << display_.Problem();
  }

  // A script that starts the game with `flags` in the background, waits for its window and leaves its process in
  // $game and its window in $window; `then` follows, and the script ends with the game's exit status. A step
  // that never comes true (a window that never shows, a focus that never moves) fails the test with its output
  // within minutes instead of hanging it: each xdotool call is bounded, and so is the game's run.
  int Play(const std::string& flags, const std::string& then, std::string* output) {
    const std::string script = std::string("xdotool() { timeout 60 xdotool \"$@\"; }\n\"") + BURROW_BINARY +
                               "\" --assets \"" + BURROW_SOURCE_DIR + "/assets\" --data-dir \"" + Data().string() +
                               "\" --seed 2 " + flags + " &\n" +
                               "game=$!\n"
                               "(sleep 240; kill $game 2>/dev/null) & watchdog=$!\n"
                               "window=$(xdotool search --sync --onlyvisible --pid $game | head -1)\n" +
                               then + "\nwait $game\nstatus=$?\nkill $watchdog 2>/dev/null\nexit $status\n";
    return display_.Run(script, output);
  }
  std::filesystem::path Data() const { return folder_ / "data"; }
  std::filesystem::path File(const char* name) const { return folder_ / name; }

 private:
  fixtures::PrivateDisplay display_;
  TempFolder folder_;
};

TEST_F(DesktopWindowTest, F11WithoutAWindowManagerCoversTheScreenAndTheGameDrawsAllOfIt) {
  std::string output;
  const int status = Play("--window 540x960 --frames 240 --screenshot \"" + File("shot.png").string() + "\"",
                          "xdotool windowfocus --sync $window key F11\nsleep 1\nxwininfo -id $window", &output);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Absolute upper-left X:  0"), std::string::npos) << output;
  EXPECT_NE(output.find("Width: 1280"), std::string::npos) << output;
  EXPECT_NE(output.find("Height: 1024"), std::string::npos) << output;

  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  ASSERT_TRUE(platform::ReadPng(File("shot.png"), width, height, rgba, &error)) << error << output;
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 1024);
  // Far right, low down: outside the window as it was. The game's sand is there, not an empty framebuffer.
  const size_t at = (static_cast<size_t>(1000) * 1280 + 1200) * 4;
  EXPECT_GT(rgba[at], 150) << "sand is a bright orange";
  EXPECT_LT(rgba[at + 2], rgba[at]) << "sand is a bright orange";
}

struct Closing {
  const char* how;       // the xdotool command
  const char* message;   // what the game logs
};

void PrintTo(const Closing& closing, std::ostream* out) { *out << closing.how; }

class WindowClosedFromOutside : public DesktopWindowTest, public ::testing::WithParamInterface<Closing> {};

// Destroying the window (another client's XDestroyWindow) or killing the game's display connection (xkill):
// either way the run ends as if the player had quit, and the recording of it is whole.
TEST_P(WindowClosedFromOutside, SavesAndExitsWithStatusZero) {
  std::string output;
  const int status = Play("--autoplay --record \"" + File("run.replay").string() + "\"",
                          "sleep 4\nxdotool " + std::string(GetParam().how) + " $window", &output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find(GetParam().message), std::string::npos) << output;
  EXPECT_EQ(output.find("X Error"), std::string::npos) << output;
  std::string error;
  const std::optional<Replay> replay = ReadReplay(File("run.replay"), &error);
  ASSERT_TRUE(replay) << error;
  EXPECT_GT(replay->frames.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowClosedFromOutside,
                         ::testing::Values(Closing{"windowclose", "The window was closed from outside"},
                                           Closing{"windowkill", "The display connection was closed from outside"}),
                         [](const ::testing::TestParamInfo<Closing>& info) { return std::string(info.param.how); });

TEST_F(DesktopWindowTest, TheWindowShowsTheGamesIconAndStaysAtLeast360By640) {
  std::string output;
  const int status = Play("--frames 180",
                          "xprop -id $window _NET_WM_ICON WM_NORMAL_HINTS | grep -e Icon -e minimum\n"
                          "xdotool windowsize $window 200 200\nsleep 1\nxwininfo -id $window",
                          &output);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Icon (64 x 64)"), std::string::npos) << output;
  EXPECT_NE(output.find("minimum size: 360 by 640"), std::string::npos) << output;
  // Without a window manager nothing else keeps to the hint: the game itself grows back.
  EXPECT_NE(output.find("Width: 360"), std::string::npos) << output;
  EXPECT_NE(output.find("Height: 640"), std::string::npos) << output;
}

// Another program takes the focus mid-run: the run pauses there and then, so the player who looks back sees the
// pause panel, not a run frozen without a word. The window is closed while it still stands in the background.
TEST_F(DesktopWindowTest, LeavingTheWindowPausesTheRunBeforeItStandsStill) {
  std::string output;
  const int status = Play("--window 360x640",
                          "sleep 4\nxdotool windowfocus --sync $window key Return\nsleep 1\n"
                          "xmessage -geometry +0+0 'another program' & other=$!\n"
                          "xdotool windowfocus --sync $(xdotool search --sync --onlyvisible --class xmessage | head -1)\n"
                          "sleep 1\nxdotool windowclose $window\nkill $other",
                          &output);
  ASSERT_EQ(status, 0) << output;
  const size_t started = output.find("level_start");
  const size_t paused = output.find("Game paused");
  const size_t closed = output.find("The window was closed from outside");
  ASSERT_NE(started, std::string::npos) << "Return started the run: " << output;
  ASSERT_NE(closed, std::string::npos) << output;
  ASSERT_NE(paused, std::string::npos) << "the run paused while the other program had the focus: " << output;
  EXPECT_LT(started, paused) << output;
  EXPECT_LT(paused, closed) << output;
}

// A person at the keyboard: Return starts the run, Esc pauses and resumes, arrows steer. The recording holds the
// menu commands and replays headless to the same record and analytics.
TEST_F(DesktopWindowTest, ARunPlayedWithKeysReplaysHeadlessTheSame) {
  std::string output;
  const int status = Play("--window 360x640 --frames 900 --record \"" + File("keys.replay").string() + "\"",
                          "sleep 4\nxdotool windowfocus --sync $window key Return\nsleep 1\n"
                          "xdotool key Escape\nsleep 0.5\nxdotool key Escape\n"
                          "xdotool keydown Left\nsleep 0.5\nxdotool keyup Left",
                          &output);
  ASSERT_EQ(status, 0) << output;
  std::string error;
  const std::optional<Replay> replay = ReadReplay(File("keys.replay"), &error);
  ASSERT_TRUE(replay) << error;
  int commands = 0;
  for (const ReplayFrame& frame : replay->frames)
    for (const ReplayEvent& event : frame.events) commands += event.kind == ReplayEvent::Kind::Command;
  EXPECT_GE(commands, 3) << "Return and both presses of Esc are in the recording";

  TempFolder replayed;
  const fixtures::ProgramRun played = fixtures::RunProgram(replayed, "--replay \"" + File("keys.replay").string() + "\"");
  ASSERT_EQ(played.status, 0) << played.output;
  const std::vector<nlohmann::json> events = fixtures::AnalyticsEvents(Data());
  ASSERT_FALSE(events.empty()) << "the run was started with Return: " << output;
  EXPECT_EQ(fixtures::AnalyticsEvents(replayed / "data"), events);
  EXPECT_EQ(engine::testing::ReadText(replayed / "data" / "prefs.json"), engine::testing::ReadText(Data() / "prefs.json"));
}

}  // namespace
}  // namespace burrow::app
