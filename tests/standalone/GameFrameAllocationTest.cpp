// The real game's steady-state frames must not touch the heap: the base scene and Level1 from the real assets,
// headless, with the autopilot playing. Counts operator new and malloc as FrameAllocationTest does (the
// sanitizer's allocator hooks under AddressSanitizer, wrappers around glibc's malloc otherwise).
#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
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
#include "platform/DataPaths.h"

// The physics library sends all its memory through this hook (declared here so the test needs no path to its
// headers).
void btAlignedAllocSetCustom(void* (*allocate)(size_t), void (*release)(void*));

namespace {
std::atomic<bool> gCounting{false};
std::atomic<uint64_t> gAllocations{0};
std::atomic<uint64_t> gPhysicsAllocations{0};
// Volatile: the compiler takes malloc for a call that reads no flag of ours and would drop the first store.
thread_local volatile bool gInPhysicsLibrary = false;
thread_local bool gTracing = false;
// BURROW_TRACE_ALLOCATIONS=<frame> prints a backtrace for each allocation the game makes in that frame.
const uint64_t gTraceFrame = std::getenv("BURROW_TRACE_ALLOCATIONS")
                                 ? std::strtoull(std::getenv("BURROW_TRACE_ALLOCATIONS"), nullptr, 10)
                                 : 0;
std::atomic<bool> gTrace{false};

void Count() {
  if (!gCounting) return;
  if (gInPhysicsLibrary) {
    ++gPhysicsAllocations;
    return;
  }
  ++gAllocations;
  if (gTrace && !gTracing) {
    gTracing = true;
    void* frames[24];
    backtrace_symbols_fd(frames, backtrace(frames, 24), STDERR_FILENO);
    (void)!write(STDERR_FILENO, "----\n", 5);
    gTracing = false;
  }
}

void* PhysicsAllocate(size_t size) {
  gInPhysicsLibrary = true;
  void* p = std::malloc(size);
  gInPhysicsLibrary = false;
  return p;
}
void PhysicsRelease(void* p) { std::free(p); }
}  // namespace

void burrow::fixtures::OnMalloc() { Count(); }
// Operator new is counted by the malloc under it.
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

class GameFrameAllocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    btAlignedAllocSetCustom(PhysicsAllocate, PhysicsRelease);
    engine::Random::Seed(11);
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::Resources::SetAssetsFolder(std::string(BURROW_SOURCE_DIR) + "/assets");
    auto paths = platform::ResolveDataPaths(folder.Path() / "data");
    ASSERT_TRUE(paths);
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
    btAlignedAllocSetCustom(nullptr, nullptr);
  }

  struct Counted {
    uint64_t game = 0;
    uint64_t physics = 0;  // inside the physics library
  };
  // One frame as GameFrame::Run plays it, with the autopilot's turn left out of the count: it stands in for
  // the player (and logs its choices), it is not part of the game's frame.
  Counted CountedFrame() {
    if (app::Autopilot* autopilot = frame->GetAutopilot()) autopilot->BeforeFrame();
    gAllocations = 0;
    gPhysicsAllocations = 0;
    gTrace = world->FrameCount() + 1 == gTraceFrame;
    gCounting = true;
    world->RunFrame(kFrameSeconds);
    engine::Haptics::Update(world->DeltaTime());
    gCounting = false;
    return {gAllocations.load(), gPhysicsAllocations.load()};
  }

  engine::testing::TempFolder folder;
  app::Options options;
  std::unique_ptr<app::PlayerServices> services;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<app::GameFrame> frame;
};

TEST_F(GameFrameAllocationTest, RunningFramesAllocateNothingUnlessObjectsComeOrGoOrTheWormGrows) {
  // The menu comes up, the autopilot taps, the run starts.
  int frames = 0;
  while (TopStateName() != "CoreGameState" && frames < 60 * 20) {
    frame->Run(kFrameSeconds);
    ++frames;
  }
  ASSERT_EQ(TopStateName(), "CoreGameState") << "the autopilot never started a run";
  const game::TrackManager* track = game::TrackManager::instance();
  const game::PlayerCharacterController* worm = track ? track->PlayerCharacterController.Get() : nullptr;
  ASSERT_TRUE(worm);
  // A few seconds for the containers and pools of the run to reach their working size.
  for (int i = 0; i < 60 * 3; ++i) frame->Run(kFrameSeconds);

  // Frames left out, and why:
  // - an object was created (a label, a coin, an effect) or destroyed: building one needs memory, and removing
  //   one hands its slots to free lists that grow to the most ever removed;
  // - the worm's hit points changed: the body mesh gets more copies and its buffers grow (by doubling, so
  //   only a few times in a run).
  // The physics library's own caches (overlapping pairs, contact manifolds, its broadphase trees) grow when
  // more things touch than ever before or a resting collider starts to move; those are counted apart and must
  // stay rare: a shape rebuilt every frame would show up in every frame.
  int steady = 0, cameOrWent = 0, grew = 0, physicsFrames = 0, allocatingFrames = 0;
  uint64_t allocations = 0, firstAllocatingFrame = 0;
  for (int i = 0; i < 60 * 40 && TopStateName() == "CoreGameState" && !worm->IsDead(); ++i) {
    const std::vector<uint64_t> objects = ObjectIds(*world);
    const int hp = worm->WormHp();
    const Counted counted = CountedFrame();
    if (ObjectIds(*world) != objects) {
      ++cameOrWent;
      continue;
    }
    if (worm->WormHp() != hp) {
      ++grew;
      continue;
    }
    ++steady;
    if (counted.physics > 0) ++physicsFrames;
    if (counted.game == 0) continue;
    if (allocatingFrames++ == 0) firstAllocatingFrame = world->FrameCount();
    allocations += counted.game;
  }
  EXPECT_EQ(allocatingFrames, 0) << allocations << " allocations, the first in frame " << firstAllocatingFrame
                                 << " (BURROW_TRACE_ALLOCATIONS=<frame> prints where they happen)";
  EXPECT_GE(steady, 600) << "too few steady frames to say anything (" << cameOrWent << " with objects created or "
                         << "destroyed, " << grew << " grew)";
  EXPECT_LE(physicsFrames * 10, steady) << physicsFrames << " of " << steady
                                        << " steady frames allocated inside the physics library";
  std::printf("%d steady frames (%d of them with physics-library allocations); left out: %d with objects created "
              "or destroyed, %d with the worm growing\n",
              steady, physicsFrames, cameOrWent, grew);
}

}  // namespace
}  // namespace burrow
