// The game as it ships, with its own allocator (the memory pool), the base scene and Level1 from the real assets,
// headless, the autopilot playing: once the level has loaded, no frame takes memory from the system heap. Not a
// steady one, and not one that spawns a label, a coin or an effect, removes objects, grows the worm or meets more
// physics contacts than ever before. Counts malloc, which is where the pool and everything else would get memory
// (the sanitizer's allocator hooks under AddressSanitizer, wrappers around glibc's malloc otherwise).
#define BURROW_POOLED_NEW 1
#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameFrame.h"
#include "app/GameWorld.h"
#include "app/Options.h"
#include "app/PlayerServices.h"
#include "engine/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/data/ProblemList.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/Haptics.h"
#include "engine/services/TempFolder.h"
#include "fixtures/CountingAllocator.h"
#include "game/GameTypes.h"
#include "game/flow/AState.h"
#include "game/flow/GameManager.h"
#include "game/flow/TrackManager.h"
#include "game/worm/PlayerCharacterController.h"
#include "engine/core/FrameProfile.h"
#include "platform/DataPaths.h"
#include "platform/MemoryPool.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<uint64_t> gAllocations{0};
thread_local bool gTracing = false;
// BURROW_TRACE_ALLOCATIONS=<frame> prints a backtrace for each allocation the game makes in that frame.
const uint64_t gTraceFrame = std::getenv("BURROW_TRACE_ALLOCATIONS")
                                 ? std::strtoull(std::getenv("BURROW_TRACE_ALLOCATIONS"), nullptr, 10)
                                 : 0;
std::atomic<bool> gTrace{false};

void Count() {
  if (!gCounting) return;
  ++gAllocations;
  if (gTrace && !gTracing) {
    gTracing = true;
    void* frames[24];
    backtrace_symbols_fd(frames, backtrace(frames, 24), STDERR_FILENO);
    (void)!write(STDERR_FILENO, "----\n", 5);
    gTracing = false;
  }
}

}  // namespace

void burrow::fixtures::OnMalloc() { Count(); }
void burrow::fixtures::OnNew() {}

namespace burrow {
namespace {

constexpr float kFrameSeconds = 1.f / 60.f;

std::string TopStateName() {
  game::GameManager* machine = game::GameManager::instance();
  game::AState* top = machine ? machine->topState() : nullptr;
  return top ? top->GetName() : std::string();
}

// Every object's handle, sorted: two lists differ when objects came or went, even if as many came as went.
std::vector<uint64_t> ObjectIds(const engine::World& world) {
  std::vector<uint64_t> ids;
  world.ForEachObject([&ids](engine::GameObject& object) {
    const engine::SlotId id = object.Handle().Id();
    ids.push_back(uint64_t{id.index} << 32 | id.generation);
  });
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Played on the first level and on the last, which has every kind of obstacle (crowds, houses that fall apart,
// mines, drill walls, a barrier).
class GameFrameAllocationTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    engine::Random::Seed(11);
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::Resources::SetAssetsFolder(std::string(BURROW_SOURCE_DIR) + "/assets");
    auto paths = platform::ResolveDataPaths(folder.Path() / "data");
    ASSERT_TRUE(paths);
    const std::string level = std::to_string(GetParam());
    std::filesystem::create_directories(paths->data);
    std::ofstream(paths->data / "prefs.json")
        << "{\"CurrentLevel\": " << level << ", \"CurrentDisplayedLevel\": " << level << "}\n";
    services = std::make_unique<app::PlayerServices>(*paths);
    engine::ProblemList problems;
    auto scenes = engine::SceneLoader::Open(problems);
    ASSERT_TRUE(scenes);
    const std::string base = scenes->BuildList().front();
    options.headless = true;
    options.autoplay = true;
    world = app::CreateGameWorld(options, std::move(scenes));
    ASSERT_TRUE(world->LoadSceneNow(base, true));
    frame = std::make_unique<app::GameFrame>(*world, options, 11);
  }
  void TearDown() override {
    frame.reset();
    world.reset();
    services.reset();
  }

  // One frame as GameFrame::Run plays it, with the autopilot's turn left out of the count: it stands in for
  // the player (and logs its choices), it is not part of the game's frame. Returns what reached the system heap.
  uint64_t CountedFrame() {
    if (app::Autopilot* autopilot = frame->GetAutopilot()) autopilot->BeforeFrame();
    gAllocations = 0;
    gTrace = world->FrameCount() + 1 == gTraceFrame;
    gCounting = true;
    world->RunFrame(kFrameSeconds);
    engine::Haptics::Update(world->DeltaTime());
    gCounting = false;
    return gAllocations.load();
  }

  engine::testing::TempFolder folder;
  app::Options options;
  std::unique_ptr<app::PlayerServices> services;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<app::GameFrame> frame;
};

TEST_P(GameFrameAllocationTest, NoFrameAfterTheLevelLoadsTakesMemoryFromTheSystemHeap) {
  ASSERT_TRUE(platform::MemoryPool::InUse()) << "the test program must link the game's operator new";
  // Frames that load a scene may take memory; the profile says which did.
  engine::FrameProfile profile(0, false);
  world->SetFrameProfile(&profile);
  const game::TrackManager* track = nullptr;
  const game::PlayerCharacterController* worm = nullptr;
  int counted = 0, loads = 0, cameOrWent = 0, grew = 0, allocatingFrames = 0;
  uint64_t allocations = 0, firstAllocatingFrame = 0;
  bool ran = false;
  // From the menu through the whole run to the finish screen.
  for (int i = 0; i < 60 * 180 && !(ran && TopStateName() != "CoreGameState"); ++i) {
    const std::vector<uint64_t> objects = ObjectIds(*world);
    const int hp = worm ? worm->WormHp() : 0;
    profile.BeginFrame();
    const uint64_t taken = CountedFrame();
    profile.EndFrame();
    if (TopStateName() == "CoreGameState" && !ran) {
      ran = true;
      track = game::TrackManager::instance();
      worm = track ? track->PlayerCharacterController.Get() : nullptr;
    }
    if (profile.Current().phases[static_cast<size_t>(engine::FramePhase::SceneLoads)] > 0.f) {
      ++loads;
      continue;
    }
    ++counted;
    if (ObjectIds(*world) != objects) ++cameOrWent;
    if (worm && worm->WormHp() != hp) ++grew;
    if (taken == 0) continue;
    if (allocatingFrames++ == 0) firstAllocatingFrame = world->FrameCount();
    allocations += taken;
  }
  world->SetFrameProfile(nullptr);
  ASSERT_TRUE(ran) << "the autopilot never started a run";
  EXPECT_NE(TopStateName(), "CoreGameState") << "the run did not end in time";
  EXPECT_EQ(allocatingFrames, 0) << allocations << " allocations, the first in frame " << firstAllocatingFrame
                                 << " (BURROW_TRACE_ALLOCATIONS=<frame> prints where they happen)";
  // The frames the old rule left out were played and counted.
  EXPECT_GE(cameOrWent, 20) << "too few frames that spawned or removed objects to say anything";
  EXPECT_GE(grew, 5) << "too few frames where the worm grew";
  std::printf("%d frames counted (%d of them spawned or removed objects, %d grew the worm); %d loaded a scene\n",
              counted, cameOrWent, grew, loads);
}

INSTANTIATE_TEST_SUITE_P(Levels, GameFrameAllocationTest, ::testing::Values(1, 20),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace burrow
