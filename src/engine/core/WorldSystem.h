#pragma once
// The layers above the core (tweens, physics, input, UI, rendering) plug into fixed steps of the frame as
// systems, one per slot, and hear of what goes away.
#include <array>
#include <cstddef>
#include <memory>

namespace burrow::engine {

class Behaviour;
class GameObject;

// Names a kind of system, so finding a world's system of that kind needs no cast: each system class holds one
// (`static const SystemKind kKind;`) and hands its address to the WorldSystem constructor.
struct SystemKind {
  const char* name = "";
};

class WorldSystem {
 public:
  explicit WorldSystem(const SystemKind* kind = nullptr) : kind_(kind) {}
  virtual ~WorldSystem() = default;
  const SystemKind* Kind() const { return kind_; }
  virtual void FixedStepTweens(float /*step*/) {}  // frame step 2, after OnFixedUpdate
  virtual void PhysicsStep(float /*step*/) {}      // frame step 2: simulate, then trigger callbacks
  virtual void UpdateInput() {}                    // frame step 3
  virtual void UpdatePausedInput() { UpdateInput(); }  // the input step of a paused frame
  virtual void FrameTweens(float /*dt*/) {}        // frame step 5
  virtual void LateTweens(float /*dt*/) {}         // frame step 6, after OnLateUpdate
  virtual void Render() {}                         // frame step 7
  // After the object's OnDestroy hooks and its children's; its components still resolve.
  virtual void OnObjectDestroyed(GameObject& /*object*/) {}
  // A component destroyed on its own, after its OnDestroy; it still resolves.
  virtual void OnComponentDestroyed(Behaviour& /*component*/) {}
  virtual void OnScenesUnloaded() {}

 private:
  const SystemKind* kind_ = nullptr;
};

// `system` as an S when it is one (S names its kind as S::kKind), else null.
template <class S>
S* SystemAs(WorldSystem* system) {
  return system && system->Kind() == &S::kKind ? static_cast<S*>(system) : nullptr;
}

enum class SystemSlot : int { Input = 0, Tweens, Physics, Ui, Render, Count };

// The systems of one world, by slot. Departures are told last slot first, so drawing lets go before the layers
// it draws from.
class WorldSystems {
 public:
  WorldSystem* Get(SystemSlot slot) const { return systems_[static_cast<size_t>(slot)].get(); }
  void Set(SystemSlot slot, std::unique_ptr<WorldSystem> system) {
    systems_[static_cast<size_t>(slot)] = std::move(system);
  }

  void ObjectDestroyed(GameObject& object) {
    for (size_t i = systems_.size(); i-- > 0;)
      if (systems_[i]) systems_[i]->OnObjectDestroyed(object);
  }
  void ComponentDestroyed(Behaviour& component) {
    for (size_t i = systems_.size(); i-- > 0;)
      if (systems_[i]) systems_[i]->OnComponentDestroyed(component);
  }
  void ScenesUnloaded() {
    for (auto& system : systems_)
      if (system) system->OnScenesUnloaded();
  }
  // Last slot first.
  void Clear() {
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) it->reset();
  }

 private:
  std::array<std::unique_ptr<WorldSystem>, static_cast<size_t>(SystemSlot::Count)> systems_;
};

}  // namespace burrow::engine
