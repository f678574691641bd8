#pragma once
// A particle effect simulated on the CPU every frame (headless too) and drawn as camera-facing quads.
// Particles live in world space: moving the emitter leaves emitted particles behind.
#include <cstdint>
#include <vector>

#include "engine/render/Drawable.h"
#include "engine/core/Curve.h"
#include "engine/core/Gradient.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

// `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
  float time = 0.f;
  int count = 10;
  friend bool operator==(const ParticleBurst&, const ParticleBurst&) = default;
};

// Where new particles start and which way they fly: a cone around the object's up axis, or every way
// from a sphere.
enum class ParticleShape { Cone, Sphere };

struct Particle {
  Vec3 position{0.f};
  Vec3 velocity{0.f};
  float age = 0.f;
  float lifetime = 1.f;
  float startSize = 1.f;
  Color startColor{};
  // Current values after the over-lifetime curves.
  float size = 1.f;
  Color color{};
};

class ParticleSystem : public Drawable {
 public:
  ParticleSystem() : Drawable(Kind::Particles) {}
  static void Describe(TypeBuilder<ParticleSystem>& type);

  float duration = 1.f;  // seconds per cycle
  bool looping = false;
  bool playOnAwake = true;
  float startLifetime = 1.f;   // seconds
  float startSpeed = 3.f;      // metres per second
  float startSpeedRandomness = 0.3f;  // 0..1: speed drawn from startSpeed * (1 - r .. 1)
  float startSize = 0.2f;      // metres
  float startSizeRandomness = 0.f;
  Color startColor{};
  float gravityModifier = 0.f;  // times 9.81 m/s^2 downwards
  float rateOverTime = 0.f;     // particles per second while emitting
  std::vector<ParticleBurst> bursts{};
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25.f;   // cone half-angle, degrees
  float shapeRadius = 0.1f;  // metres
  Curve sizeOverLifetime{};      // multiplier over normalised age; empty = 1
  Gradient colorOverLifetime{};  // multiplier over normalised age; empty = white
  int maxParticles = 500;
  bool destroyOnFinish = false;  // destroy the object when the effect has finished

  // With playOnAwake the effect starts here, but its opening bursts wait for its first update: whoever made
  // the copy may still be moving it into place.
  void OnCreate() override;
  void OnUpdate() override;

  // Starts emitting from the beginning of a cycle (live particles stay), the bursts at time 0 at once;
  // Play() includes child systems.
  void Play() { Play(true); }
  void Play(bool withChildren);
  // stopEmitting: no new particles, live ones play out; otherwise they are cleared too. Stop() includes
  // child systems and lets particles play out.
  void Stop() { Stop(true, true); }
  void Stop(bool withChildren, bool stopEmitting);
  void Clear(bool withChildren = true);
  void Emit(int count);
  // Advances the simulation by dt seconds (OnUpdate does this with the frame time).
  void Simulate(float dt);

  // Played and not stopped: emitting, or a finished cycle whose particles still live.
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return emitting_; }
  // Playing or having live particles, here or (withChildren) in any child system.
  bool IsAlive(bool withChildren = true) const;
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }

 private:
  template <class F>
  void ForEachSystem(bool withChildren, F&& f);
  void Play(bool withChildren, bool openingBursts);
  void EmitOpeningBursts();
  void SpawnOne();
  float NextRandom();  // [0, 1)

  std::vector<Particle> particles_{};
  float cycleTime_ = 0.f;
  float emitDebt_ = 0.f;
  bool playing_ = false;
  bool emitting_ = false;
  bool hasPlayed_ = false;
  bool openingBurstsDue_ = false;  // played on creation: the time-0 bursts go out at the first simulation step
  uint32_t randomState_ = 0x9e3779b9u;
};

}  // namespace burrow::engine
