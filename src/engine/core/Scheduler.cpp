/*
 * Behaviours sit in one list per hook and remember their own index in each, so joining and leaving
 * need no search. Leaving only blanks the slot, which keeps the indices of a running pass valid.
 * Passes skip whoever RunStarts has not yet marked as started.
 */
#include "engine/core/Scheduler.h"

namespace burrow::engine {

void Scheduler::Schedule(Behaviour& b) {
  if (b.hooks_ & kHookUpdate) Join(updates_, b.updateIndex_, b);
  if (b.hooks_ & kHookLateUpdate) Join(lateUpdates_, b.lateUpdateIndex_, b);
  if (b.hooks_ & kHookFixedUpdate) Join(fixedUpdates_, b.fixedUpdateIndex_, b);
  // A behaviour enabled again after its start is not started twice, and one still queued from
  // before a disable keeps its single entry.
  if (b.started_ || b.startQueued_) return;
  if (b.hooks_ == 0) {
    b.started_ = true;  // nothing per frame and no OnStart: there is nothing to start
    return;
  }
  b.startQueued_ = true;
  starts_.emplace_back(&b);
}

void Scheduler::Unschedule(Behaviour& b) {
  Leave(updates_, b.updateIndex_);
  Leave(lateUpdates_, b.lateUpdateIndex_);
  Leave(fixedUpdates_, b.fixedUpdateIndex_);
}

void Scheduler::Join(List& list, int& index, Behaviour& behaviour) {
  if (index >= 0) return;
  index = static_cast<int>(list.size());
  list.push_back(&behaviour);
}

void Scheduler::Leave(List& list, int& index) {
  if (index < 0) return;
  list[static_cast<size_t>(index)] = nullptr;
  index = -1;
  needsCompaction_ = true;
}

void Scheduler::RunStarts() {
  // Fixed before any hook runs: behaviours enabled by an OnStart are appended past n, survive the
  // erase below and wait for the next start point.
  const size_t n = starts_.size();
  if (n == 0) return;
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = starts_[i].Get();
    if (!b) continue;
    b->startQueued_ = false;
    if (!b->enableCalled_ || b->started_) continue;  // disabled before its start: queued again on enable
    b->started_ = true;
    if (b->hooks_ & kHookStart) b->OnStart();
  }
  starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(n));
}

void Scheduler::RunFixedUpdates() {
  RunPass(fixedUpdates_, [](Behaviour& b) { b.OnFixedUpdate(); });
}

void Scheduler::RunUpdates() {
  RunPass(updates_, [](Behaviour& b) { b.OnUpdate(); });
}

void Scheduler::RunLateUpdates() {
  RunPass(lateUpdates_, [](Behaviour& b) { b.OnLateUpdate(); });
}

// Call it between passes, since moving entries under a running walk would make it skip some. For
// [A, null, C], C moves to slot 1 and its stored index changes from 2 to 1.
void Scheduler::Compact() {
  if (!needsCompaction_) return;
  auto compact = [](List& list, int Behaviour::*index) {
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i]) continue;
      list[out] = list[i];
      list[out]->*index = static_cast<int>(out);
      ++out;
    }
    list.resize(out);
  };
  compact(updates_, &Behaviour::updateIndex_);
  compact(lateUpdates_, &Behaviour::lateUpdateIndex_);
  compact(fixedUpdates_, &Behaviour::fixedUpdateIndex_);
  needsCompaction_ = false;
}

}  // namespace burrow::engine
