#pragma once
// Names of the death screen's analytics events.
#include <string_view>

namespace burrow::game {

struct AnalyticsEvent {
  static constexpr std::string_view Death() { return "Death"; }
  static constexpr std::string_view TryAgainAfterDeath() { return "TryAgainAfterDeath"; }
};

}  // namespace burrow::game
