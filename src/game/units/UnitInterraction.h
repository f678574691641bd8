#pragma once
// Trigger handler on a character's interaction zone; finds its character. The one contact it answers is a
// movement switch (a trigger carrying a MovementSwitchTrigger): the character takes on its movement type.
// Contacts with other characters have no effect.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/worm/CoreCharacterController.h"

namespace burrow::game {

class UnitInterraction : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<UnitInterraction>& type);
  void OnCreate() override;
  // Only while the character's interactions are on.
  void OnTriggerEnter(engine::Collider& other) override;
  CoreCharacterController* UnitController() const { return _unitController.Get(); }

 private:
  engine::Ref<CoreCharacterController> _unitController{};
};

// Like UnitInterraction without the movement switch, also listening for contacts that end.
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
