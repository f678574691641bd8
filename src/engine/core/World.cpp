#include "engine/core/World.h"

#include <cassert>

#include "engine/core/Random.h"
#include "engine/core/WorldRegistry.h"

namespace burrow::engine {

bool SceneHandle::IsLoaded() const {
  World* owner = WorldRegistry::Find(world);
  return owner && owner->IsSceneLoaded(id);
}

World::World() : random_(Random::Current()) { id_ = WorldRegistry::Add(*this); }

World::~World() {
  {
    WorldRegistry::Scope current(*this);
    scenes_.UnloadAll();
    systems_.Clear();
  }
  Random::OutsideWorlds() = random_;
  WorldRegistry::Remove(*this);
}

World& World::Current() {
  World* world = WorldRegistry::Current();
  assert(world && "no world exists");
  return *world;
}

World* World::CurrentOrNull() { return WorldRegistry::Current(); }

// ---- the frame ------------------------------------------------------------------------------------

void World::RunFrame(float frameSeconds) {
  WorldRegistry::Scope current(*this);
  if (paused_) {
    RunPausedFrame();
    return;
  }
  time_.BeginFrame(frameSeconds);

  // 1. scene loads asked for during the previous frame take effect
  if (scenes_.HasPendingLoads()) {
    PhaseTimer timer(profile_, FramePhase::SceneLoads);
    scenes_.ApplyPendingLoads();
  }

  // 2. fixed steps until fixed time catches up with frame time; what was enabled since the last start point
  //    starts before each
  PhaseTimer fixedTimer(profile_, FramePhase::FixedSteps);
  while (time_.FixedStepDue()) {
    scheduler_.RunStarts();
    time_.BeginFixedStep();
    scheduler_.RunFixedUpdates();
    if (WorldSystem* tweens = GetSystem(SystemSlot::Tweens)) tweens->FixedStepTweens(time_.FixedDeltaTime());
    if (WorldSystem* physics = GetSystem(SystemSlot::Physics)) {
      PhaseTimer timer(profile_, FramePhase::Physics);
      physics->PhysicsStep(time_.FixedDeltaTime());
    }
    sequences_.Resume(SequenceWait::NextFixedStep);
    time_.EndFixedStep();
  }
  fixedTimer.Stop();

  // 3. read input: touches, fingers, finger-down and finger-up events
  {
    PhaseTimer timer(profile_, FramePhase::Input);
    if (WorldSystem* input = GetSystem(SystemSlot::Input)) input->UpdateInput();
    if (WorldSystem* ui = GetSystem(SystemSlot::Ui)) ui->UpdateInput();
  }

  // 4. let behaviours think: starts of what was enabled since, then updates
  {
    PhaseTimer timer(profile_, FramePhase::Updates);
    scheduler_.RunStarts();
    scheduler_.RunUpdates();
  }

  // 5. advance normal tweens, then service timed sequences
  if (WorldSystem* tweens = GetSystem(SystemSlot::Tweens)) {
    PhaseTimer timer(profile_, FramePhase::Tweens);
    tweens->FrameTweens(time_.DeltaTime());
  }
  {
    PhaseTimer timer(profile_, FramePhase::Sequences);
    sequences_.Resume(SequenceWait::NextFrame);
  }

  // 6. late work after everything else moved: cameras, body length tweens
  {
    PhaseTimer timer(profile_, FramePhase::LateUpdates);
    scheduler_.RunLateUpdates();
  }
  if (WorldSystem* tweens = GetSystem(SystemSlot::Tweens)) {
    PhaseTimer timer(profile_, FramePhase::Tweens);
    tweens->LateTweens(time_.DeltaTime());
  }

  // 7. draw (windowed runs only; the render system times its own halves)
  if (WorldSystem* render = GetSystem(SystemSlot::Render)) render->Render();

  // 8. remove what was destroyed during the frame, then close the gaps it left
  PhaseTimer destroyTimer(profile_, FramePhase::Destroys);
  destruction_.Flush();
  scheduler_.Compact();
  sequences_.Compact();
}

void World::RunPausedFrame() {
  // Game time stands still; scene loads, fixed steps, updates, tweens and sequences wait for the resume.
  time_.BeginPausedFrame();

  // 3. input for the user interface alone
  if (WorldSystem* input = GetSystem(SystemSlot::Input)) input->UpdatePausedInput();
  if (WorldSystem* ui = GetSystem(SystemSlot::Ui)) ui->UpdatePausedInput();

  // 4. starts only, so a panel opened while paused shows its set-up
  scheduler_.RunStarts();

  // 7. draw
  if (WorldSystem* render = GetSystem(SystemSlot::Render)) render->Render();

  // 8. remove what was destroyed
  destruction_.Flush();
  scheduler_.Compact();
  sequences_.Compact();
}

// ---- objects ----------------------------------------------------------------------------------------
// Every call that may run hooks makes this world current meanwhile, so the static entry points those hooks
// use (Random, Input, Tweens) reach this world whichever was made last.

GameObject& World::CreateObject(std::string name, Transform* parent, Scene* scene) {
  WorldRegistry::Scope current(*this);
  GameObject& object = store_.NewObject(std::move(name), parent, scenes_.ForNewRoot(scene), false);
  activation_.Refresh(object);
  return object;
}

GameObject& World::BeginBuild(std::string name, Transform* parent, Scene* scene) {
  return store_.NewObject(std::move(name), parent, scenes_.ForNewRoot(scene), true);
}

void World::FinishBuild(GameObject& root) {
  WorldRegistry::Scope current(*this);
  activation_.FinishBuild(root);
}

GameObject* World::Instantiate(const ObjectTemplate& source, Transform* parent, bool keepWorld) {
  WorldRegistry::Scope current(*this);
  Scene* scene = parent ? parent->GetGameObject().GetScene() : nullptr;
  GameObject* root = source.Build(*this, scene, parent);
  if (!root) return nullptr;
  if (parent && keepWorld) {
    // The template's own transform is meant as a world placement.
    Transform& t = root->GetTransform();
    t.SetWorldPlacement(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  }
  activation_.FinishBuild(*root);
  return root;
}

GameObject* World::Instantiate(const ObjectTemplate& source, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  WorldRegistry::Scope current(*this);
  Scene* scene = parent ? parent->GetGameObject().GetScene() : nullptr;
  GameObject* root = source.Build(*this, scene, parent);
  if (!root) return nullptr;
  root->GetTransform().SetPositionAndRotation(position, rotation);
  activation_.FinishBuild(*root);
  return root;
}

void World::Destroy(GameObject& object) { destruction_.AtFrameEnd(object); }

void World::Destroy(GameObject& object, float delaySeconds) { destruction_.After(object, delaySeconds); }

void World::DestroyImmediate(GameObject& object) {
  WorldRegistry::Scope current(*this);
  destruction_.Now(object);
}

void World::DestroyComponentImmediate(Behaviour& component) {
  WorldRegistry::Scope current(*this);
  destruction_.ComponentNow(component);
}

void World::ActivateBehaviour(Behaviour& behaviour) {
  WorldRegistry::Scope current(*this);
  activation_.Activate(behaviour);
}

void World::Reparent(GameObject& object, GameObject* newParent, bool keepWorld) {
  WorldRegistry::Scope current(*this);
  store_.Reparent(object, newParent, keepWorld);
  activation_.Refresh(object);
}

void World::SetActive(GameObject& object, bool active) {
  WorldRegistry::Scope current(*this);
  activation_.SetActive(object, active);
}

void World::SetBehaviourEnabled(Behaviour& behaviour, bool enabled) {
  WorldRegistry::Scope current(*this);
  activation_.SetEnabled(behaviour, enabled);
}

// ---- messages, scenes, sequences ----------------------------------------------------------------------

void World::SendMessage(GameObject& object, std::string_view name) {
  WorldRegistry::Scope current(*this);
  messages_.Send(object, name);
}

void World::BroadcastMessage(GameObject& object, std::string_view name) {
  WorldRegistry::Scope current(*this);
  messages_.Broadcast(object, name);
}

Scene* World::LoadSceneNow(std::string_view name, bool single) {
  WorldRegistry::Scope current(*this);
  return scenes_.LoadNow(name, single);
}

SequenceHandle World::StartSequence(Behaviour& owner, Sequence sequence) {
  WorldRegistry::Scope current(*this);
  return sequences_.Start(owner, std::move(sequence));
}

void World::StopSequence(SequenceHandle handle) {
  WorldRegistry::Scope current(*this);
  sequences_.Stop(handle);
}

void World::StopSequencesOf(const Behaviour& owner) {
  WorldRegistry::Scope current(*this);
  sequences_.StopAllOf(owner);
}

}  // namespace burrow::engine
