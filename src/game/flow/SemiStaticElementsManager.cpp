/*
 * Shows the point balance and a countdown, and flies coins from a place in the world to the
 * balance. OnCreate registers the overlay for Instance and keeps the canvas of its own object,
 * whose drawing is then switched without deactivating the object. SpawnCoin turns a world position
 * into a screen position, tweens a copy of the template to the total and reports the landing
 * through a callback. The balance label is a snapshot: it changes only when UpdateCoinsAmount
 * runs, not when the record does.
 */
#include "game/flow/SemiStaticElementsManager.h"

#include <utility>

#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/SetObjectActive.h"
#include "game/flow/TrackManager.h"
#include "game/progress/PlayerData.h"
#include "game/services/GameSounds.h"
#include "game/shared/Format.h"
#include "game/worm/SplineFollowCamera.h"

namespace burrow::game {

void SemiStaticElementsManager::Describe(engine::TypeBuilder<SemiStaticElementsManager>& type) {
  type.Field("TimerText", &SemiStaticElementsManager::TimerText, "countdown, m:ss");
  type.Field("TimerTextBg", &SemiStaticElementsManager::TimerTextBg);
  type.Field("pointsAmountText", &SemiStaticElementsManager::pointsAmountText, "the stored balance");
  type.Field("CoinTotalImage", &SemiStaticElementsManager::CoinTotalImage, "flying coins land here");
  type.Field("CoinEffect", &SemiStaticElementsManager::CoinEffect, "template of one flying coin");
  type.Method("UpdateCoinsAmount", &SemiStaticElementsManager::UpdateCoinsAmount);
  type.Method("HideCanvas", &SemiStaticElementsManager::HideCanvas);
  type.Method("ShowCanvas", &SemiStaticElementsManager::ShowCanvas);
  type.Method("ShowTimer", &SemiStaticElementsManager::ShowTimer);
  type.Method("HideTimer", &SemiStaticElementsManager::HideTimer);
}

void SemiStaticElementsManager::OnCreate() {
  engine::SceneSingleton<SemiStaticElementsManager>::Set(*this);
  canvas = GetGameObject().GetComponent<engine::Canvas>();
  UpdateCoinsAmount();
}

void SemiStaticElementsManager::OnDestroy() {
  engine::SceneSingleton<SemiStaticElementsManager>::Clear(*this);
}

bool SemiStaticElementsManager::IsActive() const {
  const engine::Canvas* own = canvas.Get();
  // An object without a canvas counts as not active.
  return own && own->DrawEnabled();
}

void SemiStaticElementsManager::UpdateCoinsAmount() {
  if (engine::Label* label = pointsAmountText.Get())
    label->SetText(std::to_string(PlayerData::Ensure().EarnedPoints()));
}

void SemiStaticElementsManager::SpawnCoin(const engine::Transform& spawnTransform, std::function<void()> onComplete) {
  TrackManager* track = TrackManager::instance();
  // The track, its camera reference and the camera itself can each be missing; a gap anywhere
  // leaves the camera null, and with it the coin.
  SplineFollowCamera* follow = track ? track->mainCamera.Get() : nullptr;
  engine::Camera* camera = follow ? follow->GetCamera() : nullptr;
  engine::GameObject* coin = nullptr;
  if (camera && CoinEffect) {
    // Only x and y are used: the depth is dropped so that the coin lies flat in the overlay, as a
    // child of this object.
    const engine::Vec3 screen = camera->WorldToScreenPoint(spawnTransform.Position());
    coin = GetWorld().Instantiate(*CoinEffect, engine::Vec3(screen.x, screen.y, 0.f), engine::Quat(1.f, 0.f, 0.f, 0.f),
                                  &GetTransform());
  }
  // Callers credit the points on landing: a coin that cannot fly lands at once rather than losing them.
  if (!coin) {
    engine::Sound::Play(GameSounds::CoinLand);
    if (onComplete) onComplete();
    return;
  }

  // Drawn anew per coin, so coins spawned together land slightly apart. The growth takes a tenth
  // of it: a flight of 0.9 s grows for 0.09 s.
  const float duration = engine::Random::Range(kCoinMinSeconds, kCoinMaxSeconds);
  engine::Transform& coinTransform = coin->GetTransform();
  // The tween grows from the scale it finds, so the coin has to be shrunk to nothing first.
  coinTransform.SetLocalScale(engine::Vec3(0.f));
  engine::Tweens::Scale(coinTransform, engine::Vec3(1.f), kCoinGrowShare * duration);

  // Without a total image the coin stays where it appeared, but the move still takes its full time
  // and the callback still comes.
  engine::Vec3 landing = coinTransform.Position();
  if (engine::RectTransform* total = CoinTotalImage.Get()) {
    const engine::Vec2 pivot = total->PivotScreenPosition();
    landing = engine::Vec3(pivot.x, pivot.y, 0.f);
  }
  // The handler runs long after this function has returned, so it holds a reference and looks the
  // coin up again instead of keeping the raw pointer. If the coin is gone by then, only the
  // Destroy is skipped.
  engine::ObjectRef flying = coin;
  engine::Tweens::Move(coinTransform, landing, duration)
      .SetEase(engine::Ease::InOutCubic)
      .OnComplete([flying, done = std::move(onComplete)] {
        engine::Sound::Play(GameSounds::CoinLand);
        if (done) done();
        if (engine::GameObject* landed = flying.Get()) landed->GetWorld().Destroy(*landed);
      });
}

void SemiStaticElementsManager::HideCanvas() {
  if (engine::Canvas* own = canvas.Get()) own->SetDrawEnabled(false);
}

void SemiStaticElementsManager::ShowCanvas() {
  if (engine::Canvas* own = canvas.Get()) own->SetDrawEnabled(true);
}

void SemiStaticElementsManager::SetTime(int countDownTime) {
  // Minutes are not split into hours: 65 gives "1:05" and 3600 gives "60:00".
  if (engine::Label* label = TimerText.Get())
    label->SetText(Format("{0}:{1:00}", countDownTime / 60, countDownTime % 60));
}

void SemiStaticElementsManager::ShowTimer() {
  // Background and text are switched separately, so either can be left empty in the scene.
  SetObjectActive(TimerTextBg, true);
  SetObjectActive(TimerText, true);
}

void SemiStaticElementsManager::HideTimer() {
  SetObjectActive(TimerTextBg, false);
  SetObjectActive(TimerText, false);
}

}  // namespace burrow::game
