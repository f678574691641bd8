/*
 * Keeps tweens in a pool of fixed-size chunks and advances them in one pass per phase. A start
 * method fills a record through Allocate; its first Step reads the start value, and later steps
 * move the elapsed time, apply the eased value and run the callbacks. Started plain floats also
 * get a lane entry, a compact copy that RunChunk works out in bulk, so a change to what that copy
 * is built from must be followed by RefreshLane. Kills made during a pass only mark the record;
 * Release then runs after the pass, because a callback of that tween may still be running.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cassert>
#include <atomic>
#include <bit>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/Transform.h"
#include "engine/core/WorldRegistry.h"

namespace burrow::engine {

namespace {

// Starts at 1 because a default handle carries manager id 0, which FindById turns away before
// looking anything up.
std::atomic<uint32_t> gNextManagerId{1};

// Steps summed in single precision fall a hair short of the duration (fifty 0.02 s steps make 0.9999996 s);
// a cycle this close to its end counts as finished, so it ends on the step that nominally reaches the end.
constexpr float kCycleSlack = 1e-5f;  // share of the duration
constexpr float kCycleEndShare = 1.f - kCycleSlack;

// a when pick is set, else b, by bit masks: a select the compiler vectorises, where a branch on a float
// comparison would keep the loop scalar.
[[gnu::always_inline]] inline float Pick(bool pick, float a, float b) {
  // True gives 0 - 1, all bits set, which keeps a; false gives 0, which keeps b. Both arguments
  // are worked out either way.
  const uint32_t mask = 0u - static_cast<uint32_t>(pick);
  return std::bit_cast<float>((std::bit_cast<uint32_t>(a) & mask) | (std::bit_cast<uint32_t>(b) & ~mask));
}

Vec3 LoadVec3(const std::array<float, 4>& a) { return {a[0], a[1], a[2]}; }
void StoreVec3(std::array<float, 4>& a, const Vec3& v) { a = {v.x, v.y, v.z, 0.f}; }
// The array holds x, y, z, w, while this constructor takes w first.
Quat LoadQuat(const std::array<float, 4>& a) { return Quat(a[3], a[0], a[1], a[2]); }
void StoreQuat(std::array<float, 4>& a, const Quat& q) { a = {q.x, q.y, q.z, q.w}; }

// The segment count of punches and shakes; the product is taken in single precision on purpose.
int SegmentCountFor(int vibrato, float duration) {
  // Truncated, not rounded: vibrato 10 over 0.55 s gives 5 segments. Two is the least, so there is
  // one swing and one segment that leads back.
  float product = static_cast<float>(vibrato) * duration;
  return std::max(2, static_cast<int>(product));
}

// Segment i of n lasts 2D(i+1) / (n(n+1)): short swings first, long ones as it settles.
float SegmentEnd(int i, int n, float duration, bool growing) {
  // The last end is the duration itself rather than a computed sum, so rounding cannot leave the
  // path ending early. With four growing segments over 1 s the ends are 0.1, 0.3, 0.6 and 1;
  // without growing they are 0.25, 0.5, 0.75 and 1.
  if (i == n - 1) return duration;
  if (!growing) return duration * static_cast<float>(i + 1) / static_cast<float>(n);
  float sum = static_cast<float>((i + 1) * (i + 2)) / 2.f;  // 1 + 2 + ... + (i + 1)
  return 2.f * duration * sum / static_cast<float>(n * (n + 1));
}

}  // namespace

const SystemKind TweenManager::kKind{"tweens"};

TweenManager::TweenManager(World& world) : WorldSystem(&kKind), world_(&world), id_(gNextManagerId++) {}

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Of(World& world) {
  if (auto* manager = SystemAs<TweenManager>(world.GetSystem(SystemSlot::Tweens))) return *manager;
  auto manager = std::make_unique<TweenManager>(world);
  // Taken before the move, which leaves the local pointer empty. The world owns the manager from
  // then on.
  TweenManager* raw = manager.get();
  world.SetSystem(SystemSlot::Tweens, std::move(manager));
  return *raw;
}

TweenManager* TweenManager::FindById(uint32_t worldId, uint32_t id) {
  if (id == 0) return nullptr;
  World* world = WorldRegistry::Find(worldId);
  if (!world) return nullptr;
  auto* manager = SystemAs<TweenManager>(world->GetSystem(SystemSlot::Tweens));
  // The id is compared as well as the world, so a handle made by an earlier manager does not reach
  // a different one now sitting in the same slot.
  return manager && manager->id_ == id ? manager : nullptr;
}

TweenManager::Core* TweenManager::Resolve(const TweenHandle& handle) const {
  // The index test comes before CoreAt, which would otherwise reach into a chunk that may not
  // exist. After it, the generation tells a reused slot from the tween the handle was made for,
  // and a killed record that still waits for its release already counts as gone.
  if (handle.manager_ != id_ || handle.index_ >= highWater_) return nullptr;
  Core& core = CoreAt(handle.index_);
  if (ExtraAt(handle.index_).generation != handle.generation_ || (core.flags & (kLive | kKilled)) != kLive)
    return nullptr;
  return &core;
}

// ---- creation -------------------------------------------------------------------------------------

uint32_t TweenManager::Allocate(Kind kind, TweenTarget&& target, float duration) {
  assert(duration >= 0.f && "a tween's duration must not be negative");
  uint32_t index;
  // The slot freed last is reused first. Release has already raised its generation, so handles to
  // the previous tween no longer match.
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (highWater_ == chunks_.size() * kChunkSize) {
      // Chunks are held by pointer, so growing this vector leaves references to existing records
      // valid. The three index lists get room for the whole pool at the same time; later pushes of
      // one entry per slot then do not allocate.
      chunks_.push_back(std::make_unique<Chunk>());
      free_.reserve(chunks_.size() * kChunkSize);
      pendingRelease_.reserve(chunks_.size() * kChunkSize);
      fresh_.reserve(chunks_.size() * kChunkSize);
    }
    index = highWater_++;
  }
  Core& core = CoreAt(index);
  ElapsedAt(index) = 0.f;
  DurationAt(index) = std::max(duration, 0.f);
  core.loops = 1;
  core.cycle = 0;
  core.kind = kind;
  core.ease = static_cast<uint8_t>(kDefaultEase);
  core.loopType = LoopType::Restart;
  core.phase = TweenPhase::Normal;
  core.flags = kLive;
  // A callback can create a tween in a slot the running pass has yet to reach. The mark makes the
  // pass skip it, and RunPass takes the mark off at the end.
  if (inPass_) {
    core.flags |= kFresh;
    fresh_.push_back(index);
  }
  core.axis = 0;
  core.targetKind = target.GetKind();
  core.targetId = target.Id();
  // Counted so that the destroy notices can return without a scan when no tween depends on an
  // object or component. Release takes it down by the same test, and the two must stay alike.
  if (core.targetKind == TweenTarget::Kind::Object || core.targetKind == TweenTarget::Kind::Component)
    ++liveOnObjects_;
  core.from = {};
  core.to = {};
  Extra& extra = ExtraAt(index);
  // A rising number that outlives slot reuse. Kill and KillAll use it to tell tweens that existed
  // before the call from those started by a callback during it.
  extra.birth = births_++;
  extra.delay = 0.f;
  extra.target = std::move(target);
  // Clearing a vector keeps its storage, so a punch or shake in a reused slot can often fill its
  // path without allocating.
  extra.path.clear();
  RefreshLane(index);
  return index;
}

TweenHandle TweenManager::StartValue(Kind kind, TweenTarget target, float duration, const float* from,
                                     const float* to, int count, TweenGetter getter, TweenSetter setter,
                                     SmallFloatSetter small) {
  uint32_t index = Allocate(kind, std::move(target), duration);
  Core& core = CoreAt(index);
  Extra& extra = ExtraAt(index);
  // Copies count floats, at most the four the array holds; the rest stay at the zeros Allocate
  // wrote, so adding a relative start to them is harmless.
  std::copy(to, to + count, core.to.begin());
  if (from) {
    std::copy(from, from + count, core.from.begin());
    // With a given start the getter is not called; ReadStart goes by this flag.
    core.flags |= kFixedFrom;
  }
  core.setter = std::move(setter);
  ChunkOf(index).smallSetter[SlotIn(index)] = small;
  extra.getter = std::move(getter);
  return HandleOf(index);
}

TweenHandle TweenManager::StartTransform(Kind kind, Transform& transform, const float* to, int count,
                                         float duration) {
  // Only the end value is stored. The start is read from the transform at the first step that
  // counts, so a delayed tween begins from wherever the transform is by then.
  uint32_t index = Allocate(kind, TweenTarget(transform), duration);
  Core& core = CoreAt(index);
  std::copy(to, to + count, core.to.begin());
  return HandleOf(index);
}

TweenHandle TweenManager::Move(Transform& transform, const Vec3& to, float duration) {
  return StartTransform(Kind::Position, transform, &to.x, 3, duration);
}

TweenHandle TweenManager::LocalMove(Transform& transform, const Vec3& to, float duration) {
  return StartTransform(Kind::LocalPosition, transform, &to.x, 3, duration);
}

TweenHandle TweenManager::MoveAxis(Transform& transform, int axis, float to, float duration) {
  return StartAxis(Kind::PositionAxis, transform, axis, to, duration);
}

TweenHandle TweenManager::LocalMoveAxis(Transform& transform, int axis, float to, float duration) {
  return StartAxis(Kind::LocalPositionAxis, transform, axis, to, duration);
}

TweenHandle TweenManager::StartAxis(Kind kind, Transform& transform, int axis, float to, float duration) {
  assert(axis >= 0 && axis < 3 && "axis is 0 (x), 1 (y) or 2 (z)");
  TweenHandle handle = StartTransform(kind, transform, &to, 1, duration);
  // The end value sits in to[0] whichever axis is meant; this picks the component that ReadStart
  // reads and Apply writes.
  CoreAt(handle.index_).axis = static_cast<uint8_t>(axis);
  return handle;
}

TweenHandle TweenManager::Scale(Transform& transform, const Vec3& to, float duration) {
  return StartTransform(Kind::LocalScale, transform, &to.x, 3, duration);
}

TweenHandle TweenManager::Rotate(Transform& transform, const Vec3& eulerDegrees, float duration) {
  // The angles stay in degrees until ReadStart replaces them with a quaternion.
  return StartTransform(Kind::Rotation, transform, &eulerDegrees.x, 3, duration);
}

TweenHandle TweenManager::LocalRotate(Transform& transform, const Vec3& eulerDegrees, float duration) {
  return StartTransform(Kind::LocalRotation, transform, &eulerDegrees.x, 3, duration);
}

TweenHandle TweenManager::BlendableMoveBy(Transform& transform, const Vec3& by, float duration) {
  return StartTransform(Kind::BlendMove, transform, &by.x, 3, duration);
}

TweenHandle TweenManager::BlendableLocalMoveBy(Transform& transform, const Vec3& by, float duration) {
  return StartTransform(Kind::BlendLocalMove, transform, &by.x, 3, duration);
}

TweenHandle TweenManager::BlendableRotateBy(Transform& transform, const Vec3& eulerDegrees, float duration) {
  return StartTransform(Kind::BlendRotate, transform, &eulerDegrees.x, 3, duration);
}

TweenHandle TweenManager::StartPunch(Kind kind, Transform& transform, const Vec3& punch, float duration,
                                     int vibrato, float elasticity) {
  // Builds a path of offsets that swing to and fro around the start and shrink. With four
  // segments, a punch of 1 and elasticity 0.5, the targets are 1, -0.375, 0.5 and 0: the fade is
  // 1, 0.75, 0.5, 0.25, odd segments are reversed and scaled by elasticity, and the last goes back
  // to the start. The ease set on the tween is used within each segment.
  TweenHandle handle = StartTransform(kind, transform, &punch.x, 3, duration);
  std::vector<Segment>& path = ExtraAt(handle.index_).path;
  int n = SegmentCountFor(vibrato, duration);
  path.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Segment segment;
    segment.end = SegmentEnd(i, n, duration, true);
    float fade = 1.f - static_cast<float>(i) / static_cast<float>(n);
    // Tested first so the path ends at zero offset whatever the count. As there are at least two
    // segments, the full punch at index 0 is not lost to this case.
    if (i == n - 1) {
      segment.target = Vec3(0.f);
    } else if (i == 0) {
      segment.target = punch;
    } else if (i % 2 == 1) {
      segment.target = -punch * fade * elasticity;
    } else {
      segment.target = punch * fade;
    }
    path.push_back(segment);
  }
  return handle;
}

TweenHandle TweenManager::StartShake(Kind kind, Transform& transform, float duration, const Vec3& strength,
                                     int vibrato, float randomness, bool fadeOut, bool turnAboutY) {
  TweenHandle handle = StartTransform(kind, transform, &strength.x, 3, duration);
  // Replaces the default that Allocate set. It acts within each segment, and a later SetEase on
  // the handle still overrides it.
  CoreAt(handle.index_).ease = static_cast<uint8_t>(Ease::Linear);
  std::vector<Segment>& path = ExtraAt(handle.index_).path;
  int n = SegmentCountFor(vibrato, duration);
  path.reserve(static_cast<size_t>(n));
  // The world's own generator, so the number and order of draws here shift what its other users
  // get next. Four segments make three Range calls, or six with turnAboutY.
  RandomGenerator& random = world_->GetRandom();
  // The draw includes its top end; 360 degrees is the swing of 0, so the first angle keeps to [0, 360).
  float angle = random.Range(0.f, 360.f);
  if (angle >= 360.f) angle -= 360.f;
  for (int i = 0; i < n; ++i) {
    Segment segment;
    segment.end = SegmentEnd(i, n, duration, fadeOut);
    if (i < n - 1) {
      // Turns to the opposite side, then strays by up to randomness degrees either way: from 30
      // with randomness 90, the next angle lies between -240 and -60. Zero randomness swings back
      // and forth along one line.
      if (i > 0) angle = angle - 180.f + random.Range(-randomness, randomness);
      // Fades in steps of 1/n: with five segments the four swings have 1, 0.8, 0.6 and 0.4 of the
      // strength.
      Vec3 magnitude = fadeOut ? strength * (1.f - static_cast<float>(i) / static_cast<float>(n)) : strength;
      // Scaled by the strength first, then turned: a strength along x swings along x before the turn.
      Vec3 swing = Vec3(std::cos(angle * kDegToRad), std::sin(angle * kDegToRad), 0.f) * magnitude;
      if (turnAboutY) swing = AngleAxis(random.Range(-randomness, randomness), Up()) * swing;
      segment.target = swing;
    }
    path.push_back(segment);
  }
  return handle;
}

TweenHandle TweenManager::PunchScale(Transform& transform, const Vec3& punch, float duration, int vibrato,
                                     float elasticity) {
  return StartPunch(Kind::PunchScale, transform, punch, duration, vibrato, elasticity);
}

TweenHandle TweenManager::PunchPosition(Transform& transform, const Vec3& punch, float duration, int vibrato,
                                        float elasticity) {
  return StartPunch(Kind::PunchPosition, transform, punch, duration, vibrato, elasticity);
}

TweenHandle TweenManager::PunchRotation(Transform& transform, const Vec3& punchDegrees, float duration,
                                        int vibrato, float elasticity) {
  return StartPunch(Kind::PunchRotation, transform, punchDegrees, duration, vibrato, elasticity);
}

TweenHandle TweenManager::ShakePosition(Transform& transform, float duration, const Vec3& strength, int vibrato,
                                        float randomness, bool fadeOut, bool turnAboutY) {
  return StartShake(Kind::ShakePosition, transform, duration, strength, vibrato, randomness, fadeOut, turnAboutY);
}

TweenHandle TweenManager::ShakeRotation(Transform& transform, float duration, const Vec3& strengthDegrees,
                                        int vibrato, float randomness, bool fadeOut, bool turnAboutY) {
  return StartShake(Kind::ShakeRotation, transform, duration, strengthDegrees, vibrato, randomness, fadeOut,
                    turnAboutY);
}

TweenHandle TweenManager::ShakeScale(Transform& transform, float duration, const Vec3& strength, int vibrato,
                                     float randomness, bool fadeOut, bool turnAboutY) {
  return StartShake(Kind::ShakeScale, transform, duration, strength, vibrato, randomness, fadeOut, turnAboutY);
}

// ---- the passes -----------------------------------------------------------------------------------

template <Ease E>
Ease TweenManager::RunChunk(Chunk& chunk, uint32_t base, uint32_t count, TweenPhase phase, float dt) {
  // Holds the on bit and the phase but no direction; backward tweens are dealt with slot by slot
  // through u.
  const uint8_t wanted = static_cast<uint8_t>(kLaneOn | (static_cast<uint8_t>(phase) << kLanePhaseShift));
  // First the new value of every lane float of ease E that stays inside its cycle, for the whole chunk with no
  // branch or call in between, so the arithmetic vectorises; nothing is stored into the tweens yet. Slots
  // outside the lane get values too, never used.
  alignas(64) float values[kChunkSize];
  alignas(64) uint8_t ready[kChunkSize];
  for (uint32_t j = 0; j < count; ++j) {
    const uint32_t lane = chunk.lane[j];
    const float elapsed = chunk.elapsed[j] + dt;
    const float duration = chunk.duration[j];
    // The division needs no guard. A zero duration yields infinity or NaN, and the elapsed test
    // below then leaves the slot unready, so the value goes unused and Step handles the tween.
    const float forward = elapsed / duration;
    const float u = Pick((lane & kLaneBackward) != 0, 1.f - forward, forward);
    // EvaluateInline's pinned ends, from the bits: above 0 and at least 1, NaN being neither.
    const int32_t bits = std::bit_cast<int32_t>(u);
    // Read as a signed integer, a negative float is negative and positive floats keep their order.
    // 0x7f800000 is infinity, so larger patterns are NaN, and 0x3f800000 is 1. For u = 0.5 the
    // pattern is 0x3f000000, between the two limits, and the curve's own result stands.
    const bool finite = bits <= 0x7f800000;
    float eased = Pick((bits > 0) & finite, EvaluateCurve(E, u), 0.f);
    eased = Pick((bits >= 0x3f800000) & finite, 1.f, eased);
    const float from = chunk.laneFrom[j];
    values[j] = from + (chunk.laneTo[j] - from) * eased;
    // Joined with & instead of && so the three tests run without a branch. A tween whose cycle
    // would end in this step is left unready and takes the long way through Step.
    ready[j] = static_cast<uint8_t>(((lane & kLaneMatch) == wanted) &
                                    (chunk.laneEase[j] == static_cast<uint8_t>(E)) &
                                    (elapsed < duration * kCycleEndShare));
  }
  // Then, in slot order, the setters and every other tween. A value stands only while its tween's lane entry
  // has not changed since it was worked out: a setter or callback that kills, completes or re-eases a later
  // tween sends that one the long way, which reads it as it stands (RefreshLane clears its slot here).
  struct StoringChunk {
    TweenManager& manager;
    StoringChunk(TweenManager& m, Chunk& c, uint8_t* r) : manager(m) {
      manager.passChunk_ = &c;
      manager.passReady_ = r;
    }
    // The destructor clears these on leaving the function. The ready array lives on this stack
    // frame, and a RefreshLane after that would otherwise write through a dangling pointer.
    ~StoringChunk() {
      manager.passChunk_ = nullptr;
      manager.passReady_ = nullptr;
    }
  } storing(*this, chunk, ready);
  const SmallFloatSetter::Run run{chunk.smallSetter.data(), values, chunk.elapsed.data(), dt, ready, count};
  uint32_t alike = 0, unlike = 0;  // lane floats of ease E and of others, for the next guess
  Ease other = E;
  for (uint32_t j = 0; j < count; ++j) {
    if (ready[j]) {
      if (const SmallFloatSetter& small = chunk.smallSetter[j]) {
        const uint32_t next = small.RunFrom(j, run);
        alike += next - j;
        // RunFrom runs at least slot j and has already advanced the elapsed times. If it starts at
        // 4 and returns 9, five tweens ran, j becomes 8 and the loop's increment moves on to 9.
        j = next - 1;
      } else {
        ++alike;
        chunk.elapsed[j] += dt;  // the sum the value was worked out from
        SetFloat(chunk.core[j], base + j, values[j]);
      }
      continue;
    }
    // Read again instead of reusing the first loop's result, since a setter run earlier in this
    // loop may have changed the entry.
    const uint8_t lane = chunk.lane[j];
    if (lane != 0) {
      // The lane alone shows that the tween belongs to another phase, so its core is not loaded.
      if ((lane & kLaneMatch) != wanted) continue;
      // A lane float of another ease, or after a change: the same arithmetic, one tween at a time.
      float elapsed = chunk.elapsed[j] + dt;
      const float duration = chunk.duration[j];
      // When the cycle ends in this step, nothing is stored and control falls through to
      // StepAndRefresh. Step adds dt itself; storing the sum here as well would count it twice.
      if (elapsed < duration * kCycleEndShare) {
        chunk.elapsed[j] = elapsed;
        float u = elapsed / duration;
        if (lane & kLaneBackward) u = 1.f - u;
        const Ease ease = static_cast<Ease>(chunk.laneEase[j]);
        float eased;
        if (ease == E) {
          ++alike;
          eased = EvaluateInline(E, u);
        } else {
          ++unlike;
          other = ease;
          eased = Evaluate(ease, u);
        }
        const float from = chunk.laneFrom[j];
        const float value = from + (chunk.laneTo[j] - from) * eased;
        if (SmallFloatSetter& small = chunk.smallSetter[j]) small(value);
        else SetFloat(chunk.core[j], base + j, value);
        continue;
      }
    } else {
      const Core& core = chunk.core[j];
      // Records without a lane entry: free slots, killed and fresh ones are passed over, as are
      // those of other phases. What is left needs Step, such as transform tweens, delayed ones and
      // floats that have not started.
      if ((core.flags & (kLive | kKilled | kFresh)) != kLive || core.phase != phase) continue;
    }
    StepAndRefresh(chunk, base, j, dt);
  }
  // The result picks the curve to inline for this chunk next time. The guess is the last differing
  // ease met, not a tally per ease: 3 unlike against 40 alike keeps E. A wrong guess costs speed,
  // not correctness, as other eases go through Evaluate above.
  return unlike > alike ? other : E;
}

void TweenManager::RunRecords(Chunk& chunk, uint32_t base, uint32_t count, TweenPhase phase, float dt) {
  // Taken when the chunk has no lane float of this phase. Lane floats of other phases are still
  // met here, and the phase test drops them.
  for (uint32_t j = 0; j < count; ++j) {
    const Core& core = chunk.core[j];
    if ((core.flags & (kLive | kKilled | kFresh)) != kLive || core.phase != phase) continue;
    StepAndRefresh(chunk, base, j, dt);
  }
}

void TweenManager::StepAndRefresh(Chunk& chunk, uint32_t base, uint32_t slot, float dt) {
  // Step may finish a cycle, kill the tween or release its slot, so the test after it reads the
  // slot afresh. The refresh also turns a yoyo tween's lane direction when its cycle number
  // changes.
  Step(base + slot, dt);
  // Only a plain float has a lane entry to make or to keep.
  if (chunk.lane[slot] != 0 || (chunk.core[slot].flags & kPlainFloat)) RefreshLane(base + slot);
}

void TweenManager::RunPass(TweenPhase phase, float dt) {
  assert(!inPass_ && "tween passes do not nest");
  // A chunk loop per ease: most tweens near each other share one, so the curve is inlined rather than picked
  // per tween.
  static constexpr auto kChunkRunners = []<size_t... I>(std::index_sequence<I...>) {
    // One instantiation per ease, in enum order, so a chunk's guess converts straight to an index
    // into the table.
    return std::array{&TweenManager::RunChunk<static_cast<Ease>(I)>...};
  }(std::make_index_sequence<kEaseCount>{});
  inPass_ = true;
  // Fixed before the loop: tweens added above this mark during the pass are not visited, and those
  // put into reused slots below it are held back by kFresh.
  const uint32_t end = highWater_;
  for (uint32_t base = 0; base < end; base += kChunkSize) {
    Chunk& chunk = *chunks_[base >> kChunkShift];
    const uint32_t count = std::min(kChunkSize, end - base);
    // The lane counts are kept by RefreshLane. A chunk with none of this phase skips the bulk
    // arithmetic, whose results would all go unused.
    if (chunk.laneCount[static_cast<uint8_t>(phase)] == 0) RunRecords(chunk, base, count, phase, dt);
    else
      chunk.easeGuess = (this->*kChunkRunners[static_cast<size_t>(chunk.easeGuess)])(chunk, base, count, phase, dt);
  }
  // Records made during the pass wait for the next pass of their phase.
  for (uint32_t index : fresh_) CoreAt(index).flags &= static_cast<uint16_t>(~kFresh);
  fresh_.clear();
  // Switched off before the releases. Otherwise a tween created by an on-kill callback would be
  // marked fresh after the marks had been cleared, and would sit out the next pass.
  inPass_ = false;
  // Releasing runs on-kill callbacks, which may kill more; those are released at once now.
  for (size_t i = 0; i < pendingRelease_.size(); ++i) Release(pendingRelease_[i]);
  pendingRelease_.clear();
}

void TweenManager::Step(uint32_t index, float dt) {
  // The full path for one tween, in a fixed order: target, delay, start value, cycles, value,
  // callbacks, release. Callbacks may kill the tween, so its flags are read again after each of
  // them; the record itself stays in place because a kill during a pass puts off the release.
  Core* core = &CoreAt(index);
  Transform* transform = nullptr;
  if (core->targetKind != TweenTarget::Kind::None) {
    if (core->targetKind == TweenTarget::Kind::Object) {
      GameObject* object = world_->Resolve(core->targetId);
      if (object) transform = &object->GetTransform();
      else {
        // A vanished target ends the tween without a final value or on-complete; on-kill runs
        // after the pass.
        KillRecord(index, false);
        return;
      }
    } else if (core->targetKind == TweenTarget::Kind::Component ? !world_->ResolveComponent(core->targetId)
                                                                 : !ExtraAt(index).target.IsAlive(*world_)) {
      KillRecord(index, false);
      return;
    }
  }

  float t = dt;
  if (core->flags & kDelayed) {
    float& delay = ExtraAt(index).delay;
    delay -= t;
    if (delay > 0.f) return;
    // What is left of the step after the delay counts as tween time. A delay of 0.05 with steps of
    // 0.02 leaves about 0.03, then 0.01, and the third step passes on about 0.01.
    t = -delay;
    delay = 0.f;
    core->flags &= static_cast<uint16_t>(~kDelayed);
  }
  if (!(core->flags & kStarted)) {
    if (!ReadStart(index, transform)) return;  // the getter killed it
    core = &CoreAt(index);
    // Decides whether the lane may take over. Object and component targets must be looked up each
    // step and an on-update called after each value, which the lane loop does not do. Completion
    // callbacks are no obstacle, since a tween comes back here when its cycle ends.
    bool plain = core->kind == Kind::Float && !(core->flags & kHasUpdate) &&
                 (core->targetKind == TweenTarget::Kind::None || core->targetKind == TweenTarget::Kind::Key);
    if (plain) core->flags |= kPlainFloat;
  }

  // Advance through as many cycles as this step covers.
  float& elapsed = ElapsedAt(index);
  const float duration = DurationAt(index);
  int finished = 0;
  bool done = false;
  elapsed += t;
  // With no length there is nothing to divide by. An endless tween counts one cycle per step, so a
  // yoyo alternates between its ends, while a counted one finishes its remaining cycles at once.
  if (duration <= 0.f) {
    if (core->loops < 0) {
      finished = 1;
      ++core->cycle;
    } else {
      finished = core->loops - core->cycle;
      done = true;
    }
    elapsed = 0.f;
  } else if (elapsed >= duration * kCycleEndShare) {
    // For a duration of 1 and 2.5 elapsed, two cycles are covered; with five loops at cycle 0, the
    // tween goes on at cycle 2 with 0.5 elapsed. The floor of 1 matters when the end test passes
    // by a hair and rounding would give 0.
    float covered = std::max(1.f, std::floor(elapsed / duration + kCycleSlack));
    int remaining = core->loops < 0 ? -1 : core->loops - core->cycle;
    if (remaining >= 0 && covered >= static_cast<float>(remaining)) {
      finished = remaining;
      done = true;
    } else {
      // The cap keeps the conversion to int in range when a step dwarfs the duration.
      finished = static_cast<int>(std::min(covered, 1e6f));
      core->cycle += finished;
      // The slack can end a cycle slightly early, so the difference may be a tiny negative; it
      // becomes 0.
      elapsed = std::max(0.f, elapsed - covered * duration);
      if (elapsed >= duration) elapsed = 0.f;
    }
  }
  if (done) {
    // The last cycle's number decides which end a yoyo stops at: two loops end on cycle 1, which
    // runs backwards, so the final value is the start value.
    core->cycle = std::max(core->loops - 1, 0);
    elapsed = duration;
    // Keeps a kill with complete = true, made from a callback below, from running the completion a
    // second time, and keeps the tween out of the lane.
    core->flags |= kDone;
  }

  Apply(*core, index, transform, duration > 0.f ? elapsed / duration : 1.f);

  if (core->flags & kHasUpdate) {
    ExtraAt(index).onUpdate();
    if (CoreAt(index).flags & kKilled) return;
  }
  if (finished > 0 && ExtraAt(index).onStepComplete) {
    // A step that covers three cycles applies one value and then calls this three times, stopping
    // if one of the calls kills the tween.
    for (int i = 0; i < finished; ++i) {
      ExtraAt(index).onStepComplete();
      if (CoreAt(index).flags & kKilled) return;
    }
  }
  if (done) {
    if (ExtraAt(index).onComplete) {
      ExtraAt(index).onComplete();
      if (CoreAt(index).flags & kKilled) return;  // killed from its own completion: released after the pass
    }
    // Not killed, so it is released here without waiting for the end of the pass. A later callback
    // may reuse the slot in the same pass; kFresh then keeps the newcomer from being stepped.
    Release(index);
  }
}

bool TweenManager::ReadStart(uint32_t index, Transform* transform) {
  Core& core = CoreAt(index);
  // Set before the getter runs: if the getter kills the tween with complete = true, CompleteNow
  // finds it started and does not call the getter again.
  core.flags |= kStarted;
  const bool relative = (core.flags & kRelative) != 0;
  switch (core.kind) {
    case Kind::Float:
    case Kind::Vector:
    case Kind::Colour: {
      if (!(core.flags & kFixedFrom)) {
        TweenValue value;
        if (Extra& extra = ExtraAt(index); extra.getter) extra.getter(value);
        Core& c = CoreAt(index);
        if (c.flags & kKilled) return false;
        if (c.kind == Kind::Float) c.from[0] = value.f;
        else if (c.kind == Kind::Vector) StoreVec3(c.from, value.v);
        else c.from = {value.c.r, value.c.g, value.c.b, value.c.a};
      }
      Core& c = CoreAt(index);
      // Turns an offset into an end value: a start of 2 and a relative 3 give 5. Unused components
      // are zero on both sides.
      if (relative)
        for (int i = 0; i < 4; ++i) c.to[i] += c.from[i];
      return true;
    }
    default: break;
  }
  assert(transform && "transform tweens target a live object");
  switch (core.kind) {
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::LocalScale: {
      Vec3 start = core.kind == Kind::Position        ? transform->Position()
                   : core.kind == Kind::LocalPosition ? transform->LocalPosition()
                                                      : transform->LocalScale();
      StoreVec3(core.from, start);
      if (relative) StoreVec3(core.to, LoadVec3(core.to) + start);
      break;
    }
    case Kind::PositionAxis:
    case Kind::LocalPositionAxis: {
      Vec3 p = core.kind == Kind::PositionAxis ? transform->Position() : transform->LocalPosition();
      core.from[0] = p[core.axis];
      if (relative) core.to[0] += core.from[0];
      break;
    }
    case Kind::Rotation:
    case Kind::LocalRotation: {
      Quat start = core.kind == Kind::Rotation ? transform->Rotation() : transform->LocalRotation();
      Vec3 euler = LoadVec3(core.to);
      // Degrees in to give way to a quaternion, which must happen once only, or its components
      // would be read as angles; kStarted sees to that. With the offset on the left, the start
      // rotation applies first and the offset turns the result.
      Quat end = relative ? Euler(euler) * start : Euler(euler);
      StoreQuat(core.from, start);
      StoreQuat(core.to, end);
      break;
    }
    case Kind::BlendMove:
    case Kind::BlendLocalMove: core.from = {}; break;  // offset applied so far
    // The identity: no turn has been added yet. Apply rewrites from on each step of a blend.
    case Kind::BlendRotate: StoreQuat(core.from, Quat(1.f, 0.f, 0.f, 0.f)); break;
    case Kind::PunchPosition:
    case Kind::ShakePosition: StoreVec3(core.from, transform->LocalPosition()); break;
    case Kind::PunchScale:
    case Kind::ShakeScale: StoreVec3(core.from, transform->LocalScale()); break;
    case Kind::PunchRotation:
    case Kind::ShakeRotation: StoreVec3(core.from, transform->LocalEulerAngles()); break;
    default: break;
  }
  return true;
}

Vec3 TweenManager::PathOffset(const Extra& extra, Ease ease, float time) const {
  // Walks the segments, carrying the previous end time and target as the start of the next,
  // beginning from zero offset. With ends 0.1 and 0.3 and targets 1 and -0.375, time 0.2 is
  // halfway through the second segment, and a linear ease gives 0.3125.
  const std::vector<Segment>& path = extra.path;
  float start = 0.f;
  Vec3 from(0.f);
  for (const Segment& segment : path) {
    if (time <= segment.end) {
      float length = segment.end - start;
      // A path of zero duration has segments of no length; 1 goes straight to the target instead
      // of dividing by zero.
      float u = length > 0.f ? (time - start) / length : 1.f;
      return from + (segment.target - from) * Evaluate(ease, u);
    }
    start = segment.end;
    from = segment.target;
  }
  // Reached when the time lies past the last end, or when there is no path at all.
  return path.empty() ? Vec3(0.f) : path.back().target;
}

void TweenManager::Apply(Core& core, uint32_t index, Transform* transform, float u) {
  const bool backward = core.loopType == LoopType::Yoyo && (core.cycle & 1);
  // The direction is turned before easing, so a backward cycle is the forward one mirrored in
  // time: a quarter of the way in, it shows the value of three quarters.
  const float p = backward ? 1.f - u : u;
  switch (core.kind) {
    case Kind::Float: SetFloat(core, index, LerpUnclamped(core.from[0], core.to[0], Evaluate(EaseOf(core), p))); return;
    case Kind::Vector: {
      TweenValue value;
      value.v = LerpUnclamped(LoadVec3(core.from), LoadVec3(core.to), Evaluate(EaseOf(core), p));
      core.setter(value);
      return;
    }
    case Kind::Colour: {
      float e = Evaluate(EaseOf(core), p);
      TweenValue value;
      value.c = {LerpUnclamped(core.from[0], core.to[0], e), LerpUnclamped(core.from[1], core.to[1], e),
                 LerpUnclamped(core.from[2], core.to[2], e), LerpUnclamped(core.from[3], core.to[3], e)};
      core.setter(value);
      return;
    }
    default: break;
  }
  const float e = Evaluate(EaseOf(core), p);
  switch (core.kind) {
    case Kind::Position: transform->SetPosition(LerpUnclamped(LoadVec3(core.from), LoadVec3(core.to), e)); break;
    case Kind::LocalPosition:
      transform->SetLocalPosition(LerpUnclamped(LoadVec3(core.from), LoadVec3(core.to), e));
      break;
    case Kind::LocalScale: transform->SetLocalScale(LerpUnclamped(LoadVec3(core.from), LoadVec3(core.to), e)); break;
    case Kind::PositionAxis: {
      // Reads the current position and changes one component, so other tweens or code can move the
      // remaining axes meanwhile.
      Vec3 position = transform->Position();
      position[core.axis] = LerpUnclamped(core.from[0], core.to[0], e);
      transform->SetPosition(position);
      break;
    }
    case Kind::LocalPositionAxis: {
      Vec3 position = transform->LocalPosition();
      position[core.axis] = LerpUnclamped(core.from[0], core.to[0], e);
      transform->SetLocalPosition(position);
      break;
    }
    case Kind::Rotation:
    case Kind::LocalRotation: {
      Quat end = LoadQuat(core.to);
      // At the ends the stored rotation is set as it is, with no rounding from Slerp. The ends are
      // judged by progress p, not by the eased value.
      Quat q = p >= 1.f ? end : (p <= 0.f ? LoadQuat(core.from) : Slerp(LoadQuat(core.from), end, e));
      if (core.kind == Kind::Rotation) transform->SetRotation(q);
      else transform->SetLocalRotation(q);
      break;
    }
    case Kind::BlendMove:
    case Kind::BlendLocalMove: {
      // Adds only what has changed since the last step, so several blends and other movement add
      // up. With a total of 10, an eased 0.2 and then 0.5 give offsets 2 and 5, and the second
      // step moves by 3; from remembers the offset already applied.
      Vec3 offset = LoadVec3(core.to) * e;
      Vec3 delta = offset - LoadVec3(core.from);
      StoreVec3(core.from, offset);
      if (core.kind == Kind::BlendMove) transform->SetPosition(transform->Position() + delta);
      else transform->SetLocalPosition(transform->LocalPosition() + delta);
      break;
    }
    case Kind::BlendRotate: {
      Quat offset = Euler(LoadVec3(core.to) * e);
      // The turn that takes the last applied offset to the new one, the counterpart of the
      // subtraction above. Normalising the result stops rounding from building up over many steps.
      Quat delta = offset * glm::inverse(LoadQuat(core.from));
      StoreQuat(core.from, offset);
      transform->SetRotation(glm::normalize(delta * transform->Rotation()));
      break;
    }
    default: {
      // Punch and shake: the path sets its own per-segment ease, over time within the cycle.
      Vec3 offset = PathOffset(ExtraAt(index), EaseOf(core), p * DurationAt(index));
      // Added to the value read at the start and set outright, so unlike a blend this overwrites
      // whatever else moved the same property since the last step.
      Vec3 value = LoadVec3(core.from) + offset;
      switch (core.kind) {
        case Kind::PunchPosition:
        case Kind::ShakePosition: transform->SetLocalPosition(value); break;
        case Kind::PunchScale:
        case Kind::ShakeScale: transform->SetLocalScale(value); break;
        default: transform->SetLocalEulerAngles(value); break;
      }
      break;
    }
  }
}

void TweenManager::SetFloat(Core& core, uint32_t index, float value) {
  // A filled small setter wins; the general one is given the float wrapped in a TweenValue.
  if (SmallFloatSetter& small = ChunkOf(index).smallSetter[SlotIn(index)]) {
    small(value);
    return;
  }
  TweenValue v;
  v.f = value;
  core.setter(v);
}

void TweenManager::RefreshLane(uint32_t index) {
  // Rebuilds the slot's lane entry from its core. It must run after a change to the flags tested
  // below, the ease, phase, loop type or cycle, or the bulk loop goes on with the old copy.
  Chunk& chunk = ChunkOf(index);
  const uint32_t slot = SlotIn(index);
  const Core& core = chunk.core[slot];
  const uint8_t before = chunk.lane[slot];
  if (&chunk == passChunk_) passReady_[slot] = 0;  // its value was worked out before this change
  // The old entry leaves its phase's count first, and a new one is added further down. So the
  // counts stay right when the entry goes away, moves to another phase or stays the same.
  if (before != 0) --chunk.laneCount[(before >> kLanePhaseShift) & 3];
  constexpr uint16_t kChecked = kLive | kKilled | kFresh | kStarted | kDone | kHasUpdate | kDelayed | kPlainFloat;
  // One comparison asks that three flags are set and the other five are clear. Flags outside the
  // mask, such as kRelative, have no say once the tween has started.
  if ((core.flags & kChecked) != (kLive | kStarted | kPlainFloat)) {
    chunk.lane[slot] = 0;
    return;
  }
  const bool backward = core.loopType == LoopType::Yoyo && (core.cycle & 1);
  const uint8_t lane = static_cast<uint8_t>(kLaneOn | (static_cast<uint8_t>(core.phase) << kLanePhaseShift) |
                                            (backward ? kLaneBackward : 0));
  ++chunk.laneCount[static_cast<uint8_t>(core.phase)];
  // A new tween in a reused slot is not mistaken for an unchanged one: Release has set the entry
  // to 0, so its from and to are copied.
  if (lane == before && chunk.laneEase[slot] == core.ease) return;  // from and to never change once started
  chunk.easeGuess = EaseOf(core);
  chunk.lane[slot] = lane;
  chunk.laneEase[slot] = core.ease;
  chunk.laneFrom[slot] = core.from[0];
  chunk.laneTo[slot] = core.to[0];
}

// ---- kills ----------------------------------------------------------------------------------------

void TweenManager::CompleteNow(uint32_t index) {
  // KillRecord has set kKilled by now, so a further kill of this tween from its own setter or
  // callbacks does nothing. On-step-complete is not called here, and on-kill follows in Release.
  Core& core = CoreAt(index);
  Transform* transform = core.targetKind == TweenTarget::Kind::Object ? ExtraAt(index).target.GetTransform(*world_)
                                                                      : nullptr;
  if (!(core.flags & kStarted) && !ReadStart(index, transform)) return;
  Core& c = CoreAt(index);
  // As in Step, the last cycle's number settles which end a yoyo finishes on.
  c.cycle = std::max(c.loops - 1, 0);
  ElapsedAt(index) = DurationAt(index);
  c.flags |= kDone;
  Apply(c, index, transform, 1.f);
  if (c.flags & kHasUpdate) ExtraAt(index).onUpdate();
  if (ExtraAt(index).onComplete) ExtraAt(index).onComplete();
}

void TweenManager::KillRecord(uint32_t index, bool complete) {
  Core& core = CoreAt(index);
  if ((core.flags & (kLive | kKilled)) != kLive) return;
  // Marked before any callback can run, which makes a repeated kill return at the test above and
  // handles read inactive. The refresh then takes the tween out of the lane, so the rest of the
  // pass passes it by.
  core.flags |= kKilled;
  RefreshLane(index);
  // Endless tweens have no end to jump to, finished ones have had their completion, and a dead
  // target has nothing to receive the value.
  if (complete && core.loops >= 0 && !(core.flags & kDone) && ExtraAt(index).target.IsAlive(*world_))
    CompleteNow(index);
  // Release resets the setter and callbacks, and during a pass one of them may be what is making
  // this call.
  if (inPass_) pendingRelease_.push_back(index);
  else Release(index);
}

void TweenManager::Release(uint32_t index) {
  Core& core = CoreAt(index);
  if (!(core.flags & kLive)) return;
  if (core.targetKind == TweenTarget::Kind::Object || core.targetKind == TweenTarget::Kind::Component)
    --liveOnObjects_;
  // Cleared first: a second release then stops at the test above, and the RefreshLane below drops
  // the lane entry and its count.
  core.flags = 0;
  core.setter.Reset();
  ChunkOf(index).smallSetter[SlotIn(index)].Reset();
  RefreshLane(index);
  Extra& extra = ExtraAt(index);
  // From here on, handles to this tween fail in Resolve, even after the slot is taken again.
  ++extra.generation;
  // Moved out because the callback may start a tween that takes this very slot. It therefore runs
  // last, from the local copy, after the slot has been cleared and put on the free list.
  TweenCallback onKill = std::move(extra.onKill);
  extra.getter.Reset();
  extra.onUpdate.Reset();
  extra.onStepComplete.Reset();
  extra.onComplete.Reset();
  extra.target = TweenTarget();
  free_.push_back(index);
  if (onKill) onKill();
}

template <class Pick>
void TweenManager::KillWhere(Pick&& doomed) {
  // The limit is read on each turn, so tweens that on-kill callbacks add at the end are tested
  // too. These kills do not complete the tween.
  for (uint32_t i = 0; i < highWater_; ++i) {
    const Core& core = CoreAt(i);
    if ((core.flags & (kLive | kKilled)) == kLive && doomed(core, ExtraAt(i))) KillRecord(i, false);
  }
}

void TweenManager::OnObjectDestroyed(GameObject& object) {
  if (liveOnObjects_ == 0) return;
  const SlotId slot = object.Slot();
  KillWhere([&](const Core& core, const Extra&) {
    if (core.targetKind == TweenTarget::Kind::Object) return core.targetId == slot;
    if (core.targetKind != TweenTarget::Kind::Component) return false;
    // Tweens on a component go with the object that holds it. One whose component no longer
    // resolves is left here, and its next Step ends it.
    const Behaviour* component = world_->ResolveComponent(core.targetId);
    return component && &component->GetGameObject() == &object;
  });
}

void TweenManager::OnComponentDestroyed(Behaviour& component) {
  if (liveOnObjects_ == 0) return;
  const SlotId slot = component.Slot();
  KillWhere([&](const Core& core, const Extra&) {
    return core.targetKind == TweenTarget::Kind::Component && core.targetId == slot;
  });
}

void TweenManager::OnScenesUnloaded() {
  KillWhere([&](const Core& core, const Extra& extra) {
    // Untargeted tweens have no owner whose end could stop them, so they go with the scenes; those
    // whose target is still alive carry on.
    return core.targetKind == TweenTarget::Kind::None || !extra.target.IsAlive(*world_);
  });
}

int TweenManager::Kill(const TweenTarget& target, bool complete) {
  if (target.IsNone()) return 0;  // a null target (say, a missing material) must not hit untargeted tweens
  int killed = 0;
  // Callbacks run inside the loop may start a new tween on the same target, possibly in a slot
  // still ahead. If the counter stands at 12, such a tween is born as 12 and spared, so an on-kill
  // that restarts its animation is not undone.
  const uint64_t bornBefore = births_;
  for (uint32_t i = 0; i < highWater_; ++i) {
    const Core& core = CoreAt(i);
    if ((core.flags & (kLive | kKilled)) != kLive || core.targetKind != target.GetKind()) continue;
    if (ExtraAt(i).birth >= bornBefore || !(ExtraAt(i).target == target)) continue;
    KillRecord(i, complete);
    ++killed;
  }
  return killed;
}

int TweenManager::KillAll(bool complete) {
  int killed = 0;
  // The same birth rule as in Kill. Tweens that a callback kills along the way are not part of the
  // returned count.
  const uint64_t bornBefore = births_;
  for (uint32_t i = 0; i < highWater_; ++i) {
    if ((CoreAt(i).flags & (kLive | kKilled)) != kLive || ExtraAt(i).birth >= bornBefore) continue;
    KillRecord(i, complete);
    ++killed;
  }
  return killed;
}

bool TweenManager::IsTweening(const TweenTarget& target) const {
  if (target.IsNone()) return false;
  for (uint32_t i = 0; i < highWater_; ++i) {
    const Core& core = CoreAt(i);
    // Killed tweens that still wait for release do not count; delayed ones that have yet to start
    // do.
    if ((core.flags & (kLive | kKilled)) != kLive || core.targetKind != target.GetKind()) continue;
    if (ExtraAt(i).target == target) return true;
  }
  return false;
}

int TweenManager::ActiveCount() const {
  int count = 0;
  for (uint32_t i = 0; i < highWater_; ++i)
    if ((CoreAt(i).flags & (kLive | kKilled)) == kLive) ++count;
  return count;
}

// Room rather than use: this counts the slots of the chunks made so far, free ones included.
size_t TweenManager::PoolSize() const { return chunks_.size() * kChunkSize; }

int TweenManager::SegmentCount(TweenHandle handle) const {
  const Core* core = Resolve(handle);
  // Also 0 for an active tween without a path, such as a move or a float.
  return core ? static_cast<int>(ExtraAt(handle.index_).path.size()) : 0;
}

void TweenManager::SetCallback(const TweenHandle& handle, TweenHandle::Callback which, TweenCallback&& callback) {
  Core* core = Resolve(handle);
  if (!core) return;
  Extra& extra = ExtraAt(handle.index_);
  switch (which) {
    case TweenHandle::Callback::Update:
      if (callback) core->flags |= TweenManager::kHasUpdate;
      else core->flags &= static_cast<uint16_t>(~TweenManager::kHasUpdate);
      // The lane calls no on-update. As the plain mark is given only at the first step, changing
      // this callback on a running tween, even to an empty one, leaves it on the Step path from
      // then on.
      core->flags &= static_cast<uint16_t>(~TweenManager::kPlainFloat);
      extra.onUpdate = std::move(callback);
      break;
    case TweenHandle::Callback::StepComplete: extra.onStepComplete = std::move(callback); break;
    case TweenHandle::Callback::Complete: extra.onComplete = std::move(callback); break;
    case TweenHandle::Callback::Kill: extra.onKill = std::move(callback); break;
  }
  // Takes a running float out of the lane in the update case; without it the bulk loop would go on
  // setting values and skip the new callback.
  RefreshLane(handle.index_);
}

}  // namespace burrow::engine
