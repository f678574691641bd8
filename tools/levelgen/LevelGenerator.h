#pragma once
// Recipe in, level scene out: the same recipe gives the same bytes on every machine.
#include <functional>
#include <string>
#include <vector>

#include "Recipe.h"

namespace burrow::levelgen {

struct GeneratedLevel {
  std::string text = {};                  // the scene file, ready to write
  // Content left out because its template is not there yet, and choices crowded by mines in front of them.
  std::vector<std::string> warnings = {};
};

// `assetExists` answers for a path under the assets folder ("templates/Drill/SelectWalls.json").
GeneratedLevel GenerateLevel(const Recipe& recipe, const std::function<bool(const std::string&)>& assetExists);

}  // namespace burrow::levelgen
