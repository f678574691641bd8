/*
 * Builds one table of names and values, which serves the name lookup, the model paths and the
 * registration alike.
 */
#include "game/track/EatableObstacleKind.h"

#include <utility>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace burrow::game {
namespace {

// Names in enumeration order: the families and how many of each.
const std::vector<std::pair<std::string, int>>& KindNames() {
  static const std::vector<std::pair<std::string, int>> names = [] {
    const std::pair<const char*, int> families[] = {{"Cactus", 12}, {"DeadTree", 4}, {"Grass", 1},
                                                    {"Palm", 8},    {"Rock", 5},     {"Stone", 4}};
    std::vector<std::pair<std::string, int>> table;
    // The table's size before the insertion is the new entry's value, so family order and counts
    // must match the enumeration: Palm3 follows 12 + 4 + 1 + 2 entries and gets 19.
    for (const auto& [family, count] : families)
      for (int i = 1; i <= count; ++i) table.emplace_back(family + std::to_string(i), static_cast<int>(table.size()));
    return table;
  }();
  return names;
}

}  // namespace

std::string NameOf(EatableObstacleKind kind) {
  const int value = static_cast<int>(kind);
  const auto& names = KindNames();
  // Guards values cast from outside the enumeration: 33 is the last index, and 34 yields the text
  // "34".
  if (value >= 0 && value < static_cast<int>(names.size())) return names[static_cast<size_t>(value)].first;
  return std::to_string(value);
}

std::string ModelPathOf(EatableObstacleKind kind) {
  return "EatableObstacles/" + NameOf(kind);
}

void RegisterEatableObstacleKinds() {
  engine::EnumRegistry::Instance().Register<EatableObstacleKind>("EatableObstacle", KindNames());
}

}  // namespace burrow::game
