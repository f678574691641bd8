#pragma once
// Base class of everything attached to an object: game behaviours, colliders, renderers, UI elements.
//
// Hook contracts (all on the main thread; World::RunFrame lists the frame's steps):
//  - OnCreate: once, when the object is first active in the hierarchy (at load, at copy from a template,
//    or at its first activation if created inactive). Fields from data are set; other objects of the
//    same scene exist but may not have run OnCreate yet.
//  - OnEnable / OnDisable: each time the behaviour becomes / stops being enabled and active in the
//    hierarchy. Within one loaded scene every OnCreate and OnEnable runs before any OnStart.
//  - OnStart: once, just before the behaviour's first per-frame call, at the first start point after it was
//    first enabled. Start points are the top of every fixed step and the top of step 4, before OnUpdate;
//    OnStart runs outside the fixed step and reads frame time.
//  - First frame, the same for every type whether or not it defines OnStart: per-frame calls begin at that
//    start point. Enabled before the frame, at a scene load or in a fixed step (its hooks, fixed tweens,
//    trigger callbacks, fixed sequences) or in the input step, a behaviour gets the rest of this frame;
//    enabled from OnUpdate on (updates, tweens, sequences, late updates, drawing, destroys), it begins with
//    the next frame's first start point.
//  - OnUpdate (frame step 4), OnLateUpdate (step 6), OnFixedUpdate (every fixed step of step 2).
//  - OnTriggerEnter / OnTriggerExit: another collider entered / left one of this object's trigger
//    colliders; dispatched after each physics step.
//  - OnDestroy: once, when the object goes away (after OnDisable), only if OnCreate ran.
// Any hook may add, disable or destroy components and objects (its own, at once, too), re-parent, activate or
// make objects; every dispatch walks a copy and looks again after each call, and what a hook makes is first
// served in the next pass of its kind.
// Per-frame hooks are opt-in: only types that define them are scheduled for them.
#include <cstdint>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"

namespace burrow::engine {

class Collider;
class GameObject;
class Transform;
class TypeInfo;
class World;

enum HookBits : uint32_t {
  kHookUpdate = 1u << 0,
  kHookLateUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
  kHookStart = 1u << 3,
};

class Behaviour {
 public:
  Behaviour() = default;
  virtual ~Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnDestroy() {}

  GameObject& GetGameObject() const { return *object_; }
  Transform& GetTransform() const;
  World& GetWorld() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  const TypeInfo* Type() const { return type_; }
  Ref<Behaviour> Handle() const { return Ref<Behaviour>(this); }
  SlotId Slot() const { return slot_; }

  // Timed sequences run on this behaviour and end when its object is destroyed or deactivated.
  // The sequence runs at once up to its first co_await.
  SequenceHandle StartSequence(Sequence sequence);
  void StopSequence(SequenceHandle handle);
  void StopAllSequences();

 private:
  friend class GameObject;
  friend class ObjectStore;
  friend class Activation;
  friend class Destruction;
  friend class Scheduler;

  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  SlotId slot_;
  uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;    // OnDestroy ran
  bool started_ = false;
  bool startQueued_ = false;
  int updateIndex_ = -1;
  int lateUpdateIndex_ = -1;
  int fixedUpdateIndex_ = -1;
};

// Which per-frame hooks T defines, found from the types of its hook members: a type that does not
// override OnUpdate sees Behaviour::OnUpdate.
template <class T>
constexpr uint32_t HookMaskOf() {
  static_assert(std::is_base_of_v<Behaviour, T>, "behaviours derive from Behaviour");
  uint32_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Behaviour::*)()>) mask |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Behaviour::*)()>) mask |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), void (Behaviour::*)()>) mask |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnStart), void (Behaviour::*)()>) mask |= kHookStart;
  return mask;
}

}  // namespace burrow::engine
