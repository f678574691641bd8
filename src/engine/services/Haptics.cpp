/*
 * Passes haptic requests on to every attached back end and keeps the one piece of timing they
 * share: how long the current continuous effect still has to run. All state sits in a single
 * function-local object, so the static methods work on the same data. Update must be called with
 * the frame time, or a continuous effect is never ended from here.
 */
#include "engine/services/Haptics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

namespace burrow::engine {
namespace {

struct HapticsState {
  bool active = true;
  bool continuousPlaying = false;
  float continuousLeft = 0.f;  // seconds of game time
  int nextId = 1;
  std::vector<std::pair<int, std::shared_ptr<HapticsBackend>>> backends = {};
};

HapticsState& State() {
  static HapticsState state;
  return state;
}

// NaN is caught first because std::clamp would let it through.
float Clamp01(float value) { return std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f); }

// Over a copy, so a back end may attach or detach back ends from its callback.
template <typename Call>
void ForEachBackend(Call call) {
  // The copied shared pointers also keep a back end alive until the loop ends if a callback
  // removes it.
  auto backends = State().backends;
  for (auto& [id, backend] : backends) call(*backend);
}

void StopContinuous() {
  if (!State().continuousPlaying) return;
  // Cleared before the callbacks, so a back end that asks for a stop from inside its own does not
  // start a second round.
  State().continuousPlaying = false;
  ForEachBackend([](HapticsBackend& backend) { backend.OnContinuousStop(); });
}

}  // namespace

void Haptics::PlayPreset(HapticPreset preset) {
  if (!State().active || preset == HapticPreset::None) return;
  ForEachBackend([&](HapticsBackend& backend) { backend.OnPreset(preset); });
}

void Haptics::PlayTransient(float intensity, float sharpness) {
  if (!State().active) return;
  intensity = Clamp01(intensity);
  sharpness = Clamp01(sharpness);
  ForEachBackend([&](HapticsBackend& backend) { backend.OnTransient(intensity, sharpness); });
}

void Haptics::PlayContinuous(float intensity, float sharpness, float duration, HapticPreset fallback) {
  // The negated comparison turns away NaN along with zero and negative durations; an infinite one
  // would never count down.
  if (!State().active || !(duration > 0.f) || !std::isfinite(duration)) return;
  intensity = Clamp01(intensity);
  sharpness = Clamp01(sharpness);
  State().continuousPlaying = true;
  // A new effect replaces the time left of the one before, without a stop being sent in between.
  State().continuousLeft = duration;
  ForEachBackend([&](HapticsBackend& backend) { backend.OnContinuous(intensity, sharpness, duration, fallback); });
}

void Haptics::Update(float dt) {
  assert(dt >= 0.f && "frame time must not be negative");
  HapticsState& state = State();
  if (!state.continuousPlaying) return;
  state.continuousLeft -= dt;
  // A 0.05 s effect at 0.016 s per frame has 0.002 s left after three updates and stops on the
  // fourth.
  if (state.continuousLeft <= 0.f) StopContinuous();
}

bool Haptics::ContinuousPlaying() { return State().continuousPlaying; }

void Haptics::SetHapticsActive(bool active) {
  // Turning haptics off also ends a running effect, which would otherwise play on until its time
  // ran out.
  if (!active) StopContinuous();
  State().active = active;
}

bool Haptics::HapticsActive() { return State().active; }

int Haptics::AddBackend(std::shared_ptr<HapticsBackend> backend) {
  assert(backend && "a haptic back end is required");
  HapticsState& state = State();
  state.backends.emplace_back(state.nextId, std::move(backend));
  // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
  // back end.
  return state.nextId++;
}

void Haptics::RemoveBackend(int id) {
  std::erase_if(State().backends, [id](const auto& entry) { return entry.first == id; });
}

void Haptics::RemoveAllBackends() { State().backends.clear(); }

}  // namespace burrow::engine
