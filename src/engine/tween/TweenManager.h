#pragma once
// Runs every tween of one world in its three phases (fixed steps, frame, late). Tween records are pooled in
// fixed chunks that never move, so starting a tween allocates nothing once the pool is warm, and callbacks
// may start or kill tweens while a pass runs. A running float with nothing to check but its phase is also
// kept in a packed lane of its chunk, so a pass updates it without reading its full record.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/World.h"
#include "engine/tween/Easing.h"
#include "engine/tween/InlineFunction.h"
#include "engine/tween/SmallFloatSetter.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTarget.h"

namespace burrow::engine {

class Transform;

// The value handed to getters and setters; only the member of the tween's type is used.
struct TweenValue {
  float f = 0.f;
  Vec3 v{0.f};
  Color c;
};
using TweenSetter = InlineFunction<void(const TweenValue&), kTweenCallbackCapacity>;
using TweenGetter = InlineFunction<void(TweenValue&), kTweenCallbackCapacity>;

class TweenManager final : public WorldSystem {
 public:
  static const SystemKind kKind;

  explicit TweenManager(World& world);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The world's manager, installed into it on first use.
  static TweenManager& Of(World& world);

  // ---- WorldSystem ------------------------------------------------------------------------------
  void FixedStepTweens(float step) override { RunPass(TweenPhase::Fixed, step); }
  void FrameTweens(float dt) override { RunPass(TweenPhase::Normal, dt); }
  void LateTweens(float dt) override { RunPass(TweenPhase::Late, dt); }
  // A tween goes, without completing, the moment its target goes; one of no target goes with the scenes,
  // as does one whose shared target nobody owns any more.
  void OnObjectDestroyed(GameObject& object) override;
  void OnComponentDestroyed(Behaviour& component) override;
  void OnScenesUnloaded() override;

  // ---- transforms (start values read at the first update) -----------------------------------------
  TweenHandle Move(Transform& transform, const Vec3& to, float duration);       // world position
  TweenHandle LocalMove(Transform& transform, const Vec3& to, float duration);  // local position
  // One axis (0 = x, 1 = y, 2 = z) of the world / local position; the other axes stay free.
  TweenHandle MoveAxis(Transform& transform, int axis, float to, float duration);
  TweenHandle LocalMoveAxis(Transform& transform, int axis, float to, float duration);
  TweenHandle Scale(Transform& transform, const Vec3& to, float duration);  // local scale
  // To Euler angles in degrees, the shortest way (quaternion slerp).
  TweenHandle Rotate(Transform& transform, const Vec3& eulerDegrees, float duration);
  TweenHandle LocalRotate(Transform& transform, const Vec3& eulerDegrees, float duration);
  // Blendable: each update adds its own change since the previous update, so other movement adds up.
  TweenHandle BlendableMoveBy(Transform& transform, const Vec3& by, float duration);
  TweenHandle BlendableLocalMoveBy(Transform& transform, const Vec3& by, float duration);
  TweenHandle BlendableRotateBy(Transform& transform, const Vec3& eulerDegrees, float duration);  // world

  // Punch: max(2, int(vibrato * duration)) segments out and back around the start value, OutQuad each.
  TweenHandle PunchScale(Transform& transform, const Vec3& punch, float duration, int vibrato = 10,
                         float elasticity = 1.f);
  TweenHandle PunchPosition(Transform& transform, const Vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.f);  // local position
  TweenHandle PunchRotation(Transform& transform, const Vec3& punchDegrees, float duration, int vibrato = 10,
                            float elasticity = 1.f);  // local Euler angles
  // Shake: random targets drawn now (through Random), linear ease, back at the start at the end.
  // turnAboutY off is for camera shakes.
  TweenHandle ShakePosition(Transform& transform, float duration, const Vec3& strength, int vibrato = 10,
                            float randomness = 90.f, bool fadeOut = true, bool turnAboutY = true);  // local
  TweenHandle ShakeRotation(Transform& transform, float duration, const Vec3& strengthDegrees, int vibrato = 10,
                            float randomness = 90.f, bool fadeOut = true, bool turnAboutY = true);  // local
  TweenHandle ShakeScale(Transform& transform, float duration, const Vec3& strength, int vibrato = 10,
                         float randomness = 90.f, bool fadeOut = true, bool turnAboutY = true);

  // ---- any value through a getter and a setter ----------------------------------------------------
  // The getter runs once, at the first update; the setter on every update. Both may capture raw pointers
  // into the target: a tween never runs once its target is gone. Game code always names the target; a tween
  // of no target (tests, tools: values the caller owns) belongs to the loaded scenes and goes when they unload.
  template <class Get, class Set>
  TweenHandle To(Get&& getter, Set&& setter, float to, float duration, TweenTarget target = {}) {
    return StartFloat(std::move(target), duration, nullptr, to,
                      TweenGetter([g = std::forward<Get>(getter)](TweenValue& out) mutable { out.f = g(); }),
                      std::forward<Set>(setter));
  }
  template <class Get, class Set>
  TweenHandle To(Get&& getter, Set&& setter, const Vec3& to, float duration, TweenTarget target = {}) {
    return StartValue(Kind::Vector, std::move(target), duration, nullptr, &to.x, 3,
                      TweenGetter([g = std::forward<Get>(getter)](TweenValue& out) mutable { out.v = g(); }),
                      TweenSetter([s = std::forward<Set>(setter)](const TweenValue& v) mutable { s(v.v); }));
  }
  template <class Get, class Set>
  TweenHandle To(Get&& getter, Set&& setter, const Color& to, float duration, TweenTarget target = {}) {
    return StartValue(Kind::Colour, std::move(target), duration, nullptr, &to.r, 4,
                      TweenGetter([g = std::forward<Get>(getter)](TweenValue& out) mutable { out.c = g(); }),
                      TweenSetter([s = std::forward<Set>(setter)](const TweenValue& v) mutable { s(v.c); }));
  }
  // From a fixed start value: only a setter.
  template <class Set>
  TweenHandle Value(float from, float to, float duration, Set&& setter, TweenTarget target = {}) {
    return StartFloat(std::move(target), duration, &from, to, nullptr, std::forward<Set>(setter));
  }
  template <class Set>
  TweenHandle Value(const Vec3& from, const Vec3& to, float duration, Set&& setter, TweenTarget target = {}) {
    return StartValue(Kind::Vector, std::move(target), duration, &from.x, &to.x, 3, nullptr,
                      TweenSetter([s = std::forward<Set>(setter)](const TweenValue& v) mutable { s(v.v); }));
  }
  template <class Set>
  TweenHandle Value(const Color& from, const Color& to, float duration, Set&& setter, TweenTarget target = {}) {
    return StartValue(Kind::Colour, std::move(target), duration, &from.r, &to.r, 4, nullptr,
                      TweenSetter([s = std::forward<Set>(setter)](const TweenValue& v) mutable { s(v.c); }));
  }

  // ---- control ----------------------------------------------------------------------------------
  // Kills every tween of the target; returns how many. complete: see TweenHandle::Kill. A None target
  // matches nothing. Tweens started by the callbacks these kills run are left alone (a completion that
  // chains the next tween keeps it).
  int Kill(const TweenTarget& target, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const TweenTarget& target) const;

  // ---- test hooks -------------------------------------------------------------------------------
  int ActiveCount() const;   // tweens neither completed nor killed
  size_t PoolSize() const;   // records allocated, used or free
  int SegmentCount(TweenHandle handle) const;  // punch / shake segments; 0 for other tweens

 private:
  friend class TweenHandle;

  enum class Kind : uint8_t {
    Float, Vector, Colour,
    Position, LocalPosition, PositionAxis, LocalPositionAxis, LocalScale,
    Rotation, LocalRotation,
    BlendMove, BlendLocalMove, BlendRotate,
    PunchPosition, PunchScale, PunchRotation, ShakePosition, ShakeScale, ShakeRotation,
  };
  enum Flags : uint16_t {
    kLive = 1 << 0,       // slot in use
    kKilled = 1 << 1,     // stopped; released after the pass
    kFresh = 1 << 2,      // made during the current pass: first runs in the next one
    kStarted = 1 << 3,    // start value read
    kRelative = 1 << 4,
    kFixedFrom = 1 << 5,  // start value given at creation
    kDone = 1 << 6,       // every cycle finished
    kHasUpdate = 1 << 7,
    kDelayed = 1 << 8,    // Extra::delay still to wait
    kPlainFloat = 1 << 9,  // a float through a setter with nothing to check: the pass updates it inline
  };

  // Read on every update of a tween outside the lane: two cache lines.
  struct alignas(64) Core {
    int32_t loops = 1;
    int32_t cycle = 0;  // index of the current cycle
    uint16_t flags = 0;
    Kind kind = Kind::Float;
    uint8_t ease = static_cast<uint8_t>(kDefaultEase);  // an Ease, stored small
    LoopType loopType = LoopType::Restart;
    TweenPhase phase = TweenPhase::Normal;
    TweenTarget::Kind targetKind = TweenTarget::Kind::None;
    uint8_t axis = 0;
    SlotId targetId;
    std::array<float, 4> from{};
    std::array<float, 4> to{};
    TweenSetter setter;  // empty when the chunk holds a small float setter
  };
  static_assert(sizeof(Core) == 128, "a tween's record is two cache lines");
  struct Segment {
    float end = 0.f;  // time from the start of the cycle
    Vec3 target{0.f};
  };
  // Touched at the start, on callbacks and on kills.
  struct Extra {
    uint32_t generation = 1;
    uint64_t birth = 0;  // creation order, so a kill sweep passes over what its own callbacks start
    float delay = 0.f;
    TweenTarget target;
    TweenGetter getter;
    TweenCallback onUpdate;
    TweenCallback onStepComplete;
    TweenCallback onComplete;
    TweenCallback onKill;
    std::vector<Segment> path;  // keeps its capacity when the record is reused
  };
  static constexpr uint32_t kChunkShift = 8;
  static constexpr uint32_t kChunkSize = 1u << kChunkShift;
  // A lane entry: kLaneOn | phase << kLanePhaseShift, plus kLaneBackward on a yoyo's backward cycle; 0 for a
  // slot the pass must check through its record (free, killed, not started, callbacks, targets, delays).
  enum LaneBits : uint8_t {
    kLaneOn = 1 << 0,
    kLanePhaseShift = 1,  // two bits
    kLaneBackward = 1 << 3,
    kLaneMatch = kLaneOn | (3 << kLanePhaseShift),
  };
  // One array per field, so a pass over a chunk streams only what it reads.
  struct Chunk {
    std::array<uint16_t, 3> laneCount{};  // slots with a lane entry, by phase
    Ease easeGuess = kDefaultEase;  // the ease built into the chunk's loop, the one its lane floats likely share
    std::array<uint8_t, kChunkSize> lane{};
    std::array<uint8_t, kChunkSize> laneEase{};  // copies of the record's ease, from and to, kept with lane
    std::array<float, kChunkSize> laneFrom{};
    std::array<float, kChunkSize> laneTo{};
    std::array<float, kChunkSize> elapsed{};  // every tween's time into its current cycle
    std::array<float, kChunkSize> duration{};
    std::array<SmallFloatSetter, kChunkSize> smallSetter{};
    std::array<Core, kChunkSize> core;
    std::array<Extra, kChunkSize> extra;
  };

  Chunk& ChunkOf(uint32_t index) const { return *chunks_[index >> kChunkShift]; }
  static uint32_t SlotIn(uint32_t index) { return index & (kChunkSize - 1); }
  Core& CoreAt(uint32_t index) const { return ChunkOf(index).core[SlotIn(index)]; }
  Extra& ExtraAt(uint32_t index) const { return ChunkOf(index).extra[SlotIn(index)]; }
  float& ElapsedAt(uint32_t index) const { return ChunkOf(index).elapsed[SlotIn(index)]; }
  float& DurationAt(uint32_t index) const { return ChunkOf(index).duration[SlotIn(index)]; }
  // Brings the slot's lane entry in line with its record; called after anything that changes the flags, the
  // phase, the ease, the loops or the cycle.
  void RefreshLane(uint32_t index);

  static TweenManager* FindById(uint32_t world, uint32_t id);
  Core* Resolve(const TweenHandle& handle) const;  // null when inactive
  TweenHandle HandleOf(uint32_t index) const {
    return TweenHandle(world_->Id(), id_, index, ExtraAt(index).generation);
  }
  void SetCallback(const TweenHandle& handle, TweenHandle::Callback which, TweenCallback&& callback);

  uint32_t Allocate(Kind kind, TweenTarget&& target, float duration);
  TweenHandle StartValue(Kind kind, TweenTarget target, float duration, const float* from, const float* to,
                         int count, TweenGetter getter, TweenSetter setter, SmallFloatSetter small = {});
  template <class Set>
  TweenHandle StartFloat(TweenTarget target, float duration, const float* from, float to, TweenGetter getter,
                         Set&& setter) {
    if constexpr (SmallFloatSetter::kFits<Set>) {
      return StartValue(Kind::Float, std::move(target), duration, from, &to, 1, std::move(getter), nullptr,
                        SmallFloatSetter(std::forward<Set>(setter)));
    } else {
      return StartValue(Kind::Float, std::move(target), duration, from, &to, 1, std::move(getter),
                        TweenSetter([s = std::forward<Set>(setter)](const TweenValue& v) mutable { s(v.f); }));
    }
  }
  void SetFloat(Core& core, uint32_t index, float value);
  TweenHandle StartTransform(Kind kind, Transform& transform, const float* to, int count, float duration);
  TweenHandle StartAxis(Kind kind, Transform& transform, int axis, float to, float duration);
  TweenHandle StartPunch(Kind kind, Transform& transform, const Vec3& punch, float duration, int vibrato,
                         float elasticity);
  TweenHandle StartShake(Kind kind, Transform& transform, float duration, const Vec3& strength, int vibrato,
                         float randomness, bool fadeOut, bool turnAboutY);

  void RunPass(TweenPhase phase, float dt);
  // One chunk of a pass with ease E built into its loop; returns the guess for the chunk's next pass: E, or
  // the last ease of the lane floats that did not share E when they outnumber those that did.
  template <Ease E>
  Ease RunChunk(Chunk& chunk, uint32_t base, uint32_t count, TweenPhase phase, float dt);
  // One chunk with no lane entry: every tween through Step.
  void RunRecords(Chunk& chunk, uint32_t base, uint32_t count, TweenPhase phase, float dt);
  void StepAndRefresh(Chunk& chunk, uint32_t base, uint32_t slot, float dt);
  void Step(uint32_t index, float dt);
  bool ReadStart(uint32_t index, Transform* transform);
  void Apply(Core& core, uint32_t index, Transform* transform, float u);
  Vec3 PathOffset(const Extra& extra, Ease ease, float time) const;
  static Ease EaseOf(const Core& core) { return static_cast<Ease>(core.ease); }
  void CompleteNow(uint32_t index);
  void KillRecord(uint32_t index, bool complete);
  void Release(uint32_t index);
  // Kills, without completion, every live tween `doomed` picks.
  template <class Pick>
  void KillWhere(Pick&& doomed);

  World* world_ = nullptr;
  uint32_t id_ = 0;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<uint32_t> free_;            // released slots, reused last-in first-out
  uint32_t highWater_ = 0;                // slots ever handed out
  uint64_t births_ = 0;                   // tweens ever made
  uint32_t liveOnObjects_ = 0;            // live tweens targeting an object or a component
  std::vector<uint32_t> pendingRelease_;  // killed during a pass
  std::vector<uint32_t> fresh_;           // made during the current pass
  bool inPass_ = false;
  // While a chunk's setters run: the chunk, and which of its slots' worked-out values still stand (a change to a
  // slot's lane entry clears its own, so that tween is read again as it stands).
  Chunk* passChunk_ = nullptr;
  uint8_t* passReady_ = nullptr;
};

}  // namespace burrow::engine
