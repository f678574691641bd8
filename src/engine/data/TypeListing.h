#pragma once
// The --list-types text: every registered behaviour type with its fields (data kind and default) and methods.
#include <ostream>

namespace burrow::engine {

// One block per type, sorted by name:
//   Floor
//     length: number = 1  -- local x scale
//     method ApplyProperties
void WriteTypeListing(std::ostream& out);

}  // namespace burrow::engine
