#pragma once
// The overlay that stays up across states: the point balance, coins flying into it, a countdown display.
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/SceneSingleton.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace burrow::engine {
class Canvas;
class Label;
class RectTransform;
class Transform;
}  // namespace burrow::engine

namespace burrow::game {

// Registers at creation; lives and dies with the base scene. Its object carries its own canvas.
class SemiStaticElementsManager : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SemiStaticElementsManager>& type);

  static constexpr float kCoinMinSeconds = 0.9f;
  static constexpr float kCoinMaxSeconds = 1.f;
  static constexpr float kCoinGrowShare = 0.1f;  // of the flight time

  // The current world's overlay created last; null once that one is destroyed.
  static SemiStaticElementsManager* Instance() { return engine::SceneSingleton<SemiStaticElementsManager>::Get(); }

  engine::Ref<engine::Label> TimerText = {};
  engine::ObjectRef TimerTextBg = {};
  engine::Ref<engine::Label> pointsAmountText = {};
  engine::Ref<engine::RectTransform> CoinTotalImage = {};  // where flying coins land
  engine::TemplateRef CoinEffect = nullptr;                // one flying coin image

  // Whether the overlay's canvas draws.
  bool IsActive() const;

  // Shows the stored balance.
  void UpdateCoinsAmount();
  // Flies one copy of CoinEffect from where `spawnTransform` appears on screen (through the follow camera) to
  // CoinTotalImage over a random kCoinMinSeconds..kCoinMaxSeconds, growing from nothing on the way out; on
  // landing calls `onComplete` (when given) once, then removes the coin. Without a follow camera or a coin
  // template it calls `onComplete` at once.
  void SpawnCoin(const engine::Transform& spawnTransform, std::function<void()> onComplete = {});
  void HideCanvas();
  void ShowCanvas();
  // Seconds as minutes and two-digit seconds: 75 shows "1:15".
  void SetTime(int countDownTime);
  void ShowTimer();
  void HideTimer();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Canvas> canvas = {};
};

}  // namespace burrow::game
