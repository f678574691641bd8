/*
 * Passes the game's shared type registration on to Enums::Register.
 */
#include "game/shared/SharedTypes.h"

#include "game/shared/Enums.h"

namespace burrow::game {

void RegisterSharedTypes() {
  Enums::Register();
}

}  // namespace burrow::game
