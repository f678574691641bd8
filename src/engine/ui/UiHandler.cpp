/*
 * Binds events to methods by name: Invoke looks the method up in the target's type information on
 * each call, and InvokeAll runs a list of handlers for an owner.
 */
#include "engine/ui/UiHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

bool UiHandler::Invoke() const {
  Behaviour* behaviour = target.Get();
  if (!behaviour) {
    Log::Warning("A UI handler for '" + method + "' has no target (it is empty or was destroyed)");
    return false;
  }
  const TypeInfo* type = behaviour->Type();
  const MethodInfo* info = type ? type->FindMethod(method) : nullptr;
  if (!info) {
    Log::Error("A UI handler calls '" + method + "', which " + (type ? type->Name() : std::string("the target")) +
               " on '" + behaviour->GetGameObject().Name() + "' does not have");
    return false;
  }
  info->invoke(*behaviour);
  return true;
}

void UiHandler::InvokeAll(const Behaviour& owner, const std::vector<UiHandler>& handlers) {
  Ref<Behaviour> self = owner.Handle();
  for (size_t i = 0; i < handlers.size(); ++i) {
    handlers[i].Invoke();
    // Checked before the loop condition reads the list again; a handler that merely failed does
    // not stop the ones after it.
    if (!self.Get()) return;
  }
}

}  // namespace burrow::engine
