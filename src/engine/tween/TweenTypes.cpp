#include "engine/tween/TweenTypes.h"

namespace burrow::engine {

void RegisterTweenTypes() {}

}  // namespace burrow::engine
