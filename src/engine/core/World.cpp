#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
namespace {
World* gCurrent = nullptr;
constexpr double kTimeEpsilon = 1e-6;  // float frame times summed in double drift by about this much
}  // namespace

double SequenceClockNow() { return gCurrent ? gCurrent->Time() : 0.0; }
uint64_t SequenceFrameNow() { return gCurrent ? gCurrent->FrameCount() : 0; }
uint64_t SequenceFixedStepNow() { return gCurrent ? gCurrent->FixedStepCount() : 0; }

bool SceneHandle::IsLoaded() const {
  World* world = World::CurrentOrNull();
  return world && world->IsSceneLoaded(id);
}

World::World() {
  previousCurrent_ = gCurrent;
  gCurrent = this;
}

World::~World() {
  UnloadAllScenes();
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) it->reset();
  gCurrent = previousCurrent_;
}

World& World::Current() {
  assert(gCurrent && "no world exists");
  return *gCurrent;
}

World* World::CurrentOrNull() { return gCurrent; }

void World::SetFixedDeltaTime(float step) {
  assert(step > 0.f && "the fixed step must be positive");
  fixedStep_ = step;
}

// ---- the frame ------------------------------------------------------------------------------------

void World::RunFrame(float frameSeconds) {
  assert(frameSeconds >= 0.f && "frame time must not be negative");
  if (paused_) {
    RunPausedFrame();
    return;
  }
  deltaTime_ = std::min(frameSeconds, kMaxFrameTime);
  time_ += deltaTime_;
  ++frameCount_;

  // 1. scene loads asked for during the previous frame take effect
  if (!pendingLoads_.empty()) {
    PhaseTimer timer(profile_, FramePhase::SceneLoads);
    ApplyPendingLoads();
  }

  // 2. fixed steps until fixed time catches up with frame time
  PhaseTimer fixedTimer(profile_, FramePhase::FixedSteps);
  while (fixedTime_ + fixedStep_ <= time_ + kTimeEpsilon) {
    fixedTime_ += fixedStep_;
    ++fixedStepCount_;
    inFixedStep_ = true;
    RunPendingStarts();
    for (size_t i = 0, n = fixedUpdateList_.size(); i < n; ++i)
      if (Behaviour* b = fixedUpdateList_[i]; b && b->started_) b->OnFixedUpdate();
    if (WorldSystem* tweens = GetSystem(SystemSlot::Tweens)) tweens->FixedStepTweens(fixedStep_);
    if (WorldSystem* physics = GetSystem(SystemSlot::Physics)) {
      PhaseTimer timer(profile_, FramePhase::Physics);
      physics->PhysicsStep(fixedStep_);
    }
    ResumeSequences(SequenceWait::NextFixedStep);
    inFixedStep_ = false;
  }
  fixedTimer.Stop();

  // 3. read input: touches, fingers, finger-down and finger-up events
  {
    PhaseTimer timer(profile_, FramePhase::Input);
    if (WorldSystem* input = GetSystem(SystemSlot::Input)) input->UpdateInput();
    if (WorldSystem* ui = GetSystem(SystemSlot::Ui)) ui->UpdateInput();
  }

  // 4. let behaviours think: first starts, then updates
  {
    PhaseTimer timer(profile_, FramePhase::Updates);
    RunPendingStarts();
    for (size_t i = 0, n = updateList_.size(); i < n; ++i)
      if (Behaviour* b = updateList_[i]; b && b->started_) b->OnUpdate();
  }

  // 5. advance normal tweens, then service timed sequences
  if (WorldSystem* tweens = GetSystem(SystemSlot::Tweens)) {
    PhaseTimer timer(profile_, FramePhase::Tweens);
    tweens->FrameTweens(deltaTime_);
  }
  {
    PhaseTimer timer(profile_, FramePhase::Sequences);
    ResumeSequences(SequenceWait::NextFrame);
  }

  // 6. late work after everything else moved: cameras, body length tweens
  {
    PhaseTimer timer(profile_, FramePhase::LateUpdates);
    for (size_t i = 0, n = lateUpdateList_.size(); i < n; ++i)
      if (Behaviour* b = lateUpdateList_[i]; b && b->started_) b->OnLateUpdate();
  }
  if (WorldSystem* tweens = GetSystem(SystemSlot::Tweens)) {
    PhaseTimer timer(profile_, FramePhase::Tweens);
    tweens->LateTweens(deltaTime_);
  }

  // 7. draw (windowed runs only; the render system times its own halves)
  if (WorldSystem* render = GetSystem(SystemSlot::Render)) render->Render();

  // 8. remove what was destroyed during the frame
  PhaseTimer destroyTimer(profile_, FramePhase::Destroys);
  FlushDestroys();
  CompactLists();
}

void World::RunPausedFrame() {
  // Game time stands still; scene loads, fixed steps, updates, tweens and sequences wait for the resume.
  deltaTime_ = 0.f;
  ++frameCount_;

  // 3. input for the user interface alone
  if (WorldSystem* input = GetSystem(SystemSlot::Input)) input->UpdatePausedInput();
  if (WorldSystem* ui = GetSystem(SystemSlot::Ui)) ui->UpdatePausedInput();

  // 4. starts only, so a panel opened while paused shows its set-up
  RunPendingStarts();

  // 7. draw
  if (WorldSystem* render = GetSystem(SystemSlot::Render)) render->Render();

  // 8. remove what was destroyed
  FlushDestroys();
  CompactLists();
}

void World::RunPendingStarts() {
  size_t n = startQueue_.size();
  if (n == 0) return;
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = startQueue_[i];
    if (!b) continue;
    b->startQueued_ = false;
    startQueue_[i] = nullptr;
    if (!b->enableCalled_ || b->started_) continue;  // disabled before it started: queued again on enable
    b->started_ = true;
    b->OnStart();
  }
  startQueue_.erase(startQueue_.begin(), startQueue_.begin() + static_cast<std::ptrdiff_t>(n));
}

void World::ResumeSequences(SequenceWait phase) {
  for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
    Sequence::Handle handle = sequences_[i].handle;
    if (!handle || sequences_[i].cancelled) continue;
    auto& promise = handle.promise();
    bool due = false;
    if (phase == SequenceWait::NextFixedStep) {
      due = promise.wait == SequenceWait::NextFixedStep && fixedStepCount_ > promise.mark;
    } else if (promise.wait == SequenceWait::NextFrame) {
      due = frameCount_ > promise.mark;
    } else if (promise.wait == SequenceWait::Seconds) {
      due = frameCount_ > promise.mark && time_ + kTimeEpsilon >= promise.resumeAt;
    }
    if (!due) continue;
    promise.wait = SequenceWait::None;
    sequences_[i].running = true;
    handle.resume();
    SequenceEntry& entry = sequences_[i];  // the vector may have grown meanwhile
    entry.running = false;
    if (entry.cancelled || handle.done()) {
      handle.destroy();
      entry.handle = {};
      sequencesNeedCompaction_ = true;
    }
  }
}

void World::CompactLists() {
  if (listsNeedCompaction_) {
    auto compact = [](std::vector<Behaviour*>& list, int Behaviour::*index) {
      size_t out = 0;
      for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[out] = list[i];
        list[out]->*index = static_cast<int>(out);
        ++out;
      }
      list.resize(out);
    };
    compact(updateList_, &Behaviour::updateIndex_);
    compact(lateUpdateList_, &Behaviour::lateUpdateIndex_);
    compact(fixedUpdateList_, &Behaviour::fixedUpdateIndex_);
    listsNeedCompaction_ = false;
  }
  if (sequencesNeedCompaction_) {
    std::erase_if(sequences_, [](const SequenceEntry& e) { return !e.handle; });
    sequencesNeedCompaction_ = false;
  }
}

// ---- objects --------------------------------------------------------------------------------------

Scene& World::NewScene(std::string name, int buildIndex) {
  return *scenes_.emplace_back(std::make_unique<Scene>(nextSceneId_++, std::move(name), buildIndex));
}

Scene& World::CreateScene(std::string name) {
  Scene& scene = NewScene(std::move(name), -1);
  scene.loaded_ = true;
  return scene;
}

Scene* World::ActiveScene() const {
  for (const auto& scene : scenes_)
    if (scene->loaded_ && !scene->unloading_) return scene.get();
  return nullptr;
}

GameObject& World::NewObject(std::string name, Transform* parent, Scene* scene, bool building) {
  uint32_t index;
  if (!freeObjectSlots_.empty()) {
    index = freeObjectSlots_.back();
    freeObjectSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back();
  }
  ObjectSlot& slot = objects_[index];
  slot.object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& object = *slot.object;
  object.slot_ = SlotId{index, slot.generation};
  object.building_ = building;
  ++liveObjects_;

  if (parent) {
    object.scene_ = parent->GetGameObject().scene_;
    object.transform_.parent_ = parent;
    parent->children_.push_back(&object.transform_);
  } else {
    if (!scene) scene = ActiveScene();
    if (!scene) scene = &CreateScene("Untitled");
    object.scene_ = scene;
    scene->roots_.push_back(&object);
  }
  return object;
}

GameObject& World::CreateObject(std::string name, Transform* parent, Scene* scene) {
  GameObject& object = NewObject(std::move(name), parent, scene, false);
  RefreshActive(object);
  return object;
}

GameObject& World::BeginBuild(std::string name, Transform* parent, Scene* scene) {
  return NewObject(std::move(name), parent, scene, true);
}

void World::FinishBuild(GameObject& root) {
  auto clear = [](auto& self, GameObject& object) -> void {
    object.building_ = false;
    for (Transform* child : object.transform_.children_) self(self, child->GetGameObject());
  };
  clear(clear, root);
  RefreshActive(root);
}

GameObject* World::Instantiate(const ObjectTemplate& source, Transform* parent, bool keepWorld) {
  Scene* scene = parent ? parent->GetGameObject().scene_ : nullptr;
  GameObject* root = source.Build(*this, scene, parent);
  if (!root) return nullptr;
  if (parent && keepWorld) {
    // The template's own transform is meant as a world placement.
    Transform& t = root->transform_;
    Vec3 position = t.localPosition_;
    Quat rotation = t.localRotation_;
    Vec3 scale = t.localScale_;
    t.SetPositionAndRotation(position, rotation);
    Vec3 parentScale = parent->LossyScale();
    t.SetLocalScale(Vec3(parentScale.x != 0.f ? scale.x / parentScale.x : scale.x,
                         parentScale.y != 0.f ? scale.y / parentScale.y : scale.y,
                         parentScale.z != 0.f ? scale.z / parentScale.z : scale.z));
  }
  FinishBuild(*root);
  return root;
}

GameObject* World::Instantiate(const ObjectTemplate& source, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  Scene* scene = parent ? parent->GetGameObject().scene_ : nullptr;
  GameObject* root = source.Build(*this, scene, parent);
  if (!root) return nullptr;
  root->transform_.SetPositionAndRotation(position, rotation);
  FinishBuild(*root);
  return root;
}

void World::RegisterComponent(Behaviour& component) {
  uint32_t index;
  if (!freeComponentSlots_.empty()) {
    index = freeComponentSlots_.back();
    freeComponentSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(components_.size());
    components_.emplace_back();
  }
  components_[index].component = &component;
  component.slot_ = SlotId{index, components_[index].generation};
}

GameObject* World::Resolve(SlotId id) const {
  if (id.index >= objects_.size()) return nullptr;
  const ObjectSlot& slot = objects_[id.index];
  return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Behaviour* World::ResolveComponent(SlotId id) const {
  if (id.index >= components_.size()) return nullptr;
  const ComponentSlot& slot = components_[id.index];
  return slot.generation == id.generation ? slot.component : nullptr;
}

// ---- activation -----------------------------------------------------------------------------------

void World::SetActive(GameObject& object, bool active) {
  if (object.activeSelf_ == active) return;
  object.activeSelf_ = active;
  RefreshActive(object);
}

bool World::ShouldBeActive(const GameObject& object) const {
  const Transform* parent = object.transform_.parent_;
  return object.activeSelf_ && !object.building_ && !object.destroying_ &&
         (!parent || parent->GetGameObject().activeInHierarchy_);
}

void World::MarkActiveTree(GameObject& object, std::vector<ObjectRef>& woken) {
  if (object.activeInHierarchy_ || !ShouldBeActive(object)) return;
  object.activeInHierarchy_ = true;
  woken.emplace_back(&object);
  for (size_t i = 0; i < object.transform_.children_.size(); ++i)
    MarkActiveTree(object.transform_.children_[i]->GetGameObject(), woken);
}

void World::RefreshActive(GameObject& object) {
  const bool shouldBeActive = ShouldBeActive(object);
  if (shouldBeActive == object.activeInHierarchy_) return;
  if (shouldBeActive) {
    // The whole woken subtree counts as active before any hook runs, so a creation hook finds the
    // components of its children. Hooks may deactivate or destroy what comes later in the list.
    std::vector<ObjectRef> woken;
    MarkActiveTree(object, woken);
    for (const ObjectRef& ref : woken) {
      GameObject* target = ref.Get();
      for (size_t i = 0; target && i < target->components_.size() && target->activeInHierarchy_; ++i) {
        ActivateBehaviour(*target->components_[i]);
        target = ref.Get();
      }
    }
    return;
  }
  object.activeInHierarchy_ = false;
  for (const auto& component : object.components_) {
    StopSequencesOf(*component);
    DeactivateBehaviour(*component);
  }
  for (size_t i = 0; i < object.transform_.children_.size(); ++i)
    RefreshActive(object.transform_.children_[i]->GetGameObject());
}

void World::ActivateBehaviour(Behaviour& b) {
  GameObject& object = *b.object_;
  if (!b.created_) {
    b.created_ = true;
    b.OnCreate();
  }
  if (b.enabled_ && object.activeInHierarchy_ && !b.enableCalled_) {
    b.enableCalled_ = true;
    Schedule(b);
    b.OnEnable();
  }
}

void World::DeactivateBehaviour(Behaviour& b) {
  if (!b.enableCalled_) return;
  b.enableCalled_ = false;
  Unschedule(b);
  b.OnDisable();
}

void World::SetBehaviourEnabled(Behaviour& b, bool enabled) {
  if (b.enabled_ == enabled) return;
  b.enabled_ = enabled;
  if (!b.object_->activeInHierarchy_) return;
  if (enabled) {
    ActivateBehaviour(b);
  } else {
    DeactivateBehaviour(b);
  }
}

void World::Schedule(Behaviour& b) {
  if ((b.hooks_ & kHookUpdate) && b.updateIndex_ < 0) {
    b.updateIndex_ = static_cast<int>(updateList_.size());
    updateList_.push_back(&b);
  }
  if ((b.hooks_ & kHookLateUpdate) && b.lateUpdateIndex_ < 0) {
    b.lateUpdateIndex_ = static_cast<int>(lateUpdateList_.size());
    lateUpdateList_.push_back(&b);
  }
  if ((b.hooks_ & kHookFixedUpdate) && b.fixedUpdateIndex_ < 0) {
    b.fixedUpdateIndex_ = static_cast<int>(fixedUpdateList_.size());
    fixedUpdateList_.push_back(&b);
  }
  if (!b.started_) {
    if (!(b.hooks_ & kHookStart)) {
      b.started_ = true;
    } else if (!b.startQueued_) {
      b.startQueued_ = true;
      startQueue_.push_back(&b);
    }
  }
}

void World::Unschedule(Behaviour& b) {
  auto remove = [this](std::vector<Behaviour*>& list, int& index) {
    if (index < 0) return;
    list[static_cast<size_t>(index)] = nullptr;
    index = -1;
    listsNeedCompaction_ = true;
  };
  remove(updateList_, b.updateIndex_);
  remove(lateUpdateList_, b.lateUpdateIndex_);
  remove(fixedUpdateList_, b.fixedUpdateIndex_);
}

void World::Reparent(GameObject& object, GameObject* newParent, bool keepWorld) {
  Transform& t = object.transform_;
  Transform* parent = newParent ? &newParent->transform_ : nullptr;
  if (t.parent_ == parent) return;
  assert((!parent || !parent->IsChildOf(t)) && "an object cannot become a child of its own descendant");

  Vec3 worldPosition = t.Position();
  Quat worldRotation = t.Rotation();
  Vec3 worldScale = t.LossyScale();

  if (t.parent_) {
    std::erase(t.parent_->children_, &t);
  } else if (object.scene_) {
    std::erase(object.scene_->roots_, &object);
  }
  t.parent_ = parent;
  if (parent) {
    parent->children_.push_back(&t);
    Scene* scene = newParent->scene_;
    auto adopt = [scene](auto& self, GameObject& o) -> void {
      o.scene_ = scene;
      for (Transform* child : o.transform_.children_) self(self, child->GetGameObject());
    };
    adopt(adopt, object);
  } else if (object.scene_) {
    object.scene_->roots_.push_back(&object);
  }

  if (keepWorld) {
    if (parent) {
      t.localPosition_ = Vec3(parent->WorldToLocal() * Vec4(worldPosition, 1.f));
      t.localRotation_ = glm::normalize(glm::inverse(parent->Rotation()) * worldRotation);
      Vec3 parentScale = parent->LossyScale();
      t.localScale_ = Vec3(parentScale.x != 0.f ? worldScale.x / parentScale.x : worldScale.x,
                           parentScale.y != 0.f ? worldScale.y / parentScale.y : worldScale.y,
                           parentScale.z != 0.f ? worldScale.z / parentScale.z : worldScale.z);
    } else {
      t.localPosition_ = worldPosition;
      t.localRotation_ = worldRotation;
      t.localScale_ = worldScale;
    }
  }
  t.MarkDirty();
  RefreshActive(object);
}

// ---- destruction ----------------------------------------------------------------------------------

void World::Destroy(GameObject& object) {
  if (object.destroyQueued_ || object.destroying_) return;
  object.destroyQueued_ = true;
  destroyQueue_.push_back(&object);
}

void World::Destroy(GameObject& object, float delaySeconds) {
  if (delaySeconds <= 0.f) {
    Destroy(object);
    return;
  }
  delayedDestroys_.push_back(DelayedDestroy{ObjectRef(&object), time_ + static_cast<double>(delaySeconds)});
}

void World::DestroyImmediate(GameObject& object) { DestroyNow(object); }

void World::DestroyComponentImmediate(Behaviour& component) {
  GameObject& object = *component.object_;
  StopSequencesOf(component);
  DeactivateBehaviour(component);
  if (component.created_) component.OnDestroy();
  auto it = std::find_if(object.components_.begin(), object.components_.end(),
                         [&](const auto& c) { return c.get() == &component; });
  if (it == object.components_.end()) return;
  if (component.startQueued_) std::replace(startQueue_.begin(), startQueue_.end(), &component, (Behaviour*)nullptr);
  ComponentSlot& slot = components_[component.slot_.index];
  slot.component = nullptr;
  ++slot.generation;
  freeComponentSlots_.push_back(component.slot_.index);
  object.components_.erase(it);
}

void World::FlushDestroys() {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].at <= time_ + kTimeEpsilon) {
      if (GameObject* object = delayedDestroys_[i].object.Get()) Destroy(*object);
      delayedDestroys_[i] = delayedDestroys_.back();
      delayedDestroys_.pop_back();
    } else {
      ++i;
    }
  }
  // OnDestroy may queue more; those go in the same pass.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    GameObject* object = destroyQueue_[i];
    if (object) DestroyNow(*object);
  }
  destroyQueue_.clear();
}

void World::DestroyNow(GameObject& object) {
  if (object.destroying_) return;
  // Everything below goes with it: mark first so callbacks see the whole tree as leaving.
  auto mark = [](auto& self, GameObject& o) -> void {
    o.destroying_ = true;
    for (Transform* child : o.transform_.children_) self(self, child->GetGameObject());
  };
  mark(mark, object);
  DestroyTree(object);

  Transform& t = object.transform_;
  if (t.parent_) {
    std::erase(t.parent_->children_, &t);
    t.parent_ = nullptr;
  } else if (object.scene_) {
    std::erase(object.scene_->roots_, &object);
  }
  ReleaseTree(object);
}

void World::DestroyTree(GameObject& object) {
  // OnDisable, then OnDestroy, parent before children.
  if (object.activeInHierarchy_) {
    object.activeInHierarchy_ = false;
    for (const auto& component : object.components_) {
      StopSequencesOf(*component);
      DeactivateBehaviour(*component);
    }
  }
  for (const auto& component : object.components_) {
    StopSequencesOf(*component);
    if (component->created_) component->OnDestroy();
  }
  for (size_t i = 0; i < object.transform_.children_.size(); ++i)
    DestroyTree(object.transform_.children_[i]->GetGameObject());
  for (size_t i = static_cast<size_t>(SystemSlot::Count); i-- > 0;)
    if (systems_[i]) systems_[i]->OnObjectDestroyed(object);
}

void World::ReleaseTree(GameObject& object) {
  for (Transform* child : object.transform_.children_) {
    child->parent_ = nullptr;
    ReleaseTree(child->GetGameObject());
  }
  object.transform_.children_.clear();
  for (const auto& component : object.components_) {
    if (component->startQueued_)
      std::replace(startQueue_.begin(), startQueue_.end(), component.get(), (Behaviour*)nullptr);
    ComponentSlot& slot = components_[component->slot_.index];
    slot.component = nullptr;
    ++slot.generation;
    freeComponentSlots_.push_back(component->slot_.index);
  }
  for (auto& queued : destroyQueue_)
    if (queued == &object) queued = nullptr;
  uint32_t index = object.slot_.index;
  ObjectSlot& slot = objects_[index];
  ++slot.generation;
  --liveObjects_;
  freeObjectSlots_.push_back(index);
  slot.object.reset();
}

// ---- lookup and messages --------------------------------------------------------------------------

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& slot : objects_) {
    GameObject* object = slot.object.get();
    if (object && object->activeInHierarchy_ && !object->destroying_ && object->tag_ == tag) return object;
  }
  return nullptr;
}

void World::FindObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (const auto& slot : objects_) {
    GameObject* object = slot.object.get();
    if (object && object->activeInHierarchy_ && !object->destroying_ && object->tag_ == tag) out.push_back(object);
  }
}

GameObject* World::FindObject(std::string_view name) const {
  for (const auto& slot : objects_) {
    GameObject* object = slot.object.get();
    if (object && object->activeInHierarchy_ && !object->destroying_ && object->name_ == name) return object;
  }
  return nullptr;
}

void World::ForEachObjectThrough(void* callable, void (*call)(void*, GameObject&)) const {
  for (size_t i = 0; i < objects_.size(); ++i)
    if (GameObject* object = objects_[i].object.get(); object && !object->destroying_) call(callable, *object);
}

void World::SendMessage(GameObject& object, std::string_view name) {
  if (!object.activeInHierarchy_) return;
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Behaviour& b = *object.components_[i];
    if (!b.type_) continue;
    if (const MethodInfo* method = b.type_->FindMethod(name)) method->invoke(b);
  }
}

void World::BroadcastMessage(GameObject& object, std::string_view name) {
  if (!object.activeInHierarchy_) return;
  ObjectRef self(&object);
  SendMessage(object, name);
  if (!self.Get()) return;
  for (size_t i = 0; i < object.transform_.children_.size(); ++i)
    BroadcastMessage(object.transform_.children_[i]->GetGameObject(), name);
}

// ---- scenes ---------------------------------------------------------------------------------------

void World::SetSceneSource(std::unique_ptr<SceneSource> source) { sceneSource_ = std::move(source); }

int World::SceneCountInBuild() const {
  return sceneSource_ ? static_cast<int>(sceneSource_->BuildList().size()) : 0;
}

int World::BuildIndexOf(std::string_view name) const {
  if (!sceneSource_) return -1;
  const auto& list = sceneSource_->BuildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return -1;
}

SceneHandle World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuild()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it is not in the build list (" + std::to_string(SceneCountInBuild()) +
               " scenes)");
    return {};
  }
  auto scene = std::make_unique<Scene>(nextSceneId_++, sceneSource_->BuildList()[static_cast<size_t>(buildIndex)],
                                       buildIndex);
  SceneHandle handle{scene->Id(), buildIndex};
  pendingLoads_.push_back(PendingLoad{scene->Id(), true});
  pendingScenes_.push_back(std::move(scene));
  return handle;
}

SceneHandle World::LoadSceneAdditive(std::string_view name) {
  int buildIndex = BuildIndexOf(name);
  if (buildIndex < 0) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list");
    return {};
  }
  auto scene = std::make_unique<Scene>(nextSceneId_++, std::string(name), buildIndex);
  SceneHandle handle{scene->Id(), buildIndex};
  pendingLoads_.push_back(PendingLoad{scene->Id(), false});
  pendingScenes_.push_back(std::move(scene));
  return handle;
}

Scene* World::LoadSceneNow(std::string_view name, bool single) {
  if (single) UnloadAllScenes();
  Scene& scene = NewScene(std::string(name), BuildIndexOf(name));
  if (!BuildScene(scene)) {
    std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
    return nullptr;
  }
  return &scene;
}

bool World::BuildScene(Scene& scene) {
  if (!sceneSource_) {
    Log::Error("Scene '" + scene.name_ + "' couldn't be loaded: no scene source");
    return false;
  }
  if (!sceneSource_->Build(*this, scene)) return false;
  scene.loaded_ = true;
  // Roots may change while they activate (a behaviour may re-parent or create objects): walk a copy.
  std::vector<GameObject*> roots = scene.roots_;
  for (GameObject* root : roots) {
    if (ObjectRef(root).Get()) FinishBuild(*root);
  }
  return true;
}

void World::ApplyPendingLoads() {
  if (pendingLoads_.empty()) return;
  std::vector<PendingLoad> loads;
  loads.swap(pendingLoads_);
  std::vector<std::unique_ptr<Scene>> pending;
  pending.swap(pendingScenes_);
  for (const PendingLoad& load : loads) {
    auto it = std::find_if(pending.begin(), pending.end(), [&](const auto& s) { return s && s->Id() == load.sceneId; });
    if (it == pending.end()) continue;
    if (load.single) UnloadAllScenes();
    Scene& scene = *scenes_.emplace_back(std::move(*it));
    if (!BuildScene(scene)) std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
  }
}

void World::UnloadAllScenes() {
  for (auto& scene : scenes_) scene->unloading_ = true;
  for (auto& scene : scenes_) {
    while (!scene->roots_.empty()) DestroyNow(*scene->roots_.back());
  }
  // Objects without a scene cannot exist, but be safe about stragglers.
  for (auto& slot : objects_)
    if (slot.object && !slot.object->transform_.parent_) DestroyNow(*slot.object);
  scenes_.clear();
  destroyQueue_.clear();
  for (auto& system : systems_)
    if (system) system->OnScenesUnloaded();
}

Scene* World::FindScene(uint32_t id) const {
  for (const auto& scene : scenes_)
    if (scene->id_ == id) return scene.get();
  return nullptr;
}

bool World::IsSceneLoaded(uint32_t id) const {
  Scene* scene = FindScene(id);
  return scene && scene->loaded_ && !scene->unloading_;
}

void World::SetSystem(SystemSlot slot, std::unique_ptr<WorldSystem> system) {
  systems_[static_cast<size_t>(slot)] = std::move(system);
}

// ---- sequences ------------------------------------------------------------------------------------

SequenceHandle World::StartSequence(Behaviour& owner, Sequence sequence) {
  Sequence::Handle handle = sequence.Release();
  if (!handle) return {};
  if (!owner.object_->activeInHierarchy_) {
    Log::Warning("A sequence of '", owner.object_->name_, "' was not started: the object is inactive");
    handle.destroy();
    return {};
  }
  uint64_t id = nextSequenceId_++;
  size_t index = sequences_.size();
  sequences_.push_back(SequenceEntry{handle, &owner, id, true, false});
  handle.resume();
  SequenceEntry& entry = sequences_[index];
  entry.running = false;
  if (entry.cancelled || handle.done()) {
    handle.destroy();
    entry.handle = {};
    sequencesNeedCompaction_ = true;
    return SequenceHandle{id};
  }
  return SequenceHandle{id};
}

void World::StopSequence(SequenceHandle handle) {
  for (auto& entry : sequences_) {
    if (entry.id != handle.id || !entry.handle) continue;
    if (entry.running) {
      entry.cancelled = true;
    } else {
      entry.handle.destroy();
      entry.handle = {};
      sequencesNeedCompaction_ = true;
    }
    return;
  }
}

void World::StopSequencesOf(const Behaviour& owner) {
  for (auto& entry : sequences_) {
    if (entry.owner != &owner || !entry.handle) continue;
    if (entry.running) {
      entry.cancelled = true;
    } else {
      entry.handle.destroy();
      entry.handle = {};
      sequencesNeedCompaction_ = true;
    }
  }
}

bool World::IsSequenceRunning(SequenceHandle handle) const {
  for (const auto& entry : sequences_)
    if (entry.id == handle.id) return entry.handle && !entry.cancelled;
  return false;
}

size_t World::RunningSequenceCount() const {
  size_t n = 0;
  for (const auto& entry : sequences_)
    if (entry.handle && !entry.cancelled) ++n;
  return n;
}

}  // namespace burrow::engine
