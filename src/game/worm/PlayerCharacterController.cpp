/*
 * Moves the worm's body points each frame and reshapes the body when its hit points change.
 * Creation records the authored thickness and point positions, and later shapes are computed from
 * those rather than from the current ones. Swallowing and sacrificing change _wormHp and lead to
 * UpdateWorm, which either kills the worm or sets new targets. Tweens then move the points along
 * z, while OnUpdate shifts them in x and eases the thickness. Die destroys the visible worm but
 * not this object, so code that can run afterwards checks its spline, mesh and head first.
 */
#include "game/worm/PlayerCharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Music.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplinePositioner.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameManager.h"
#include "game/flow/TrackManager.h"
#include "game/progress/WorldParametersManager.h"
#include "game/services/GameSounds.h"
#include "game/services/VibrationManager.h"
#include "game/shared/Format.h"
#include "game/units/UnitEffectsController.h"
#include "game/worm/IMovementInput.h"
#include "game/worm/MoveDustController.h"
#include "game/worm/SlideRotateMovement.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::game {

using engine::Spline;
using engine::SplinePoint;
using engine::Tweens;
using engine::Vec3;

namespace {

constexpr int kBodyPointCount = 4;  // 0 head, 1 neck, 2 middle, 3 tail
constexpr int kHeadPoint = 0;
constexpr int kNeckPoint = 1;
constexpr int kMidPoint = 2;
constexpr int kTailPoint = 3;
// Negative, so growth pushes the tail back: 8 hit points give (8 - 6) * -0.55 = -1.1, and 4 give
// +1.1, which pulls it towards the head.
constexpr float kLengthPerHp = -0.55f;  // tail z per hit point above the start size
constexpr float kLengthTweenSeconds = 0.25f;
constexpr float kMaxWormScale = 2.f;
// The head collider's radius at the authored thickness; UpdateWormScale multiplies it by the
// thickness ratio.
constexpr float kHeadRadiusAtStart = 0.55f;
constexpr float kBulgeMergeLimit = 0.6f;  // a swallow merges into a bulge that has not yet passed this fraction
constexpr const char* kRimMin = "_RimMin";
const Vec3 kDeathEffectOffset{0.f, 1.f, -0.5f};
const Vec3 kHitTextOffsetZ{0.f, 0.f, -0.75f};

void LogBadWorm(const std::string& what) { engine::Log::Error("PlayerCharacterController: " + what); }

}  // namespace

void PlayerCharacterController::Describe(engine::TypeBuilder<PlayerCharacterController>& type) {
  type.Inherit<CoreCharacterController>();
  type.Field("SwallowSizeModCurve", &PlayerCharacterController::SwallowSizeModCurve,
             "shape of the swallow bulge, given to the body mesh's first size-modifier key")
      .Field("WormInterraction", &PlayerCharacterController::WormInterraction,
             "the head object: contact handler, sphere collider, anchor of head effects")
      .Field("WormParentObject", &PlayerCharacterController::WormParentObject,
             "the visible worm; destroyed when it dies or is used up")
      .Field("WormTailPositioner", &PlayerCharacterController::WormTailPositioner,
             "places the tail tip on the body spline; its scale follows the thickness");
  type.Method("StartMovement", &PlayerCharacterController::StartMovement)
      .Method("UnlimitMovement", &PlayerCharacterController::UnlimitMovement)
      .Method("StartDrill", &PlayerCharacterController::StartDrill)
      .Method("StopDrill", &PlayerCharacterController::StopDrill)
      .Method("Die", &PlayerCharacterController::Die)
      .Method("StopTrailsEffect", &PlayerCharacterController::StopTrailsEffect)
      .Method("StopDustEffect", &PlayerCharacterController::StopDustEffect)
      .Method("RimBlink", &PlayerCharacterController::RimBlink)
      .Method("PlayWictoryAnim", &PlayerCharacterController::PlayWictoryAnim);
}

// ---- movement -----------------------------------------------------------------------------------

void PlayerCharacterController::OnCreate() {
  CoreCharacterController::OnCreate();
  engine::GameObject& object = GetGameObject();

  engine::Transform* wormChild = GetTransform().Find(WormGOName);
  _wormSpline = wormChild ? wormChild->GetGameObject().GetComponent<Spline>() : nullptr;
  // A bad layout is only logged. BodyPointsUsable then keeps the steering, the length tweens and
  // the victory animation from touching the points.
  if (!_wormSpline.Get())
    LogBadWorm(std::string("needs a child named '") + WormGOName + "' with a Spline");
  else if (_wormSpline->PointCount() < kBodyPointCount)
    LogBadWorm("the body spline needs 4 points (head, neck, middle, tail), it has " +
               std::to_string(_wormSpline->PointCount()));

  // The steering is known only by its interface, so the components are searched with a cast and
  // the first match wins. It is kept as a component reference and cast back in MovementInput.
  for (const auto& component : object.Components()) {
    if (dynamic_cast<IMovementInput*>(component.get())) {
      _movementInput = engine::ComponentRefBase(component.get());
      break;
    }
  }
  slideRotateMovement = object.GetComponent<SlideRotateMovement>();

  // Children are activated after this object's creation step, so inactive ones count here.
  _wormBodyMesh = object.GetComponentInChildren<engine::SplineMesh>(true);
  if (!_wormBodyMesh.Get()) LogBadWorm("needs a SplineMesh below it for the body");
  _moveDustController = object.GetComponentInChildren<MoveDustController>(true);
  // Hidden until StartMovement, so a waiting worm raises no dust.
  if (MoveDustController* dust = _moveDustController.Get()) dust->GetGameObject().SetActive(false);

  // Needs the spline and the body mesh found above; run earlier, it would record no starting
  // shape.
  CaptureBody();

  _headEffectsController = object.GetComponent<UnitEffectsController>();
  if (UnitEffectsController* effects = _headEffectsController.Get()) {
    if (engine::GameObject* head = HeadObject()) effects->Parent = head;
  }
}

void PlayerCharacterController::OnUpdate() {
  // Stays true while drilling, because StartDrill only sets the speed to 0: steering, the body's
  // lag and the easing of the thickness all go on at the wall.
  if (!_isMoving) return;
  if (BodyPointsUsable()) {
    Spline* spline = _wormSpline.Get();
    if (IMovementInput* input = MovementInput()) {
      Vec3 head = spline->GetPoint(kHeadPoint, Spline::Space::World).position;
      if (std::optional<Vec3> moved = input->GetNewPosition(head))
        spline->SetPoint(kHeadPoint, SplinePoint::FromPosition(*moved), Spline::Space::World);
    }

    // Each point chases the one in front of it sideways; the faster the worm, the tighter it follows.
    const Vec3 p0 = LocalPoint(kHeadPoint);
    // Read after the head has been moved, so the neck already chases this frame's head position.
    const Vec3 p1 = LocalPoint(kNeckPoint);
    const Vec3 p2 = LocalPoint(kMidPoint);
    const Vec3 p3 = LocalPoint(kTailPoint);
    // At MaxSpeed 5 and a frame of 0.02 s, k is 0.05. With the head at x = 1 and the rest at 0,
    // the neck goes to 0.05, the middle to 0.0025 and the tail to 0.000125, since each step uses
    // the new x of the point in front. This fading is what bends the body.
    const float k = MaxSpeed * 0.5f * GetWorld().DeltaTime();
    const float x1 = engine::Lerp(p1.x, p0.x, k);
    const float x2 = engine::Lerp(p2.x, x1, k);
    const float x3 = engine::Lerp(p3.x, x2, k);
    // Only x changes here; y and z go back as read, which leaves the length tweens in charge of z.
    SetLocalPoint(kNeckPoint, {x1, p1.y, p1.z});
    SetLocalPoint(kMidPoint, {x2, p2.y, p2.z});
    SetLocalPoint(kTailPoint, {x3, p3.y, p3.z});
  }
  // Outside the check on the points, because the thickness needs only the mesh and the tail
  // positioner, and EaseBody checks for both.
  EaseBody(GetWorld().DeltaTime());
}

void PlayerCharacterController::StartMovement() {
  CoreCharacterController::StartMovement();
  if (MoveDustController* dust = _moveDustController.Get()) dust->GetGameObject().SetActive(true);
  WorldParametersManager* parameters = WorldParametersManager::Instance();
  // The trails are optional: without them the reference stays null and StopTrailsEffect skips it.
  if (parameters && parameters->ParticleSpeedTrails) {
    // The search includes inactive objects, so the particle system is found even if its object has
    // not been activated yet.
    if (engine::GameObject* trails = GetWorld().Instantiate(*parameters->ParticleSpeedTrails, &GetTransform()))
      _speedTrailsParticle = trails->GetComponentInChildren<engine::ParticleSystem>(true);
  }
}

void PlayerCharacterController::UpdateMovementType(Enums::UnitMovementType type) {
  CoreCharacterController::UpdateMovementType(type);
}

void PlayerCharacterController::LimitMovement(float leftLimit, float rightLimit) {
  if (SlideRotateMovement* steering = slideRotateMovement.Get()) steering->SetCustomSlideLimits(leftLimit, rightLimit);
}

void PlayerCharacterController::UnlimitMovement() {
  if (SlideRotateMovement* steering = slideRotateMovement.Get()) steering->DisableCustomSlideLimit();
}

void PlayerCharacterController::StartDrill() {
  if (SplineMovementController* movement = GetSplineMovementController()) movement->SetSpeed(0.f, true, false);
  WorldParametersManager* parameters = WorldParametersManager::Instance();
  if (UnitEffectsController* effects = _headEffectsController.Get(); effects && parameters)
    effects->AttachReplacableEffect(parameters->ParticleDrill, {0.f, 0.25f, 0.25f}, {1.f, 1.f, 1.f});
  // A repeated start leaves the running loop alone instead of restarting the sound.
  if (!_drillSound.IsPlaying()) _drillSound.Play(GameSounds::DrillLoop);
}

void PlayerCharacterController::StopDrill() {
  // Full speed, not whatever the finish's run-up had set before the wall.
  if (SplineMovementController* movement = GetSplineMovementController()) movement->SetSpeed(MaxSpeed, true, false);
  if (UnitEffectsController* effects = _headEffectsController.Get()) effects->DetachActiveEffect();
  _drillSound.Stop();
}

void PlayerCharacterController::Die() {
  // A mine or drill step can land after the worm is already dead; one death effect and one menu switch.
  if (_isDead) return;
  // Set before anything else, so a call to Die that comes back from one of the steps below returns
  // at once.
  _isDead = true;
  // Death can come in the middle of drilling, when no StopDrill has ended the loop.
  _drillSound.Stop();
  engine::Sound::Play(GameSounds::Death);
  engine::Music::Duck(GameSounds::kDeathDuck, GameSounds::kDuckSeconds);
  if (SplineMovementController* movement = GetSplineMovementController()) movement->SetSpeed(0.f, true, false);
  if (UnitEffectsController* effects = _headEffectsController.Get()) effects->DetachActiveEffect();
  SetInterractionsEnabled(false);
  StopDustEffect();  // the dust hangs under the root, which outlives the visible worm

  WorldParametersManager* parameters = WorldParametersManager::Instance();
  if (parameters && parameters->ParticleDeath) {
    engine::GameObject* head = HeadObject();
    // The position is read before WormParentObject is destroyed. Without a head object the
    // spline's head point is used, and without that the root's position.
    Vec3 headPosition = head ? head->GetTransform().Position() : GetSplinePointPosition(kHeadPoint);
    // No parent: the effect outlives the worm's objects.
    GetWorld().Instantiate(*parameters->ParticleDeath, headPosition + kDeathEffectOffset,
                           engine::Quat(1.f, 0.f, 0.f, 0.f));
  }
  if (engine::GameObject* visible = WormParentObject.Get()) GetWorld().Destroy(*visible);
  if (GameManager* manager = GameManager::instance()) manager->SwitchState("DeathMenuState");
}

// Falls back to the root's position for a missing spline or a bad index, so callers such as
// ShowHitText can use the result without a check.
Vec3 PlayerCharacterController::GetSplinePointPosition(int index) const {
  Spline* spline = _wormSpline.Get();
  // Valid indices run from 0 to the point count minus 1.
  if (!spline || index < 0 || index >= spline->PointCount()) {
    // Once the visible worm is gone (dead, or used up at the finish) its body points went with it.
    if (spline || WormParentObject.Get()) LogBadWorm("no body spline point " + std::to_string(index));
    return GetTransform().Position();
  }
  return spline->GetPoint(index, Spline::Space::World).position;
}

void PlayerCharacterController::StopTrailsEffect() {
  if (engine::ParticleSystem* trails = _speedTrailsParticle.Get()) trails->GetGameObject().SetActive(false);
  if (engine::ParticleSystem* trails = _speedTrailsParticleFinish.Get()) trails->GetGameObject().SetActive(false);
}

void PlayerCharacterController::StopDustEffect() {
  if (MoveDustController* dust = _moveDustController.Get()) dust->GetGameObject().SetActive(false);
}

engine::ParticleSystem* PlayerCharacterController::SpeedTrailsParticle() const { return _speedTrailsParticle.Get(); }

// ---- body ---------------------------------------------------------------------------------------

void PlayerCharacterController::SwallowOnce(int multiplier) {
  // The flash and the label appear at once, while the hit points may follow only when the bulge
  // arrives half a second later.
  RimBlink();
  ShowHitText(Format("+{0}", multiplier));
  SwallowItem(multiplier);
}

void PlayerCharacterController::SwallowItem(int multiplier) {
  engine::SizeModifierKey* key = BulgeKey();
  if (!key) {
    Grow(multiplier);  // no bulge to show, but the hit points still count
    return;
  }
  // The bulge travels from 0.02 to 0.8 in 0.5 s, so it passes 0.6 after about 0.37 s. A swallow
  // before that adds its hit points at once and starts no new bulge.
  if (_isSwallowActive && key->centerStart < kBulgeMergeLimit) {
    _wormHp += multiplier;
    UpdateWorm();
    return;
  }

  _isSwallowActive = true;
  // Rises to 0.25 and falls back in two loops of 0.25 s, together the 0.5 s of the travel below,
  // so the bulge swells and fades on its way.
  Tweens::Value(0.f, 0.25f, 0.25f,
                [this](float blend) {
                  // The key is looked up again on each step, not captured, because the mesh can be
                  // destroyed with the visible worm while the tween is running.
                  if (engine::SizeModifierKey* k = BulgeKey()) k->blend = blend;
                },
                *this)
      .SetLoops(2, engine::LoopType::Yoyo);
  if (VibrationManager* vibration = VibrationManager::instance())
    vibration->PlayVibration(VibrationManager::Vibration::Swallow);
  // The centre range is kept 0.05 wide while it moves, so the bulge does not stretch.
  Tweens::Value(0.02f, 0.8f, 0.5f,
                [this](float centre) {
                  if (engine::SizeModifierKey* k = BulgeKey()) {
                    k->centerStart = centre;
                    k->centerEnd = centre + 0.05f;
                  }
                },
                *this)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this, multiplier] {
        // The hit points of a bulge count only here, at the end of its travel; until then WormHp
        // does not include them.
        Grow(multiplier);
        _isSwallowActive = false;
        if (engine::SizeModifierKey* k = BulgeKey()) {
          // Puts the key back at the front of the body, ready for the next swallow.
          k->centerStart = 0.f;
          k->centerEnd = 0.07f;
        }
      });
}

void PlayerCharacterController::Sacrifice(int multiplier) {
  // The label comes before the hit points are taken because UpdateWorm may kill the worm, and the
  // label is placed at its head point.
  ShowHitText(Format("-{0}", multiplier));
  _wormHp -= multiplier;
  UpdateWorm();
}

void PlayerCharacterController::Grow(int multiplier) {
  _wormHp += multiplier;
  UpdateWorm();
}

void PlayerCharacterController::RimBlink() {
  // The material and its rim value are fetched on the first blink only. The value must be read
  // before any dimming, as each later blink returns to it.
  if (!_wormPlatesMaterial) {
    engine::SplineMesh* mesh = _wormBodyMesh.Get();
    engine::MeshRenderer* renderer = mesh ? mesh->GetGameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    // Index 1 is read below, so at least two materials are required; otherwise the blink is
    // skipped and tried afresh next time.
    if (!renderer || renderer->Materials().size() < 2) {
      LogBadWorm("the body mesh needs a MeshRenderer with a plates material at index 1");
      return;
    }
    _wormPlatesMaterial = renderer->Materials()[1];
    _wormPlatesMatRimMin = _wormPlatesMaterial->GetFloat(kRimMin);
  }
  // A blink in progress jumps to its end, so the new one dims from the stored rim, not a dimmed one.
  Tweens::Kill(_wormPlatesMaterial, true);
  // A plain pointer is enough for the callbacks, since _wormPlatesMaterial keeps the material
  // alive as long as this controller holds it.
  engine::Material* material = _wormPlatesMaterial.get();
  const float rest = _wormPlatesMatRimMin;
  // Goes down to 0 and back in two loops of 0.075 s; the completion step then writes the stored
  // value, so no rounding error stays behind.
  Tweens::To([material] { return material->GetFloat(kRimMin); },
             [material](float value) { material->SetFloat(kRimMin, value); }, 0.f, 0.075f, _wormPlatesMaterial)
      .SetLoops(2, engine::LoopType::Yoyo)
      .OnComplete([material, rest] { material->SetFloat(kRimMin, rest); });
}

void PlayerCharacterController::UpdateWorm() {
  // Measured from the start size of 6, not from the last shape: 9 hit points give -1.65 however
  // the worm got there.
  _targetTailZOffset = static_cast<float>(_wormHp - kStartHp) * kLengthPerHp;
  if (_wormHp <= 0) {
    Die();
    return;
  }
  // From 20 hit points on, the plates, thickness and length are left as they are, though the count
  // goes on rising and a later loss below 20 reshapes the body again.
  if (_wormHp >= kShapeHpLimit) return;
  // Channel 1 draws the plates, four more than the hit points: 10 at the start size of 6.
  if (engine::SplineMesh* mesh = _wormBodyMesh.Get(); mesh && mesh->ChannelCount() > 1)
    mesh->GetChannel(1).count = _wormHp + 4;
  UpdateWormScale();
  UpdateTailLength();
}

void PlayerCharacterController::UpdateWormScale() {
  // Any distance from the start size, shorter or longer, makes the worm thicker.
  _targetWormScale = std::clamp(_initialWormScale + std::fabs(_targetTailZOffset / 1.5f) * 0.1f, _initialWormScale,
                                std::max(_initialWormScale, kMaxWormScale));
  // The collider takes the target radius at once while the visible thickness eases towards it.
  // With an initial scale of 1, 12 hit points give an offset of -3.3, a target of 1.22 and a
  // radius of about 0.67.
  if (engine::SphereCollider* collider = HeadCollider())
    collider->SetRadius(_targetWormScale * kHeadRadiusAtStart / _initialWormScale);
}

void PlayerCharacterController::UpdateTailLength() {
  // Killed without completing, so the tail stays where it is and the new tween starts from there;
  // jumping to the old end would show as a jerk.
  if (_tailTween.IsActive()) _tailTween.Kill(false);
  _tailTween = {};
  UpdateMidLength();
  // An offset of 2 or more means 2 hit points or fewer: 2 give 2.2, while 3 give 1.65. Only then
  // does the tail come so far forward that the neck has to give way.
  if (_targetTailZOffset >= 2.f) UpdateNeckLength();
  _tailTween = TweenPointZ(kTailPoint, _initialTailZPos + _targetTailZOffset);
}

void PlayerCharacterController::UpdateMidLength() {
  if (_midTween.IsActive()) _midTween.Kill(false);
  _midTween = {};
  // Growing, the middle moves back a third as far as the tail; shrinking, as far.
  float offset = _targetTailZOffset >= 0.f ? _targetTailZOffset : _targetTailZOffset / 3.f;
  // With 9 hit points the tail goes back 1.65 and the middle 0.55; with 4 both come forward 1.1.
  _midTween = TweenPointZ(kMidPoint, _initialMidZPos + offset);
}

void PlayerCharacterController::UpdateNeckLength() {
  if (_neckTween.IsActive()) _neckTween.Kill(false);
  _neckTween = {};
  // The neck moves only by what exceeds 2, so 2 hit points shift it by 0.2 and 1 hit point by
  // 0.75.
  _neckTween = TweenPointZ(kNeckPoint, _initialNeckZPos + _targetTailZOffset - 2.f);
}

void PlayerCharacterController::PlayWictoryAnim() {
  if (!BodyPointsUsable()) return;
  // Both starting points are read once, and each tween keeps the z of its point, so the pose
  // changes only x and y.
  const Vec3 h = LocalPoint(kHeadPoint);
  const Vec3 n = LocalPoint(kNeckPoint);
  Tweens::Value(n, Vec3(0.f, 1.f, n.z), 0.5f, [this](const Vec3& v) { SetLocalPoint(kNeckPoint, v); }, *this);
  // Loops without end and holds no handle. SetLocalPoint ignores its steps once the body spline is
  // gone.
  Tweens::Value(h, Vec3(1.f, 1.75f, h.z), 0.5f, [this](const Vec3& v) { SetLocalPoint(kHeadPoint, v); }, *this)
      .SetEase(engine::Ease::InOutCubic)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

// ---- helpers ------------------------------------------------------------------------------------

IMovementInput* PlayerCharacterController::MovementInput() const {
  // Null when no steering was found at creation; OnUpdate then leaves the head where it is.
  return dynamic_cast<IMovementInput*>(_movementInput.GetBase());
}

engine::GameObject* PlayerCharacterController::HeadObject() const { return WormInterraction.Get(); }

engine::SphereCollider* PlayerCharacterController::HeadCollider() const {
  engine::GameObject* head = HeadObject();
  return head ? head->GetComponent<engine::SphereCollider>() : nullptr;
}

bool PlayerCharacterController::BodyPointsUsable() const {
  Spline* spline = _wormSpline.Get();
  return spline && spline->PointCount() >= kBodyPointCount;
}

// A pointer into the mesh's own key, so writing through it changes the bulge directly. Fetch it
// anew for each use instead of storing it.
engine::SizeModifierKey* PlayerCharacterController::BulgeKey() const {
  engine::SplineMesh* mesh = _wormBodyMesh.Get();
  return mesh && mesh->KeyCount() > 0 ? &mesh->GetKey(0) : nullptr;
}

// Does not check for a missing spline, so callers test BodyPointsUsable first.
Vec3 PlayerCharacterController::LocalPoint(int index) const {
  return _wormSpline.Get()->GetPoint(index, Spline::Space::Local).position;
}

void PlayerCharacterController::SetLocalPoint(int index, const Vec3& position) {
  Spline* spline = _wormSpline.Get();
  // Tweens may still step after the visible worm has been destroyed, so a missing spline is
  // quietly ignored here.
  if (!spline || index >= spline->PointCount()) return;
  SplinePoint point = spline->GetPoint(index, Spline::Space::Local);
  const Vec3 delta = position - point.position;
  if (delta == Vec3(0.f)) return;  // unchanged points keep the body mesh from rebuilding
  point.position += delta;
  // The handles are shifted by the same amount as the point, which keeps the curve's shape around
  // it; left behind, they would bend the body.
  point.tangent += delta;
  point.tangent2 += delta;
  spline->SetPoint(index, point, Spline::Space::Local);
}

engine::TweenHandle PlayerCharacterController::TweenPointZ(int index, float to) {
  // An empty handle is returned when there is nothing to move; the length methods store it like
  // any other.
  if (!BodyPointsUsable()) return {};
  // Only z is tweened; x keeps following the head meanwhile, so it is read back on every step.
  return Tweens::To([this, index] { return BodyPointsUsable() ? LocalPoint(index).z : 0.f; },
                    [this, index](float z) {
                      // Checked on every step, as the worm can die within the quarter second the
                      // tween lasts.
                      if (!BodyPointsUsable()) return;
                      Vec3 p = LocalPoint(index);
                      SetLocalPoint(index, {p.x, p.y, z});
                      // These steps come after the positioners' late update: the tail tip is put back on the
                      // tail now, so this frame draws it where the tail is (the body mesh is built when drawn).
                      if (index == kTailPoint)
                        if (engine::SplinePositioner* tail = WormTailPositioner.Get()) tail->Apply();
                    },
                    to, kLengthTweenSeconds, *this)
      .SetPhase(engine::TweenPhase::Late);
}

void PlayerCharacterController::CaptureBody() {
  if (engine::SplineMesh* mesh = _wormBodyMesh.Get()) {
    if (mesh->KeyCount() > 0)
      mesh->GetKey(0).interpolation = SwallowSizeModCurve;
    else
      LogBadWorm("the body mesh needs a size-modifier key for the swallow bulge");
    if (mesh->ChannelCount() < 2) LogBadWorm("the body mesh needs two channels (body, plates)");
    if (mesh->ChannelCount() > 0) _initialWormScale = mesh->GetChannel(0).minScale.x;
  }
  // Written as a negated comparison so that NaN is caught too. The value is a divisor in
  // UpdateWormScale and EaseBody, so it must be above zero.
  if (!(_initialWormScale > 0.f)) {
    LogBadWorm("the body's thickness (channel 0 minimum scale x) must be positive");
    _initialWormScale = 1.f;
  }
  _targetWormScale = _initialWormScale;
  if (BodyPointsUsable()) {
    // These positions belong to the start size of 6 hit points; the length tweens add their
    // offsets to them, so repeated changes do not drift.
    _initialTailZPos = LocalPoint(kTailPoint).z;
    _initialMidZPos = LocalPoint(kMidPoint).z;
    _initialNeckZPos = LocalPoint(kNeckPoint).z;
  }
}

void PlayerCharacterController::EaseBody(float dt) {
  if (engine::SplineMesh* mesh = _wormBodyMesh.Get(); mesh && mesh->ChannelCount() > 0) {
    // The frame time itself is the blend factor: a frame of 0.02 s closes 2 % of the remaining
    // gap, so the thickness takes seconds to settle while the length changes in 0.25 s.
    const float s = engine::Lerp(mesh->GetChannel(0).minScale.x, _targetWormScale, dt);
    const Vec3 scale(s, s, 1.f);
    // The body and the plates get the same scale, so the plates stay on the surface; minimum and
    // maximum are equal, which gives an even thickness.
    for (int channel = 0; channel < std::min(2, mesh->ChannelCount()); ++channel) {
      mesh->GetChannel(channel).minScale = scale;
      mesh->GetChannel(channel).maxScale = scale;
    }
  }
  if (engine::SplinePositioner* tail = WormTailPositioner.Get()) {
    // Half the thickness ratio: 0.5 at the authored size and 0.61 when the target is 1.22 times
    // the initial scale. The z scale stays at 0.5.
    const float m = engine::Lerp(tail->MotionBaseScale().x, _targetWormScale * 0.5f / _initialWormScale, dt);
    const Vec3 scale(m, m, 0.5f);
    if (tail->MotionBaseScale() != scale) tail->SetMotionBaseScale(scale);
  }
}

void PlayerCharacterController::ShowHitText(const std::string& text) {
  // Both draws happen whether or not a label can be shown, so seeded runs stay in step.
  const float sideways = engine::Random::Range(-0.5f, 0.5f);
  // Drawn in a statement of its own because the order in which function arguments are evaluated is
  // not fixed, and swapped draws would change a seeded run.
  const float up = engine::Random::Range(1.5f, 2.f);
  TrackManager* track = TrackManager::instance();
  if (!track) return;
  // The label starts within half a unit to either side of the head point, 1.5 to 2 units above it
  // and 0.75 behind it.
  const Vec3 position = GetSplinePointPosition(kHeadPoint) + Vec3(sideways, up, 0.f) + kHitTextOffsetZ;
  track->ShowFloatingText(position, 1.f, text, engine::Color{}, &GetTransform());
}

}  // namespace burrow::game
