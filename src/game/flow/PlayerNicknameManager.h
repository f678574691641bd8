#pragma once
// Shows the player's nickname in a text field and stores what is typed there.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class InputField;
}

namespace burrow::game {

class PlayerNicknameManager : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<PlayerNicknameManager>& type);

  engine::Ref<engine::InputField> inputField = {};

  // Stores the field's text as it is, an empty one included; the field keeps it valid UTF-8 and short.
  void OnSaveName();

  // Shows the stored nickname.
  void OnStart() override;
};

}  // namespace burrow::game
