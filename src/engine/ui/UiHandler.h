#pragma once
// A user-interface event bound in scene data to a named method of a behaviour:
//   "onClick": [{"target": "menu", "method": "StartGame"}]
// The target id may name the component or its object (then the first behaviour there with that method).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace burrow::engine {

struct UiHandler {
  Ref<Behaviour> target;
  std::string method;

  // Calls the method. False (after logging why) when the target is gone or its type has no such method.
  bool Invoke() const;

  // Calls every handler in order on behalf of `owner`; stops when a handler destroyed the owner, whose list
  // went with it.
  static void InvokeAll(const Behaviour& owner, const std::vector<UiHandler>& handlers);
};

}  // namespace burrow::engine
