// How the cost of a headless frame grows with the level: Level20's recipe laid out 1, 2, 5 and 10 times over (the
// track that much longer, every obstacle repeated along it, the roadside filled to match), generated into a
// scratch assets folder that is thrown away afterwards, each played by the autopilot from the menu to the end of
// the run. Prints one table: objects in play when the run starts, frames, mean, p99 and worst frame time, the
// level's load, how many times faster than real time the whole run went, and how the run ended.
//
//   ScalingBench [SCALE...]      default 1 2 5 10
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LevelGenerator.h"
#include "Recipe.h"
#include "app/GameFrame.h"
#include "app/GameWorld.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "engine/EngineTypes.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/ProblemList.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/MemoryPreferencesStore.h"
#include "engine/services/Preferences.h"
#include "engine/services/TempFolder.h"
#include "game/GameTypes.h"
#include "game/flow/AState.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/flow/TrackManager.h"
#include "game/worm/PlayerCharacterController.h"

namespace fs = std::filesystem;
using namespace burrow;

namespace {

constexpr double kRunLimitSeconds = 3600.0;  // simulated; a run that long is stuck

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The recipe `times` over: each obstacle again every `length` metres, the track that much longer.
levelgen::Recipe Scaled(const levelgen::Recipe& recipe, int times) {
  levelgen::Recipe out = recipe;
  out.name = "Level1";
  out.length = recipe.length * times;
  out.obstacles.clear();
  for (int copy = 0; copy < times; ++copy) {
    for (levelgen::Obstacle obstacle : recipe.obstacles) {
      obstacle.at += recipe.length * copy;
      obstacle.to += recipe.length * copy;
      out.obstacles.push_back(obstacle);
    }
  }
  return out;
}

// An assets folder that is the game's own but for its build list: the base scene, then the scaled level.
void MakeAssets(const fs::path& folder, const fs::path& assets, const std::string& level) {
  for (const auto& entry : fs::directory_iterator(assets)) {
    const std::string name = entry.path().filename().string();
    if (name == "scenes" || name == "build.json") continue;
    fs::create_directory_symlink(entry.path(), folder / name);
  }
  fs::create_directories(folder / "scenes");
  fs::create_symlink(assets / "scenes" / "Base.json", folder / "scenes" / "Base.json");
  std::ofstream(folder / "scenes" / "Level1.json", std::ios::binary) << level;
  std::ofstream(folder / "build.json") << R"({"scenes": ["Base", "Level1"]})";
}

struct Row {
  int scale = 0;
  double length = 0.0;
  size_t objects = 0;
  engine::FrameProfile::Summary frames{};
  double realSeconds = 0.0;
  double simulatedSeconds = 0.0;
  double loadMs = 0.0;
  std::string result;
};

std::string StateName() {
  game::GameManager* machine = game::GameManager::instance();
  game::AState* top = machine ? machine->topState() : nullptr;
  return top ? top->GetName() : std::string();
}

// Plays Level1 of the assets folder in use from the menu to the end of the run.
Row Play(int scale, double length) {
  Row row;
  row.scale = scale;
  row.length = length;
  engine::Random::Seed(20);
  engine::Preferences::Set(std::make_unique<engine::MemoryPreferencesStore>());
  engine::AnalyticsClient::SetInstance(std::make_unique<engine::AnalyticsClient>());
  game::PlayerData::Create();
  game::PlayerData::Instance()->SetCurrentLevel(1);
  game::PlayerData::Instance()->SetCurrentDisplayedLevel(1);

  engine::ProblemList problems;
  auto scenes = engine::SceneLoader::Open(problems);
  if (!scenes) {
    row.result = "cannot open the build list";
    return row;
  }
  app::Options options;
  options.headless = true;
  options.autoplay = true;
  auto world = app::CreateGameWorld(options, std::move(scenes));
  if (!world->LoadSceneNow("Base", true)) {
    row.result = "the base scene does not load";
    return row;
  }
  app::GameFrame frame(*world, options, 20);

  engine::FrameProfile profile(static_cast<size_t>(length / 5.0 * 60.0) + 6000);
  world->SetFrameProfile(&profile);
  bool running = false;
  const auto start = std::chrono::steady_clock::now();
  while (world->Time() < kRunLimitSeconds) {
    profile.BeginFrame();
    frame.Run(app::kHeadlessFrameSeconds);
    profile.EndFrame();
    const std::string state = StateName();
    if (!running && state == "CoreGameState") {
      running = true;
      row.objects = world->LiveObjectCount();
    } else if (running && state != "CoreGameState") {
      game::TrackManager* track = game::TrackManager::instance();
      game::PlayerCharacterController* worm = track ? track->PlayerCharacterController.Get() : nullptr;
      char text[64];
      std::snprintf(text, sizeof text, "%s at %.0f m", state == "FinishMenuState" ? "finished" : "ended",
                    worm ? worm->GetSplinePointPosition(0).z : 0.0);
      row.result = text;
      break;
    }
  }
  row.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  row.simulatedSeconds = static_cast<double>(profile.FrameCount()) * app::kHeadlessFrameSeconds;
  row.frames = profile.Total();
  row.loadMs = profile.Of(engine::FramePhase::SceneLoads).max;
  if (row.result.empty()) row.result = "still running at the time limit";
  world->SetFrameProfile(nullptr);
  world.reset();
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> scales;
  for (int i = 1; i < argc; ++i) scales.push_back(std::max(1, std::atoi(argv[i])));
  if (scales.empty()) scales = {1, 2, 5, 10};

  const fs::path assets = BURROW_DEFAULT_ASSETS;
  const fs::path recipeFile = assets.parent_path() / "tools" / "levelgen" / "recipes" / "Level20.json";
  std::vector<std::string> errors;
  auto recipe = levelgen::ParseRecipe(ReadText(recipeFile), recipeFile.string(), errors);
  if (!recipe) {
    for (const std::string& error : errors) std::fprintf(stderr, "ScalingBench: %s\n", error.c_str());
    return 1;
  }
  engine::Log::SetStderrEnabled(false);  // the runs' own lines would bury the table
  engine::RegisterEngineTypes();
  game::RegisterGameTypes();

  std::vector<Row> rows;
  for (int scale : scales) {
    engine::testing::TempFolder folder;
    const levelgen::Recipe scaled = Scaled(*recipe, scale);
    const levelgen::GeneratedLevel level =
        levelgen::GenerateLevel(scaled, [&](const std::string& path) { return fs::exists(assets / path); });
    MakeAssets(folder.Path(), assets, level.text);
    engine::Resources::SetAssetsFolder(folder.Path());
    rows.push_back(Play(scale, scaled.length));
    engine::Resources::SetAssetsFolder(assets);
  }
  engine::Log::SetStderrEnabled(true);

  std::printf("ScalingBench: Level20 laid out several times over, played headless by the autopilot\n");
  std::printf("%-6s %7s %8s %7s %9s %9s %9s %10s %9s  %s\n", "scale", "length", "objects", "frames", "mean ms",
              "p99 ms", "worst ms", "real time", "load ms", "run");
  for (const Row& r : rows) {
    std::printf("%4dx %6.0fm %8zu %7zu %9.4f %9.4f %9.3f %9.0fx %9.2f  %s\n", r.scale, r.length, r.objects,
                r.frames.frames, r.frames.mean, r.frames.p99, r.frames.max,
                r.realSeconds > 0.0 ? r.simulatedSeconds / r.realSeconds : 0.0, r.loadMs, r.result.c_str());
  }
  if (rows.size() > 1 && rows.front().objects > 0 && rows.front().frames.mean > 0.0) {
    std::printf("cost per object against %dx:", rows.front().scale);
    for (const Row& r : rows) {
      const double perObject = r.frames.mean / static_cast<double>(std::max<size_t>(r.objects, 1));
      const double first = rows.front().frames.mean / static_cast<double>(rows.front().objects);
      std::printf("  %dx %.2f", r.scale, perObject / first);
    }
    std::printf("   (1.00 = grows exactly with the objects)\n");
  }
  return 0;
}
