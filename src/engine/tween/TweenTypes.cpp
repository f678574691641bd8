/*
 * Puts the names and integer values of Ease and LoopType into the EnumRegistry singleton.
 */
#include "engine/tween/TweenTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenHandle.h"

namespace burrow::engine {

void RegisterTweenTypes() {
  std::vector<std::pair<std::string, int>> eases;
  // Ease values must run from 0 to kEaseCount - 1 without gaps, because each index is cast
  // straight to an Ease.
  for (int i = 0; i < kEaseCount; ++i) eases.emplace_back(EaseName(static_cast<Ease>(i)), i);
  EnumRegistry::Instance().Register<Ease>("Ease", std::move(eases));
  EnumRegistry::Instance().Register<LoopType>(
      "LoopType", {{"Restart", static_cast<int>(LoopType::Restart)}, {"Yoyo", static_cast<int>(LoopType::Yoyo)}});
}

}  // namespace burrow::engine
