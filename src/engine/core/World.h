#pragma once
// The world: every loaded scene, the object and component slots, time, timed sequences and the frame.
// One world is current at a time (the game's, or a test's); handles resolve against it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"

namespace burrow::engine {

class World;

// Names a kind of system, so finding a world's system of that kind needs no cast: each system class holds one
// (`static const SystemKind kKind;`) and hands its address to the WorldSystem constructor.
struct SystemKind {
  const char* name = "";
};

// A layer above the core (tweens, physics, input, UI, rendering) plugs into fixed steps of the frame.
class WorldSystem {
 public:
  explicit WorldSystem(const SystemKind* kind = nullptr) : kind_(kind) {}
  virtual ~WorldSystem() = default;
  const SystemKind* Kind() const { return kind_; }
  virtual void FixedStepTweens(float /*step*/) {}  // frame step 2, after OnFixedUpdate
  virtual void PhysicsStep(float /*step*/) {}      // frame step 2: simulate, then trigger callbacks
  virtual void UpdateInput() {}                    // frame step 3
  virtual void UpdatePausedInput() { UpdateInput(); }  // the input step of a paused frame
  virtual void FrameTweens(float /*dt*/) {}        // frame step 5
  virtual void LateTweens(float /*dt*/) {}         // frame step 6, after OnLateUpdate
  virtual void Render() {}                         // frame step 7
  virtual void OnObjectDestroyed(GameObject& /*object*/) {}
  virtual void OnScenesUnloaded() {}

 private:
  const SystemKind* kind_ = nullptr;
};

// `system` as an S when it is one (S names its kind as S::kKind), else null.
template <class S>
S* SystemAs(WorldSystem* system) {
  return system && system->Kind() == &S::kKind ? static_cast<S*>(system) : nullptr;
}

enum class SystemSlot : int { Input = 0, Tweens, Physics, Ui, Render, Count };

// A copyable object description (a template file, a resource). Implemented by the data layer.
class ObjectTemplate {
 public:
  virtual ~ObjectTemplate() = default;
  virtual const std::string& Path() const = 0;
  virtual const std::string& RootName() const = 0;
  // Builds the hierarchy with World::BeginBuild objects (no hooks yet) and returns its root.
  virtual GameObject* Build(World& world, Scene* scene, Transform* parent) const = 0;
};
using TemplateRef = std::shared_ptr<const ObjectTemplate>;

// Where scenes come from: the build list and a builder per scene name. Implemented by the data layer.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual const std::vector<std::string>& BuildList() const = 0;
  // Creates the scene's objects in build mode; returns false (after logging why) when it cannot.
  virtual bool Build(World& world, Scene& scene) = 0;
};

class World {
 public:
  static constexpr float kDefaultFixedStep = 0.02f;
  static constexpr float kMaxFrameTime = 1.f / 3.f;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();

  // ---- time -------------------------------------------------------------------------------------
  // Frame time; the fixed step while fixed steps run.
  float DeltaTime() const { return inFixedStep_ ? fixedStep_ : deltaTime_; }
  float FixedDeltaTime() const { return fixedStep_; }
  void SetFixedDeltaTime(float step);
  // Game time in seconds; the fixed time while fixed steps run.
  double Time() const { return inFixedStep_ ? fixedTime_ : time_; }
  uint64_t FrameCount() const { return frameCount_; }
  uint64_t FixedStepCount() const { return fixedStepCount_; }
  bool InFixedStep() const { return inFixedStep_; }
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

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
    for (const auto& slot : objects_) {
      GameObject* object = slot.object.get();
      if (!object || object->destroying_ || object->building_) continue;
      if (!includeInactive && !object->ActiveInHierarchy()) continue;
      if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  GameObject* FindWithTag(std::string_view tag) const;  // active objects only
  void FindObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  GameObject* FindObject(std::string_view name) const;  // first active object of that name
  size_t LiveObjectCount() const { return liveObjects_; }
  // Every object not being destroyed, in slot order. Takes any callable without wrapping it, so a frame
  // that walks the world (the renderer does) allocates nothing.
  template <class Visit>
  void ForEachObject(Visit&& visit) const {
    using Callable = std::remove_reference_t<Visit>;
    ForEachObjectThrough(const_cast<void*>(static_cast<const void*>(&visit)),
                         [](void* callable, GameObject& object) { (*static_cast<Callable*>(callable))(object); });
  }

  // ---- messages ---------------------------------------------------------------------------------
  // Calls the registered method `name` on every behaviour of the object that has one. Inactive
  // objects receive nothing.
  void SendMessage(GameObject& object, std::string_view name);
  void BroadcastMessage(GameObject& object, std::string_view name);  // the object and its descendants

  // ---- scenes -----------------------------------------------------------------------------------
  void SetSceneSource(std::unique_ptr<SceneSource> source);
  SceneSource* GetSceneSource() const { return sceneSource_.get(); }
  int SceneCountInBuild() const;
  int BuildIndexOf(std::string_view name) const;  // -1 when not in the build list
  // Both take effect at the start of the next frame.
  SceneHandle LoadScene(int buildIndex);                // single: replaces every loaded scene
  SceneHandle LoadSceneAdditive(std::string_view name);  // adds one
  // Loads at once (start-up, tests). Returns null after logging when the scene cannot be built.
  Scene* LoadSceneNow(std::string_view name, bool single);
  Scene* FindScene(uint32_t id) const;
  bool IsSceneLoaded(uint32_t id) const;
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
  Scene* ActiveScene() const;
  // An empty scene for objects built in code (tests, demos).
  Scene& CreateScene(std::string name);

  // ---- systems ----------------------------------------------------------------------------------
  WorldSystem* GetSystem(SystemSlot slot) const { return systems_[static_cast<size_t>(slot)].get(); }
  void SetSystem(SystemSlot slot, std::unique_ptr<WorldSystem> system);

  // ---- sequences --------------------------------------------------------------------------------
  SequenceHandle StartSequence(Behaviour& owner, Sequence sequence);
  void StopSequence(SequenceHandle handle);
  void StopSequencesOf(const Behaviour& owner);
  bool IsSequenceRunning(SequenceHandle handle) const;
  size_t RunningSequenceCount() const;

  // ---- handles ----------------------------------------------------------------------------------
  GameObject* Resolve(SlotId id) const;
  Behaviour* ResolveComponent(SlotId id) const;

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  struct ObjectSlot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 1;
  };
  struct ComponentSlot {
    Behaviour* component = nullptr;
    uint32_t generation = 1;
  };
  struct SequenceEntry {
    Sequence::Handle handle;
    Behaviour* owner = nullptr;
    uint64_t id = 0;
    bool running = false;    // inside resume(): stopping it now must wait until it yields
    bool cancelled = false;
  };
  struct DelayedDestroy {
    ObjectRef object;
    double at = 0.0;
  };
  struct PendingLoad {
    uint32_t sceneId = 0;
    bool single = false;
  };

  GameObject& NewObject(std::string name, Transform* parent, Scene* scene, bool building);
  void RegisterComponent(Behaviour& component);
  void Reparent(GameObject& object, GameObject* newParent, bool keepWorld);
  void SetActive(GameObject& object, bool active);
  void SetBehaviourEnabled(Behaviour& behaviour, bool enabled);
  void ForEachObjectThrough(void* callable, void (*call)(void*, GameObject&)) const;
  void RefreshActive(GameObject& object);  // recomputes activeInHierarchy down the tree, running hooks
  bool ShouldBeActive(const GameObject& object) const;
  // Marks `object` and its newly active descendants active, in tree order, without running any hook.
  void MarkActiveTree(GameObject& object, std::vector<ObjectRef>& woken);
  void ActivateBehaviour(Behaviour& behaviour);
  void DeactivateBehaviour(Behaviour& behaviour);
  void Schedule(Behaviour& behaviour);
  void Unschedule(Behaviour& behaviour);
  void RunPendingStarts();
  void RunPausedFrame();
  void QueueDestroy(GameObject& object);
  void DestroyNow(GameObject& object);
  void DestroyTree(GameObject& object);
  void ReleaseTree(GameObject& object);
  void FlushDestroys();
  void ApplyPendingLoads();
  void UnloadAllScenes();
  bool BuildScene(Scene& scene);
  void ResumeSequences(SequenceWait wait);
  void CompactLists();
  Scene& NewScene(std::string name, int buildIndex);

  std::vector<ObjectSlot> objects_;
  std::vector<uint32_t> freeObjectSlots_;
  std::vector<ComponentSlot> components_;
  std::vector<uint32_t> freeComponentSlots_;
  size_t liveObjects_ = 0;

  std::vector<Behaviour*> updateList_;
  std::vector<Behaviour*> lateUpdateList_;
  std::vector<Behaviour*> fixedUpdateList_;
  std::vector<Behaviour*> startQueue_;
  bool listsNeedCompaction_ = false;

  std::vector<SequenceEntry> sequences_;
  uint64_t nextSequenceId_ = 1;
  bool sequencesNeedCompaction_ = false;

  std::vector<GameObject*> destroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<PendingLoad> pendingLoads_;
  std::vector<std::unique_ptr<Scene>> pendingScenes_;
  std::unique_ptr<SceneSource> sceneSource_;
  uint32_t nextSceneId_ = 1;

  std::array<std::unique_ptr<WorldSystem>, static_cast<size_t>(SystemSlot::Count)> systems_;

  float deltaTime_ = 0.f;
  float fixedStep_ = kDefaultFixedStep;
  double time_ = 0.0;
  double fixedTime_ = 0.0;
  uint64_t frameCount_ = 0;
  uint64_t fixedStepCount_ = 0;
  bool inFixedStep_ = false;
  int targetFrameRate_ = -1;
  bool paused_ = false;
  bool quitRequested_ = false;
  FrameProfile* profile_ = nullptr;
  World* previousCurrent_ = nullptr;
};

}  // namespace burrow::engine
