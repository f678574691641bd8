#pragma once
// The timed sequences of one world: started by a behaviour, resumed when their wait is over, stopped with the
// object that owns them. A sequence may stop itself or others while it runs; those stop when it yields.
#include <cstdint>
#include <vector>

#include "engine/core/Sequence.h"

namespace burrow::engine {

class Behaviour;
class GameTime;
class World;

class SequenceRunner {
 public:
  SequenceRunner(const World& world, const GameTime& time) : world_(&world), time_(&time) {}
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  // Runs the sequence at once up to its first wait. An owner on an inactive object starts nothing.
  SequenceHandle Start(Behaviour& owner, Sequence sequence);
  void Stop(SequenceHandle handle);
  void StopAllOf(const Behaviour& owner);
  bool IsRunning(SequenceHandle handle) const;
  size_t RunningCount() const;

  // Resumes every sequence whose wait is over: NextFixedStep in a fixed step, the others in the frame.
  void Resume(SequenceWait phase);
  // Drops finished entries; at the end of the frame.
  void Compact();

 private:
  struct Entry {
    Sequence::Handle handle;
    const Behaviour* owner = nullptr;
    uint64_t id = 0;
    bool running = false;  // inside resume(): stopping it now must wait until it yields
    bool cancelled = false;
  };
  // Resumes the entry at `index`; finished or stopped meanwhile, it is destroyed.
  void RunUntilItWaits(size_t index);
  void StopEntry(Entry& entry);
  bool IsDue(const Sequence::promise_type& promise, SequenceWait phase) const;

  const World* world_ = nullptr;
  const GameTime* time_ = nullptr;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  bool needsCompaction_ = false;
};

}  // namespace burrow::engine
