/*
 * Turns the argument list into Options in two passes. CLI11 first parses the flags and runs the
 * per-option checks, writing some values straight into Options and others into locals. The second
 * pass copies the locals of options that were given, applies what one option implies for another,
 * and refuses combinations that contradict each other. That order matters, since the replay checks
 * at the end read the implied autoplay flag and the recording file set before them.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>

#include "platform/InstallPaths.h"

#include "app/AutopilotSkill.h"

namespace burrow::app {
namespace {

constexpr int kMaxWindowSide = 16384;

// Reads one side of a window size. It may write `out` even when it returns false, so callers pass
// a scratch variable.
bool ParseSide(std::string_view text, int& out) {
  // Five characters are enough for 16384 and too few to overflow an int.
  if (text.empty() || text.size() > 5) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars stops quietly at the first character it can't use, so the end is compared too:
  // "540p" parses as 540 but is refused. A minus sign does parse, and the lower bound turns it
  // away.
  return ec == std::errc() && end == text.data() + text.size() && out >= 1 && out <= kMaxWindowSide;
}

// Unsigned options would otherwise take "-5" and wrap it round.
const CLI::Validator kWholeNumber(
    [](std::string& text) {
      uint64_t value = 0;
      // Digits only, which also shuts out signs, spaces and hexadecimal. A number too large for 64
      // bits passes this test and is caught by the error code from from_chars.
      bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      bool whole = digits && ec == std::errc() && end == text.data() + text.size();
      // CLI11 takes an empty string as a pass and any other text as the error to show.
      return whole ? std::string() : "expected a whole number from 0 to 2^64 - 1, got '" + text + "'";
    },
    "N");

// An installed game's assets sit at a fixed place relative to its binary; a game run from its build folder uses
// the source tree's.
std::string DefaultAssetsFolder() {
  if (std::optional<std::filesystem::path> folder = platform::ExecutableFolder()) {
    const std::filesystem::path installed = (*folder / BURROW_INSTALLED_ASSETS).lexically_normal();
    std::error_code ec;
    // The error_code overload doesn't throw, so a folder that is missing or can't be examined
    // leads to the fallback below.
    if (std::filesystem::is_directory(installed, ec)) return installed.string();
  }
  return BURROW_DEFAULT_ASSETS;
}

}  // namespace

bool ParseWindowSize(std::string_view text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  // Both sides go into locals first, so `width` and `height` keep their old values unless the
  // whole text is good. The split is at the first 'x', so "540x960x2" leaves "960x2" as the second
  // side, which ParseSide refuses.
  int w = 0;
  int h = 0;
  if (!ParseSide(text.substr(0, x), w) || !ParseSide(text.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

// An empty result means the program should go on. After a status of 2 `options` may already be
// partly filled, because the flags bound to it are written during the parse, before the later
// checks.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& options, std::ostream& out,
                                    std::ostream& err) {
  CLI::App app{"Burrow: steer the worm, swallow the desert.", "burrow"};
  app.set_version_flag("--version", BURROW_VERSION);

  // These locals, apart from `assets`, reach Options only if their option was given, so a default
  // held there isn't overwritten by a zero or an empty string.
  uint64_t frames = 0;
  uint64_t seed = 0;
  std::string dataDir;
  std::string assets = DefaultAssetsFolder();
  std::string window;
  std::string screenshot;
  std::string audioDump;
  std::string record;
  std::string replay;

  app.add_flag("--headless", options.headless, "Run without a window, at a fixed 1/60 s per frame");
  auto* framesOption =
      app.add_option("--frames", frames, "Stop after N frames (headless: default runs until interrupted)")
          ->check(kWholeNumber);
  auto* seedOption =
      app.add_option("--seed", seed, "Seed the random generator, for a repeatable run")->check(kWholeNumber);
  auto* dataDirOption = app.add_option("--data-dir", dataDir, "Keep preferences and analytics in DIR");
  // capture_default_str records the text `assets` holds at this moment, so the default folder has
  // to be worked out before this line for the help to show it.
  app.add_option("--assets", assets, "Load the game's data from DIR")->capture_default_str();
  auto* sceneOption = app.add_option("--scene", options.scene, "Start this scene instead of the build list's first");
  app.add_flag("--autoplay", options.autoplay, "Let the autopilot play");
  app.add_flag("--autoplay-buy", options.autoplayBuy, "Let the autopilot play and buy upgrades");
  // For tests, so it stays out of the help: "mines" runs into mines until the worm dies.
  auto* modeOption =
      app.add_option("--autoplay-mode", options.autoplayMode, "Autopilot mode: play or mines")->group("");
  auto* skillOption = app.add_option("--autoplay-skill", options.autoplaySkill,
                                     "Let the autopilot play as an idle, casual or expert player (default expert)");
  app.add_flag("--fullscreen", options.fullscreen, "Start in desktop fullscreen");
  // The validator calls ParseWindowSize only for its verdict and drops the numbers; they are read
  // again once the whole command line has parsed.
  auto* windowOption = app.add_option("--window", window, "Window size WxH (default 540x960, at least 360x640)")
                           ->check(CLI::Validator(
                               [](std::string& text) {
                                 int w = 0;
                                 int h = 0;
                                 return ParseWindowSize(text, w, h) ? std::string()
                                                                    : "expected WxH such as 540x960, got '" + text + "'";
                               },
                               "WxH"));
  auto* screenshotOption =
      app.add_option("--screenshot", screenshot, "Save a PNG of the last frame to FILE (needs --frames N)");
  auto* audioDumpOption = app.add_option(
      "--audio-dump", audioDump, "Write the run's sound to FILE as a WAV, sample-exact with the simulated time (headless)");
  app.add_flag("--benchmark", options.benchmark, "Report frame times and the speed against real time");
  app.add_flag("--list-types", options.listTypes, "List every data type with its fields and methods, then exit");
  app.add_flag("--validate-levels", options.validateLevels,
               "Check every level's data, play each with an idle, a casual and an expert bot, print a table");
  app.add_option("--validate-seeds", options.validateSeeds, "Seeds each bot plays each level with (default 8)")
      ->check(CLI::Range(1, 1000));
  app.add_option("--validate-only", options.validateOnly,
                 "Play only these level numbers; the others are checked for their data alone")
      ->check(CLI::PositiveNumber);
  auto* recordOption =
      app.add_option("--record", record, "Record the run (seed, player record, every input with its frame) to FILE");
  auto* replayOption = app.add_option(
      "--replay", replay,
      "Play the recording FILE back, headless or in the window, on a copy of its player record (kept in "
      "--data-dir DIR if given)");

  // In CLI11 the help and version requests derive from ParseError, so they must be caught first.
  // Otherwise --help would end in the last handler, with an error message and status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    app.exit(e, out, err);
    return 0;
  } catch (const CLI::CallForAllHelp& e) {
    app.exit(e, out, err);
    return 0;
  } catch (const CLI::CallForVersion& e) {
    app.exit(e, out, err);
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "burrow: " << e.what() << "\n\n" << app.help();
    return 2;
  }

  if (framesOption->count()) options.frames = frames;
  if (seedOption->count()) options.seed = seed;
  if (dataDirOption->count()) {
    if (dataDir.empty()) {
      err << "burrow: --data-dir needs a folder\n\n" << app.help();
      return 2;
    }
    options.dataDir = dataDir;
  }
  if (assets.empty()) {
    err << "burrow: --assets needs a folder\n\n" << app.help();
    return 2;
  }
  options.assets = assets;
  // The result can be ignored: the option's validator has already accepted this same text.
  if (windowOption->count()) ParseWindowSize(window, options.windowWidth, options.windowHeight);
  if (screenshotOption->count()) options.screenshot = screenshot;
  if (audioDumpOption->count()) {
    if (audioDump.empty()) {
      err << "burrow: --audio-dump needs a file name\n\n" << app.help();
      return 2;
    }
    options.audioDump = audioDump;
  }
  // Buying, a mode or a skill each switch autoplay on. This has to happen before the replay
  // checks, so that "--replay run --autoplay-skill idle" is refused just as a plain --autoplay is.
  if (options.autoplayBuy) options.autoplay = true;
  if (modeOption->count()) {
    if (options.autoplayMode != "play" && options.autoplayMode != "mines") {
      err << "burrow: --autoplay-mode: expected play or mines, got '" << options.autoplayMode << "'\n\n" << app.help();
      return 2;
    }
    options.autoplay = true;
  }
  if (skillOption->count()) {
    // Only the spelling is checked here; Options keeps the name as text, so whoever uses it has to
    // parse it again.
    if (!AutopilotSkill::Parse(options.autoplaySkill)) {
      err << "burrow: --autoplay-skill: expected idle, casual or expert, got '" << options.autoplaySkill << "'\n\n"
          << app.help();
      return 2;
    }
    options.autoplay = true;
  }

  auto refuse = [&](const std::string& message) -> std::optional<int> {
    err << "burrow: " << message << "\n\n" << app.help();
    return 2;
  };
  // Both file options go through the same two checks, --record first, so if both are faulty the
  // message names --record.
  for (auto [option, text, name] : {std::tuple{recordOption, &record, "--record"}, {replayOption, &replay, "--replay"}}) {
    if (!option->count()) continue;
    if (text->empty()) return refuse(std::string(name) + " needs a file");
    if (options.validateLevels) return refuse(std::string(name) + " cannot go with --validate-levels");
  }
  if (recordOption->count()) options.record = record;
  if (replayOption->count()) {
    // `options.record` was set just above if --record was given, which is how the clash is
    // noticed.
    if (options.record) return refuse("--replay cannot record at the same time; drop --record");
    if (options.autoplay) return refuse("--replay plays the recorded input; drop --autoplay");
    // These come from the recording, so the replay meets what the recorded run met.
    if (seedOption->count()) return refuse("--replay takes the seed from the recording; drop --seed");
    if (sceneOption->count()) return refuse("--replay takes the scene from the recording; drop --scene");
    if (windowOption->count()) return refuse("--replay takes the window size from the recording; drop --window");
    options.replay = replay;
  }
  return std::nullopt;
}

}  // namespace burrow::app
