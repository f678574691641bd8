#pragma once
// The loader's side of FieldLimits: what a field's description rules out is refused at the value's path.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/data/DecodeContext.h"

namespace burrow::engine {

// Before decoding: an array longer than the field allows is refused unread.
bool CheckEntryCount(const FieldInfo& field, const nlohmann::json& value, DecodeContext& ctx);
// After decoding: every number of the value (the value itself, each component of a vector or colour, each
// element of an array) within the field's bounds; each one outside is reported at its own path.
bool CheckBounds(const FieldInfo& field, const void* value, DecodeContext& ctx);
// "0..500", "above 0 and at most 100", "at least 1"; empty without bounds. For listings and messages.
std::string DescribeBounds(const FieldLimits& limits);

}  // namespace burrow::engine
