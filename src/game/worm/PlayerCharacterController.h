#pragma once
// The player's worm: runs along the level's spline, steers its head sideways while the body follows with
// a lag, and turns its hit points into the body's length, plate count and thickness.
#include <string>

#include "engine/audio/Sound.h"
#include "engine/core/Curve.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/tween/TweenHandle.h"
#include "game/worm/CoreCharacterController.h"

namespace burrow::engine {
class GameObject;
class ParticleSystem;
class SphereCollider;
class Spline;
class SplineMesh;
class SplinePositioner;
struct SizeModifierKey;
}  // namespace burrow::engine

namespace burrow::game {

class IMovementInput;
class MoveDustController;
class SlideRotateMovement;
class UnitEffectsController;

// Layout: this behaviour on the root with a SplineFollower, SplineMovementController, SlideRotateMovement and
// UnitEffectsController; a direct child named WormGOName carrying the four-point body spline (0 head,
// 1 neck, 2 middle, 3 tail along local z, in the child's local space); a SplineMesh (two channels: body,
// plates; at least one size-modifier key) with a MeshRenderer whose material 1 draws the plates; a
// MoveDustController somewhere below; the head object (WormInterraction) with a SphereCollider.
class PlayerCharacterController : public CoreCharacterController {
 public:
  static void Describe(engine::TypeBuilder<PlayerCharacterController>& type);

  static constexpr const char* WormGOName = "Worm";
  static constexpr int kStartHp = 6;
  static constexpr int kShapeHpLimit = 20;  // from this many hit points on the body keeps its last shape

  PlayerCharacterController() { MaxSpeed = 5.f; }

  engine::Ref<SlideRotateMovement> slideRotateMovement{};  // looked up at creation
  engine::Curve SwallowSizeModCurve{};                     // shape of the swallow bulge
  engine::ObjectRef WormInterraction{};                    // the head object
  engine::ObjectRef WormParentObject{};                    // the visible worm; destroyed when it dies
  engine::Ref<engine::SplinePositioner> WormTailPositioner{};
  engine::Ref<engine::ParticleSystem> _speedTrailsParticleFinish{};  // created by the finish zone

  // ---- movement ---------------------------------------------------------------------------------
  void OnCreate() override;
  // While moving: the head follows the steering, points 1..3 chase the point in front of them sideways,
  // and the thickness and tail tip ease towards their targets.
  void OnUpdate() override;

  // Shows the dust and creates the speed trails under the root.
  void StartMovement() override;
  void UpdateMovementType(Enums::UnitMovementType type) override;
  // World x bounds for the head, until UnlimitMovement.
  void LimitMovement(float leftLimit, float rightLimit);
  void UnlimitMovement();
  // Stops the worm and attaches a drill effect to the head (stopping the previous one).
  void StartDrill();
  // Runs again at MaxSpeed, whatever speed was set before the drill; the drill effect stops emitting.
  void StopDrill();
  // Stops the worm and its dust, leaves a death effect above and behind the head point, removes
  // WormParentObject and switches to "DeathMenuState". Only the first call acts.
  void Die();
  engine::Vec3 GetSplinePointPosition(int index) const;  // world position of body point `index`
  void StopTrailsEffect();
  void StopDustEffect();
  bool IsDead() const { return _isDead; }
  void SetIsDead(bool dead) { _isDead = dead; }

  // ---- body -------------------------------------------------------------------------------------
  // One swallowed item: rim flash, "+N" label, then SwallowItem.
  void SwallowOnce(int multiplier);
  // A bulge runs down the body and the worm grows by `multiplier` when it arrives; while an earlier bulge
  // is still in the first 60 % of the body, the hit points are added at once instead.
  void SwallowItem(int multiplier);
  // "-N" label and the hit points taken; zero or less kills.
  void Sacrifice(int multiplier);
  void Grow(int multiplier);
  // Dims the plates' rim and brings it back (0.15 s); a blink in progress jumps to its end first.
  void RimBlink();
  // Applies the shape of the current hit points (or dies at zero or below).
  void UpdateWorm();
  void UpdateWormScale();
  // Tweens (late phase, 0.25 s) the tail, the middle and, when short, the neck to their new z.
  void UpdateTailLength();
  void UpdateMidLength();
  void UpdateNeckLength();
  bool IsAddedSegmentsExist() const { return _wormHp > 1; }
  // Head up and to the side in an endless yoyo, neck raised; runs until the scene goes.
  void PlayWictoryAnim();

  int WormHp() const { return _wormHp; }
  float TargetWormScale() const { return _targetWormScale; }
  float InitialWormScale() const { return _initialWormScale; }
  bool IsSwallowActive() const { return _isSwallowActive; }
  engine::ParticleSystem* SpeedTrailsParticle() const;

 private:
  IMovementInput* MovementInput() const;
  engine::GameObject* HeadObject() const;
  engine::SphereCollider* HeadCollider() const;
  bool BodyPointsUsable() const;                  // the body spline is there with its four points
  engine::SizeModifierKey* BulgeKey() const;      // key 0 of the body mesh, or null
  engine::Vec3 LocalPoint(int index) const;
  // Moves a point in the spline's local space, its handles with it.
  void SetLocalPoint(int index, const engine::Vec3& position);
  engine::TweenHandle TweenPointZ(int index, float to);
  void CaptureBody();
  void EaseBody(float dt);
  void ShowHitText(const std::string& text);

  engine::ComponentRefBase _movementInput{};
  engine::Ref<engine::Spline> _wormSpline{};
  engine::Ref<engine::SplineMesh> _wormBodyMesh{};
  engine::MaterialPtr _wormPlatesMaterial = nullptr;
  float _wormPlatesMatRimMin = 0.f;
  bool _isSwallowActive = false;
  engine::Ref<UnitEffectsController> _headEffectsController{};
  engine::Ref<MoveDustController> _moveDustController{};
  engine::Ref<engine::ParticleSystem> _speedTrailsParticle{};
  bool _isDead = false;
  engine::SoundLoop _drillSound{};  // while drilling; stops with the drill, the death or the worm
  int _wormHp = kStartHp;
  float _initialTailZPos = 0.f;
  float _initialMidZPos = 0.f;
  float _initialNeckZPos = 0.f;
  float _targetTailZOffset = 0.f;
  engine::TweenHandle _tailTween{};
  engine::TweenHandle _midTween{};
  engine::TweenHandle _neckTween{};
  float _initialWormScale = 1.f;
  float _targetWormScale = 1.f;
};

}  // namespace burrow::game
