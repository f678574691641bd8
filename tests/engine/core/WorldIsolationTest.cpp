// Two worlds in one process keep to themselves: handles, tweens, sequences, random draws, the layer matrix and the
// one-of-a-kind objects their scenes make each belong to one world, whichever world was made last.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneSingleton.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tweens.h"
#include "fixtures/CodeScenes.h"

namespace burrow::engine {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct Marker : Behaviour {};

// Runs `setUp` from its creation hook, inside its own world.
struct WorldSetting : Behaviour {
  std::function<void()> setUp;
  void OnCreate() override {
    if (setUp) setUp();
  }
};

// The object is inactive while the function is stored, because OnCreate would otherwise run with
// nothing to call. SetActive(true) then runs it before Set returns, so callers can read its
// results on the next line. Each call leaves one more "settings" object in the world.
void Set(World& world, std::function<void()> setUp) {
  GameObject& object = world.CreateObject("settings");
  object.SetActive(false);
  object.AddComponent<WorldSetting>()->setUp = std::move(setUp);
  object.SetActive(true);
}

TEST(WorldIsolationTest, HandlesResolveInTheirOwnWorldAndReadGoneOnceItEnds) {
  World a;
  a.SetSceneSource(std::make_unique<fixtures::CodeScenes>(std::vector<std::string>{"Base", "Level1"}));
  GameObject& inA = a.CreateObject("in a");
  auto* markerInA = inA.AddComponent<Marker>();
  SceneHandle levelOfA = a.LoadSceneAdditive("Level1");
  a.RunFrame(kFrame);

  World b;  // made last, so it is the one code outside every world sees
  GameObject& inB = b.CreateObject("in b");
  auto* markerInB = inB.AddComponent<Marker>();
  ASSERT_EQ(inA.Slot(), inB.Slot()) << "same slots in both, so only the world tells them apart";

  EXPECT_EQ(ObjectRef(&inA).Get(), &inA);
  EXPECT_EQ(ObjectRef(&inB).Get(), &inB);
  EXPECT_EQ(Ref<Marker>(markerInA).Get(), markerInA);
  EXPECT_EQ(Ref<Marker>(markerInB).Get(), markerInB);
  EXPECT_NE(ObjectRef(&inA), ObjectRef(&inB));
  // Scene handles are held to the same rule as object handles: this one is asked while b is the
  // world made last, and must still look in a.
  EXPECT_TRUE(levelOfA.IsLoaded());

  // Declared outside the block so that the handle is still held after c and its object are
  // destroyed.
  ObjectRef outlived;
  {
    World c;
    outlived = &c.CreateObject("in c");
  }
  EXPECT_FALSE(outlived.IsAlive()) << "its world is gone, and the slot it named lives on in others";
}

TEST(WorldIsolationTest, TweensRunInTheWorldOfWhatTheyMove) {
  World a;
  Transform& inA = a.CreateObject("in a").GetTransform();
  World b;
  Transform& inB = b.CreateObject("in b").GetTransform();

  // Called outside both worlds while b is the newest, so the transform alone has to lead the tween
  // to a.
  TweenHandle move = Tweens::MoveX(inA, 10.f, 1.f).SetEase(Ease::Linear);
  EXPECT_TRUE(move.IsActive());
  for (int frame = 0; frame < 10; ++frame) {
    a.RunFrame(0.05f);
    b.RunFrame(0.05f);
  }
  // Ten frames of 0.05 s are half of the one-second move, so a linear tween towards 10 stands at 5
  // and is still active.
  EXPECT_NEAR(inA.Position().x, 5.f, 1e-4f);
  EXPECT_EQ(inB.Position().x, 0.f);
  EXPECT_TRUE(move.IsActive());
  EXPECT_TRUE(Tweens::IsTweening(inA));
  EXPECT_FALSE(Tweens::IsTweening(inB));
}

struct Waiter : Behaviour {
  int frames = 0;
  bool done = false;
  void OnUpdate() override { ++frames; }
  // Resets the count as the wait begins, so that frames holds only the updates since then and not
  // the 30 run before.
  Sequence WaitTenth() {
    frames = 0;
    co_await WaitSeconds(0.1f);
    done = true;
  }
};

TEST(WorldIsolationTest, SequencesWaitOnTheirOwnWorldsClock) {
  World a;
  auto* waiter = a.CreateObject("waiter").AddComponent<Waiter>();
  // Puts a's clock at about 0.5 s while b's will start at 0. A wait that mixed the two clocks
  // would end at once or after some 36 frames, and not after 6.
  for (int frame = 0; frame < 30; ++frame) a.RunFrame(kFrame);
  World b;  // its clock stands at 0
  waiter->StartSequence(waiter->WaitTenth());
  while (!waiter->done && waiter->frames < 100) {
    a.RunFrame(kFrame);
    b.RunFrame(kFrame);
  }
  EXPECT_EQ(waiter->frames, 6) << "0.1 s of the world's own time at 60 frames per second";
}

struct Drawer : Behaviour {
  std::vector<int> draws;
  void OnUpdate() override { draws.push_back(Random::Range(0, 1000000)); }
};

TEST(WorldIsolationTest, EachWorldDrawsTheSequenceItWouldDrawAlone) {
  std::vector<int> alone;
  {
    // Seeded before the world is made, because the world takes its starting point from the seed in
    // force at that moment.
    Random::Seed(5);
    World world;
    auto* drawer = world.CreateObject("drawer").AddComponent<Drawer>();
    for (int frame = 0; frame < 8; ++frame) world.RunFrame(kFrame);
    alone = drawer->draws;
  }
  Random::Seed(5);
  World a;
  auto* inA = a.CreateObject("drawer").AddComponent<Drawer>();
  // Made before a has run a frame and drawn anything, so both worlds start from the same seed.
  World b;
  auto* inB = b.CreateObject("drawer").AddComponent<Drawer>();
  // The worlds take turns, so if they shared one stream of numbers, each would get only every
  // other draw and neither list would match.
  for (int frame = 0; frame < 8; ++frame) {
    a.RunFrame(kFrame);
    b.RunFrame(kFrame);
  }
  EXPECT_EQ(inA->draws, alone);
  EXPECT_EQ(inB->draws, alone) << "made while the first world stood at the same seed";
}

struct Touches : Behaviour {
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
};

TEST(WorldIsolationTest, LayerMatrixIsEachWorldsOwn) {
  // Neither object is moved after its creation, so the ball lies inside the trigger box from the
  // first step. Only the layer matrix decides whether they meet.
  auto overlappingPair = [](World& world) {
    GameObject& box = world.CreateObject("box");
    box.SetLayer(3);
    auto* collider = box.AddComponent<BoxCollider>();
    collider->SetSize(Vec3(2.f));
    collider->SetIsTrigger(true);
    GameObject& ball = world.CreateObject("ball");
    ball.SetLayer(6);
    ball.AddComponent<SphereCollider>()->SetRadius(0.5f);
    return box.AddComponent<Touches>();
  };
  World a;
  // Goes through Set because the call names no world: made from here directly, it would not be
  // tied to a by anything but a being the newest.
  Set(a, [] { Physics::SetLayerCollision(3, 6, false); });
  Touches* inA = overlappingPair(a);
  World b;
  Touches* inB = overlappingPair(b);
  // Each frame is one fixed step long. The overlap lasts through all three, but entering counts
  // once.
  for (int frame = 0; frame < 3; ++frame) {
    a.RunFrame(0.02f);
    b.RunFrame(0.02f);
  }
  EXPECT_EQ(inA->enters, 0);
  EXPECT_EQ(inB->enters, 1);
  EXPECT_TRUE(Physics::GetLayerCollision(3, 6)) << "the world made last keeps the default";
}

// A manager as the game's are: the world's one from its creation until it is destroyed.
struct Manager : Behaviour {
  static Manager* instance() { return SceneSingleton<Manager>::Get(); }
  void OnCreate() override { SceneSingleton<Manager>::Set(*this); }
  // Passes itself along so that an older manager going away does not clear a newer one that has
  // taken its place.
  void OnDestroy() override { SceneSingleton<Manager>::Clear(*this); }
};

TEST(WorldIsolationTest, EachWorldFindsItsOwnManager) {
  World a;
  Manager* first = a.CreateObject("first").AddComponent<Manager>();
  World b;  // made last, and without a manager
  EXPECT_EQ(Manager::instance(), nullptr) << "outside every world, the one made last is asked";
  Manager* seenInA = nullptr;
  // The result is captured by reference and is ready when Set returns. The hook runs inside a, so
  // it finds a's manager although b is the newest world.
  Set(a, [&] { seenInA = Manager::instance(); });
  EXPECT_EQ(seenInA, first);

  Manager* inB = b.CreateObject("in b").AddComponent<Manager>();
  EXPECT_EQ(Manager::instance(), inB);
  Set(a, [&] { seenInA = Manager::instance(); });
  EXPECT_EQ(seenInA, first);

  // A newer manager takes over; the older one going leaves it in place.
  Manager* second = a.CreateObject("second").AddComponent<Manager>();
  a.DestroyImmediate(first->GetGameObject());
  Set(a, [&] { seenInA = Manager::instance(); });
  EXPECT_EQ(seenInA, second);

  b.DestroyImmediate(inB->GetGameObject());
  // There is no falling back to another world: a still has a manager, but the newest world has
  // none, so the answer is null.
  EXPECT_EQ(Manager::instance(), nullptr);
  Set(a, [&] { seenInA = Manager::instance(); });
  EXPECT_EQ(seenInA, second);
}

}  // namespace
}  // namespace burrow::engine
