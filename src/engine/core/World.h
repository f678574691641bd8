#pragma once
// The world: the facade game code, the data layer and the program use. It owns the parts below and runs the
// frame (RunFrame, one function of ordered steps):
//   GameTime        frame and fixed-step time
//   ObjectStore     objects and components in generation-checked slots, the tree, lookups
//   Activation      active-in-hierarchy and the OnCreate / OnEnable / OnDisable hooks
//   Destruction     deferred, delayed and immediate destroys with their hooks
//   Scheduler       per-frame lists and start points
//   SequenceRunner  timed sequences
//   SceneSet        scenes, the build list, loads and unloads
//   Messages        SendMessage / BroadcastMessage
// plus the systems of the layers above (WorldSystem.h), the world's random generator and the state those
// layers keep per world (WorldLocals.h). Several worlds may live in one process; each keeps to itself.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Activation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Destruction.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/Messages.h"
#include "engine/core/ObjectStore.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSet.h"
#include "engine/core/SceneSource.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Sequence.h"
#include "engine/core/SequenceRunner.h"
#include "engine/core/WorldLocals.h"
#include "engine/core/WorldSystem.h"

namespace burrow::engine {

class World {
 public:
  static constexpr float kDefaultFixedStep = GameTime::kDefaultFixedStep;
  static constexpr float kMaxFrameTime = GameTime::kMaxFrameTime;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world whose code is running on this thread, else the one made last that still exists.
  static World& Current();
  static World* CurrentOrNull();
  // Never 0; handles carry it.
  uint32_t Id() const { return id_; }

  // ---- time -------------------------------------------------------------------------------------
  // Frame time; the fixed step while fixed steps run.
  float DeltaTime() const { return time_.DeltaTime(); }
  float FixedDeltaTime() const { return time_.FixedDeltaTime(); }
  void SetFixedDeltaTime(float step) { time_.SetFixedDeltaTime(step); }
  // Game time in seconds; the fixed time while fixed steps run.
  double Time() const { return time_.Time(); }
  uint64_t FrameCount() const { return time_.FrameCount(); }
  uint64_t FixedStepCount() const { return time_.FixedStepCount(); }
  bool InFixedStep() const { return time_.InFixedStep(); }
  int TargetFrameRate() const { return time_.TargetFrameRate(); }
  void SetTargetFrameRate(int framesPerSecond) { time_.SetTargetFrameRate(framesPerSecond); }

  // ---- the frame --------------------------------------------------------------------------------
  void RunFrame(float frameSeconds);
  // While paused, game time stands still: a frame only takes input for the user interface, starts what the
  // UI opened, draws and removes what was destroyed (see RunFrame). Takes effect from the next frame.
  bool IsPaused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }
  // Asks the program running this world to save and end after the current frame.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  // Frames add their phase times to `profile` (null: no timing); it must outlive its use here.
  void SetFrameProfile(FrameProfile* profile) { profile_ = profile; }
  FrameProfile* GetFrameProfile() const { return profile_; }

  // ---- objects ----------------------------------------------------------------------------------
  // A new active object: a child of `parent`, or a root of `scene` (the active scene by default).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr, Scene* scene = nullptr);
  // Copies a template. With a parent and keepWorld off, the template's transform is taken as local
  // to the parent.
  GameObject* Instantiate(const ObjectTemplate& source, Transform* parent = nullptr, bool keepWorld = false);
  GameObject* Instantiate(const ObjectTemplate& source, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  void Destroy(GameObject& object);                     // at the end of the frame
  void Destroy(GameObject& object, float delaySeconds);  // after that much game time
  void DestroyImmediate(GameObject& object);
  void DestroyComponentImmediate(Behaviour& component);

  // Loaders: objects made between BeginBuild and FinishBuild run no hooks until FinishBuild activates
  // the hierarchy (when it is active).
  GameObject& BeginBuild(std::string name, Transform* parent, Scene* scene);
  void FinishBuild(GameObject& root);

  // ---- lookup -----------------------------------------------------------------------------------
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    return store_.FindObjectOfType<T>(includeInactive);
  }
  GameObject* FindWithTag(std::string_view tag) const { return store_.FindWithTag(tag); }  // active objects only
  void FindObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    store_.FindObjectsWithTag(tag, out);
  }
  // First active object of that name.
  GameObject* FindObject(std::string_view name) const { return store_.FindObject(name); }
  size_t LiveObjectCount() const { return store_.LiveCount(); }
  // Every object not being destroyed, in slot order. Takes any callable without wrapping it, so a frame
  // that walks the world (the renderer does) allocates nothing.
  template <class Visit>
  void ForEachObject(Visit&& visit) const {
    using Callable = std::remove_reference_t<Visit>;
    store_.ForEachObject(const_cast<void*>(static_cast<const void*>(&visit)),
                         [](void* callable, GameObject& object) { (*static_cast<Callable*>(callable))(object); });
  }

  // ---- messages ---------------------------------------------------------------------------------
  // Calls the registered method `name` on every behaviour of the object that has one. Inactive
  // objects receive nothing.
  void SendMessage(GameObject& object, std::string_view name);
  void BroadcastMessage(GameObject& object, std::string_view name);  // the object and its descendants

  // ---- scenes -----------------------------------------------------------------------------------
  void SetSceneSource(std::unique_ptr<SceneSource> source) { scenes_.SetSource(std::move(source)); }
  SceneSource* GetSceneSource() const { return scenes_.Source(); }
  int SceneCountInBuild() const { return scenes_.CountInBuild(); }
  int BuildIndexOf(std::string_view name) const { return scenes_.BuildIndexOf(name); }  // -1 when not in the list
  // Both take effect at the start of the next frame.
  SceneHandle LoadScene(int buildIndex) { return scenes_.Load(buildIndex); }  // single: replaces every loaded scene
  SceneHandle LoadSceneAdditive(std::string_view name) { return scenes_.LoadAdditive(name); }  // adds one
  // Loads at once (start-up, tests). Returns null after logging when the scene cannot be built.
  Scene* LoadSceneNow(std::string_view name, bool single);
  Scene* FindScene(uint32_t id) const { return scenes_.Find(id); }
  bool IsSceneLoaded(uint32_t id) const { return scenes_.IsLoaded(id); }
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_.All(); }
  Scene* ActiveScene() const { return scenes_.Active(); }
  // An empty scene for objects built in code (tests, demos).
  Scene& CreateScene(std::string name) { return scenes_.CreateEmpty(std::move(name)); }

  // ---- systems ----------------------------------------------------------------------------------
  WorldSystem* GetSystem(SystemSlot slot) const { return systems_.Get(slot); }
  void SetSystem(SystemSlot slot, std::unique_ptr<WorldSystem> system) { systems_.Set(slot, std::move(system)); }

  // ---- sequences --------------------------------------------------------------------------------
  SequenceHandle StartSequence(Behaviour& owner, Sequence sequence);
  void StopSequence(SequenceHandle handle);
  void StopSequencesOf(const Behaviour& owner);
  bool IsSequenceRunning(SequenceHandle handle) const { return sequences_.IsRunning(handle); }
  size_t RunningSequenceCount() const { return sequences_.RunningCount(); }

  // ---- per-world state --------------------------------------------------------------------------
  // The generator behind Random while this world is current. It starts where the current one stood when
  // this world was made.
  RandomGenerator& GetRandom() { return random_; }
  // State a layer keeps per world, made on first use.
  template <class T>
  T& Local() {
    return locals_.Get<T>();
  }

  // ---- handles ----------------------------------------------------------------------------------
  GameObject* Resolve(SlotId id) const { return store_.Resolve(id); }
  Behaviour* ResolveComponent(SlotId id) const { return store_.ResolveComponent(id); }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  void RunPausedFrame();

  // Entry points of GameObject, Behaviour and Transform.
  void RegisterComponent(Behaviour& component) { store_.RegisterComponent(component); }
  void ActivateBehaviour(Behaviour& behaviour);
  void Reparent(GameObject& object, GameObject* newParent, bool keepWorld);
  void SetActive(GameObject& object, bool active);
  void SetBehaviourEnabled(Behaviour& behaviour, bool enabled);

  // Declared in the order they are made; each gets the parts it needs.
  uint32_t id_ = 0;
  bool paused_ = false;
  bool quitRequested_ = false;
  FrameProfile* profile_ = nullptr;
  RandomGenerator random_;
  WorldLocals locals_;
  GameTime time_;
  WorldSystems systems_;
  Scheduler scheduler_;
  SequenceRunner sequences_{*this, time_};
  ObjectStore store_{*this};
  Activation activation_{scheduler_, sequences_};
  Destruction destruction_{store_, activation_, sequences_, systems_, time_};
  SceneSet scenes_{*this, activation_, destruction_, systems_};
  Messages messages_{activation_};
};

}  // namespace burrow::engine
