/*
 * Runs the game binary as a separate process and judges it from outside, by its exit status, its
 * log and the pixels of a screenshot. The DemoScreenshot suite draws the Demo scene a single time
 * under a virtual X server and keeps the decoded picture in statics, which its tests then sample
 * at chosen points. The other tests start their own process through RunBurrow, either with no
 * display or, by way of PlayInWindow, under xvfb-run. Where no X server can start, the window
 * tests are skipped instead of failing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "platform/Screenshot.h"

namespace burrow {
namespace {

namespace fs = std::filesystem;

// A pixel's colour with the 0 to 255 bytes of the picture scaled to 0 to 1.
struct Rgb {
  float r = 0.f, g = 0.f, b = 0.f;
};

// SetUpTestSuite leaves behind either a reason to skip or an exit status with the picture, and
// SetUp turns that into a skip, a failure or a go-ahead before each test body.
class DemoScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
      skipReason_ = "xvfb-run is not installed, so no X server can start";
      return;
    }
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("burrow-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path png = dir / "demo.png", log = dir / "run.log";
    // The GL driver and D-Bus keep a few blocks at exit that the leak checker would report as ours; the
    // game's own leaks are checked by every headless run.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                                "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s \"-screen 0 540x960x24\" \"" +
                                std::string(BURROW_BINARY) + "\" --assets \"" + BURROW_SOURCE_DIR +
                                "/assets\" --data-dir \"" + (dir / "data").string() +
                                "\" --seed 1 --scene Demo --frames 30 --screenshot \"" + png.string() + "\" > \"" +
                                log.string() + "\" 2>&1";
    // This is the raw wait status, not an exit code; comparing it with 0 is enough here, since 0
    // means a normal exit with code 0.
    const int status = std::system(command.c_str());
    // The log has to be in memory before the folder is removed below, because skip and failure
    // messages quote it.
    std::stringstream output;
    output << std::ifstream(log).rdbuf();
    log_ = output.str();
    // Only a failed run whose log blames the display counts as a reason to skip. Any other failure
    // keeps its status, so a crash of the game fails the tests.
    if (status != 0 && (log_.find("xvfb-run: error") != std::string::npos ||
                        log_.find("no display") != std::string::npos)) {
      skipReason_ = "no X server could start under xvfb-run: " + log_;
    } else {
      exitStatus_ = status;
      std::string error;
      // A picture that can't be read does not fail here; the reason joins the log text that SetUp
      // prints with its status and width checks.
      if (!platform::ReadPng(png, width_, height_, pixels_, &error)) log_ += "\n" + error;
    }
    fs::remove_all(dir);
  }

  // A fatal failure in SetUp keeps gtest from running the test body, so the size checks also
  // protect At from indexing a missing or smaller picture.
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    ASSERT_EQ(exitStatus_, 0) << log_;
    ASSERT_EQ(width_, 540) << log_;
    ASSERT_EQ(height_, 960);
  }

  // Pixel with the origin at the bottom-left, as the engine counts screen points.
  static Rgb At(int x, int y) {
    // Picture rows run from the top, four bytes to a pixel, so y is flipped: At(270, 850) reads
    // row 960 - 1 - 850 = 109 and starts at byte (109 * 540 + 270) * 4 = 236520. There is no range
    // check, so callers must stay inside 540 x 960.
    const size_t i = (static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i] / 255.f, pixels_[i + 1] / 255.f, pixels_[i + 2] / 255.f};
  }

  // Where the demo's camera puts a world point (the camera's placement is copied from Demo.json).
  static engine::Vec3 Project(const engine::Vec3& world) {
    // A throwaway world lets the engine's own camera do the projection. The screen size must equal
    // the screenshot's, or the result would not be a pixel position in it.
    engine::World scratch;
    engine::Screen::SetSize(540, 960);
    engine::GameObject& object = scratch.CreateObject("Camera");
    object.GetTransform().SetPosition({0, 5, -9});
    object.GetTransform().SetEulerAngles({16, 0, 0});
    auto* camera = object.AddComponent<engine::Camera>();
    camera->fieldOfView = 60.f;
    return camera->WorldToScreenPoint(world);
  }

  // These are static because gtest builds a new fixture object for each test, while the process
  // runs once for the suite.
  static inline std::string skipReason_;
  static inline std::string log_;
  // Starts at a failing value, so SetUp can pass only after a run has really reported 0.
  static inline int exitStatus_ = -1;
  static inline int width_ = 0, height_ = 0;
  static inline std::vector<uint8_t> pixels_;
};

TEST_F(DemoScreenshot, SkyIsABlueGradientAboveTheHorizon) {
  const Rgb high = At(270, 850), low = At(270, 700);
  EXPECT_GT(high.b, high.r + 0.03f) << "towards the top the sky turns blue";
  // Blue minus red is compared rather than blue alone, so a sky that merely gets brighter with
  // height would not pass.
  EXPECT_GT(high.b - high.r, low.b - low.r) << "and is bluer higher up";
}

TEST_F(DemoScreenshot, LitRedBoxShowsWhereTheCameraProjectsIt) {
  const engine::Vec3 box = Project({-2.4f, 0.75f, 4.f});
  ASSERT_GT(box.z, 0.f);
  const Rgb c = At(static_cast<int>(box.x), static_cast<int>(box.y));
  EXPECT_GT(c.r, 0.45f);
  EXPECT_LT(c.g, 0.35f);
  EXPECT_LT(c.b, 0.35f);
  // Lit from above: the top face catches the sun, the face towards the camera is in half shade.
  const engine::Vec3 top = Project({-2.4f, 1.5f, 4.f}), front = Project({-2.66f, 0.75f, 3.3f});
  const Rgb upper = At(static_cast<int>(top.x), static_cast<int>(top.y));
  const Rgb facing = At(static_cast<int>(front.x), static_cast<int>(front.y));
  EXPECT_GT(upper.r + upper.g + upper.b, facing.r + facing.g + facing.b + 0.1f);
}

TEST_F(DemoScreenshot, WorldTextLabelIsDrawnInDarkGlyphs) {
  const engine::Vec3 label = Project({0.f, 3.2f, 6.f});
  // The window around the label's centre is 241 x 41 pixels, 9881 in all, so the test tolerates
  // small shifts of the glyphs and asks for just over 4% dark and 4% light pixels.
  int dark = 0, light = 0;
  for (int y = static_cast<int>(label.y) - 20; y <= static_cast<int>(label.y) + 20; ++y)
    for (int x = static_cast<int>(label.x) - 120; x <= static_cast<int>(label.x) + 120; ++x) {
      const Rgb c = At(x, y);
      const float sum = c.r + c.g + c.b;
      if (sum < 0.9f && c.b > c.r) ++dark;
      if (sum > 2.f) ++light;
    }
  EXPECT_GT(dark, 400) << "the letters of BURROW";
  EXPECT_GT(light, 400) << "with background between them";
}

TEST_F(DemoScreenshot, PlayButtonIsGreenWithAWhiteLabel) {
  // 600 x 160 reference pixels at (0, 200) above the bottom centre, scaled by 0.5.
  const Rgb body = At(270 - 120, 100);
  // At half scale the button is 300 x 80 pixels centred on (270, 100), so it spans x 120 to 420.
  // The sample at x 150 lies inside its left end, clear of the label in the middle.
  EXPECT_GT(body.g, 0.6f);
  EXPECT_LT(body.r, 0.35f);
  int white = 0;
  for (int x = 230; x <= 310; ++x)
    for (int y = 90; y <= 110; ++y)
      if (const Rgb c = At(x, y); c.r > 0.85f && c.g > 0.85f && c.b > 0.85f) ++white;
  EXPECT_GT(white, 60) << "PLAY";
}

// ---- without a display ---------------------------------------------------------------------------

struct RunResult {
  // The exit code as the shell passes it on, or -1 when the wait status shows no normal exit.
  int status = -1;
  std::string output;
};

// Runs the game with `arguments` and the environment changes in `environment` (an env(1) prefix).
RunResult RunBurrow(const std::string& environment, const std::string& arguments) {
  // Runs in the same process share this path, so they must follow one another; removing the folder
  // at the end gives the next run an empty data folder.
  const fs::path dir = fs::temp_directory_path() / ("burrow-nodisplay-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path log = dir / "run.log";
  // Both arguments enter the shell line unquoted, which is why `environment` may end in a wrapper
  // command such as xvfb-run, and env then starts that with the game as its argument.
  const std::string command = "env " + environment + " \"" + std::string(BURROW_BINARY) + "\" --assets \"" +
                              BURROW_SOURCE_DIR + "/assets\" --data-dir \"" + (dir / "data").string() + "\" " +
                              arguments + " > \"" + log.string() + "\" 2>&1";
  const int raw = std::system(command.c_str());
  RunResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::stringstream output;
  output << std::ifstream(log).rdbuf();
  result.output = output.str();
  fs::remove_all(dir);
  return result;
}

// SDL_VIDEODRIVER is cleared as well, because a driver set there, such as SDL's dummy one, could
// let the window open without a display.
TEST(WindowlessStart, SaysThereIsNoDisplayPointsToHeadlessAndFails) {
  const RunResult run = RunBurrow("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--scene Demo --frames 5");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
}

TEST(WindowlessStart, TheDemoSceneLoadsAndRunsHeadless) {
  const RunResult run = RunBurrow("-u DISPLAY", "--headless --seed 3 --scene Demo --frames 30");
  EXPECT_EQ(run.status, 0) << run.output;
  // A clean exit is not enough: an error that was only logged also fails the test.
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}

// ---- sound in the window -------------------------------------------------------------------------

// Level1 in the window for ten seconds of autoplay, its sound through the audio driver `driver`. Null when no
// X server can start here.
std::optional<RunResult> PlayInWindow(const std::string& driver) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) return std::nullopt;
  // As above: the GL driver's blocks at exit are not the game's leaks.
  const RunResult run = RunBurrow("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=" +
                                      driver + " xvfb-run -a -s \"-screen 0 540x960x24\"",
                                  "--seed 11 --autoplay --frames 600");
  // Only xvfb-run's own error turns into null; any other failure is returned, so that the caller's
  // status check reports it.
  if (run.status != 0 && run.output.find("xvfb-run: error") != std::string::npos) return std::nullopt;
  return run;
}

// Warnings fail this test too, while the test without a device leaves them unchecked.
TEST(WindowSound, ALevelPlaysWithSoundThroughSdlsDummyDriverWithoutAnError) {
  const std::optional<RunResult> run = PlayInWindow("dummy");
  if (!run) GTEST_SKIP() << "no X server could start under xvfb-run";
  EXPECT_EQ(run->status, 0) << run->output;
  EXPECT_NE(run->output.find("Sound through the 'dummy' audio driver"), std::string::npos) << run->output;
  EXPECT_NE(run->output.find("level_start:"), std::string::npos) << "the level was played";
  EXPECT_EQ(run->output.find("[error]"), std::string::npos) << run->output;
  EXPECT_EQ(run->output.find("[warning]"), std::string::npos) << run->output;
}

TEST(WindowSound, WithoutAnAudioDeviceTheGamePlaysOnSilentlyAndSaysSoOnce) {
  const std::optional<RunResult> run = PlayInWindow("no-such-driver");
  if (!run) GTEST_SKIP() << "no X server could start under xvfb-run";
  EXPECT_EQ(run->status, 0) << run->output;
  size_t lines = 0;
  // The search resumes one character past the last hit, so repeated messages are all counted; one
  // message per dropped sound would give more than 1.
  for (size_t at = run->output.find("No sound:"); at != std::string::npos; at = run->output.find("No sound:", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << run->output;
  EXPECT_NE(run->output.find("level_start:"), std::string::npos) << "the game went on: " << run->output;
  EXPECT_EQ(run->output.find("[error]"), std::string::npos) << run->output;
}

}  // namespace
}  // namespace burrow
