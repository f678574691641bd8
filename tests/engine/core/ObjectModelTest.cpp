/*
 * Checks the object model from the outside: transforms through parents, messages by name, lookups,
 * scene loading, and the random, clock and log helpers beside them. The tests build a small world,
 * change it and compare what its queries return, running a frame where a change is meant to wait
 * for one. The random seed and the clock are shared by the program, so tests set them before
 * relying on them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace burrow::engine {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, WorldAndLocalValuesThroughARotatedScaledParent) {
  World world;
  Transform& parent = world.CreateObject("parent").GetTransform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalRotation(Euler(0, 90, 0));
  parent.SetLocalScale({2, 2, 2});
  Transform& child = world.CreateObject("child", &parent).GetTransform();
  child.SetLocalPosition({0, 0, 1});
  ExpectNear(child.Position(), {12, 0, 0});  // +z turned 90 about y points along +x, scaled by 2

  // The way back: (10, 4, 0) less the parent's position is (0, 4, 0), which the turn about y
  // leaves alone, and dividing by the scale 2 gives (0, 2, 0).
  child.SetPosition({10, 4, 0});
  ExpectNear(child.LocalPosition(), {0, 2, 0});
  child.SetRotation(Quat(1, 0, 0, 0));
  // To face as the world does, the child must undo the parent's 90 degrees: -90, read back as 270.
  ExpectNear(child.LocalEulerAngles(), {0, 270, 0});
  ExpectNear(child.LossyScale(), {2, 2, 2});
}

// Placing a child in world space goes through its parent's remembered inverse: every change above the child
// must reach it, and placing position and rotation together must land exactly where the two calls land.
TEST(TransformTest, WorldPlacementFollowsEveryChangeAboveIt) {
  World world;
  Transform& top = world.CreateObject("top").GetTransform();
  Transform& parent = world.CreateObject("parent", &top).GetTransform();
  Transform& other = world.CreateObject("other").GetTransform();
  other.SetLocalPosition({-3, 1, 7});
  other.SetLocalRotation(Euler(20, 0, 0));
  Transform& child = world.CreateObject("child", &parent).GetTransform();
  // The twin shares the child's parent throughout, but is placed with two separate calls, as the
  // measure for the combined one.
  Transform& twin = world.CreateObject("twin", &parent).GetTransform();
  Transform& grandchild = world.CreateObject("grandchild", &child).GetTransform();
  grandchild.SetLocalPosition({0, 1, 0});

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"nothing", [] {}},
      {"parent moves", [&] { parent.SetLocalPosition({4, -2, 9}); }},
      {"parent turns", [&] { parent.SetLocalRotation(Euler(0, 35, 10)); }},
      {"parent grows", [&] { parent.SetLocalScale({2, 0.5f, 3}); }},
      {"grandparent moves", [&] { top.SetLocalPosition({100, 0, -50}); }},
      {"grandparent turns", [&] { top.Rotate(Vec3(0, 0, 45)); }},
      {"child changes parent", [&] { child.SetParent(&other); twin.SetParent(&other); }},
  };
  const Vec3 target{1.5f, 2.25f, -0.75f};
  const Quat turn = Euler(10, 200, -30);
  // The changes pile up: each round starts from the hierarchy the one before left, so the last
  // ones run under a moved, turned and unevenly scaled parent.
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    child.SetPositionAndRotation(target, turn);  // the parent's inverse is remembered from here on
    change.apply();
    ASSERT_NE(child.Parent(), nullptr);
    // Exact equality on purpose: the remembered inverse must be the one computed from the present
    // matrix, and a stale one could come close after a small change.
    EXPECT_EQ(child.Parent()->WorldToLocal(), glm::inverse(child.Parent()->LocalToWorld()));

    child.SetPositionAndRotation(target, turn);
    twin.SetRotation(turn);
    twin.SetPosition(target);
    // Exact again, since both ways should do the same arithmetic. The world position below gets a
    // tolerance, because it takes a round trip through matrices with offsets of up to 100.
    EXPECT_EQ(child.LocalPosition(), twin.LocalPosition());
    EXPECT_EQ(child.LocalRotation(), twin.LocalRotation());
    ExpectNear(child.Position(), target, 1e-3f);
    // The grandchild was never touched after the start, so its world position is right only if the
    // changes above reached it through the child.
    ExpectNear(child.InverseTransformPoint(grandchild.Position()), {0, 1, 0}, 1e-3f);
  }
}

TEST(TransformTest, SetParentKeepsTheWorldPlacementUnlessAskedNotTo) {
  World world;
  Transform& parent = world.CreateObject("parent").GetTransform();
  parent.SetPosition({5, 0, 0});
  Transform& kept = world.CreateObject("kept").GetTransform();
  kept.SetPosition({1, 2, 3});
  // The world position stays, so the local one becomes 1 - 5 = -4 along x.
  kept.SetParent(&parent);
  ExpectNear(kept.Position(), {1, 2, 3});
  ExpectNear(kept.LocalPosition(), {-4, 2, 3});

  Transform& local = world.CreateObject("local").GetTransform();
  local.SetPosition({1, 2, 3});
  // With false the local values stay instead, and the object jumps in the world to 5 + 1 = 6 along
  // x.
  local.SetParent(&parent, false);
  ExpectNear(local.LocalPosition(), {1, 2, 3});
  ExpectNear(local.Position(), {6, 2, 3});

  kept.SetParent(nullptr);
  ExpectNear(kept.Position(), {1, 2, 3});
  // Only "local" is left: detaching "kept" must also take it off the parent's list.
  EXPECT_EQ(parent.ChildCount(), 1);
}

struct Greeter : Behaviour {
  int greetings = 0;
  void Greet() { ++greetings; }
  static void Describe(TypeBuilder<Greeter>& type) { type.Method("Greet", &Greeter::Greet); }
};

TEST(MessagesTest, SendReachesTheObjectBroadcastReachesDescendantsInactiveGetNothing) {
  // Comes before the sends, since the name "Greet" is tied to the method through the registered
  // type's Describe.
  TypeRegistry::Instance().Register<Greeter>("TestGreeter");
  World world;
  GameObject& root = world.CreateObject("root");
  GameObject& child = world.CreateObject("child", &root.GetTransform());
  GameObject& sleeping = world.CreateObject("sleeping", &root.GetTransform());
  auto* a = root.AddComponent<Greeter>();
  auto* b = child.AddComponent<Greeter>();
  auto* c = sleeping.AddComponent<Greeter>();
  sleeping.SetActive(false);

  world.SendMessage(root, "Greet");
  // Only the sum is checked here; the 2 and 1 after the broadcast show that this first greeting
  // was the root's.
  EXPECT_EQ(a->greetings + b->greetings, 1);
  world.BroadcastMessage(root, "Greet");
  // A name that no component answers to must pass quietly and leave the counts alone.
  world.BroadcastMessage(root, "NoSuchMethod");
  EXPECT_EQ(a->greetings, 2);
  EXPECT_EQ(b->greetings, 1);
  EXPECT_EQ(c->greetings, 0);
}

TEST(LookupTest, ComponentsByTypeTagAndHierarchy) {
  struct Marker : Behaviour {};
  World world;
  GameObject& root = world.CreateObject("root");
  GameObject& child = world.CreateObject("child", &root.GetTransform());
  GameObject& grandchild = world.CreateObject("grandchild", &child.GetTransform());
  auto* marker = grandchild.AddComponent<Marker>();
  grandchild.SetTag("Player");
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), marker);
  EXPECT_EQ(grandchild.GetComponentInParent<Marker>(), marker);
  // The search goes from the object itself upwards, so a marker below the child is not found.
  EXPECT_EQ(child.GetComponentInParent<Marker>(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), marker);
  EXPECT_EQ(world.FindWithTag("Player"), &grandchild);
  // The grandchild is not switched off itself; it counts as inactive because an object above it
  // is.
  child.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
  // The argument true takes inactive objects into the search.
  EXPECT_EQ(root.GetComponentInChildren<Marker>(true), marker);
  EXPECT_EQ(world.FindWithTag("Player"), nullptr) << "tag lookup sees active objects only";
}

// Scenes built in code, standing in for the data layer.
class CodeScenes : public SceneSource {
 public:
  // The order matters: a scene's place in this list is its build index, so LoadScene(0) means
  // "Base" and 7 is past the end.
  const std::vector<std::string>& BuildList() const override { return list_; }
  bool Build(World& world, Scene& scene) override {
    // Gives each scene one root named after it, such as "Level1Root", by which the tests tell what
    // is loaded.
    world.BeginBuild(scene.Name() + "Root", nullptr, &scene);
    return true;
  }

 private:
  std::vector<std::string> list_{"Base", "Level1", "Level2"};
};

TEST(ScenesTest, LoadsTakeEffectNextFrameSingleReplacesAdditiveAdds) {
  World world;
  world.SetSceneSource(std::make_unique<CodeScenes>());
  EXPECT_EQ(world.SceneCountInBuild(), 3);
  ASSERT_NE(world.LoadSceneNow("Base", true), nullptr);

  SceneHandle level = world.LoadSceneAdditive("Level1");
  // The handle is good at once, but the scene is built only in the next frame.
  EXPECT_TRUE(level.IsValid());
  EXPECT_FALSE(level.IsLoaded());
  world.RunFrame(1.f / 60.f);
  EXPECT_TRUE(level.IsLoaded());
  EXPECT_NE(world.FindObject("BaseRoot"), nullptr);
  EXPECT_NE(world.FindObject("Level1Root"), nullptr);
  size_t bothScenes = world.LiveObjectCount();

  // A single load replaces both scenes, Base included, so the BaseRoot found afterwards belongs to
  // a newly built scene.
  world.LoadScene(0);
  world.RunFrame(1.f / 60.f);
  EXPECT_FALSE(level.IsLoaded());
  EXPECT_EQ(world.FindObject("Level1Root"), nullptr);
  EXPECT_NE(world.FindObject("BaseRoot"), nullptr);
  // Two scenes of one root each have become one scene, hence one object fewer.
  EXPECT_EQ(world.LiveObjectCount(), bothScenes - 1);
}

TEST(ScenesTest, AMissingSceneLogsItsNameAndGivesAnInvalidHandle) {
  LogCapture log;
  World world;
  world.SetSceneSource(std::make_unique<CodeScenes>());
  SceneHandle missing = world.LoadSceneAdditive("Level0");
  EXPECT_FALSE(missing.IsValid());
  EXPECT_TRUE(log.ContainsSubstring("Level0"));
  world.LoadScene(7);
  EXPECT_TRUE(log.ContainsSubstring("build index 7"));
  // Neither refused load may leave a request behind that this frame would trip over.
  world.RunFrame(1.f / 60.f);
}

TEST(RandomTest, RangesFollowTheDocumentedEnds) {
  Random::Seed(42);
  std::set<int> seen;
  // With 15 possible values, 2000 draws are enough to meet each of them for all practical
  // purposes, so the size check below does not hang on luck.
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(6, 21);
    ASSERT_GE(v, 6);
    ASSERT_LT(v, 21);
    seen.insert(v);
    float f = Random::Range(-0.5f, 0.5f);
    ASSERT_GE(f, -0.5f);
    ASSERT_LE(f, 0.5f);
  }
  // 21 - 6 = 15: whole numbers leave out the upper end, while the float range may return it.
  EXPECT_EQ(seen.size(), 15u);
  EXPECT_EQ(Random::Range(3, 3), 3);
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(Random::Range(5, 0), 5);

  Random::Seed(7);
  int first = Random::Range(0, 1000000);
  Random::Seed(7);
  EXPECT_EQ(Random::Range(0, 1000000), first) << "a seed repeats the same draws";
}

TEST(ClockTest, TestsCanPinAndAdvanceTheUtcClock) {
  using namespace std::chrono;
  Clock::SetFixed(sys_days{year{2026} / 12 / 23} + hours{3} + minutes{4} + seconds{5});
  EXPECT_EQ(Clock::ToIso8601(Clock::Now()), "2026-12-23T03:04:05.000Z");
  // 5 s plus 1500 ms is 6.5 s: the ISO form shows the half second as .500, the compact form drops
  // it.
  Clock::Advance(milliseconds{1500});
  EXPECT_EQ(Clock::ToIso8601(Clock::Now()), "2026-12-23T03:04:06.500Z");
  EXPECT_EQ(Clock::ToCompact(Clock::Now()), "20261223T030406Z");
  // The pinned time is shared by the program and would otherwise stay in force for later tests.
  Clock::UseSystem();
}

TEST(LogTest, CaptureSeesErrorLinesExactly) {
  LogCapture log;
  Log::Error("Can't pop states, only one in stack.");
  Log::Info("hello");
  // The whole list is compared, so an Info line slipping in among the errors would fail here too.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Can't pop states, only one in stack."}));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "hello"));
}

}  // namespace
}  // namespace burrow::engine
