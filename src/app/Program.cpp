/*
 * Turns a parsed command line into one run of the program and an exit status. The steps depend on
 * their order: a replay overrides options first, then the random seed is set and the types are
 * registered, and only then is any game data read. Type listing and level validation branch off
 * early; an ordinary run goes on to check the assets, open the player's data, prepare sound and
 * recording, and build the world that the headless or windowed loop drives. Objects made later use
 * earlier ones, so locals are declared in an order that destroys the world first and flushes the
 * player services after it.
 */
#include "app/Program.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <random>
#include <string>
#include <system_error>

#include "app/AudioSession.h"
#include "app/CommandLine.h"
#include "app/GameFrame.h"
#include "app/GameWorld.h"
#include "app/HeadlessRun.h"
#include "app/LevelValidator.h"
#include "app/Options.h"
#include "app/PlayerServices.h"
#include "app/ReplayDataFolder.h"
#include "app/ReplayFile.h"
#include "app/ReplayRecorder.h"
#include "app/WindowedRun.h"
#include "engine/EngineTypes.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/data/AssetValidator.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeListing.h"
#include "game/GameTypes.h"
#include "platform/DataPaths.h"
#include "platform/Files.h"

namespace burrow::app {
namespace {

// Bad input covers what the caller can correct, such as an unreadable replay or faulty data;
// failure covers a run that could not start or complete. The level validator's result is passed
// through unchanged with the same three values.
constexpr int kExitDone = 0;
constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;

using engine::Log;

// An explicit seed wins in every mode, and 0 counts as one because the optional is tested, not its
// value. A replay's seed arrives the same way, since TakeFromReplay has already stored it in the
// options.
uint64_t ChooseSeed(const Options& options) {
  if (options.seed) return *options.seed;
  if (options.validateLevels) return 1;  // the sweep starts from the same seeds every time unless told otherwise
  std::random_device device;
  // Widening before the shift matters: shifting a 32-bit value by 32 is undefined. Draws of 1 and
  // 2 give 0x0000000100000002 or 0x0000000200000001, as the order of the two calls is unspecified.
  return (uint64_t{device()} << 32) | device();
}

// Every problem of the data on its own line of stderr, then what happens next.
bool AssetsAreValid(const Options& options) {
  // A scene asked for by name may be outside the build list, so it is handed over to be checked as
  // well.
  std::vector<std::string> extraScenes;
  if (!options.scene.empty()) extraScenes.push_back(options.scene);
  engine::ProblemList problems = engine::AssetValidator::ValidateAll(extraScenes);
  if (problems.Empty()) return true;
  for (const std::string& line : problems.Lines()) std::fprintf(stderr, "%s\n", line.c_str());
  std::fprintf(stderr, "%zu problem%s in the game's data (%s); nothing was run\n", problems.Count(),
               problems.Count() == 1 ? "" : "s", options.assets.string().c_str());
  return false;
}

// "scenes/Base.json and scenes/Level3.json loaded"; "no scene loaded".
std::string LoadedScenes(const engine::World& world) {
  std::string names;
  for (const auto& scene : world.Scenes()) {
    if (!names.empty()) names += " and ";
    names += engine::SceneLoader::SceneFile(scene->Name());
  }
  return names.empty() ? "no scene loaded" : names + " loaded";
}

// What a replay decides for the run: its seed, its scene, the screen its scenes loaded with and the window.
void TakeFromReplay(const Replay& replay, Options& options) {
  // Overwrites whatever the command line gave for these options, so it has to run before the seed
  // is chosen and before the scene name or window size is used.
  const ReplayHeader& header = replay.header;
  options.seed = header.seed;
  options.scene = header.scene;
  engine::Screen::SetSize(header.screenWidth, header.screenHeight);
  engine::Screen::SetDpi(header.dpi);
  // A window opens at the size the recorded one first drew at.
  options.windowWidth = header.screenWidth;
  options.windowHeight = header.screenHeight;
  // The header's size is only the fallback; the first Screen event replaces it and the return
  // leaves both loops. With a 540x960 header and a first event of 1080x1920, the window opens at
  // 1080x1920 while Screen still holds 540x960 for loading.
  for (const ReplayFrame& frame : replay.frames)
    for (const ReplayEvent& e : frame.events)
      if (e.kind == ReplayEvent::Kind::Screen) {
        options.windowWidth = e.width;
        options.windowHeight = e.height;
        return;
      }
}

int Run(const Options& given) {
  Options options = given;
  std::optional<Replay> replay;
  if (options.replay) {
    std::string error;
    replay = ReadReplay(*options.replay, &error);
    if (!replay) {
      Log::Error("Replay refused: " + error);
      return kExitBadInput;
    }
    TakeFromReplay(*replay, options);
    Log::Info("Replaying " + options.replay->string() + ": " + std::to_string(replay->frames.size()) +
              " frames recorded " + (replay->header.window ? "in the window" : "headless") +
              (replay->header.autoplay ? " with the autopilot" : ""));
  }
  uint64_t seed = ChooseSeed(options);
  engine::Random::Seed(seed);
  Log::Info("Seed " + std::to_string(seed));

  engine::RegisterEngineTypes();
  game::RegisterGameTypes();
  // Needs the registered types but no data, so it comes before the assets folder is checked and
  // works without one.
  if (options.listTypes) {
    engine::WriteTypeListing(std::cout);
    return kExitDone;
  }

  // The error code overload reports an unreadable path as false instead of throwing, so both cases
  // end in the message below.
  std::error_code ec;
  if (!std::filesystem::is_directory(options.assets, ec)) {
    Log::Error("No assets folder at " + options.assets.string());
    return kExitBadInput;
  }
  engine::Resources::SetAssetsFolder(options.assets);
  Log::Info("Game data from " + options.assets.string());
  // Leaves before AssetsAreValid, so the validator can report bad levels in its own table, and
  // before any player data is opened.
  if (options.validateLevels) return RunLevelValidator(options, std::cout);
  if (!AssetsAreValid(options)) return kExitBadInput;

  std::string error;
  // Declared ahead of the services so that it outlives them: their final flush still writes into
  // this folder.
  std::unique_ptr<ReplayDataFolder> replayFolder;
  std::optional<platform::DataPaths> paths;
  if (replay) {
    ReplayDataFolder::Refusal refusal = ReplayDataFolder::Refusal::None;
    replayFolder = ReplayDataFolder::Prepare(options.dataDir, replay->header.player, &error, &refusal);
    if (!replayFolder) {
      Log::Error(error);
      return refusal == ReplayDataFolder::Refusal::HoldsPlayerData ? kExitBadInput : kExitFailure;
    }
    paths = platform::DataPaths{replayFolder->Path(), replayFolder->Path()};
  } else {
    paths = platform::ResolveDataPaths(options.dataDir, &error);
  }
  if (!paths) {
    Log::Error("No folder for player data: " + error);
    return kExitFailure;
  }
  // A folder the player named must work; without saving, a whole session's progress would be lost unnoticed.
  if (options.dataDir && !platform::EnsureWritableDirectory(paths->data, &error)) {
    Log::Error("--data-dir cannot be used: " + error);
    return kExitBadInput;
  }
  // From here on every return, early or not, flushes preferences and analytics through the
  // destructor.
  PlayerServices services(*paths);

  // Sound only where someone can hear it: a window, or a recording asked for. Before the world, so the world
  // goes first.
  std::unique_ptr<AudioSession> audio;
  if (!options.headless || options.audioDump) {
    engine::ProblemList audioProblems;
    audio = AudioSession::Load(options.assets, audioProblems);
    if (!audioProblems.Empty()) {
      audioProblems.LogAll();
      return kExitBadInput;
    }
  }
  AudioRecorder recorder;
  if (options.audioDump && !options.headless) Log::Warning("--audio-dump records headless runs; ignored with a window");
  const bool recording = options.audioDump && options.headless && audio;
  if (recording && !recorder.Open(*audio, *options.audioDump, &error)) {
    Log::Error("Cannot record the sound: " + error);
    return kExitFailure;
  }

  ReplayRecorder replayRecorder;
  // The header captures the state before the world exists: the screen size scenes will load with,
  // and the player record before play can change it. Using the resolved seed makes a randomly
  // seeded run repeatable too.
  if (options.record) {
    ReplayHeader header;
    header.version = BURROW_VERSION;
    header.seed = seed;
    header.scene = options.scene;
    header.screenWidth = engine::Screen::Width();
    header.screenHeight = engine::Screen::Height();
    header.dpi = engine::Screen::Dpi();
    header.window = !options.headless;
    header.autoplay = options.autoplay;
    header.clock = ReplayClockNanoseconds(engine::Clock::Now());
    header.player = PlayerRecordIn(paths->data);
    if (!replayRecorder.Start(*options.record, header, &error)) {
      Log::Error(error);
      return kExitFailure;
    }
  }

  engine::ProblemList problems;
  auto scenes = engine::SceneLoader::Open(problems);
  if (!scenes) {
    problems.LogAll();
    return kExitBadInput;
  }
  // The build list has to be read before the loader is moved into the world on the next line.
  std::string sceneName = options.scene.empty() ? scenes->BuildList().front() : options.scene;
  std::unique_ptr<engine::World> world = CreateGameWorld(options, std::move(scenes));
  int status = kExitFailure;
  try {
    if (!world->LoadSceneNow(sceneName, true)) return kExitFailure;
    Log::Info("Loaded scene '" + sceneName + "'");

    if (options.screenshot && options.headless) Log::Warning("--screenshot needs a window; ignored in a headless run");
    // Lives inside the try block, so it is gone before the world it refers to is reset.
    GameFrame frame(*world, options, seed);
    frame.SetAudio(audio.get());
    if (recording) frame.SetAudioRecorder(&recorder);
    if (replayRecorder.Recording()) frame.RecordTo(replayRecorder);
    if (replay) frame.PlayBack(*replay);
    status = options.headless ? RunHeadless(frame, options) : RunWindowed(options, frame);
    // FinishRecording stands first in the condition so that it runs whatever the status; a failed
    // recording turns success into failure but never hides an earlier error code.
    if (!frame.FinishRecording() && status == kExitDone) status = kExitFailure;
    if (replay) {
      Log::Info(std::string(frame.ReplayFinished() ? "Replay finished" : "Replay stopped early") +
                (replayFolder->Temporary() ? "; its player data is not kept (give --data-dir DIR to keep it)"
                                           : "; its player data is in " + replayFolder->Path().string()));
    }
  } catch (const std::exception& failure) {
    // Whoever reads the report needs to know which of the game's files were in play.
    Log::Error(std::string("Stopped by an unexpected failure (") + failure.what() + ") with " + LoadedScenes(*world) +
               " in " + options.assets.string());
    // Handled here and not left to RunProgram because the world is still alive and can name its
    // scenes.
    return kExitFailure;
  }
  world.reset();  // OnDestroy may still report analytics; the services flush after
  if (recording) {
    if (!recorder.Close(&error)) {
      Log::Error("Cannot record the sound: " + error);
      return kExitFailure;
    }
    Log::Info("Wrote " + options.audioDump->string());
  }
  return status;
}

}  // namespace

// A value from the parser means the program should exit at once with that status. The catch covers
// failures outside the world's own try block, such as those during setup.
int RunProgram(int argc, char** argv) {
  Options options;
  if (auto exit = ParseCommandLine(argc, argv, options, std::cout, std::cerr)) return *exit;
  try {
    return Run(options);
  } catch (const std::exception& failure) {
    Log::Error(std::string("Stopped by an unexpected failure: ") + failure.what());
    return kExitFailure;
  }
}

}  // namespace burrow::app
