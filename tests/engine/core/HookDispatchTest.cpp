// Hooks may change what the engine is walking when it calls them: add components, destroy siblings, destroy
// their own object or its parent at once, or make new objects while scenes unload. Every dispatch must come
// through that without touching freed memory (ASan watches) and still run each OnDestroy exactly once.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "fixtures/CodeScenes.h"

namespace burrow::engine {
namespace {

// Created / destroyed counts per label, kept past the world's end.
struct HookCounts {
  int created = 0;
  int destroyed = 0;
  // Lets a test compare both counts at once, as the straggler check does.
  friend bool operator==(const HookCounts&, const HookCounts&) = default;
};
// The hooks count through this pointer without a null check, so a fixture must have set it before
// the first Counted is made and may clear it only after the last one is gone.
std::map<std::string, HookCounts>* gCounts = nullptr;

// Counts its creation and its destruction under its label. Two behaviours sharing a label would
// add up in one entry, so each label is used once per world.
struct Counted : Behaviour {
  explicit Counted(std::string name) : label(std::move(name)) {}
  std::string label;
  void OnCreate() override { ++(*gCounts)[label].created; }
  void OnDestroy() override { ++(*gCounts)[label].destroyed; }
};

Counted* AddCounted(GameObject& object, const std::string& label) { return object.AddComponent<Counted>(label); }

// Does something to its surroundings from one hook, once.
struct Meddler : Behaviour {
  enum class Hook { Disable, Destroy };
  Hook hook = Hook::Disable;
  std::function<void(Meddler&)> action;

  void OnDisable() override { Act(Hook::Disable); }
  void OnDestroy() override { Act(Hook::Destroy); }
  void Act(Hook when) {
    // Both hooks lead here; the one not under test returns without spending the action.
    if (when != hook || !action) return;
    auto act = std::move(action);  // the action may free this behaviour; keep it alive while it runs
    act(*this);
  }
};

class HookDispatchTest : public testing::Test {
 protected:
  // The map belongs to the fixture and so outlives the worlds, which are locals of the test
  // bodies. Behaviours destroyed at a world's end still find it, as TearDown runs after the body
  // has returned.
  void SetUp() override { gCounts = &counts; }
  void TearDown() override { gCounts = nullptr; }

  // Every behaviour that was created went away exactly once.
  void ExpectEachDestroyedOnce() const {
    // Looks at the labels that reached a hook. A skipped OnDestroy shows as 0 against 1, a
    // repeated one as 2 against 1.
    for (const auto& [label, count] : counts) {
      EXPECT_EQ(count.created, 1) << label;
      EXPECT_EQ(count.destroyed, count.created) << label;
    }
  }

  std::map<std::string, HookCounts> counts;
};

TEST_F(HookDispatchTest, TeardownHooksMayRearrangeWhatIsBeingTornDown) {
  // parent "p" > child with "c0", the meddler, "c2" (a sibling the dispatch has not reached yet).
  struct Action {
    const char* what;
    std::function<void(Meddler&)> run;
  };
  const Action actions[] = {
      {"adds a component to its object", [](Meddler& m) { AddCounted(m.GetGameObject(), "added"); }},
      {"destroys a later sibling at once",
       [](Meddler& m) {
         // The child's components were added in the order c0, meddler, c2, so the back one is c2,
         // which the running dispatch still has ahead of it.
         m.GetWorld().DestroyComponentImmediate(*m.GetGameObject().Components().back());
       }},
      {"destroys an earlier sibling at once",
       [](Meddler& m) {
         m.GetWorld().DestroyComponentImmediate(*m.GetGameObject().Components().front());
       }},
      {"destroys itself at once", [](Meddler& m) { m.GetWorld().DestroyComponentImmediate(m); }},
      {"destroys its object at once", [](Meddler& m) { m.GetWorld().DestroyImmediate(m.GetGameObject()); }},
      {"destroys its parent at once",
       [](Meddler& m) {
         // Takes the whole hierarchy along, the meddler included, while its own hook is still on
         // the stack.
         m.GetWorld().DestroyImmediate(m.GetTransform().Parent()->GetGameObject());
       }},
      {"makes a new root object",
       [](Meddler& m) {
         // With the world's end as the start, this object is made while the world is already going
         // away, and it must still get its OnDestroy.
         AddCounted(m.GetWorld().CreateObject("spawned"), "spawned");
       }},
      {"makes a child of its parent",
       [](Meddler& m) {
         // The parent may itself be on its way out here; the late child must go away once, like
         // the rest.
         AddCounted(m.GetWorld().CreateObject("late child", m.GetTransform().Parent()), "late child");
       }},
  };
  // The ways a teardown can begin. WorldEnd does nothing in the switch below: there the hooks run
  // when the world goes out of scope.
  enum class Start { DeferredDestroy, ImmediateDestroy, Deactivation, WorldEnd };
  const std::pair<Start, const char*> starts[] = {{Start::DeferredDestroy, "deferred destroy of the parent"},
                                                  {Start::ImmediateDestroy, "immediate destroy of the parent"},
                                                  {Start::Deactivation, "deactivating the parent"},
                                                  {Start::WorldEnd, "the world's end"}};

  // Four starts, two hooks and eight actions make 64 combinations, each in a world of its own so
  // that none sees the leftovers of another.
  for (const auto& [start, startName] : starts) {
    for (Meddler::Hook hook : {Meddler::Hook::Disable, Meddler::Hook::Destroy}) {
      for (const Action& action : actions) {
        SCOPED_TRACE(testing::Message() << startName << ", from " << (hook == Meddler::Hook::Disable ? "OnDisable" : "OnDestroy")
                                        << ": " << action.what);
        // Labels repeat from one combination to the next, so the counts must start empty or "p"
        // would reach 2.
        counts.clear();
        {
          // The inner block ends the world before the counts are read; behaviours that survived
          // the frames get their OnDestroy there.
          World world;
          GameObject& parent = world.CreateObject("parent");
          AddCounted(parent, "p");
          GameObject& child = world.CreateObject("child", &parent.GetTransform());
          AddCounted(child, "c0");
          auto* meddler = child.AddComponent<Meddler>();
          meddler->hook = hook;
          meddler->action = action.run;
          // Added after the meddler on purpose: this is the later sibling that a forward walk has
          // not reached when the meddler acts.
          AddCounted(child, "c2");
          // The action may free either object, so from here on they are looked at through refs
          // that can tell, not through the references above.
          ObjectRef parentRef = &parent, childRef = &child;

          switch (start) {
            case Start::DeferredDestroy:
              world.Destroy(parent);
              // Destroy only marks the parent; the frame carries it out.
              world.RunFrame(0.02f);
              break;
            case Start::ImmediateDestroy: world.DestroyImmediate(parent); break;
            case Start::Deactivation:
              parent.SetActive(false);
              // An action run from OnDisable may have destroyed the parent during the line above,
              // so it is woken again only if the ref still finds it.
              if (GameObject* still = parentRef.Get()) still->SetActive(true);
              world.RunFrame(0.02f);
              break;
            case Start::WorldEnd: break;
          }
          // Only the two destroys promise that both objects are gone. After a deactivation it
          // depends on the action, and before the world's end both still live.
          if (start == Start::DeferredDestroy || start == Start::ImmediateDestroy) {
            EXPECT_FALSE(parentRef.IsAlive());
            EXPECT_FALSE(childRef.IsAlive());
          }
          // One more frame over whatever the action left behind: a stale entry in a list the world
          // walks would be touched here.
          world.RunFrame(0.02f);
        }
        ExpectEachDestroyedOnce();
      }
    }
  }
}

TEST_F(HookDispatchTest, CreationHooksMayDestroyWhatTheyBelongTo) {
  struct SelfRemover : Behaviour {
    std::function<void(SelfRemover&)> onCreate, onEnable;
    // As in Meddler, the function is moved to a local first, because destroying the behaviour
    // would destroy the member while it runs.
    void OnCreate() override {
      if (auto act = std::move(onCreate)) act(*this);
    }
    void OnEnable() override {
      if (auto act = std::move(onEnable)) act(*this);
    }
  };
  struct Case {
    const char* what;
    bool inOnCreate;
    std::function<void(SelfRemover&)> run;
  };
  const Case cases[] = {
      {"OnCreate destroys its object at once", true,
       [](SelfRemover& b) { b.GetWorld().DestroyImmediate(b.GetGameObject()); }},
      {"OnCreate destroys itself at once", true, [](SelfRemover& b) { b.GetWorld().DestroyComponentImmediate(b); }},
      {"OnEnable destroys its object at once", false,
       [](SelfRemover& b) { b.GetWorld().DestroyImmediate(b.GetGameObject()); }},
      {"OnEnable deactivates its object", false, [](SelfRemover& b) { b.GetGameObject().SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    counts.clear();
    {
      World world;
      // Built inactive so the hooks run when it wakes, with siblings and a child woken in the same pass.
      GameObject& object = world.CreateObject("object");
      object.SetActive(false);
      auto* remover = object.AddComponent<SelfRemover>();
      (c.inOnCreate ? remover->onCreate : remover->onEnable) = c.run;
      // The sibling and the child come after the remover, so they are still waiting for their
      // hooks when it destroys or deactivates the object.
      AddCounted(object, "sibling");
      AddCounted(world.CreateObject("child", &object.GetTransform()), "child");
      object.SetActive(true);
      world.RunFrame(0.02f);
    }
    // Only equality is asked for, not a count of 1: a sibling destroyed before its turn may never
    // have been created. An OnDestroy without an OnCreate would show as 1 against 0.
    for (const auto& [label, count] : counts) EXPECT_EQ(count.destroyed, count.created) << label;
  }
}

// Writes down its label when pinged and, if told to, destroys the topmost object above it. The
// list is static so that a test can still read it when the receivers are gone.
struct Receiver : Behaviour {
  static inline std::vector<std::string>* heard = nullptr;
  std::string label;
  bool destroyRoot = false;
  void Ping() {
    // The label is noted first, as the destroy at the end frees this receiver; nothing may touch
    // its members after that.
    heard->push_back(label);
    if (!destroyRoot) return;
    Transform* root = &GetTransform();
    while (root->Parent()) root = root->Parent();
    GetWorld().DestroyImmediate(root->GetGameObject());
  }
  // Ties the text "Ping" to the method, which is the name the messages below are sent by.
  static void Describe(TypeBuilder<Receiver>& type) { type.Method("Ping", &Receiver::Ping); }
};

TEST_F(HookDispatchTest, MessagesStopAtReceiversThatDestroyTheirHierarchy) {
  TypeRegistry::Instance().Register<Receiver>("TestMessageReceiver");
  std::vector<std::string> heard;
  Receiver::heard = &heard;
  auto add = [](GameObject& object, const char* label, bool destroyRoot) {
    auto* receiver = object.AddComponent<Receiver>();
    receiver->label = label;
    receiver->destroyRoot = destroyRoot;
  };

  {
    World world;
    GameObject& object = world.CreateObject("object");
    // The destroyer is added first, so the second receiver is freed between the start of the send
    // and its own turn.
    add(object, "first", true);
    add(object, "second", false);
    world.SendMessage(object, "Ping");
    EXPECT_EQ(heard, (std::vector<std::string>{"first"})) << "the rest went with the object";
  }

  heard.clear();
  {
    World world;
    GameObject& root = world.CreateObject("root");
    add(root, "root", false);
    GameObject& a = world.CreateObject("a", &root.GetTransform());
    // Receiver a sits in the middle of the walk: the root has heard the message by then, while "a
    // child" and "b" are still to come and vanish with the root.
    add(a, "a", true);
    add(world.CreateObject("b", &root.GetTransform()), "b", false);
    add(world.CreateObject("a child", &a.GetTransform()), "a child", false);
    ObjectRef rootRef = &root;
    world.BroadcastMessage(root, "Ping");
    EXPECT_EQ(heard, (std::vector<std::string>{"root", "a"}));
    EXPECT_FALSE(rootRef.IsAlive());
  }
  // The list is a local of this test, so the static pointer must not outlast it.
  Receiver::heard = nullptr;
}

TEST_F(HookDispatchTest, ObjectsMadeWhileScenesUnloadGoWithThem) {
  // The level's only object makes a new object from its OnDestroy.
  auto furnishLevel = [](Scene& scene, GameObject& root) {
    // The source builds both scenes through this function; without the check, Base would get a
    // meddler too.
    if (scene.Name() != "Level") return;
    auto* meddler = root.AddComponent<Meddler>();
    meddler->hook = Meddler::Hook::Destroy;
    // Runs while Level is being unloaded, so the new object appears in a world whose old scene is
    // already on its way out.
    meddler->action = [](Meddler& m) { AddCounted(m.GetWorld().CreateObject("straggler"), "straggler"); };
  };
  World world;
  world.SetSceneSource(std::make_unique<fixtures::CodeScenes>(std::vector<std::string>{"Base", "Level"}, furnishLevel));
  ASSERT_NE(world.LoadSceneNow("Level", true), nullptr);
  // Replaces Level, which sets off the meddler's OnDestroy in the middle of the load.
  ASSERT_NE(world.LoadSceneNow("Base", true), nullptr);
  EXPECT_EQ(counts["straggler"], (HookCounts{1, 1})) << "made during the unload, gone with it";
  EXPECT_EQ(world.FindObject("straggler"), nullptr);
  ASSERT_EQ(world.Scenes().size(), 1u);
  EXPECT_EQ(world.Scenes().front()->Name(), "Base");
  EXPECT_EQ(world.ActiveScene()->Name(), "Base") << "no stray scene stands in front of the new one";
  // The one object left is Base's root; a straggler that survived would make it 2.
  EXPECT_EQ(world.LiveObjectCount(), 1u);
}

}  // namespace
}  // namespace burrow::engine
