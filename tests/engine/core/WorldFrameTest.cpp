/*
 * Runs a World frame by frame and checks the order in which its hooks, systems and sequences act.
 * Recording behaviours and spy systems append short words to one journal, which the tests compare
 * with an expected list. The fixture points gJournal at its own vector before each test and resets
 * it afterwards, so Note writes into the test that is running. A test typically builds objects,
 * clears the journal to drop the creation entries, then calls RunFrame and compares. Other tests
 * count fixed steps or look at the clock, object handles and sequence handles instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace burrow::engine {
namespace {

// Null outside a running test, and Note then drops the entry. TearDown nulls it before the
// fixture's World is destroyed, so a hook that runs during that destruction writes nothing.
std::vector<std::string>* gJournal = nullptr;
void Note(const std::string& entry) {
  if (gJournal) gJournal->push_back(entry);
}

// The label is read when a hook runs, not when the component is added. On an active object create
// and enable run inside AddComponent, so they are noted as "r" even if the next statement sets
// another label.
struct Recorder : Behaviour {
  std::string label = "r";
  void OnCreate() override { Note(label + ".create"); }
  void OnEnable() override { Note(label + ".enable"); }
  void OnDisable() override { Note(label + ".disable"); }
  void OnStart() override { Note(label + ".start"); }
  void OnUpdate() override { Note(label + ".update"); }
  void OnLateUpdate() override { Note(label + ".late"); }
  void OnFixedUpdate() override { Note(label + ".fixed"); }
  void OnDestroy() override { Note(label + ".destroy"); }
};

struct Passive : Behaviour {};

// Notes a different word for each of the three tween passes, so the journal shows where in the
// frame each one falls.
struct TweenSpy : WorldSystem {
  void FixedStepTweens(float) override { Note("fixedTweens"); }
  void FrameTweens(float) override { Note("tweens"); }
  void LateTweens(float) override { Note("lateTweens"); }
};
struct PhysicsSpy : WorldSystem {
  void PhysicsStep(float) override { Note("physics"); }
};
struct InputSpy : WorldSystem {
  void UpdateInput() override { Note("input"); }
};
struct RenderSpy : WorldSystem {
  void Render() override { Note("render"); }
};

// Both loops wait before they note anything. Starting a sequence runs it up to its first wait, so
// starting these two leaves the journal untouched.
struct SequenceUser : Behaviour {
  Sequence EveryFixedStep() {
    for (;;) {
      co_await NextFixedStep();
      Note("fixedSequence");
    }
  }
  Sequence EveryFrame() {
    for (;;) {
      co_await NextFrame();
      Note("frameSequence");
    }
  }
};

// The mask holds start and the three repeating hooks only. Recorder also overrides create, enable,
// disable and destroy, yet these add no bits.
static_assert(HookMaskOf<Recorder>() == (kHookUpdate | kHookLateUpdate | kHookFixedUpdate | kHookStart));
static_assert(HookMaskOf<Passive>() == 0, "a behaviour without hooks is never scheduled");

class WorldFrameTest : public testing::Test {
 protected:
  void SetUp() override { gJournal = &journal; }
  void TearDown() override { gJournal = nullptr; }
  void InstallSpies() {
    world.SetSystem(SystemSlot::Tweens, std::make_unique<TweenSpy>());
    world.SetSystem(SystemSlot::Physics, std::make_unique<PhysicsSpy>());
    world.SetSystem(SystemSlot::Input, std::make_unique<InputSpy>());
    world.SetSystem(SystemSlot::Render, std::make_unique<RenderSpy>());
  }
  std::vector<std::string> journal;
  World world;
};

TEST_F(WorldFrameTest, OneFrameRunsItsStepsInOrder) {
  InstallSpies();
  GameObject& object = world.CreateObject("o");
  object.AddComponent<Recorder>();
  auto* sequences = object.AddComponent<SequenceUser>();
  sequences->StartSequence(sequences->EveryFixedStep());
  sequences->StartSequence(sequences->EveryFrame());
  // Create and enable have run inside AddComponent, while start is held back until the next frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"r.create", "r.enable"}));
  journal.clear();

  world.RunFrame(0.02f);  // exactly one fixed step
  // Sequences resume late in their phase: the fixed one after physics, the per-frame one after the
  // frame tweens but before OnLateUpdate.
  EXPECT_EQ(journal, (std::vector<std::string>{"r.start", "r.fixed", "fixedTweens", "physics", "fixedSequence",
                                               "input", "r.update", "tweens", "frameSequence", "r.late",
                                               "lateTweens", "render"}));
}

TEST_F(WorldFrameTest, APausedFrameOnlyTakesInputStartsWhatOpenedDrawsAndRemoves) {
  InstallSpies();
  GameObject& object = world.CreateObject("o");
  const ObjectRef objectRef = &object;
  object.AddComponent<Recorder>();
  auto* sequences = object.AddComponent<SequenceUser>();
  sequences->StartSequence(sequences->EveryFrame());
  GameObject& doomed = world.CreateObject("doomed");
  doomed.AddComponent<Recorder>()->label = "doomed";
  // Lets the first two recorders have their start now, so that the only start in the paused frame
  // belongs to "opened".
  world.RunFrame(0.02f);
  world.SetPaused(true);
  world.CreateObject("opened").AddComponent<Recorder>()->label = "opened";  // a panel the pause brings up
  world.Destroy(doomed);
  world.Destroy(object, 0.01f);  // game time stands still, so this waits for the resume
  const double time = world.Time();
  journal.clear();

  world.RunFrame(0.5f);
  // An undelayed Destroy is carried out even while paused, after rendering. The 0.5 s passed to
  // RunFrame do not reach the clock, so the object with the 0.01 s delay stays.
  EXPECT_EQ(journal, (std::vector<std::string>{"input", "opened.start", "render", "doomed.disable", "doomed.destroy"}));
  EXPECT_EQ(world.Time(), time);
  EXPECT_EQ(world.DeltaTime(), 0.f);
  EXPECT_TRUE(objectRef.IsAlive());

  world.SetPaused(false);
  journal.clear();
  world.RunFrame(0.02f);
  ASSERT_FALSE(journal.empty());
  // The first entry is a fixed update and not a start, because this recorder started before the
  // pause. The 0.02 s frame also passes the 0.01 s delay, so the object is gone when it ends.
  EXPECT_EQ(journal.front(), "r.fixed") << "the game carries on where it stood";
  EXPECT_FALSE(objectRef.IsAlive());
}

TEST_F(WorldFrameTest, FixedStepsCatchUpWithFrameTimeAndLongFramesAreCapped) {
  struct FixedCounter : Behaviour {
    int steps = 0;
    void OnFixedUpdate() override { ++steps; }
  };
  auto* counter = world.CreateObject("o").AddComponent<FixedCounter>();
  struct Case {
    float frame;
    int expectedSteps;
  };
  // Time that fills no whole step is carried over. With steps of 0.02 s, the first 0.01 s gives
  // none, the second completes one, and 0.05 s gives two with 0.01 s left. The capped frame then
  // has about 0.343 s to spend, which is 17 steps; without the carried 0.01 s it would be 16.
  for (Case c : {Case{0.01f, 0}, Case{0.01f, 1}, Case{0.05f, 2}, Case{10.f, 17}}) {
    counter->steps = 0;
    world.RunFrame(c.frame);
    // The 10 s frame counts as 1/3 s, on top of the 0.01 s left over from before.
    EXPECT_EQ(counter->steps, c.expectedSteps) << "frame of " << c.frame << " s";
  }
  EXPECT_FLOAT_EQ(world.FixedDeltaTime(), 0.02f);
}

TEST_F(WorldFrameTest, StartRunsOnceBeforeTheFirstPerFrameCallEvenForObjectsMadeDuringUpdate) {
  struct Spawner : Behaviour {
    bool spawned = false;
    void OnUpdate() override {
      if (spawned) return;
      spawned = true;
      GameObject& late = GetWorld().CreateObject("late");
      // Switched off before the component is added, so that create and enable wait for
      // SetActive(true) and are noted under the label set in between.
      late.SetActive(false);
      late.AddComponent<Recorder>()->label = "late";
      late.SetActive(true);
    }
  };
  world.CreateObject("spawner").AddComponent<Spawner>();
  world.RunFrame(1.f / 60.f);
  // An object made during OnUpdate is created and enabled at once, but gets neither start nor late
  // update in that same frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"late.create", "late.enable"}));
  journal.clear();
  world.RunFrame(1.f / 60.f);
  // The one fixed step comes from both frames together: 1/60 s is less than 0.02 s, but 2/60 s is
  // more. Start still has to come before it.
  EXPECT_EQ(journal, (std::vector<std::string>{"late.start", "late.fixed", "late.update", "late.late"}));
}

TEST_F(WorldFrameTest, ActivationRunsCreateOnceAndEnableOnEveryChange) {
  GameObject& parent = world.CreateObject("parent");
  parent.SetActive(false);
  GameObject& child = world.CreateObject("child", &parent.GetTransform());
  child.AddComponent<Recorder>()->label = "c";
  EXPECT_TRUE(journal.empty()) << "nothing runs under an inactive parent";
  parent.SetActive(true);
  parent.SetActive(false);
  parent.SetActive(true);
  // The second activation enables again without a second create.
  EXPECT_EQ(journal, (std::vector<std::string>{"c.create", "c.enable", "c.disable", "c.enable"}));
  journal.clear();

  GameObject& other = world.CreateObject("inactive");
  other.SetActive(false);
  child.GetTransform().SetParent(&other.GetTransform());
  EXPECT_EQ(journal, (std::vector<std::string>{"c.disable"})) << "moving under an inactive parent deactivates";
  // Reparenting leaves the child's own flag set; it is inactive only through its new parent.
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
}

TEST_F(WorldFrameTest, DisabledBehaviourGetsNoFrameHooksButStaysCreated) {
  GameObject& object = world.CreateObject("o");
  auto* recorder = object.AddComponent<Recorder>();
  // Create and enable are already done here, but start is still owed. The frame run while disabled
  // must not use it up, so it follows the second enable. That enable is noted inside SetEnabled,
  // before the frame begins.
  recorder->SetEnabled(false);
  journal.clear();
  world.RunFrame(0.02f);
  EXPECT_TRUE(journal.empty());
  recorder->SetEnabled(true);
  world.RunFrame(0.02f);
  EXPECT_EQ(journal.front(), "r.enable");
  EXPECT_EQ(journal[1], "r.start");
}

TEST_F(WorldFrameTest, DeferredDestroyHappensAtFrameEndWithChildrenDisableThenDestroy) {
  GameObject& parent = world.CreateObject("parent");
  parent.AddComponent<Recorder>()->label = "p";
  GameObject& child = world.CreateObject("child", &parent.GetTransform());
  child.AddComponent<Recorder>()->label = "c";
  ObjectRef parentRef = &parent;
  ObjectRef childRef = &child;
  Ref<Recorder> childRecorder = child.GetComponent<Recorder>();
  size_t before = world.LiveObjectCount();

  world.Destroy(parent);
  EXPECT_TRUE(parentRef.IsAlive()) << "deferred to the end of the frame";
  journal.clear();
  world.RunFrame(0.02f);
  EXPECT_FALSE(parentRef.IsAlive());
  EXPECT_FALSE(childRef.IsAlive());
  EXPECT_EQ(childRecorder.Get(), nullptr);
  EXPECT_EQ(world.LiveObjectCount(), before - 2);
  // Only the last four entries are compared, since the doomed objects can still get other hooks
  // earlier in the frame. The subtraction needs a journal of at least four entries. The parent is
  // disabled and destroyed completely before its child's turn comes.
  std::vector<std::string> tail(journal.end() - 4, journal.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"p.disable", "p.destroy", "c.disable", "c.destroy"}));

  GameObject& reused = world.CreateObject("reuses a slot");
  EXPECT_FALSE(parentRef.IsAlive()) << "a reused slot does not revive an old handle";
  EXPECT_TRUE(ObjectRef(&reused).IsAlive());
}

TEST_F(WorldFrameTest, DelayedAndImmediateDestroy) {
  GameObject& delayed = world.CreateObject("delayed");
  ObjectRef delayedRef = &delayed;
  world.Destroy(delayed, 0.1f);
  // Five frames of 0.02 s add up to the 0.1 s delay, so the object must be gone after the fifth
  // and not one frame later.
  for (int frame = 0; frame < 5; ++frame) world.RunFrame(0.02f);
  EXPECT_FALSE(delayedRef.IsAlive()) << "gone once 0.1 s of game time passed";

  GameObject& now = world.CreateObject("now");
  ObjectRef nowRef = &now;
  // Takes effect within the call: no frame is run before the handle is checked.
  world.DestroyImmediate(now);
  EXPECT_FALSE(nowRef.IsAlive());
}

// Notes the world's time at each stage, so a test can tell both how far the sequence got and when
// it resumed.
struct Timed : Behaviour {
  std::vector<std::pair<std::string, double>> marks;
  Sequence Steps() {
    marks.emplace_back("begin", GetWorld().Time());
    co_await WaitSeconds(0.1f);
    marks.emplace_back("after 0.1", GetWorld().Time());
    co_await NextFrame();
    marks.emplace_back("next frame", GetWorld().Time());
  }
  Sequence Forever() {
    for (;;) co_await NextFrame();
  }
};

TEST_F(WorldFrameTest, SequenceWaitsResumeInTheFirstFrameAtOrAfterTheirTime) {
  auto* timed = world.CreateObject("o").AddComponent<Timed>();
  SequenceHandle handle = timed->StartSequence(timed->Steps());
  ASSERT_EQ(timed->marks.size(), 1u) << "runs at once up to its first wait";
  int frames = 0;
  // The limit of 100 frames turns a wait that never ends into a failed check instead of a hanging
  // test.
  while (timed->marks.size() < 2 && frames < 100) {
    world.RunFrame(1.f / 60.f);
    ++frames;
  }
  // Five frames reach only 0.083 s, and the sixth reaches 0.1 s. The clock is a sum of rounded
  // steps and may land a hair below 0.1, hence the small allowance in the next check.
  EXPECT_EQ(frames, 6) << "0.1 s at 60 frames per second";
  EXPECT_GE(timed->marks[1].second + 1e-6, 0.1);
  world.RunFrame(1.f / 60.f);
  ASSERT_EQ(timed->marks.size(), 3u);
  // Steps returned after its third mark, and a finished sequence no longer counts as running.
  EXPECT_FALSE(world.IsSequenceRunning(handle));
}

TEST_F(WorldFrameTest, SequencesEndWithTheirObjectButNotWhenMerelyDisabled) {
  GameObject& object = world.CreateObject("o");
  auto* timed = object.AddComponent<Timed>();
  SequenceHandle handle = timed->StartSequence(timed->Forever());
  // Disabling the component leaves its sequences alone, whereas deactivating the whole object ends
  // them at once, without waiting for a frame.
  timed->SetEnabled(false);
  world.RunFrame(0.02f);
  EXPECT_TRUE(world.IsSequenceRunning(handle));
  object.SetActive(false);
  EXPECT_FALSE(world.IsSequenceRunning(handle));

  object.SetActive(true);
  handle = timed->StartSequence(timed->Forever());
  world.Destroy(object);
  // Destroy is deferred, so a frame has to end before the sequence is gone.
  world.RunFrame(0.02f);
  EXPECT_FALSE(world.IsSequenceRunning(handle));
  EXPECT_EQ(world.RunningSequenceCount(), 0u);
}

TEST_F(WorldFrameTest, SequenceStoppingItsOwnObjectFromInsideIsSafe) {
  struct SelfDestroying : Behaviour {
    Sequence Run() {
      co_await NextFrame();
      // Destroys the object while its own sequence is executing. The body still runs on to the
      // next wait, and the sequence must not be resumed from there.
      GetWorld().DestroyImmediate(GetGameObject());
      co_await NextFrame();
      Note("never");
    }
  };
  auto* b = world.CreateObject("o").AddComponent<SelfDestroying>();
  b->StartSequence(b->Run());
  world.RunFrame(0.02f);
  // A second frame is needed to show this: a sequence that was still scheduled would resume here
  // and note "never".
  world.RunFrame(0.02f);
  EXPECT_TRUE(std::find(journal.begin(), journal.end(), "never") == journal.end());
  EXPECT_EQ(world.RunningSequenceCount(), 0u);
}

}  // namespace
}  // namespace burrow::engine
