#pragma once
// The values data may give a number field, stated where the field is described and checked by the loader:
//
//   type.Field("mobsAmount", &CrowdSpawner::mobsAmount, "characters spawned at creation", Range(0, 500));
//   type.Field("MaxSpeed", &CoreCharacterController::MaxSpeed, "world units per second", Above(0).AtMost(100));
//
// The bounds hold for a number, for each component of a vector or colour, and for each number of an array;
// Entries() caps how long an array may be. Values the game sets itself are not checked.
#include <cstddef>
#include <limits>

namespace burrow::engine {

struct FieldLimits {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool minExcluded = false;  // the value must be above min, not equal to it
  size_t maxEntries = std::numeric_limits<size_t>::max();

  constexpr bool BoundsValues() const {
    return min != -std::numeric_limits<double>::infinity() || max != std::numeric_limits<double>::infinity();
  }
  constexpr bool BoundsEntries() const { return maxEntries != std::numeric_limits<size_t>::max(); }
  constexpr bool Allows(double value) const {
    return (minExcluded ? value > min : value >= min) && value <= max;
  }

  constexpr FieldLimits AtMost(double upper) const {
    FieldLimits out = *this;
    out.max = upper;
    return out;
  }
  constexpr FieldLimits Entries(size_t most) const {
    FieldLimits out = *this;
    out.maxEntries = most;
    return out;
  }
};

constexpr FieldLimits Range(double min, double max) { return FieldLimits{min, max, false}; }
constexpr FieldLimits AtLeast(double min) { return FieldLimits{min, std::numeric_limits<double>::infinity(), false}; }
constexpr FieldLimits Above(double min) { return FieldLimits{min, std::numeric_limits<double>::infinity(), true}; }
constexpr FieldLimits AtMost(double max) { return FieldLimits{}.AtMost(max); }
constexpr FieldLimits Entries(size_t most) { return FieldLimits{}.Entries(most); }

}  // namespace burrow::engine
