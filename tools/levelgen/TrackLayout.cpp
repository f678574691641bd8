#include "TrackLayout.h"

#include <algorithm>
#include <cmath>

namespace burrow::levelgen {

TrackLayout::TrackLayout(const Recipe& recipe, const std::vector<std::pair<double, double>>& straight,
                         LevelRandom random)
    : every_(recipe.bends.every) {
  const double end = recipe.length + (recipe.finish ? recipe.runout : 0.0);
  const int count = static_cast<int>(std::ceil(end / every_ - 1e-9)) + 1;
  // A point bends the segments on either side of it through its handles: keep two points clear of a straight.
  auto isStraight = [&](double z) {
    for (const auto& [from, to] : straight)
      if (z >= from - 2.0 * every_ && z <= to + 2.0 * every_) return true;
    return false;
  };
  double side = random.Chance(0.5) ? 1.0 : -1.0;
  for (int i = 0; i < count; ++i) {
    Point p;
    p.z = every_ * i;
    // The first two points stay on the centre: the run starts straight ahead.
    if (i >= 2 && !isStraight(p.z) && recipe.bends.amplitude > 0.0) {
      // Mostly alternating swings, so the track snakes rather than drifts.
      if (random.Chance(0.75)) side = -side;
      p.x = side * recipe.bends.amplitude * random.Range(0.35, 1.0);
    }
    points_.push_back(p);
  }
  for (size_t i = 0; i < points_.size(); ++i) {
    const double previous = i > 0 ? points_[i - 1].x : points_[i].x;
    const double next = i + 1 < points_.size() ? points_[i + 1].x : points_[i].x;
    const double handle = (next - previous) / 6.0;  // Catmull-Rom tangents as Bezier handles
    points_[i].inX = points_[i].x - handle;
    points_[i].outX = points_[i].x + handle;
  }
}

std::pair<size_t, double> TrackLayout::Locate(double z) const {
  const double clamped = std::clamp(z, 0.0, EndZ());
  size_t segment = std::min(static_cast<size_t>(clamped / every_), points_.size() - 2);
  return {segment, (clamped - points_[segment].z) / every_};
}

double TrackLayout::CentreX(double z) const {
  if (points_.size() < 2) return 0.0;
  auto [i, t] = Locate(z);
  const Point& a = points_[i];
  const Point& b = points_[i + 1];
  const double u = 1.0 - t;
  return u * u * u * a.x + 3.0 * u * u * t * a.outX + 3.0 * u * t * t * b.inX + t * t * t * b.x;
}

double TrackLayout::Slope(double z) const {
  if (points_.size() < 2) return 0.0;
  auto [i, t] = Locate(z);
  const Point& a = points_[i];
  const Point& b = points_[i + 1];
  const double u = 1.0 - t;
  const double dxdt = 3.0 * u * u * (a.outX - a.x) + 6.0 * u * t * (b.inX - a.outX) + 3.0 * t * t * (b.x - b.inX);
  return dxdt / every_;  // z runs evenly with t: the handles sit at thirds
}

}  // namespace burrow::levelgen
