/*
 * Start resumes a coroutine at once; its awaiter records in the promise what it waits for, and
 * Resume later tests that through IsDue and runs it on to its next wait. The runner owns each
 * coroutine frame from Start until it finishes or is stopped, then clears the handle. Cleared
 * entries stay in place, so indices hold until Compact drops them.
 */
#include "engine/core/SequenceRunner.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace burrow::engine {

double SequenceClockNow(const World& world) { return world.Time(); }
uint64_t SequenceFrameNow(const World& world) { return world.FrameCount(); }
uint64_t SequenceFixedStepNow(const World& world) { return world.FixedStepCount(); }

SequenceRunner::~SequenceRunner() {
  for (Entry& entry : entries_)
    if (entry.handle) entry.handle.destroy();
}

SequenceHandle SequenceRunner::Start(Behaviour& owner, Sequence sequence) {
  Sequence::Handle handle = sequence.Release();
  if (!handle) return {};
  if (!owner.GetGameObject().ActiveInHierarchy()) {
    Log::Warning("A sequence of '", owner.GetGameObject().Name(), "' was not started: the object is inactive");
    // Release took the frame away from the Sequence, so its destructor no longer frees it.
    handle.destroy();
    return {};
  }
  // Needed before the first resume, because the awaiters read their clocks through this pointer.
  handle.promise().world = world_;
  const uint64_t id = nextId_++;
  entries_.push_back(Entry{handle, &owner, id, false, false});
  RunUntilItWaits(entries_.size() - 1);
  return SequenceHandle{id};
}

void SequenceRunner::RunUntilItWaits(size_t index) {
  Sequence::Handle handle = entries_[index].handle;
  entries_[index].running = true;
  handle.resume();
  Entry& entry = entries_[index];  // the list may have grown meanwhile
  entry.running = false;
  if (entry.cancelled || handle.done()) {
    handle.destroy();
    entry.handle = {};
    needsCompaction_ = true;
  }
}

// Destroying a coroutine that is not suspended is undefined, so a running one is only flagged;
// RunUntilItWaits destroys it once resume() returns.
void SequenceRunner::StopEntry(Entry& entry) {
  if (!entry.handle) return;
  if (entry.running) {
    entry.cancelled = true;
    return;
  }
  entry.handle.destroy();
  entry.handle = {};
  needsCompaction_ = true;
}

void SequenceRunner::Stop(SequenceHandle handle) {
  for (Entry& entry : entries_)
    if (entry.id == handle.id && entry.handle) {
      StopEntry(entry);
      return;
    }
}

void SequenceRunner::StopAllOf(const Behaviour& owner) {
  // Destroying a coroutine runs the destructors of its locals, which must not start sequences; by index anyway.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].owner == &owner) StopEntry(entries_[i]);
}

bool SequenceRunner::IsRunning(SequenceHandle handle) const {
  for (const Entry& entry : entries_)
    if (entry.id == handle.id) return entry.handle && !entry.cancelled;
  return false;
}

size_t SequenceRunner::RunningCount() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle && !e.cancelled; }));
}

// WaitSeconds(0.5f) at time 2.0 in frame 120 stores resumeAt 2.5 and mark 120: it is due in the
// first later frame whose time, give or take kEpsilon, reaches 2.5. A wait of 0 still lasts until
// frame 121.
bool SequenceRunner::IsDue(const Sequence::promise_type& promise, SequenceWait phase) const {
  if (phase == SequenceWait::NextFixedStep)
    return promise.wait == SequenceWait::NextFixedStep && time_->FixedStepCount() > promise.mark;
  if (promise.wait == SequenceWait::NextFrame) return time_->FrameCount() > promise.mark;
  if (promise.wait == SequenceWait::Seconds)
    return time_->FrameCount() > promise.mark && time_->FrameTime() + GameTime::kEpsilon >= promise.resumeAt;
  return false;
}

void SequenceRunner::Resume(SequenceWait phase) {
  // Sequences started by a resumed one land past n; Start has already run them to their first
  // wait.
  for (size_t i = 0, n = entries_.size(); i < n; ++i) {
    const Entry& entry = entries_[i];
    if (!entry.handle || entry.cancelled || !IsDue(entry.handle.promise(), phase)) continue;
    entry.handle.promise().wait = SequenceWait::None;
    RunUntilItWaits(i);
  }
}

void SequenceRunner::Compact() {
  if (!needsCompaction_) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
  needsCompaction_ = false;
}

}  // namespace burrow::engine
