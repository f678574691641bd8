#pragma once
// The level's centre line: spline points every `bends.every` metres along +z, swinging sideways by up to
// `bends.amplitude`, and held straight on x = 0 around everything that works in world x (drill walls,
// barriers, mine fields, the finish), since the head's steering band and those obstacles are centred there.
#include <utility>
#include <vector>

#include "LevelRandom.h"
#include "Recipe.h"

namespace burrow::levelgen {

class TrackLayout {
 public:
  struct Point {
    double x = 0.0;
    double z = 0.0;
    double inX = 0.0;   // handle towards the previous point (its z is z - every / 3)
    double outX = 0.0;  // handle towards the next point (z + every / 3)
  };

  // `straight` holds [from, to] stretches of z that must run on x = 0.
  TrackLayout(const Recipe& recipe, const std::vector<std::pair<double, double>>& straight, LevelRandom random);

  const std::vector<Point>& Points() const { return points_; }
  double Every() const { return every_; }
  double EndZ() const { return points_.back().z; }
  // The centre line's x at `z` (clamped to the spline), and its slope dx/dz.
  double CentreX(double z) const;
  double Slope(double z) const;

 private:
  // Segment index and the Bezier parameter at z.
  std::pair<size_t, double> Locate(double z) const;

  double every_ = 25.0;
  std::vector<Point> points_ = {};
};

}  // namespace burrow::levelgen
