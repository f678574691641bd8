#pragma once
// One problem found in the game's data, with its culprit: file, object path, component and field.
#include <string>

namespace burrow::engine {

struct LoadProblem {
  std::string file = {};        // relative to the assets folder: "scenes/Base.json"
  std::string objectPath = {};  // object names joined by '/': "Track/Finish"
  std::string where = {};       // "GameManager.states[0]", "component 'GameMangr'", or empty
  std::string message = {};

  // "file: object: where: message", leaving out the empty parts.
  std::string ToString() const;
  friend bool operator==(const LoadProblem&, const LoadProblem&) = default;
};

}  // namespace burrow::engine
