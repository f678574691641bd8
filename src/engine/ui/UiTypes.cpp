#include "engine/ui/UiTypes.h"

namespace burrow::engine {

void RegisterUiTypes() {}

}  // namespace burrow::engine
