// When a behaviour made during a frame gets its first per-frame calls: one rule for every type, whether or
// not it defines OnStart, wherever in the frame it was made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace burrow::engine {
namespace {

std::vector<std::string>* gJournal = nullptr;

// Notes its per-frame calls with the frame they came in.
struct Newborn : Behaviour {
  void Note(const char* hook) { gJournal->push_back(std::to_string(GetWorld().FrameCount()) + " " + hook); }
  void OnFixedUpdate() override { Note("fixed"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
};
struct NewbornWithStart : Newborn {
  void OnStart() override { Note("start"); }
};
static_assert(HookMaskOf<Newborn>() == (kHookUpdate | kHookLateUpdate | kHookFixedUpdate));
static_assert(HookMaskOf<NewbornWithStart>() & kHookStart);

enum class Where { FixedUpdate, FirstOfTwoFixedSteps, Update, LateUpdate, TweenCompletion, FrameSequence, FixedSequence };

// Makes one newborn from the place it is told, in the first frame.
struct Maker : Behaviour {
  Where where = Where::Update;
  bool withStart = false;
  bool made = false;

  void OnFixedUpdate() override {
    if (where == Where::FixedUpdate || where == Where::FirstOfTwoFixedSteps) Make();
  }
  void OnUpdate() override {
    if (where == Where::Update) Make();
  }
  void OnLateUpdate() override {
    if (where == Where::LateUpdate) Make();
  }
  Sequence AfterNextFrame() {
    co_await NextFrame();
    Make();
  }
  Sequence AfterNextFixedStep() {
    co_await NextFixedStep();
    Make();
  }
  void Make() {
    if (made) return;
    made = true;
    GameObject& object = GetWorld().CreateObject("newborn");
    if (withStart) object.AddComponent<NewbornWithStart>();
    else object.AddComponent<Newborn>();
  }
};

class FirstFrameTest : public testing::Test {
 protected:
  void SetUp() override { gJournal = &journal; }
  void TearDown() override { gJournal = nullptr; }
  std::vector<std::string> journal;
};

TEST_F(FirstFrameTest, WhateverMadeItABehaviourStartsAtTheNextStartPointAndThenGetsEveryCall) {
  struct Case {
    const char* where;
    Where place;
    std::vector<std::string> firstTwoFrames;  // of a newborn without OnStart; one with it starts first
  };
  // Start points: before each fixed step and before the updates. A newborn of the frame's updates, tweens,
  // sequences or late updates waits for the next frame; one of a fixed step joins in at once after it.
  const Case cases[] = {
      {"OnFixedUpdate", Where::FixedUpdate, {"1 update", "1 late", "2 fixed", "2 update", "2 late"}},
      {"the first of two fixed steps", Where::FirstOfTwoFixedSteps,
       {"1 fixed", "1 update", "1 late", "2 fixed", "2 fixed", "2 update", "2 late"}},
      {"a sequence waiting for the fixed step", Where::FixedSequence,
       {"1 update", "1 late", "2 fixed", "2 update", "2 late"}},
      {"OnUpdate", Where::Update, {"2 fixed", "2 update", "2 late"}},
      {"a tween's completion", Where::TweenCompletion, {"2 fixed", "2 update", "2 late"}},
      {"a sequence waiting for the frame", Where::FrameSequence, {"2 fixed", "2 update", "2 late"}},
      {"OnLateUpdate", Where::LateUpdate, {"2 fixed", "2 update", "2 late"}},
  };
  for (const Case& c : cases) {
    for (bool withStart : {false, true}) {
      SCOPED_TRACE(testing::Message() << "made in " << c.where << (withStart ? ", with OnStart" : ", without OnStart"));
      journal.clear();
      World world;
      auto* maker = world.CreateObject("maker").AddComponent<Maker>();
      maker->where = c.place;
      maker->withStart = withStart;
      if (c.place == Where::FrameSequence) maker->StartSequence(maker->AfterNextFrame());
      if (c.place == Where::FixedSequence) maker->StartSequence(maker->AfterNextFixedStep());
      if (c.place == Where::TweenCompletion)
        Tweens::Value(0.f, 1.f, 0.01f, [](float) {}, TweenTarget::Key(maker)).OnComplete([maker] { maker->Make(); });

      const float firstFrame = c.place == Where::FirstOfTwoFixedSteps ? 0.04f : 0.02f;
      world.RunFrame(firstFrame);
      world.RunFrame(firstFrame);
      std::vector<std::string> expected = c.firstTwoFrames;
      if (withStart) {
        // OnStart comes right before the first call.
        expected.insert(expected.begin(), expected.front().substr(0, 2) + "start");
      }
      EXPECT_EQ(journal, expected);
    }
  }
}

TEST_F(FirstFrameTest, OnStartRunsOutsideTheFixedStepAndReadsFrameTime) {
  struct Starter : Behaviour {
    bool inFixedStep = true;
    double time = -1.0;
    float deltaTime = -1.f;
    void OnStart() override {
      inFixedStep = GetWorld().InFixedStep();
      time = GetWorld().Time();
      deltaTime = GetWorld().DeltaTime();
    }
    void OnFixedUpdate() override {}
  };
  World world;
  auto* starter = world.CreateObject("starter").AddComponent<Starter>();
  world.RunFrame(0.03f);  // one fixed step, at 0.02
  EXPECT_FALSE(starter->inFixedStep);
  EXPECT_NEAR(starter->time, 0.03, 1e-6);
  EXPECT_FLOAT_EQ(starter->deltaTime, 0.03f);
}

}  // namespace
}  // namespace burrow::engine
