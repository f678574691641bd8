#include "game/GameTypes.h"

namespace burrow::game {

void RegisterGameTypes() {}

}  // namespace burrow::game
