/*
 * Registers the dust marker, which has no fields or methods to describe.
 */
#include "game/worm/MoveDustController.h"

namespace burrow::game {

void MoveDustController::Describe(engine::TypeBuilder<MoveDustController>& /*type*/) {}

}  // namespace burrow::game
