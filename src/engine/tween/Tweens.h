/*
 * Chooses a TweenManager for each call and passes the arguments on to it. Calls on a Transform use
 * the world of its object; calls with a TweenTarget use the target's world, or the current one if
 * it has none. The user-interface and material helpers are built on To, so they follow the target
 * rule as well. Kill and IsTweening resolve their target in the same way, which leads them to the
 * manager that To or Value would pick for it.
 */
#pragma once
// The tweening entry points game code calls: each forwards to the TweenManager of the world of what it
// animates (the current world's for tweens of no object), installed on first use. See TweenManager for the
// contracts.
//   Tweens::Scale(coin, Vec3(1.f), 0.1f * d);
//   Tweens::Move(coin, target, d).SetEase(Ease::InOutCubic).OnComplete([this] { Land(); });
#include <memory>
#include <string_view>
#include <utility>

#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace burrow::engine {

// Only references and shared_ptrs to these are named in the declarations below, so the full types
// are not needed here.
class Graphic;
class Material;
class RectTransform;
class WorldText;

// Holds no data: the members are all static, and the tweens themselves belong to the managers.
class Tweens {
 public:
  // The current world is looked up on each call and not kept, so the answer follows a change of
  // world.
  static TweenManager& Manager() { return TweenManager::Of(World::Current()); }
  // Needs no fallback: the object and its world both come back as something that can be used
  // directly, unlike a target's world, which may be null.
  static TweenManager& Manager(const Transform& t) { return TweenManager::Of(t.GetGameObject().GetWorld()); }
  // The world pointer is tested before it is dereferenced; a target without one ends up with the
  // current world's manager.
  static TweenManager& Manager(const TweenTarget& target) {
    return target.GetWorld() ? TweenManager::Of(*target.GetWorld()) : Manager();
  }

  static TweenHandle Move(Transform& t, const Vec3& to, float duration) { return Manager(t).Move(t, to, duration); }
  static TweenHandle LocalMove(Transform& t, const Vec3& to, float duration) {
    return Manager(t).LocalMove(t, to, duration);
  }
  // The manager takes the axis as a number: 0 is x, 1 is y, 2 is z. MoveX(t, 5.f, 1.f) becomes
  // MoveAxis(t, 0, 5.f, 1.f), and the local versions use the same numbering.
  static TweenHandle MoveX(Transform& t, float to, float duration) { return Manager(t).MoveAxis(t, 0, to, duration); }
  static TweenHandle MoveY(Transform& t, float to, float duration) { return Manager(t).MoveAxis(t, 1, to, duration); }
  static TweenHandle MoveZ(Transform& t, float to, float duration) { return Manager(t).MoveAxis(t, 2, to, duration); }
  static TweenHandle LocalMoveX(Transform& t, float to, float duration) {
    return Manager(t).LocalMoveAxis(t, 0, to, duration);
  }
  static TweenHandle LocalMoveY(Transform& t, float to, float duration) {
    return Manager(t).LocalMoveAxis(t, 1, to, duration);
  }
  static TweenHandle LocalMoveZ(Transform& t, float to, float duration) {
    return Manager(t).LocalMoveAxis(t, 2, to, duration);
  }
  static TweenHandle Scale(Transform& t, const Vec3& to, float duration) { return Manager(t).Scale(t, to, duration); }
  // One number fills all three components, so 1.5 is passed on as (1.5, 1.5, 1.5).
  static TweenHandle Scale(Transform& t, float to, float duration) { return Manager(t).Scale(t, Vec3(to), duration); }
  static TweenHandle Rotate(Transform& t, const Vec3& eulerDegrees, float duration) {
    return Manager(t).Rotate(t, eulerDegrees, duration);
  }
  static TweenHandle LocalRotate(Transform& t, const Vec3& eulerDegrees, float duration) {
    return Manager(t).LocalRotate(t, eulerDegrees, duration);
  }
  static TweenHandle BlendableMoveBy(Transform& t, const Vec3& by, float duration) {
    return Manager(t).BlendableMoveBy(t, by, duration);
  }
  static TweenHandle BlendableLocalMoveBy(Transform& t, const Vec3& by, float duration) {
    return Manager(t).BlendableLocalMoveBy(t, by, duration);
  }
  static TweenHandle BlendableRotateBy(Transform& t, const Vec3& eulerDegrees, float duration) {
    return Manager(t).BlendableRotateBy(t, eulerDegrees, duration);
  }

  // With the last two arguments left out, the manager gets vibrato 10 and elasticity 1. The three
  // punches share these defaults; keep them in step when changing one.
  static TweenHandle PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                                float elasticity = 1.f) {
    return Manager(t).PunchScale(t, punch, duration, vibrato, elasticity);
  }
  static TweenHandle PunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                                   float elasticity = 1.f) {
    return Manager(t).PunchPosition(t, punch, duration, vibrato, elasticity);
  }
  static TweenHandle PunchRotation(Transform& t, const Vec3& punchDegrees, float duration, int vibrato = 10,
                                   float elasticity = 1.f) {
    return Manager(t).PunchRotation(t, punchDegrees, duration, vibrato, elasticity);
  }
  // Duration comes before strength here, the other way round from the punches. With the
  // single-number overload both are floats, so swapping them still compiles.
  static TweenHandle ShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                                   float randomness = 90.f, bool fadeOut = true, bool turnAboutY = true) {
    return Manager(t).ShakePosition(t, duration, strength, vibrato, randomness, fadeOut, turnAboutY);
  }
  // Spreads one strength over the three axes: 0.2 is passed on as (0.2, 0.2, 0.2).
  static TweenHandle ShakePosition(Transform& t, float duration, float strength, int vibrato = 10,
                                   float randomness = 90.f, bool fadeOut = true, bool turnAboutY = true) {
    return Manager(t).ShakePosition(t, duration, Vec3(strength), vibrato, randomness, fadeOut, turnAboutY);
  }
  static TweenHandle ShakeRotation(Transform& t, float duration, const Vec3& strengthDegrees, int vibrato = 10,
                                   float randomness = 90.f, bool fadeOut = true, bool turnAboutY = true) {
    return Manager(t).ShakeRotation(t, duration, strengthDegrees, vibrato, randomness, fadeOut, turnAboutY);
  }
  static TweenHandle ShakeRotation(Transform& t, float duration, float strengthDegrees, int vibrato = 10,
                                   float randomness = 90.f, bool fadeOut = true, bool turnAboutY = true) {
    return Manager(t).ShakeRotation(t, duration, Vec3(strengthDegrees), vibrato, randomness, fadeOut, turnAboutY);
  }
  // There is no single-number overload for scale, so an even shake needs Vec3(s) written out by
  // the caller.
  static TweenHandle ShakeScale(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                                float randomness = 90.f, bool fadeOut = true, bool turnAboutY = true) {
    return Manager(t).ShakeScale(t, duration, strength, vibrato, randomness, fadeOut, turnAboutY);
  }

  // The usual user-interface and material values; each tween's target is the thing it animates, so it
  // stops untouched once the component is destroyed or the material's last owner lets go.
  static TweenHandle AnchorPosX(RectTransform& rect, float to, float duration);
  static TweenHandle Fade(Graphic& graphic, float alpha, float duration);  // labels and images
  static TweenHandle Fade(WorldText& label, float alpha, float duration);
  // An unknown property starts from 0 / white, as Material reads it.
  static TweenHandle MaterialFloat(const std::shared_ptr<Material>& material, std::string_view property, float to,
                                   float duration);
  static TweenHandle MaterialColor(const std::shared_ptr<Material>& material, std::string_view property,
                                   const Color& to, float duration);

  // Any float, vector or colour through a getter and a setter.
  template <class Get, class Set, class V>
  static TweenHandle To(Get&& getter, Set&& setter, const V& to, float duration, TweenTarget target = {}) {
    // The manager has to be found first: the lookup reads the target's world, and the target is
    // moved away in the next statement. The reference stays good afterwards because it refers to
    // the manager, not to the target.
    TweenManager& manager = Manager(target);
    return manager.To(std::forward<Get>(getter), std::forward<Set>(setter), to, duration, std::move(target));
  }
  // Takes the start value from the caller, so it needs no getter. V is deduced from both ends,
  // which must therefore have exactly the same type: Value(0.f, 1.f, ...) compiles, Value(0, 1.f,
  // ...) does not.
  template <class Set, class V>
  static TweenHandle Value(const V& from, const V& to, float duration, Set&& setter, TweenTarget target = {}) {
    TweenManager& manager = Manager(target);
    return manager.Value(from, to, duration, std::forward<Set>(setter), std::move(target));
  }

  // Searches one manager only. For a target without a world that is the current world's at the
  // time of this call, which need not be the one that was current when the tween started.
  static int Kill(const TweenTarget& target, bool complete = false) { return Manager(target).Kill(target, complete); }
  // Reaches the current world's manager alone; tweens held by another world's manager are not
  // touched.
  static int KillAll(bool complete = false) { return Manager().KillAll(complete); }
  static bool IsTweening(const TweenTarget& target) { return Manager(target).IsTweening(target); }
};

}  // namespace burrow::engine
