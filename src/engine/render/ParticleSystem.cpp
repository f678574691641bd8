/*
 * Simulates particles on the CPU: Play starts a cycle, and Simulate, which OnUpdate runs with the
 * frame time, ages and moves live particles before it emits new ones from bursts and the steady
 * rate. Emission goes through Emit, which enforces maxParticles, to SpawnOne, which picks a start
 * by the shape. emitting_ means new particles still come, while playing_ also covers the tail of a
 * finished cycle. Play, Stop and Clear reach child systems through ForEachSystem.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace burrow::engine {
namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& type) {
  type.Field("duration", &ParticleSystem::duration, "seconds per cycle");
  type.Field("looping", &ParticleSystem::looping);
  type.Field("playOnAwake", &ParticleSystem::playOnAwake);
  type.Field("startLifetime", &ParticleSystem::startLifetime, "seconds");
  type.Field("startSpeed", &ParticleSystem::startSpeed, "metres per second");
  type.Field("startSpeedRandomness", &ParticleSystem::startSpeedRandomness, "0..1");
  type.Field("startSize", &ParticleSystem::startSize, "metres");
  type.Field("startSizeRandomness", &ParticleSystem::startSizeRandomness, "0..1");
  type.Field("startColor", &ParticleSystem::startColor);
  type.Field("gravityModifier", &ParticleSystem::gravityModifier, "times 9.81 m/s^2 down");
  type.Field("rateOverTime", &ParticleSystem::rateOverTime, "particles per second", Range(0, 100000));
  type.Field("bursts", &ParticleSystem::bursts, "[{\"time\": s, \"count\": n}]", Entries(100));
  type.Field("shape", &ParticleSystem::shape);
  type.Field("shapeAngle", &ParticleSystem::shapeAngle, "cone half-angle, degrees");
  type.Field("shapeRadius", &ParticleSystem::shapeRadius, "metres");
  type.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime, "size multiplier over 0..1 of life");
  type.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime, "colour multiplier over 0..1 of life");
    // Every live particle is simulated and drawn each frame.
  type.Field("maxParticles", &ParticleSystem::maxParticles, "", Range(0, 10000));
  type.Field("destroyOnFinish", &ParticleSystem::destroyOnFinish, "destroy the object once finished");
  type.Method("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play));
  type.Method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop));
}

void ParticleSystem::OnCreate() {
  // Each effect draws its own sequence so visuals never disturb the game's seeded generator.
  randomState_ ^= (GetGameObject().Slot().index + 1u) * 0x85ebca6bu;
  // The clamp matters: a negative limit cast to size_t would ask for an enormous reservation.
  particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
  if (playOnAwake) {
    Play(false, false);
    openingBurstsDue_ = true;
  }
}

void ParticleSystem::OnUpdate() { Simulate(GetWorld().DeltaTime()); }

template <class F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  // Kept for good and never destroyed, so no frame pays for setting it up (main thread only).
  static auto* systemsStore = new std::vector<ParticleSystem*>();
  std::vector<ParticleSystem*>& systems = *systemsStore;
  // The list is shared by every call, so f must not call back here with children: the inner call
  // would clear the list being walked.
  systems.clear();
  GetGameObject().GetComponentsInChildren<ParticleSystem>(systems, true);
  for (size_t i = 0, n = systems.size(); i < n; ++i) f(*systems[i]);
}

void ParticleSystem::Play(bool withChildren) { Play(withChildren, true); }

void ParticleSystem::Play(bool withChildren, bool openingBursts) {
  ForEachSystem(withChildren, [openingBursts](ParticleSystem& s) {
    // Playing an emitting system does not restart it. One that has stopped emitting starts a new
    // cycle even while old particles are still alive.
    if (s.emitting_) return;
    s.playing_ = true;
    s.emitting_ = true;
    s.hasPlayed_ = true;
    s.cycleTime_ = 0.f;
    s.emitDebt_ = 0.f;
    // Bursts at time 0 go out at once so a one-shot effect shows on the frame it was played.
    if (openingBursts) s.EmitOpeningBursts();
  });
}

void ParticleSystem::EmitOpeningBursts() {
  // Cleared before emitting so the opening bursts go out once, whether Play or the first Simulate
  // gets here.
  openingBurstsDue_ = false;
  for (const ParticleBurst& burst : bursts)
    if (burst.time <= 0.f) Emit(burst.count);
}

// IsPlaying() turns false at once even when live particles are left to play out; IsAlive() stays
// true until the last one dies. hasPlayed_ is kept, so destroyOnFinish still applies after a stop.
void ParticleSystem::Stop(bool withChildren, bool stopEmitting) {
  ForEachSystem(withChildren, [stopEmitting](ParticleSystem& s) {
    s.emitting_ = false;
    s.playing_ = false;
    s.openingBurstsDue_ = false;
    if (!stopEmitting) s.particles_.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) {
    s.particles_.clear();
    // An emitting system goes on playing and fills up again; one that was only waiting for its
    // last particles is now finished.
    if (!s.emitting_) s.playing_ = false;
  });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (playing_ || emitting_ || !particles_.empty()) return true;
  if (!withChildren) return false;
  for (const Transform* child : GetTransform().Children()) {
    for (const auto& component : child->GetGameObject().Components())
      if (const auto* s = dynamic_cast<const ParticleSystem*>(component.get()); s && s->IsAlive(true)) return true;
  }
  return false;
}

void ParticleSystem::Emit(int count) {
  // Particles over the limit are dropped, not saved for later: with 498 alive and a limit of 500,
  // a burst of 10 adds 2. A zero or negative count adds none.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) SpawnOne();
}

float ParticleSystem::NextRandom() {
  // xorshift32: cheap and good enough for sparks and dust.
  randomState_ ^= randomState_ << 13;
  randomState_ ^= randomState_ >> 17;
  randomState_ ^= randomState_ << 5;
  // The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and 1 is never
  // returned.
  return static_cast<float>(randomState_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::SpawnOne() {
  const Transform& t = GetTransform();
  Vec3 direction;
  Vec3 offset;
  if (shape == ParticleShape::Sphere) {
    // A uniform height z with a uniform angle gives directions spread evenly over the sphere. The
    // object's rotation is not applied, as no direction is preferred.
    const float z = NextRandom() * 2.f - 1.f, a = NextRandom() * 2.f * kPi;
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    direction = Vec3(r * std::cos(a), z, r * std::sin(a));
    offset = direction * shapeRadius * NextRandom();
  } else {
    // The square root spreads directions evenly over the cone's cross-section instead of crowding
    // its axis. At 25 degrees tan is 0.466, so a draw of 0.25 gives a spread of 0.233, about 13
    // degrees off the axis.
    const float spread = std::tan(shapeAngle * kDegToRad) * std::sqrt(NextRandom());
    const float a = NextRandom() * 2.f * kPi;
    direction = glm::normalize(Vec3(std::cos(a) * spread, 1.f, std::sin(a) * spread));
    const float rr = shapeRadius * std::sqrt(NextRandom());
    // The same angle serves offset and direction, so a particle starting on one side of the base
    // also leans outwards to that side.
    offset = Vec3(std::cos(a) * rr, 0.f, std::sin(a) * rr);
    direction = t.Rotation() * direction;
    offset = t.Rotation() * offset;
  }
  Particle p;
  p.position = t.Position() + offset;
  // Randomness only slows particles down: speed 3 with randomness 0.3 gives values from just above
  // 2.1 up to 3.
  p.velocity = direction * startSpeed * (1.f - Clamp01(startSpeedRandomness) * NextRandom());
  // The floor keeps age / lifetime in Simulate from dividing by zero.
  p.lifetime = std::max(1e-3f, startLifetime);
  p.startSize = startSize * (1.f - Clamp01(startSizeRandomness) * NextRandom());
  p.startColor = startColor;
  p.size = p.startSize * (sizeOverLifetime.Empty() ? 1.f : sizeOverLifetime.Evaluate(0.f));
  const Color tint = colorOverLifetime.Evaluate(0.f);
  p.color = {startColor.r * tint.r, startColor.g * tint.g, startColor.b * tint.b, startColor.a * tint.a};
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  // A zero step changes nothing, so waiting opening bursts stay waiting.
  if (dt <= 0.f) return;
  // Done before the ageing loop, so these particles already move during this step; those emitted
  // further down first move in the next one.
  if (openingBurstsDue_) EmitOpeningBursts();
  // Age and move live particles; dead ones are swapped out (order does not matter for additive sparks and
  // the renderer sorts blended particles itself).
  const Vec3 gravity(0.f, -kGravity * gravityModifier, 0.f);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The particle moved into this slot has not been aged yet, so i stays put and the loop
      // visits the slot again.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    const float life = p.age / p.lifetime;
    p.size = p.startSize * (sizeOverLifetime.Empty() ? 1.f : sizeOverLifetime.Evaluate(life));
    const Color tint = colorOverLifetime.Evaluate(life);
    p.color = {p.startColor.r * tint.r, p.startColor.g * tint.g, p.startColor.b * tint.b, p.startColor.a * tint.a};
    ++i;
  }

  if (emitting_) {
    const float before = cycleTime_;
    cycleTime_ += dt;
    // The interval excludes its start and includes its end, so a burst falling on a step boundary
    // fires once. Time 0 never matches here, which is why opening bursts are sent separately.
    for (const ParticleBurst& burst : bursts)
      if (burst.time > before && burst.time <= cycleTime_) Emit(burst.count);
    // Fractions of a particle carry over between steps. At 50 per second and 1/60 s steps the debt
    // is 0.83, emitting none, then 1.67, emitting one and keeping 0.67.
    emitDebt_ += rateOverTime * dt;
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);
    if (cycleTime_ >= duration) {
      if (looping && duration > 0.f) {
        // Keeps the overshoot so cycles do not drift: a duration of 1 reached at 1.02 resumes at
        // 0.02. Bursts up to that point, including those at time 0, are sent now because the next
        // step's interval starts after them.
        cycleTime_ = std::fmod(cycleTime_, duration);
        for (const ParticleBurst& burst : bursts)
          if (burst.time <= cycleTime_) Emit(burst.count);
      } else {
        emitting_ = false;
      }
    }
  }
  // This can only end playing, never begin it, so a stopped system does not start again because
  // particles remain.
  if (playing_) playing_ = emitting_ || !particles_.empty();

  // hasPlayed_ protects an effect that has yet to start, and IsAlive(true) waits for child systems
  // as well.
  if (destroyOnFinish && hasPlayed_ && !IsAlive(true) && !GetGameObject().IsBeingDestroyed())
    GetWorld().Destroy(GetGameObject());
}

}  // namespace burrow::engine
