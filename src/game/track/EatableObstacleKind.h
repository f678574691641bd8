#pragma once
// The kinds of eatable prop. A kind's name is also the file name of its model under "EatableObstacles/".
#include <string>

namespace burrow::game {

// One family a line.
// clang-format off
enum class EatableObstacleKind {
  Cactus1 = 0, Cactus2, Cactus3, Cactus4, Cactus5, Cactus6, Cactus7, Cactus8, Cactus9, Cactus10, Cactus11, Cactus12,
  DeadTree1 = 12, DeadTree2, DeadTree3, DeadTree4,
  Grass1 = 16,
  Palm1 = 17, Palm2, Palm3, Palm4, Palm5, Palm6, Palm7, Palm8,
  Rock1 = 25, Rock2, Rock3, Rock4, Rock5,
  Stone1 = 30, Stone2, Stone3, Stone4,
};
// clang-format on

constexpr int kEatableObstacleKindCount = 34;

// "Palm3"; a value outside the enumeration gives its number in decimal.
std::string NameOf(EatableObstacleKind kind);
// "EatableObstacles/Palm3": the resource path of the kind's model.
std::string ModelPathOf(EatableObstacleKind kind);
// Lets data name kinds ("obstacle": "Palm3").
void RegisterEatableObstacleKinds();

}  // namespace burrow::game
