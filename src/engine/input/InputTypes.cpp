/*
 * The registration function has an empty body, so calling it changes nothing.
 */
#include "engine/input/InputTypes.h"

namespace burrow::engine {

void RegisterInputTypes() {}

}  // namespace burrow::engine
