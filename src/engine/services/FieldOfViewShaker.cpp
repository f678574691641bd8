/*
 * Runs a sine wobble whose strength falls linearly to zero over the shake's duration. StartShake
 * copies its arguments into the active values, so editing the public fields does not alter a shake
 * under way. Advance moves the time on, and each new offset goes through Publish, which stores it
 * and then tells the sink.
 */
#include "engine/services/FieldOfViewShaker.h"

#include <cmath>

#include "engine/core/Maths.h"
#include "engine/core/World.h"

namespace burrow::engine {

void FieldOfViewShaker::Describe(TypeBuilder<FieldOfViewShaker>& type) {
  type.Field("duration", &FieldOfViewShaker::duration, "seconds");
  type.Field("amplitude", &FieldOfViewShaker::amplitude, "degrees of field of view at the start");
  type.Field("frequency", &FieldOfViewShaker::frequency, "wobbles per second");
  // StartShake is overloaded; the cast picks the one without arguments.
  type.Method("StartShake", static_cast<void (FieldOfViewShaker::*)()>(&FieldOfViewShaker::StartShake));
  type.Method("StopShake", &FieldOfViewShaker::StopShake);
}

void FieldOfViewShaker::OnUpdate() { Advance(GetWorld().DeltaTime()); }

void FieldOfViewShaker::StartShake() { StartShake(duration, amplitude, frequency); }

void FieldOfViewShaker::StartShake(float seconds, float degrees, float wobblesPerSecond) {
  // Written as a negation so that NaN also stops the shake; it keeps the division in Advance off
  // zero.
  if (!(seconds > 0.f)) {
    StopShake();
    return;
  }
  elapsed_ = 0.f;
  activeDuration_ = seconds;
  activeAmplitude_ = degrees;
  activeFrequency_ = wobblesPerSecond;
  shaking_ = true;
  Publish(0.f);
}

void FieldOfViewShaker::StopShake() {
  // An idle shaker stays silent here, so disabling it sends the sink no needless zero.
  bool was = shaking_ || offset_ != 0.f;
  shaking_ = false;
  elapsed_ = 0.f;
  if (was) Publish(0.f);
}

void FieldOfViewShaker::Advance(float dt) {
  if (!shaking_) return;
  elapsed_ += dt;
  if (elapsed_ >= activeDuration_) {
    StopShake();
    return;
  }
  // With 0.4 s, 3 degrees and 12 wobbles per second, at 0.1 s the fade is 0.75 and the sine about
  // 0.95, giving roughly 2.1 degrees.
  float fade = 1.f - elapsed_ / activeDuration_;
  Publish(activeAmplitude_ * fade * std::sin(2.f * kPi * activeFrequency_ * elapsed_));
}

void FieldOfViewShaker::Publish(float offset) {
  offset_ = offset;
  if (sink_) sink_(offset);
}

}  // namespace burrow::engine
