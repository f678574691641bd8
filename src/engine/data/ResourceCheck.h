#pragma once
// For the types' load checks: a resource that game code will load by a path computed from its values.
#include <string_view>

#include "engine/data/DecodeContext.h"

namespace burrow::engine {

// True when resources/<path>.json loads; otherwise reports why at the current location (no such file, not
// a file, a loop of links, or the file's own problems) and returns false. `what` says what the resource is for.
bool CheckResource(std::string_view path, std::string_view what, DecodeContext& ctx);

}  // namespace burrow::engine
