/*
 * Collects finger presses into a list and, when asked for a position, turns the drag of those
 * fingers into a sideways step from the position passed in. The press and lift handlers maintain
 * the list, and GetNewPosition reads it. Distance not yet applied is carried between calls in
 * _remainingTranslation, so a result depends on earlier drags too.
 */
#include "game/worm/SlideRotateMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace burrow::game {

using engine::Vec3;

void SlideRotateMovement::Describe(engine::TypeBuilder<SlideRotateMovement>& type) {
  type.Field("sensitivity", &SlideRotateMovement::sensitivity, "world units per tenth of the screen width")
      .Field("damping", &SlideRotateMovement::damping, "smoothing rate per second; negative = none")
      .Field("slideLimit", &SlideRotateMovement::slideLimit, "half-width of the head's band, world units")
      .Field("leftmostSlideLimit", &SlideRotateMovement::leftmostSlideLimit)
      .Field("rightmostSlideLimit", &SlideRotateMovement::rightmostSlideLimit);
  type.Method("StopInput", &SlideRotateMovement::StopInput).Method("ActivateInput", &SlideRotateMovement::ActivateInput);
}

void SlideRotateMovement::OnStart() { _screenWidth = static_cast<float>(engine::Screen::Width()); }

void SlideRotateMovement::OnEnable() {
  activeFingers.reserve(10);
  fingerDown_ = engine::Input::OnFingerDown([this](engine::Finger& finger) { HandleFingerDown(finger); });
  fingerUp_ = engine::Input::OnFingerUp([this](engine::Finger& finger) { HandleFingerUp(finger); });
}

void SlideRotateMovement::OnDisable() {
  // The callbacks capture this object, so they must not outlive its enabled period.
  engine::Input::Unsubscribe(fingerDown_);
  engine::Input::Unsubscribe(fingerUp_);
}

void SlideRotateMovement::HandleFingerDown(engine::Finger& finger) {
  if (!_isInputEnabled) return;
  if (finger.startedOverGui) return;
  activeFingers.push_back(&finger);
}

void SlideRotateMovement::HandleFingerUp(engine::Finger&) {
  // Lifting any finger ends steering until the next press, and drops what was not applied yet.
  activeFingers.clear();
  _remainingTranslation = Vec3(0.f);
}

std::optional<Vec3> SlideRotateMovement::GetNewPosition(const Vec3& oldPoitison) {
  _lastPosition = oldPoitison;
  if (activeFingers.empty()) return std::nullopt;

  engine::Vec2 delta = engine::Input::ScreenDelta(activeFingers);
  // A drag of 50 on a screen width of 1000 gives 0.5 units at sensitivity 1. The width is 0 until
  // OnStart has run, and the test keeps it out of the division.
  if (glm::dot(delta, delta) >= 1e-10f && _screenWidth > 0.f)
    _lastPosition.x += delta.x * sensitivity / (_screenWidth / 10.f);
  _remainingTranslation += _lastPosition - oldPoitison;

  float dt = GetWorld().DeltaTime();
  // The exponential keeps the smoothing independent of the frame rate. With damping 10 and a 0.1 s
  // frame the factor is about 0.63, so of 0.5 pending units about 0.32 is applied now and 0.18 is
  // kept.
  float factor = damping < 0.f ? 1.f : 1.f - std::exp(-damping * dt);
  factor = engine::Clamp01(factor);
  Vec3 remaining = _remainingTranslation * (1.f - factor);
  _lastPosition = oldPoitison + (_remainingTranslation - remaining);
  _remainingTranslation = remaining;

  float lower = _isCustomSlideLimit ? leftmostSlideLimit : -slideLimit;
  float upper = _isCustomSlideLimit ? rightmostSlideLimit : slideLimit;
  // Pending distance is dropped at a limit, or it would keep pushing outwards and delay a drag
  // back. The inner max keeps the bounds of std::clamp in order: with lower 1 and upper -1 the
  // result is 1.
  if (_lastPosition.x < lower || _lastPosition.x > upper) {
    _remainingTranslation = Vec3(0.f);
    _lastPosition.x = std::clamp(_lastPosition.x, lower, std::max(lower, upper));
  }
  return _lastPosition;
}

void SlideRotateMovement::SetCustomSlideLimits(float leftmost, float rightmost) {
  leftmostSlideLimit = leftmost;
  rightmostSlideLimit = rightmost;
  _isCustomSlideLimit = true;
}

}  // namespace burrow::game
