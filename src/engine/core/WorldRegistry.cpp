#include "engine/core/WorldRegistry.h"

#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace burrow::engine {
namespace {

// An id is the world's slot in the table below plus that slot's generation; slots are taken round-robin, so a
// generation comes round again only after about four billion worlds.
constexpr uint32_t kSlotBits = 12;
constexpr uint32_t kSlotCount = 1u << kSlotBits;
constexpr uint32_t kGenerationMask = (1u << (32 - kSlotBits)) - 1;

struct Entry {
  std::atomic<World*> world{nullptr};
  std::atomic<uint32_t> id{0};
  uint32_t generation = 0;
};

// Found without a lock: a world is only ever looked up from the thread that runs it.
std::array<Entry, kSlotCount> gEntries;
std::mutex gAdding;
uint32_t gNextSlot = 0;

// Made on this thread, in the order they were made; a world destroyed on another thread drops out when
// Current() finds its id gone.
struct LiveWorld {
  World* world = nullptr;
  uint32_t id = 0;
};
thread_local std::vector<LiveWorld> tLive;
thread_local World* tScoped = nullptr;

}  // namespace

uint32_t WorldRegistry::Add(World& world) {
  std::lock_guard<std::mutex> lock(gAdding);
  for (uint32_t tried = 0; tried < kSlotCount; ++tried) {
    const uint32_t slot = (gNextSlot + tried) % kSlotCount;
    Entry& entry = gEntries[slot];
    if (entry.world.load(std::memory_order_relaxed)) continue;
    entry.generation = (entry.generation + 1) & kGenerationMask;
    if (entry.generation == 0) entry.generation = 1;
    const uint32_t id = (entry.generation << kSlotBits) | slot;
    entry.world.store(&world, std::memory_order_release);
    entry.id.store(id, std::memory_order_release);
    gNextSlot = (slot + 1) % kSlotCount;
    tLive.push_back(LiveWorld{&world, id});
    return id;
  }
  throw std::length_error("more than " + std::to_string(kSlotCount) + " worlds exist at once");
}

void WorldRegistry::Remove(World& world) {
  {
    std::lock_guard<std::mutex> lock(gAdding);
    Entry& entry = gEntries[world.Id() & (kSlotCount - 1)];
    entry.id.store(kNoWorld, std::memory_order_release);
    entry.world.store(nullptr, std::memory_order_release);
  }
  std::erase_if(tLive, [&](const LiveWorld& live) { return live.world == &world; });
}

World* WorldRegistry::Find(uint32_t id) {
  if (id == kNoWorld) return nullptr;
  const Entry& entry = gEntries[id & (kSlotCount - 1)];
  if (entry.id.load(std::memory_order_acquire) != id) return nullptr;
  return entry.world.load(std::memory_order_acquire);
}

World* WorldRegistry::Current() {
  if (tScoped) return tScoped;
  while (!tLive.empty() && Find(tLive.back().id) != tLive.back().world) tLive.pop_back();
  return tLive.empty() ? nullptr : tLive.back().world;
}

WorldRegistry::Scope::Scope(World& world) : previous_(tScoped) { tScoped = &world; }

WorldRegistry::Scope::~Scope() { tScoped = previous_; }

}  // namespace burrow::engine
