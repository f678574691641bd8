#include "app/IdlePolicy.h"

namespace burrow::app {

IdlePolicy::Decision IdlePolicy::Decide(double now, const Situation& situation) {
  // A screen that just came up plays its entrance at full rate, as if the player had touched it.
  if (situation.input || lastInput_ < 0.0 || (situation.waitingScreen && !wasWaiting_)) lastInput_ = now;
  wasWaiting_ = situation.waitingScreen;

  Decision decision;
  if (situation.paused || situation.background) {
    decision.runWorld = false;
    decision.sleepUntilEvent = true;
  } else if (situation.waitingScreen && now - lastInput_ >= kQuietAfterSeconds) {
    // Kept in step with the rate rather than with the frames, which rarely divide it evenly.
    constexpr double period = 1.0 / kQuietDrawRate;
    decision.mayDraw = now >= nextDraw_;
    if (decision.mayDraw) nextDraw_ = nextDraw_ + period > now ? nextDraw_ + period : now + period;
    return decision;
  }
  nextDraw_ = now;
  return decision;
}

}  // namespace burrow::app
