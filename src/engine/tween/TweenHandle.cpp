/*
 * Turns a handle's settings and kills into edits of one record in the manager's pool. Each call
 * looks the manager up again by its ids and has it check the record's generation, so a handle left
 * over from a finished tween changes nothing. Settings that the manager's fast float lane depends
 * on are followed by RefreshLane, which rebuilds or drops the lane's copy.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>
#include <cassert>

#include "engine/tween/TweenManager.h"

namespace burrow::engine {

TweenManager* TweenHandle::Manager() const { return TweenManager::FindById(world_, manager_); }

bool TweenHandle::IsActive() const {
  TweenManager* manager = Manager();
  return manager && manager->Resolve(*this);
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (TweenManager* manager = Manager())
    if (auto* core = manager->Resolve(*this)) {
      core->ease = static_cast<uint8_t>(ease);
      manager->RefreshLane(index_);
    }
  return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
  assert((count == -1 || count >= 1) && "loops are a count of cycles, or -1 for endless");
  if (TweenManager* manager = Manager())
    if (auto* core = manager->Resolve(*this)) {
      core->loops = count < 0 ? -1 : std::max(count, 1);
      core->loopType = type;
      manager->RefreshLane(index_);
    }
  return *this;
}

TweenHandle TweenHandle::SetPhase(TweenPhase phase) const {
  if (TweenManager* manager = Manager())
    if (auto* core = manager->Resolve(*this)) {
      core->phase = phase;
      manager->RefreshLane(index_);
    }
  return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
  if (TweenManager* manager = Manager())
    if (auto* core = manager->Resolve(*this)) {
      // No RefreshLane is needed here: the flag is read once, when the start value is taken, and a
      // lane entry exists only after that.
      assert(!(core->flags & TweenManager::kStarted) && "set relative before the tween starts");
      if (relative) core->flags |= TweenManager::kRelative;
      else core->flags &= static_cast<uint16_t>(~TweenManager::kRelative);
    }
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  if (TweenManager* manager = Manager())
    if (auto* core = manager->Resolve(*this)) {
      manager->ExtraAt(index_).delay = std::max(seconds, 0.f);
      // Step counts delays down, the lane does not. The plain mark is given only at the start, so
      // a delay set on a running tween keeps it on the Step path for good.
      core->flags &= static_cast<uint16_t>(~TweenManager::kPlainFloat);
      if (seconds > 0.f) core->flags |= TweenManager::kDelayed;
      else core->flags &= static_cast<uint16_t>(~TweenManager::kDelayed);
      manager->RefreshLane(index_);
    }
  return *this;
}

TweenHandle TweenHandle::SetCallback(Callback which, TweenCallback&& callback) const {
  if (TweenManager* manager = Manager()) manager->SetCallback(*this, which, std::move(callback));
  return *this;
}

void TweenHandle::Kill(bool complete) const {
  TweenManager* manager = Manager();
  if (manager && manager->Resolve(*this)) manager->KillRecord(index_, complete);
}

}  // namespace burrow::engine
