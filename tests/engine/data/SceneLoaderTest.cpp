/*
 * Loads scenes and resources from inline files through a real World and checks the objects that
 * come out. The fixture writes a template and a scene that uses it twice, then gives the world a
 * SceneLoader as its scene source. Tests load "Main" by name or replace a file before it is first
 * read. They cover field values and defaults, references across objects and template copies,
 * cached resources, the timing of creation hooks, and what remains after a failed load.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DataTestSupport.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TemplateFile.h"

namespace burrow::engine {
namespace {

using testing::AssetsFolder;
using testing::DataTestEverything;
using testing::DataTestTarget;

// The id "head" has meaning inside this template: each copy must find its own Head through it. The
// count of 1 differs from the type's default of 7, so a copy that lost the template's value would
// show.
constexpr const char* kWorm = R"({
  "name": "Worm",
  "components": [{"type": "DataTestEverything", "id": "brain", "fields": {"targetComponent": "head", "count": 1}}],
  "children": [{"id": "head", "name": "Head", "components": [{"type": "DataTestTarget", "fields": {"hits": 1}}]}]
})";

// Manager refers to "goal" and "worm/head", which are written after it, so references can't be
// resolved while objects are read in order. Goal carries a DataTestOther before its
// DataTestTarget, so a component reference to "goal" must choose by type and not take the first
// component. The first copy of the template has no name and takes "Worm" from the template.
constexpr const char* kMain = R"({"objects": [
  {"id": "manager", "name": "Manager", "tag": "GameController", "layer": 5,
   "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
   "components": [
     {"type": "DataTestEverything", "id": "managerBrain",
      "fields": {"target": "goal", "targetComponent": "goal", "targets": ["goalTarget", "worm/head", null], "count": 3}},
     {"type": "DataTestTarget", "id": "sleepy", "enabled": false}],
   "children": [{"name": "Hidden", "active": false, "components": [{"type": "DataTestTarget"}]}]},
  {"id": "goal", "name": "Goal",
   "components": [{"type": "DataTestOther"}, {"type": "DataTestTarget", "id": "goalTarget", "fields": {"hits": 9}}]},
  {"template": "templates/Worm", "id": "worm", "position": [0, 0, 5],
   "overrides": [{"path": "Head", "component": "DataTestTarget", "fields": {"hits": 4}}]},
  {"template": "templates/Worm", "id": "worm2", "name": "Worm2",
   "overrides": [{"path": "", "component": "DataTestEverything", "fields": {"target": "goal"}}]}
]})";

class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() {
    assets_.Write("build.json", R"({"scenes": ["Main"]})");
    assets_.Write("templates/Worm.json", kWorm);
    assets_.Write("scenes/Main.json", kMain);
    world_.SetSceneSource(std::make_unique<SceneLoader>(std::vector<std::string>{"Main"}));
  }

  // Finds a root by name. A missing name records a failure but doesn't stop the test, and the
  // first root is returned so that the reference stays valid. The scene must therefore have at
  // least one root.
  GameObject& Root(const Scene& scene, const std::string& name) {
    for (GameObject* root : scene.Roots())
      if (root->Name() == name) return *root;
    ADD_FAILURE() << "no root " << name;
    return *scene.Roots().front();
  }

  // Declared before world_ so that it is destroyed after it: the files and the Resources setting
  // outlast the world that loads from them.
  AssetsFolder assets_;
  World world_;
};

TEST_F(SceneLoaderTest, BuildsObjectsAsWrittenAndKeepsDefaultsOfFieldsNotGiven) {
  Scene* scene = world_.LoadSceneNow("Main", true);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->Roots().size(), 4u);

  GameObject& manager = Root(*scene, "Manager");
  EXPECT_EQ(manager.Tag(), "GameController");
  EXPECT_EQ(manager.Layer(), 5);
  EXPECT_EQ(manager.GetTransform().LocalPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(manager.GetTransform().LocalScale(), Vec3(2, 2, 2));
  // The quarter turn about y brings forward onto the x axis. It is compared within a tolerance
  // because the angle passes through rounded trigonometry.
  Vec3 forward = manager.GetTransform().Forward();
  EXPECT_NEAR(forward.x, 1.f, 1e-5f);

  auto* brain = manager.GetComponent<DataTestEverything>();
  ASSERT_NE(brain, nullptr);
  EXPECT_EQ(brain->count, 3);
  // Neither label nor speed is given in the scene, so both must keep the values set by the type's
  // initialisers.
  EXPECT_EQ(brain->label, "default");
  EXPECT_EQ(brain->speed, 1.5f);

  auto* sleepy = manager.GetComponent<DataTestTarget>();
  EXPECT_FALSE(sleepy->Enabled());
  EXPECT_EQ(sleepy->created, 1) << "a disabled behaviour is still created with its active object";

  GameObject& hidden = manager.GetTransform().Find("Hidden")->GetGameObject();
  EXPECT_FALSE(hidden.ActiveSelf());
  // Hidden is inactive in the scene: its component exists, but OnCreate hasn't run, so the count
  // stays 0. The disabled component above differs, as its object is active.
  EXPECT_EQ(hidden.GetComponent<DataTestTarget>()->created, 0);
}

TEST_F(SceneLoaderTest, ReferencesResolveToObjectsComponentsAndInsideTemplateCopies) {
  Scene* scene = world_.LoadSceneNow("Main", true);
  ASSERT_NE(scene, nullptr);
  GameObject& goal = Root(*scene, "Goal");
  GameObject& worm = Root(*scene, "Worm");
  GameObject& worm2 = Root(*scene, "Worm2");
  auto* goalTarget = goal.GetComponent<DataTestTarget>();
  auto* head = worm.GetTransform().Find("Head")->GetGameObject().GetComponent<DataTestTarget>();
  auto* head2 = worm2.GetTransform().Find("Head")->GetGameObject().GetComponent<DataTestTarget>();

  auto* brain = Root(*scene, "Manager").GetComponent<DataTestEverything>();
  EXPECT_EQ(brain->target.Get(), &goal);
  EXPECT_EQ(brain->targetComponent.Get(), goalTarget) << "an object id means its first component of the wanted type";
  ASSERT_EQ(brain->targets.size(), 3u);
  EXPECT_EQ(brain->targets[0].Get(), goalTarget);
  // "worm/head" is resolved in two steps: the copy's id in the scene, then the id inside the
  // template.
  EXPECT_EQ(brain->targets[1].Get(), head);
  EXPECT_TRUE(brain->targets[2].IsNull());

  // Each copy's inner references stay inside that copy; overrides apply to one copy only.
  EXPECT_EQ(worm.GetTransform().LocalPosition(), Vec3(0, 0, 5));
  EXPECT_EQ(worm.GetComponent<DataTestEverything>()->targetComponent.Get(), head);
  EXPECT_EQ(worm2.GetComponent<DataTestEverything>()->targetComponent.Get(), head2);
  EXPECT_EQ(head->hits, 4);
  // Still the 1 from the template. The override that set 4 belongs to the first copy and must not
  // change the template data both copies share.
  EXPECT_EQ(head2->hits, 1);
  EXPECT_EQ(worm2.GetComponent<DataTestEverything>()->target.Get(), &goal);
  // The override on Worm2 has an empty path, which means the copy's root, and sets only target.
  // Count therefore stays at the template's 1, not the default of 7.
  EXPECT_EQ(worm2.GetComponent<DataTestEverything>()->count, 1);
}

TEST_F(SceneLoaderTest, ResourcesAreCachedAndInstantiatedAsFreshCopies) {
  assets_.Write("resources/Props/Palm.json", R"({
    "name": "Palm", "position": [0, 1, 0],
    "components": [{"type": "DataTestEverything", "fields": {"targetComponent": "leaf"}}],
    "children": [{"name": "Leaf", "id": "leaf", "components": [{"type": "DataTestTarget"}]}]})");
  TemplateRef palm = Resources::Load("Props/Palm");
  ASSERT_NE(palm, nullptr);
  EXPECT_EQ(palm->RootName(), "Palm");
  // Compares the handles themselves, so the second load must return the same template and not an
  // equal one.
  EXPECT_EQ(Resources::Load("Props/Palm"), palm);

  assets_.Write("resources/Props/Palm.json", R"({"name": "Changed"})");
  EXPECT_EQ(Resources::Load("Props/Palm"), palm) << "the parsed file is cached";

  GameObject& parent = world_.CreateObject("Parent");
  parent.GetTransform().SetPosition(Vec3(10, 0, 0));
  // Build makes the objects without running OnCreate, and FinishBuild completes them. The check
  // between the two calls depends on this order; after FinishBuild it could no longer show that
  // the hooks had waited.
  GameObject* built = palm->Build(world_, nullptr, nullptr);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->GetComponentInChildren<DataTestTarget>(true)->created, 0) << "no hooks before FinishBuild";
  world_.FinishBuild(*built);

  GameObject* a = world_.Instantiate(*palm, &parent.GetTransform());
  GameObject* b = world_.Instantiate(*palm);
  ASSERT_TRUE(a && b);
  // The palm's own position (0, 1, 0) is kept as local to the parent at (10, 0, 0), which gives
  // (10, 1, 0) in the world.
  EXPECT_EQ(a->GetTransform().Position(), Vec3(10, 1, 0));
  auto* leafA = a->GetComponentInChildren<DataTestTarget>();
  auto* leafB = b->GetComponentInChildren<DataTestTarget>();
  EXPECT_NE(leafA, leafB);
  // The id "leaf" is the same in both copies, yet each must refer to its own Leaf. A reference
  // resolved once and then shared would make one of these two checks fail.
  EXPECT_EQ(a->GetComponent<DataTestEverything>()->targetComponent.Get(), leafA);
  EXPECT_EQ(b->GetComponent<DataTestEverything>()->targetComponent.Get(), leafB);
  EXPECT_EQ(leafA->created, 1);
}

TEST_F(SceneLoaderTest, MissingResourceIsNullAndLogsItsPath) {
  // Must exist before the loads so that their messages are captured.
  LogCapture log;
  EXPECT_EQ(Resources::Load("Props/Nope"), nullptr);
  // A path that climbs out of the assets folder is refused with a message of its own, different
  // from the one for a file that isn't there.
  EXPECT_EQ(Resources::Load("../outside"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Resource 'Props/Nope' couldn't be loaded: no file resources/Props/Nope.json"));
  EXPECT_TRUE(log.ContainsSubstring("Resource '../outside' couldn't be loaded: not a path inside the assets folder"));
}

TEST_F(SceneLoaderTest, BadSceneIsRefusedWithNothingLeftBehind) {
  // Replaces the good scene from the fixture before anything has loaded it. The first object is
  // valid and has a child, so the count of 0 below shows that one bad reference refuses the whole
  // scene and not just the object holding it.
  assets_.Write("scenes/Main.json", R"({"objects": [
    {"name": "Fine", "children": [{"name": "Child"}]},
    {"name": "Broken", "components": [{"type": "DataTestEverything", "fields": {"target": "nobody"}}]}]})");
  LogCapture log;
  EXPECT_EQ(world_.LoadSceneNow("Main", true), nullptr);
  EXPECT_EQ(world_.LiveObjectCount(), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/Main.json: Broken: DataTestEverything.target: dangling reference "
                                            "'nobody' (no object or component has this id)"));
}

}  // namespace
}  // namespace burrow::engine
