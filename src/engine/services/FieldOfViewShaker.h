#pragma once
// Camera feedback: a short decaying wobble of the field of view, started by game moments (the finish
// run-up). It only computes an offset in degrees; the camera adds CurrentOffset() to its base field of view,
// or an offset sink set in code receives every new value (0 when the shake ends).
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

class FieldOfViewShaker : public Behaviour {
 public:
  static void Describe(TypeBuilder<FieldOfViewShaker>& type);

  float duration = 0.4f;   // seconds
  float amplitude = 3.f;   // degrees at the start, fading linearly to 0
  float frequency = 12.f;  // wobbles per second

  void OnUpdate() override;
  void OnDisable() override { StopShake(); }

  // Starts (or restarts) a shake with the fields' values.
  void StartShake();
  void StartShake(float seconds, float degrees, float wobblesPerSecond);
  void StopShake();
  bool IsShaking() const { return shaking_; }
  // Degrees to add to the base field of view now.
  float CurrentOffset() const { return offset_; }
  void SetOffsetSink(std::function<void(float)> sink) { sink_ = std::move(sink); }

  // Moves the shake on by dt seconds (OnUpdate does it with frame time).
  void Advance(float dt);

 private:
  void Publish(float offset);
  float elapsed_ = 0.f;
  float activeDuration_ = 0.f;
  float activeAmplitude_ = 0.f;
  float activeFrequency_ = 0.f;
  float offset_ = 0.f;
  bool shaking_ = false;
  std::function<void(float)> sink_;
};

}  // namespace burrow::engine
