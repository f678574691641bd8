#pragma once
// Who gets which per-frame call. A behaviour joins the lists of the hooks its type defines when it is enabled
// and leaves them when it is disabled; it gets no per-frame call before it has been started at a start point
// (see Behaviour.h for the rule). Passes are walked by index over the length they had when they began, so
// behaviours enabled during a pass wait for the next pass of its kind.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace burrow::engine {

class Scheduler {
 public:
  void Schedule(Behaviour& behaviour);
  void Unschedule(Behaviour& behaviour);

  // A start point: starts every behaviour enabled since the last one (OnStart where its type defines it).
  void RunStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void RunLateUpdates();
  // Closes the gaps left by behaviours that stopped; at the end of the frame.
  void Compact();

 private:
  using List = std::vector<Behaviour*>;
  template <class Hook>
  static void RunPass(const List& list, Hook hook) {
    for (size_t i = 0, n = list.size(); i < n; ++i)
      if (Behaviour* b = list[i]; b && b->started_) hook(*b);
  }
  void Join(List& list, int& index, Behaviour& behaviour);
  void Leave(List& list, int& index);

  List updates_;
  List lateUpdates_;
  List fixedUpdates_;
  // Handles, so a behaviour destroyed before its start point simply drops out.
  std::vector<Ref<Behaviour>> starts_;
  bool needsCompaction_ = false;
};

}  // namespace burrow::engine
