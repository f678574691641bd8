#include "engine/render/RenderTypes.h"

namespace burrow::engine {

void RegisterRenderTypes() {}

}  // namespace burrow::engine
