#pragma once
// Trigger handler on a character's interaction zone; finds its character and reacts to no contact yet.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/worm/CoreCharacterController.h"

namespace burrow::game {

class UnitInterraction : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<UnitInterraction>& type);
  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  CoreCharacterController* UnitController() const { return _unitController.Get(); }

 private:
  engine::Ref<CoreCharacterController> _unitController{};
};

// Like UnitInterraction, also listening for contacts that end.
class RegularInterraction : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<RegularInterraction>& type);
  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  CoreCharacterController* UnitController() const { return _unitController.Get(); }

 private:
  engine::Ref<CoreCharacterController> _unitController{};
};

}  // namespace burrow::game
