/*
 * Describes a level's track spline and adds a check that reports a missing track or one without
 * length. The check ends quietly at the first point found clear of point 0.
 */
#include "game/flow/LevelManager.h"

#include <string>

#include "engine/data/DecodeContext.h"
#include "engine/spline/Spline.h"

namespace burrow::game {

void LevelManager::Describe(engine::TypeBuilder<LevelManager>& type) {
  type.Field("LevelSpline", &LevelManager::LevelSpline, "the level's track; the worm runs along it");
  // Without a track of some length the worm never moves and the run never ends.
  type.Check([](const LevelManager& level, engine::DecodeContext& ctx) {
    auto scope = ctx.EnterField("LevelSpline");
    const engine::Spline* spline = level.LevelSpline.Get();
    if (!spline) return ctx.Problem("a level needs its track spline");
    const int points = spline->PointCount();
    // With no points or just one, the loop body never runs and the problem below is reported.
    for (int i = 1; i < points; ++i) {
      const engine::Vec3 offset = spline->GetPoint(i, spline->StoredSpace()).position -
                                  spline->GetPoint(0, spline->StoredSpace()).position;
      // The dot product is a squared distance, so the limit is 0.001 units: a point 0.002 away
      // gives 4e-6 and passes.
      if (glm::dot(offset, offset) > 1e-6f) return;
    }
    ctx.Problem("the track spline has " + std::to_string(points) +
                " point" + (points == 1 ? "" : "s") + (points > 1 ? ", all in one place" : "") +
                "; a track needs two points apart");
  });
}

}  // namespace burrow::game
