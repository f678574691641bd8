/*
 * Joins a problem's location and message into one line, adding ": " after each location part
 * present.
 */
#include "engine/data/LoadProblem.h"

namespace burrow::engine {

std::string LoadProblem::ToString() const {
  std::string out;
  for (const std::string* part : {&file, &objectPath, &where}) {
    if (part->empty()) continue;
    out += *part;
    out += ": ";
  }
  out += message;
  return out;
}

}  // namespace burrow::engine
