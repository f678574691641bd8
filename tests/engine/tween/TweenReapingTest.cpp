// Tweens go the moment what they animate goes, in every phase, and tweens that belong to no object go
// with the scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "fixtures/CodeScenes.h"

namespace burrow::engine {
namespace {

// A bare component with one number to animate. The component case writes to it through a captured
// raw pointer, so a tween that outlived it would write to freed memory.
struct Target : Behaviour {
  float value = 0.f;
};

// Crosses four ways of destroying with three phases, twelve runs in all, each in its own world so
// that no tween carries over from the run before.
TEST(TweenReapingTest, ADestroyedTargetsTweensGoAtOnceInEveryPhase) {
  enum class Kind { ObjectAtOnce, ObjectAtFrameEnd, ParentAtOnce, ComponentAtOnce };
  struct Case {
    const char* what;
    Kind kind;
  };
  const Case cases[] = {{"object destroyed at once", Kind::ObjectAtOnce},
                        {"object destroyed at the end of the frame", Kind::ObjectAtFrameEnd},
                        {"parent destroyed at once", Kind::ParentAtOnce},
                        {"component destroyed at once", Kind::ComponentAtOnce}};
  for (const Case& c : cases) {
    for (TweenPhase phase : {TweenPhase::Normal, TweenPhase::Late, TweenPhase::Fixed}) {
      SCOPED_TRACE(testing::Message() << c.what << ", phase " << static_cast<int>(phase));
      World world;
      GameObject& parent = world.CreateObject("parent");
      GameObject& object = world.CreateObject("object", &parent.GetTransform());
      auto* target = object.AddComponent<Target>();
      // Declared inside the loop so each run counts from zero. The kill handlers hold it by
      // reference.
      int kills = 0;
      if (c.kind == Kind::ComponentAtOnce)
        Tweens::Value(0.f, 1.f, 10.f, [target](float v) { target->value = v; }, *target)
            .SetPhase(phase)
            .OnKill([&] { ++kills; });
      else
        Tweens::MoveX(object.GetTransform(), 5.f, 10.f).SetPhase(phase).OnKill([&] { ++kills; });
      // One frame gets the tween going. At 10 seconds long it is nowhere near its end after 0.02,
      // so the kill counted below cannot come from it finishing.
      world.RunFrame(0.02f);
      ASSERT_EQ(Tweens::Manager().ActiveCount(), 1);

      switch (c.kind) {
        case Kind::ObjectAtOnce: world.DestroyImmediate(object); break;
        case Kind::ObjectAtFrameEnd:
          world.Destroy(object);
          // Destroy waits for the end of a frame, so one has to run before the counts are read.
          world.RunFrame(0.005f);  // no fixed step in this frame
          break;
        case Kind::ParentAtOnce: world.DestroyImmediate(parent); break;
        case Kind::ComponentAtOnce: world.DestroyComponentImmediate(*target); break;
      }
      // Exactly one: a missed kill handler fails here, and so does one that runs twice.
      EXPECT_EQ(kills, 1);
      EXPECT_EQ(Tweens::Manager().ActiveCount(), 0);
    }
  }
}

TEST(TweenReapingTest, TweensOfNoObjectGoWhenTheScenesUnload) {
  // What the tweens touch outlives the world: its end kills what is left.
  float untargeted = 0.f, keyed = 0.f;
  auto material = std::make_shared<float>(0.f);
  // The setter captures the raw pointer because a captured shared_ptr would be a second owner and
  // keep the target alive by itself.
  float* shared = material.get();
  std::vector<std::string> killed;
  World world;
  world.SetSceneSource(std::make_unique<fixtures::CodeScenes>(std::vector<std::string>{"Base", "Level1"}));
  ASSERT_NE(world.LoadSceneNow("Base", true), nullptr);
  // With no target argument this tween belongs to nothing, so it is the one expected to go with
  // the scenes.
  Tweens::Value(0.f, 1.f, 10.f, [&](float v) { untargeted = v; }).OnKill([&] { killed.push_back("untargeted"); });
  Tweens::Value(0.f, 1.f, 10.f, [&](float v) { keyed = v; }, TweenTarget::Key(&keyed)).OnKill([&] {
    killed.push_back("keyed");
  });
  Tweens::Value(0.f, 1.f, 10.f, [shared](float v) { *shared = v; }, material).OnKill([&] {
    killed.push_back("shared");
  });
  world.RunFrame(0.1f);

  world.LoadScene(0);
  world.RunFrame(0.1f);
  EXPECT_EQ(killed, (std::vector<std::string>{"untargeted"}))
      << "a key or a shared object still owned outlives the scenes; a tween of nothing does not";
  // A frozen value shows that the setter has stopped running, not merely that the kill handler was
  // called.
  const float before = untargeted;
  world.RunFrame(0.1f);
  EXPECT_EQ(untargeted, before);
  EXPECT_GT(keyed, 0.f);
  EXPECT_EQ(Tweens::Manager().ActiveCount(), 2);
}

}  // namespace
}  // namespace burrow::engine
