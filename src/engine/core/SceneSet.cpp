/*
 * Loads asked for during a frame wait in two lists, the orders and the unbuilt scenes they name by
 * id, until ApplyPendingLoads moves the scenes into scenes_ and builds them. LoadNow takes the
 * same Build and Discard path without waiting. Build lets the source create the objects, marks the
 * scene loaded and then wakes its roots; a failed build is taken apart through Destruction. Scenes
 * are held by unique_ptr, so a Scene reference stays good while the vector grows.
 */
#include "engine/core/SceneSet.h"

#include <algorithm>

#include "engine/core/Activation.h"
#include "engine/core/Destruction.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystem.h"

namespace burrow::engine {

int SceneSet::CountInBuild() const { return source_ ? static_cast<int>(source_->BuildList().size()) : 0; }

int SceneSet::BuildIndexOf(std::string_view name) const {
  if (!source_) return -1;
  const auto& list = source_->BuildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return -1;
}

SceneHandle SceneSet::Load(int buildIndex) {
  // Without a source the count is 0, so any index is refused here before source_ is dereferenced
  // below.
  if (buildIndex < 0 || buildIndex >= CountInBuild()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it is not in the build list (" + std::to_string(CountInBuild()) +
               " scenes)");
    return {};
  }
  return Queue(std::make_unique<Scene>(nextSceneId_++, source_->BuildList()[static_cast<size_t>(buildIndex)],
                                       buildIndex),
               true);
}

SceneHandle SceneSet::LoadAdditive(std::string_view name) {
  const int buildIndex = BuildIndexOf(name);
  if (buildIndex < 0) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list");
    return {};
  }
  return Queue(std::make_unique<Scene>(nextSceneId_++, std::string(name), buildIndex), false);
}

// The id is fixed now, so the caller can poll its handle at once; Find searches only scenes_, so
// IsLoaded stays false while the scene waits.
SceneHandle SceneSet::Queue(std::unique_ptr<Scene> scene, bool single) {
  SceneHandle handle{scene->Id(), scene->BuildIndex(), world_->Id()};
  pendingLoads_.push_back(PendingLoad{scene->Id(), single});
  pendingScenes_.push_back(std::move(scene));
  return handle;
}

Scene* SceneSet::LoadNow(std::string_view name, bool single) {
  // Must come before NewScene, or the new scene would be swept out too. The old scenes are gone
  // even if the build then fails.
  if (single) UnloadAll();
  Scene& scene = NewScene(std::string(name), BuildIndexOf(name));
  if (!Build(scene)) {
    Discard(scene);
    return nullptr;
  }
  return &scene;
}

void SceneSet::ApplyPendingLoads() {
  if (pendingLoads_.empty()) return;
  std::vector<PendingLoad> loads;
  // Both lists are emptied before anything is built, so a load asked for by a hook during these
  // builds waits for the next call instead of growing the list being walked.
  loads.swap(pendingLoads_);
  std::vector<std::unique_ptr<Scene>> pending;
  pending.swap(pendingScenes_);
  for (const PendingLoad& load : loads) {
    auto it = std::find_if(pending.begin(), pending.end(), [&](const auto& s) { return s && s->Id() == load.sceneId; });
    if (it == pending.end()) continue;
    // Orders apply in sequence: additive A followed by single B builds A, unloads it again and
    // leaves B.
    if (load.single) UnloadAll();
    Scene& scene = *scenes_.emplace_back(std::move(*it));
    if (!Build(scene)) Discard(scene);
  }
}

bool SceneSet::Build(Scene& scene) {
  if (!source_) {
    Log::Error("Scene '" + scene.name_ + "' couldn't be loaded: no scene source");
    return false;
  }
  // The destructor calls EndLoad on the failure path as well, and on success only after the roots
  // have woken.
  struct LoadBracket {
    SceneSource& source;
    explicit LoadBracket(SceneSource& s) : source(s) { source.BeginLoad(); }
    ~LoadBracket() { source.EndLoad(); }
  } bracket(*source_);
  if (!source_->Build(*world_, scene)) return false;
  // Set before the hooks run, so Active() can return this scene to a hook that makes new roots.
  scene.loaded_ = true;
  // Roots may change while they wake (a behaviour may re-parent, destroy or create objects): walk a copy.
  SnapshotStack<ObjectRef>::Snapshot roots(activation_->ObjectSnapshots());
  for (GameObject* root : scene.roots_) roots.Add(ObjectRef(root));
  // A root destroyed by an earlier root's hook comes back null from its handle and is skipped.
  for (size_t i = 0, n = roots.Size(); i < n; ++i)
    if (GameObject* root = roots[i].Get()) activation_->FinishBuild(*root);
  return true;
}

void SceneSet::Discard(Scene& scene) {
  // Keeps Active() from choosing this scene, so a root made by a hook without naming a scene goes
  // elsewhere and does not prolong the loop below.
  scene.unloading_ = true;
  while (!scene.roots_.empty()) destruction_->Now(*scene.roots_.back());
  std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
}

void SceneSet::UnloadAll() {
  // What goes may make new objects from its hooks, and with them a new scene: that goes in the next round.
  while (!scenes_.empty()) {
    std::vector<std::unique_ptr<Scene>> leaving;
    // With scenes_ empty during the round, a new root without a scene makes ForNewRoot create an
    // "Untitled" one there, which the outer loop then finds.
    leaving.swap(scenes_);
    for (auto& scene : leaving) scene->unloading_ = true;
    for (auto& scene : leaving)
      while (!scene->roots_.empty()) destruction_->Now(*scene->roots_.back());
  }
  destruction_->ForgetQueued();
  systems_->ScenesUnloaded();
}

Scene& SceneSet::NewScene(std::string name, int buildIndex) {
  return *scenes_.emplace_back(std::make_unique<Scene>(nextSceneId_++, std::move(name), buildIndex));
}

Scene& SceneSet::CreateEmpty(std::string name) {
  Scene& scene = NewScene(std::move(name), -1);
  scene.loaded_ = true;
  return scene;
}

Scene* SceneSet::Active() const {
  for (const auto& scene : scenes_)
    if (scene->loaded_ && !scene->unloading_) return scene.get();
  return nullptr;
}

Scene& SceneSet::ForNewRoot(Scene* scene) {
  if (scene) return *scene;
  if (Scene* active = Active()) return *active;
  return CreateEmpty("Untitled");
}

Scene* SceneSet::Find(uint32_t id) const {
  for (const auto& scene : scenes_)
    if (scene->id_ == id) return scene.get();
  return nullptr;
}

bool SceneSet::IsLoaded(uint32_t id) const {
  Scene* scene = Find(id);
  return scene && scene->loaded_ && !scene->unloading_;
}

}  // namespace burrow::engine
