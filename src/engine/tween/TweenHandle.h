#pragma once
// A generation-checked reference to one tween, with its chainable settings. A killed or completed tween's
// handle reads inactive and ignores every call; a default handle is inactive. It belongs to the world whose
// manager made it and reads inactive once that world has ended.
//   auto h = Tweens::LocalMove(t, {0, 1, 0}, 0.5f).SetEase(Ease::InOutCubic).SetLoops(-1, LoopType::Yoyo);
#include <cstdint>
#include <utility>

#include "engine/tween/Easing.h"
#include "engine/tween/InlineFunction.h"

namespace burrow::engine {

class TweenManager;

enum class LoopType : uint8_t {
  Restart,  // every cycle jumps back to the start
  Yoyo,     // every second cycle plays backwards in time
};

enum class TweenPhase : uint8_t {
  Normal,  // per frame, after OnUpdate
  Late,    // per frame, after OnLateUpdate
  Fixed,   // per fixed step, with the fixed step as its time
};

// Captures of every tween callback, getter and setter must fit this many bytes.
constexpr size_t kTweenCallbackCapacity = 48;
using TweenCallback = InlineFunction<void(), kTweenCallbackCapacity>;

class TweenHandle {
 public:
  TweenHandle() = default;

  // True from creation until the tween completes or is killed.
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }

  // Settings take effect from the next update; they are meant to be set right after creation.
  TweenHandle SetEase(Ease ease) const;                                    // default OutQuad
  TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;  // total cycles; -1 = endless
  TweenHandle SetPhase(TweenPhase phase) const;                            // default Normal
  // The end value is taken as an offset from the start value (read at the first update).
  TweenHandle SetRelative(bool relative = true) const;
  TweenHandle SetDelay(float seconds) const;  // game time before the first update counts

  // After the value is applied, on every update.
  template <class F>
  TweenHandle OnUpdate(F&& callback) const {
    return SetCallback(Callback::Update, TweenCallback(std::forward<F>(callback)));
  }
  // Once per finished cycle.
  template <class F>
  TweenHandle OnStepComplete(F&& callback) const {
    return SetCallback(Callback::StepComplete, TweenCallback(std::forward<F>(callback)));
  }
  // Once, when every cycle is done (never for endless tweens).
  template <class F>
  TweenHandle OnComplete(F&& callback) const {
    return SetCallback(Callback::Complete, TweenCallback(std::forward<F>(callback)));
  }
  // When the tween goes away: completed, killed, or its target gone.
  template <class F>
  TweenHandle OnKill(F&& callback) const {
    return SetCallback(Callback::Kill, TweenCallback(std::forward<F>(callback)));
  }

  // complete = true first jumps to the end (final value, on-update, on-complete); an endless tween is
  // simply killed. Inside a tween pass the tween stops at once and is removed after the pass.
  void Kill(bool complete = false) const;

  friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

 private:
  friend class TweenManager;
  enum class Callback : uint8_t { Update, StepComplete, Complete, Kill };

  TweenHandle(uint32_t world, uint32_t manager, uint32_t index, uint32_t generation)
      : world_(world), manager_(manager), index_(index), generation_(generation) {}
  TweenManager* Manager() const;
  TweenHandle SetCallback(Callback which, TweenCallback&& callback) const;

  uint32_t world_ = 0;
  uint32_t manager_ = 0;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace burrow::engine
