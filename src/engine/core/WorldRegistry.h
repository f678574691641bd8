#pragma once
// Which worlds exist. A world has an id while it lives, so a handle finds the world it belongs to and reads as
// gone once that world has ended. On each thread one world is current, for the static entry points game code
// calls (Random, Input, Tweens, Physics settings).
#include <cstdint>

namespace burrow::engine {

class World;

class WorldRegistry {
 public:
  static constexpr uint32_t kNoWorld = 0;

  // World's constructor and destructor call these. Ids are never 0 and are not handed out again for a very
  // long time, so a stale id finds nothing rather than a newer world.
  static uint32_t Add(World& world);
  static void Remove(World& world);
  // Null once the world with that id has ended.
  static World* Find(uint32_t id);

  // This thread's current world: while a world runs its frame or any call that runs hooks, that world;
  // otherwise the one made last on this thread that still exists; null when there is none.
  static World* Current();

  // Makes `world` current on this thread while it lives.
  class Scope {
   public:
    explicit Scope(World& world);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    World* previous_ = nullptr;
  };
};

}  // namespace burrow::engine
