/*
 * Drives tweens through a world frame by frame and checks the values they write, the callbacks
 * they fire and the moment they stop being active. Most tests start a tween, configure it through
 * the chained calls on its handle, and advance time with RunFrame. Frame lengths are picked to
 * land on fractions of a duration whose eased value can be worked out by hand. Setters and
 * callbacks capture locals by reference or raw pointer, so tweens that could outlive those locals
 * within a loop are killed before the iteration ends.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/WorldText.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "fixtures/ExpectVecNear.h"

namespace burrow::engine {
namespace {

using fixtures::ExpectVecNear;

// GoogleTest builds a new fixture for each test, so every test starts with its own world and no
// tweens left over from the one before.
class TweenTest : public testing::Test {
 protected:
  TweenManager& Manager() { return Tweens::Manager(); }
  Transform& NewTransform(const char* name = "x") { return world.CreateObject(name).GetTransform(); }
  // Splitting time into several frames matters where a test counts passes or needs the fixed steps
  // to accumulate; one long frame would cover the same time in a single tween update.
  void Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) world.RunFrame(dt);
  }

  World world;
};

TEST_F(TweenTest, EasesShapeTheValueAndOutQuadIsTheDefault) {
  struct Case {
    bool setEase;
    Ease ease;
    float u;
    float expected;
  };
  const Case cases[] = {
      {false, Ease::OutQuad, 0.25f, 0.4375f}, {true, Ease::OutQuad, 0.75f, 0.9375f},
      {true, Ease::InOutQuad, 0.25f, 0.125f}, {true, Ease::OutCubic, 0.5f, 0.875f},
      {true, Ease::Linear, 0.25f, 0.25f},     {true, Ease::InOutCubic, 0.75f, 0.9375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << EaseName(c.ease) << "(" << c.u << ")");
    // The start value lies outside the tween's 0 to 1 range, so a setter that never ran cannot be
    // mistaken for one that wrote zero.
    float value = -1.f;
    TweenHandle handle = Tweens::Value(0.f, 1.f, 0.25f, [&value](float v) { value = v; });
    // The first row skips this call and still expects 0.4375, which is 1 - 0.75^2, the OutQuad
    // value at a quarter of the way.
    if (c.setEase) handle.SetEase(c.ease);
    // The duration is 0.25 s, so a single frame of u * 0.25 s puts the tween at progress u.
    world.RunFrame(c.u * 0.25f);
    EXPECT_NEAR(value, c.expected, 1e-5f);
    // The setter refers to this iteration's value, so the tween must be gone before that variable
    // goes out of scope.
    handle.Kill();
  }
}

// Hundreds of running floats whose eases change from one tween to the next and across pool chunks: each
// follows its own curve, whatever its neighbours use.
TEST_F(TweenTest, NeighbouringFloatsWithDifferentEasesEachFollowTheirOwn) {
  constexpr int kCount = 700;
  constexpr float kDt = 0.05f;
  // The vector gets its full size here because each setter keeps a pointer to its element; growing
  // it later would leave those pointers dangling.
  std::vector<float> values(kCount, -1.f);
  std::vector<Ease> eases(kCount);
  for (int i = 0; i < kCount; ++i) {
    // Runs of one ease broken by odd ones, so both the common and the exceptional tween occur in a chunk.
    eases[i] = i % 7 == 3 ? static_cast<Ease>(i % kEaseCount) : static_cast<Ease>((i / 100) % kEaseCount);
    float* value = &values[static_cast<size_t>(i)];
    Tweens::Value(2.f, 5.f, 1.f, [value](float v) { *value = v; }).SetEase(eases[i]);
  }
  // Time is summed in single precision, one step per frame, rather than computed as 6 * 0.05,
  // because the comparison below tolerates only a few units in the last place. With a duration of
  // 1 s the sum is also the progress.
  float elapsed = 0.f;
  for (int frame = 0; frame < 6; ++frame) {
    world.RunFrame(kDt);
    elapsed += kDt;
  }
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(testing::Message() << "tween " << i << " " << EaseName(eases[i]));
    EXPECT_FLOAT_EQ(values[static_cast<size_t>(i)], 2.f + 3.f * Evaluate(eases[i], elapsed));
  }
}

// The tween runs from (6, 2, 0) to (10, 0, 0), so halfway it is at (8, 1, 0). Had the start been
// captured when the tween was made, at the origin, the result would be (5, 0, 0).
TEST_F(TweenTest, StartValueIsReadAtTheFirstUpdate) {
  Transform& t = NewTransform();
  Tweens::Move(t, Vec3(10, 0, 0), 0.5f).SetEase(Ease::Linear);
  t.SetPosition(Vec3(6, 2, 0));  // moved after the tween was made
  world.RunFrame(0.25f);
  ExpectVecNear(t.Position(), Vec3(8, 1, 0));
}

TEST_F(TweenTest, TwoYoyoLoopsGoThereAndBackWithTwoStepCompletionsAndOneCompletion) {
  Transform& t = NewTransform();
  t.SetLocalScale(Vec3(1.f));
  int steps = 0, completions = 0;
  TweenHandle handle = Tweens::Scale(t, 2.f, 0.5f)
                           .SetLoops(2, LoopType::Yoyo)
                           .OnStepComplete([&] { ++steps; })
                           .OnComplete([&] { ++completions; });
  world.RunFrame(0.25f);
  EXPECT_NEAR(t.LocalScale().x, 1.75f, 1e-5f);  // OutQuad(0.5)
  world.RunFrame(0.25f);
  EXPECT_NEAR(t.LocalScale().x, 2.f, 1e-5f);
  EXPECT_EQ(steps, 1);
  world.RunFrame(0.125f);
  // A quarter into the second cycle the curve is read at 0.75, which gives 1.9375. Easing afresh
  // from 2 back to 1 would give 2 - 0.4375 = 1.5625 instead.
  EXPECT_NEAR(t.LocalScale().x, 1.f + Evaluate(Ease::OutQuad, 0.75f), 1e-5f);  // the ease mirrored in time
  world.RunFrame(0.125f);
  EXPECT_NEAR(t.LocalScale().x, 1.75f, 1e-5f);
  world.RunFrame(0.25f);
  // The tolerance is zero: after the way back the scale must equal its start exactly.
  ExpectVecNear(t.LocalScale(), Vec3(1.f), 0.f);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(handle.IsActive());
  EXPECT_EQ(Manager().ActiveCount(), 0);
}

TEST_F(TweenTest, OneLongStepFinishesSeveralCycles) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float duration;
    int expectedSteps;
    int expectedCompletions;
    float expectedValue;
  };
  // Each case advances one frame of 0.25 s from 0 towards 10, linear.
  const Case cases[] = {
      {"four restarts end at the end", 4, LoopType::Restart, 0.0625f, 4, 1, 10.f},
      {"three yoyos end at the end", 3, LoopType::Yoyo, 0.0625f, 3, 1, 10.f},
      {"four yoyos end at the start", 4, LoopType::Yoyo, 0.0625f, 4, 1, 0.f},
      {"more cycles than loops stop at the last", 2, LoopType::Restart, 0.0625f, 2, 1, 10.f},
      {"endless restart lands mid-cycle", -1, LoopType::Restart, 0.1f, 2, 0, 5.f},
      {"endless yoyo lands mid-cycle forwards", -1, LoopType::Yoyo, 0.1f, 2, 0, 5.f},
      {"endless yoyo lands mid-cycle backwards", -1, LoopType::Yoyo, 0.2f, 1, 0, 7.5f},
  };
  // A 0.25 s frame covers two whole 0.1 s cycles and half of a third, which is a forward one in
  // yoyo as well, hence 5. With 0.2 s cycles it covers one and a quarter of the second, which runs
  // backwards from 10 to 7.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float value = -1.f;
    int steps = 0, completions = 0;
    TweenHandle handle = Tweens::Value(0.f, 10.f, c.duration, [&value](float v) { value = v; })
                             .SetEase(Ease::Linear)
                             .SetLoops(c.loops, c.type)
                             .OnStepComplete([&] { ++steps; })
                             .OnComplete([&] { ++completions; });
    world.RunFrame(0.25f);
    EXPECT_NEAR(value, c.expectedValue, 1e-4f);
    EXPECT_EQ(steps, c.expectedSteps);
    EXPECT_EQ(completions, c.expectedCompletions);
    // A negative loop count means endless, so those tweens are still running here, while the
    // finite ones have used up their loops and ended.
    EXPECT_EQ(handle.IsActive(), c.loops < 0);
    handle.Kill();
  }
}

// Completing writes the end value and counts as one more update, so that row expects two. An
// endless tween has no end to jump to: the request to complete is ignored, but the tween is still
// killed, counted and reported to its on-kill callback.
TEST_F(TweenTest, KillByTargetWithAndWithoutCompletion) {
  struct Case {
    const char* name;
    bool complete;
    bool endless;
    float expectedX;
    int expectedCompletions;
    int expectedUpdates;
  };
  // A linear move from 0 to 10 over 1 s, killed after 0.25 s (one update so far).
  const Case cases[] = {
      {"kill keeps the current value", false, false, 2.5f, 0, 1},
      {"complete jumps to the end first", true, false, 10.f, 1, 2},
      {"an endless tween cannot complete", true, true, 2.5f, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& t = NewTransform();
    int completions = 0, updates = 0, kills = 0;
    TweenHandle handle = Tweens::MoveX(t, 10.f, 1.f)
                             .SetEase(Ease::Linear)
                             .SetLoops(c.endless ? -1 : 1)
                             .OnUpdate([&] { ++updates; })
                             .OnComplete([&] { ++completions; })
                             .OnKill([&] { ++kills; });
    world.RunFrame(0.25f);
    EXPECT_TRUE(Tweens::IsTweening(t));
    EXPECT_EQ(Tweens::Kill(t, c.complete), 1);
    EXPECT_NEAR(t.Position().x, c.expectedX, 1e-5f);
    EXPECT_EQ(completions, c.expectedCompletions);
    EXPECT_EQ(updates, c.expectedUpdates);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(t));
    // One more frame shows that nothing writes to the transform after the kill.
    world.RunFrame(0.25f);
    EXPECT_NEAR(t.Position().x, c.expectedX, 1e-5f);
  }
}

TEST_F(TweenTest, KillTargetsOnlyTheirOwnTweensAndKillAllTakesEveryOne) {
  Transform& a = NewTransform("a");
  Transform& b = NewTransform("b");
  Tweens::Move(a, Vec3(1.f), 1.f);
  Tweens::Scale(a, 2.f, 1.f);
  Tweens::Move(b, Vec3(1.f), 1.f);
  EXPECT_EQ(Tweens::Kill(a.GetGameObject()), 2);  // an object and its transform are one target
  EXPECT_TRUE(Tweens::IsTweening(b));
  // This tween has no target. It is alive while the null target is tried below, so a null that
  // matched targetless tweens would return 1 instead of 0.
  Tweens::Value(0.f, 1.f, 1.f, [](float) {});
  EXPECT_EQ(Tweens::Kill(std::shared_ptr<int>()), 0);  // a null target is no target
  // The two that remain are the move of b and the targetless float; the tweens of a are already
  // gone.
  EXPECT_EQ(Tweens::KillAll(), 2);
  EXPECT_EQ(Manager().ActiveCount(), 0);
}

// The completion callback starts a tween on the same transform while the kill is still under way.
// That newcomer must be neither killed nor counted, so both ways of killing return 1.
TEST_F(TweenTest, KillWithCompletionKeepsTheTweenItsCompletionChains) {
  for (bool killAll : {false, true}) {
    SCOPED_TRACE(killAll ? "kill all" : "kill by target");
    World local;  // an empty pool: the chained tween lands in a slot after the killed one
    Transform& t = local.CreateObject("x").GetTransform();
    TweenHandle chained;
    Tweens::MoveX(t, 10.f, 1.f).OnComplete([&] { chained = Tweens::MoveY(t, 5.f, 1.f).SetEase(Ease::Linear); });
    EXPECT_EQ(killAll ? Tweens::KillAll(true) : Tweens::Kill(t, true), 1);
    EXPECT_FLOAT_EQ(t.Position().x, 10.f);
    EXPECT_TRUE(chained.IsActive());
    local.RunFrame(0.25f);
    // The chained move runs from 0 to 5 over 1 s, so a quarter of a second brings it to 1.25.
    EXPECT_NEAR(t.Position().y, 1.25f, 1e-5f);
  }
}

// Tweens run in the order they were made here, so the first one's update reaches the second before
// its turn. The victim stops counting as tweening at once, but its on-kill callback waits until
// the pass is over, which is why "killed" follows "mover" in the log.
TEST_F(TweenTest, KillInsideAPassStopsTheTweenAndRemovesItAfterThePass) {
  Transform& mover = NewTransform("mover");
  Transform& other = NewTransform("other");
  std::vector<std::string> log;
  Tweens::Value(0.f, 1.f, 1.f, [](float) {}).OnUpdate([&] {
    log.push_back("update");
    Tweens::Kill(other);
    log.push_back(Tweens::IsTweening(other) ? "still tweening" : "stopped");
  });
  Tweens::MoveX(other, 10.f, 1.f).OnKill([&] { log.push_back("killed"); });
  Tweens::MoveX(mover, 10.f, 1.f).OnUpdate([&] { log.push_back("mover"); });
  world.RunFrame(0.25f);
  EXPECT_FLOAT_EQ(other.Position().x, 0.f);  // killed before its turn in the pass
  EXPECT_EQ(log, (std::vector<std::string>{"update", "stopped", "mover", "killed"}));
}

// A setter runs in the middle of a pass and may reach tweens later in it: each of those sees the change at
// its own turn, whether it runs in a block with the setter's own kind of tween or on its own.
TEST_F(TweenTest, WhatASetterDoesToALaterFloatHoldsAtThatFloatsTurnInTheSamePass) {
  constexpr int kCount = 10;
  // The actor has to come before both targets, slots 4 and 5, so that its change is made before
  // their turn in the pass.
  constexpr int kActor = 3;
  // Before the deciding pass the target stands at 0.5, and undisturbed it would reach 0.75. A
  // plain kill therefore leaves 0.5, a completing one gives 1, and a switch to InQuad gives 0.75^2
  // = 0.5625.
  struct Case {
    const char* name;
    std::function<void(TweenManager&, TweenHandle)> act;
    float expected;  // the target's value after the pass
    bool active;
    int updates;  // calls of an on-update the act adds
  };
  int updates = 0;
  float fresh = -1.f;
  const Case cases[] = {
      {"nothing", [](TweenManager&, TweenHandle) {}, 0.75f, true, 0},
      {"kill", [](TweenManager&, TweenHandle h) { h.Kill(); }, 0.5f, false, 0},
      {"kill completing", [](TweenManager&, TweenHandle h) { h.Kill(true); }, 1.f, false, 0},
      // The frame's fixed steps ran before the change: the tween waits for the next frame's.
      {"fixed phase", [](TweenManager&, TweenHandle h) { h.SetPhase(TweenPhase::Fixed); }, 0.5f, true, 0},
      {"ease", [](TweenManager&, TweenHandle h) { h.SetEase(Ease::InQuad); }, 0.5625f, true, 0},
      {"on-update", [&](TweenManager&, TweenHandle h) { h.OnUpdate([&] { ++updates; }); }, 0.75f, true, 1},
      {"start", [&](TweenManager& m, TweenHandle) { m.Value(0.f, 1.f, 1.f, [&fresh](float v) { fresh = v; }); },
       0.75f, true, 0},
  };
  // Slot 4 shares the actor's kind of setter, slot 5 has a bigger one.
  for (int target : {4, 5}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", target " << target);
      updates = 0;
      fresh = -1.f;
      World local;  // an empty pool: slots follow the order the tweens are made in
      TweenManager& manager = TweenManager::Of(local);
      // Holds what the acting setter needs to make its change. It starts disarmed, because the
      // setter also runs in the frames that lead up to the pass under test.
      struct Actor {
        const Case* c = nullptr;
        TweenManager* manager = nullptr;
        bool armed = false;
        TweenHandle target;
      } actor{&c, &manager};
      struct Slot {
        Actor* actor = nullptr;  // set on the one that acts
        float value = -1.f;
      };
      // Sized once, since the setters keep pointers into it.
      std::vector<Slot> slots(kCount);
      std::vector<TweenHandle> handles;
      for (int i = 0; i < kCount; ++i) {
        Slot* slot = &slots[static_cast<size_t>(i)];
        TweenHandle h;
        if (i % 3 == 2) {  // two pointers: too big for a small setter
          Slot* all = slots.data();
          h = manager.Value(0.f, 1.f, 1.f, [all, i](float v) { all[i].value = v; });
        } else {
          if (i == kActor) slot->actor = &actor;
          // The setter captures a single pointer and finds the actor through the slot. Capturing
          // the actor directly would make this setter bigger than its neighbours' and spoil the
          // comparison between slots 4 and 5.
          h = manager.Value(0.f, 1.f, 1.f, [slot](float v) {
            slot->value = v;
            if (Actor* a = slot->actor; a && a->armed) {
              // Disarming comes before the act, so the change is made once even if the act leads
              // back into this setter.
              a->armed = false;
              a->c->act(*a->manager, a->target);
            }
          });
        }
        handles.push_back(h.SetEase(Ease::Linear));
      }
      // The targets are made after the actor's tween, so their handle can be filled in only once
      // the loop is done.
      actor.target = handles[static_cast<size_t>(target)];
      local.RunFrame(0.25f);  // reads the start values
      local.RunFrame(0.25f);
      actor.armed = true;
      local.RunFrame(0.25f);
      EXPECT_FLOAT_EQ(slots[static_cast<size_t>(target)].value, c.expected);
      EXPECT_EQ(actor.target.IsActive(), c.active);
      EXPECT_EQ(updates, c.updates);
      EXPECT_EQ(fresh, -1.f) << "a tween started in a pass first runs in the next one";
      // The change must stay with its target: the other nine, the actor included, go on to 0.75.
      for (int i = 0; i < kCount; ++i) {
        if (i == target) continue;
        EXPECT_FLOAT_EQ(slots[static_cast<size_t>(i)].value, 0.75f) << "tween " << i;
      }
    }
  }
}

// A float that loops back and forth runs every second cycle backwards, in the packed lane as in a full update.
TEST_F(TweenTest, AnEndlessYoyoFloatMirrorsEveryOtherCycle) {
  float value = -1.f;
  Tweens::Value(0.f, 1.f, 1.f, [&value](float v) { value = v; }).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // A cycle takes four frames. The turning points 1 and 0 each appear once, because the frame that
  // ends one cycle is also the start of the next.
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.f, 0.75f, 0.5f, 0.25f, 0.f, 0.25f, 0.5f};
  for (float e : expected) {
    world.RunFrame(0.25f);
    EXPECT_FLOAT_EQ(value, e);
  }
}

// The completion runs inside a pass. A tween it makes is active straight away but receives no
// share of that frame's time, so its first value is 0.25 and not 0.5.
TEST_F(TweenTest, TweenMadeInACompletionCallbackFirstRunsInTheNextPass) {
  std::vector<float> seen;
  TweenHandle second;
  Tweens::Value(0.f, 1.f, 0.25f, [](float) {}).OnComplete([&] {
    second = Tweens::Value(0.f, 1.f, 1.f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  });
  world.RunFrame(0.25f);
  EXPECT_TRUE(second.IsActive());
  EXPECT_TRUE(seen.empty());
  world.RunFrame(0.25f);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0], 0.25f, 1e-6f);
}

TEST_F(TweenTest, PunchWithVibratoZeroSwingsOutInAThirdAndBackInTwoThirds) {
  Transform& t = NewTransform();
  const Vec3 punch(0.2f);
  TweenHandle handle = Tweens::PunchScale(t, punch, 1.2f, 0, 1.f);
  EXPECT_EQ(Manager().SegmentCount(handle), 2);
  struct Sample {
    int frames;  // of 0.2 s
    float expected;
  };
  const Sample samples[] = {
      {1, 1.f + 0.2f * 0.75f},  // half of the first segment, OutQuad
      {1, 1.2f},                // out at D/3
      {2, 1.2f - 0.2f * 0.75f},
      {2, 1.f},  // back at D
  };
  for (const Sample& s : samples) {
    Frames(s.frames, 0.2f);
    EXPECT_NEAR(t.LocalScale().y, s.expected, 1e-4f);
  }
  EXPECT_FALSE(handle.IsActive());
}

TEST_F(TweenTest, PunchSegmentCountTakesTheProductInSinglePrecision) {
  // 10 * 0.7f rounds to exactly 7 in single precision (in double it is just under 7).
  ASSERT_EQ(static_cast<int>(10 * 0.7f), 7);
  Transform& t = NewTransform();
  const Vec3 punch(0.f, 1.f, 0.f);
  // The seven segments last 0.025 * (1 + 2 + ... + 7) = 0.7 s in all, the whole duration. With the
  // count truncated to 6, the first would end at about 0.033 s and the samples below would miss
  // their peaks.
  TweenHandle handle = Tweens::PunchPosition(t, punch, 0.7f, 10, 0.5f);
  EXPECT_EQ(Manager().SegmentCount(handle), 7);
  // Segment i lasts 2D(i+1)/(N(N+1)) = 0.025 (i+1) s.
  world.RunFrame(0.025f);
  EXPECT_NEAR(t.LocalPosition().y, 1.f, 1e-4f);
  // Each frame lands on the end of a segment. The swing shrinks by a seventh per segment, and the
  // swings against the punch are also scaled by the elasticity of 0.5, hence -(6/7) * 0.5 here and
  // 5/7 next.
  world.RunFrame(0.05f);
  EXPECT_NEAR(t.LocalPosition().y, -1.f * (6.f / 7.f) * 0.5f, 1e-4f);
  world.RunFrame(0.075f);
  EXPECT_NEAR(t.LocalPosition().y, 5.f / 7.f, 1e-4f);
  Frames(2, 0.3f);
  EXPECT_NEAR(t.LocalPosition().y, 0.f, 1e-6f);
  EXPECT_FALSE(handle.IsActive());
}

// The count is the truncated product of vibrato and duration, but at least two: vibrato 5 gives
// 3.5 and so 3 segments, while vibrato 0 is raised to 2.
TEST_F(TweenTest, PunchOverSevenTenthsOfASecondReachesItsPunchAtTheEndOfTheFirstSegment) {
  struct Case {
    int vibrato;
    int expectedSegments;
    float firstSegmentEnd;  // 2D / (N(N+1))
  };
  const Case cases[] = {
      {0, 2, 0.7f / 3.f},  // out in D/3, back in 2D/3
      {10, 7, 0.025f},     // 10 * 0.7f is 7 in single precision
      {5, 3, 0.7f / 6.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vibrato " << c.vibrato);
    Transform& t = NewTransform();
    TweenHandle handle = Tweens::PunchPosition(t, Vec3(0.f, 1.f, 0.f), 0.7f, c.vibrato, 1.f);
    EXPECT_EQ(Manager().SegmentCount(handle), c.expectedSegments);
    // A single frame spans the whole first segment, so its end must be hit without intermediate
    // updates.
    world.RunFrame(c.firstSegmentEnd);
    EXPECT_NEAR(t.LocalPosition().y, 1.f, 1e-4f);
    Frames(3, 0.25f);
    EXPECT_NEAR(t.LocalPosition().y, 0.f, 1e-6f);
    EXPECT_FALSE(handle.IsActive());
  }
}

TEST_F(TweenTest, EndlessPunchRestartsFromTheStartEveryCycle) {
  Transform& t = NewTransform();
  Tweens::PunchScale(t, Vec3(0.2f), 1.2f, 0, 1.f).SetLoops(-1, LoopType::Restart);
  Frames(6, 0.2f);  // one full cycle
  EXPECT_NEAR(t.LocalScale().x, 1.f, 1e-4f);
  // A sixth of the next cycle is again half of its first segment. The 1.15 shows that the cycle
  // swings out from the original scale of 1.
  world.RunFrame(0.2f);
  EXPECT_NEAR(t.LocalScale().x, 1.15f, 1e-4f);
  EXPECT_TRUE(Tweens::IsTweening(t));
}

// Both shakes are made with the same seed and the generator is reseeded differently before they
// run. Equal positions without tolerance mean that the random draws were all taken at creation.
TEST_F(TweenTest, ShakeDrawsItsTargetsWhenMadeAndEndsAtTheStart) {
  auto shakeOnce = [&](uint64_t seed, Transform& t) {
    Random::Seed(seed);
    Tweens::ShakePosition(t, 0.6f, Vec3(2.f), 0, 90.f, true);  // N = 2: out in 0.2 s, back in 0.4 s
    Random::Seed(seed + 1000);                                // draws after creation do not matter
    world.RunFrame(0.2f);
    return t.LocalPosition();
  };
  Transform& a = NewTransform("a");
  Transform& b = NewTransform("b");
  Vec3 first = shakeOnce(7, a);
  Vec3 again = shakeOnce(7, b);
  ExpectVecNear(first, again, 0.f);
  // The strength is the same on every axis, so the length of the first swing is 2 whatever angle
  // was drawn.
  EXPECT_NEAR(glm::length(first), 2.f, 1e-3f);  // full strength on the first segment
  world.RunFrame(0.2f);
  world.RunFrame(0.2f);
  ExpectVecNear(a.LocalPosition(), Vec3(0.f), 1e-5f);
  EXPECT_FALSE(Tweens::IsTweening(a));
}

TEST_F(TweenTest, ShakeRotationWorksInDegreesAndReturnsToItsStartRotation) {
  Transform& t = NewTransform();
  t.SetLocalEulerAngles(Vec3(0, 30, 0));
  Quat start = t.LocalRotation();
  Tweens::ShakeRotation(t, 0.5f, 40.f, 0, 90.f, true);
  world.RunFrame(0.5f / 3.f);
  float angle = Angle(start, t.LocalRotation());
  // No seed is set here, so the swing's direction varies; the wide bounds check that there is a
  // swing of a plausible size in degrees.
  EXPECT_GT(angle, 5.f);
  EXPECT_LT(angle, 80.f);
  // Two frames of 0.2 s cover the remaining third of a second and a little more, so the shake has
  // ended.
  Frames(2, 0.2f);
  EXPECT_LT(Angle(start, t.LocalRotation()), 0.01f);
}

// Records when a behaviour's frame hooks run. They write through log without a check, so log has
// to be set before the world runs a frame; value is there for a tween to write to.
class Probe : public Behaviour {
 public:
  void OnUpdate() override { log->push_back("OnUpdate"); }
  void OnLateUpdate() override { log->push_back("OnLateUpdate"); }
  void OnFixedUpdate() override { log->push_back("OnFixedUpdate"); }
  std::vector<std::string>* log = nullptr;
  float value = 0.f;
};

TEST_F(TweenTest, PhasesRunAtTheirPlaceInTheFrame) {
  std::vector<std::string> log;
  Probe* probe = world.CreateObject("probe").AddComponent<Probe>();
  probe->log = &log;
  Tweens::Value(0.f, 1.f, 10.f, [&](float) { log.push_back("normal"); });
  Tweens::Value(0.f, 1.f, 10.f, [&](float) { log.push_back("late"); }).SetPhase(TweenPhase::Late);
  Tweens::Value(0.f, 1.f, 10.f, [&](float) { log.push_back("fixed"); }).SetPhase(TweenPhase::Fixed);
  // A frame as long as one fixed step contains exactly one such step, so each entry appears once
  // in the log.
  world.RunFrame(world.FixedDeltaTime());
  EXPECT_EQ(log, (std::vector<std::string>{"OnFixedUpdate", "fixed", "OnUpdate", "normal", "OnLateUpdate", "late"}));
}

// Fixed tweens follow the steps and not the frame. After 0.07 s three steps of 0.02 s have run, so
// the fixed value is 0.06 while the normal one has reached 0.07.
TEST_F(TweenTest, FixedPhaseTweensAdvanceOnlyInFixedStepsByTheFixedStep) {
  world.SetFixedDeltaTime(0.02f);
  float fixedValue = 0.f, frameValue = 0.f;
  int fixedUpdates = 0;
  Tweens::Value(0.f, 1.f, 1.f, [&](float v) {
    fixedValue = v;
    ++fixedUpdates;
  }).SetEase(Ease::Linear).SetPhase(TweenPhase::Fixed);
  Tweens::Value(0.f, 1.f, 1.f, [&](float v) { frameValue = v; }).SetEase(Ease::Linear);
  world.RunFrame(0.01f);  // no fixed step yet
  EXPECT_EQ(fixedUpdates, 0);
  EXPECT_NEAR(frameValue, 0.01f, 1e-6f);
  world.RunFrame(0.01f);
  EXPECT_EQ(fixedUpdates, 1);
  EXPECT_NEAR(fixedValue, 0.02f, 1e-6f);
  world.RunFrame(0.05f);  // frame time 0.07: fixed time catches up to 0.06
  EXPECT_EQ(fixedUpdates, 3);
  EXPECT_NEAR(fixedValue, 0.06f, 1e-5f);
  EXPECT_NEAR(frameValue, 0.07f, 1e-5f);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensWithoutTouchingThem) {
  GameObject& object = world.CreateObject("doomed");
  Probe* probe = object.AddComponent<Probe>();
  // The probe's hooks log on every frame, so it needs a live vector even though this test never
  // reads it.
  std::vector<std::string> unused;
  probe->log = &unused;
  auto material = std::make_shared<float>(1.f);
  // The callbacks capture the raw pointer. Capturing the shared pointer would keep the float alive
  // through its own tween, and the target could never expire.
  float* materialValue = material.get();
  int kills = 0;
  Tweens::Move(object.GetTransform(), Vec3(5.f), 1.f).OnKill([&] { ++kills; });
  Tweens::Value(0.f, 1.f, 1.f, [probe](float v) { probe->value = v; }, *probe).OnKill([&] { ++kills; });
  Tweens::To([materialValue] { return *materialValue; }, [materialValue](float v) { *materialValue = v; }, 0.f, 1.f,
             material)
      .OnKill([&] { ++kills; });
  world.RunFrame(0.1f);
  EXPECT_EQ(Manager().ActiveCount(), 3);

  world.DestroyImmediate(object);
  material.reset();  // the last owner lets go; the setter would write freed memory
  // Each tween has a different kind of target: a transform, a component and a shared pointer. All
  // three must be found dead by the end of this frame, with their on-kill callbacks run.
  world.RunFrame(0.1f);
  EXPECT_EQ(kills, 3);
  EXPECT_EQ(Manager().ActiveCount(), 0);
}

TEST_F(TweenTest, MaterialStyleBlinkCompletesOnKillByItsSharedTarget) {
  struct Material {
    float rimMin = 0.6f;
  };
  auto material = std::make_shared<Material>();
  Material* m = material.get();
  Tweens::To([m] { return m->rimMin; }, [m](float v) { m->rimMin = v; }, 0.f, 0.075f, material)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([m] { m->rimMin = 0.6f; });
  // Two thirds into the first cycle OutQuad is 8/9, so the value has fallen from 0.6 to about
  // 0.07, well away from the value the completion restores.
  world.RunFrame(0.05f);
  EXPECT_LT(m->rimMin, 0.5f);
  EXPECT_TRUE(Tweens::IsTweening(material));
  EXPECT_EQ(Tweens::Kill(material, true), 1);
  EXPECT_FLOAT_EQ(m->rimMin, 0.6f);
  EXPECT_FALSE(Tweens::IsTweening(material));
}

// Each tween is linear over 1 s, so after the first frame it has covered a quarter of its way: the
// rim value goes from 0.6 to 0.45 and the alphas from 1 to 0.75.
TEST_F(TweenTest, InterfaceAndMaterialValuesTweenAndStopWithTheirTargets) {
  GameObject& panel = world.CreateObject("panel");
  auto* rect = panel.AddComponent<RectTransform>();
  auto* label = panel.AddComponent<Label>();
  GameObject& popup = world.CreateObject("popup");
  auto* worldText = popup.AddComponent<WorldText>();
  worldText->SetColor(Color{1.f, 1.f, 1.f, 1.f});
  auto material = std::make_shared<Material>();
  material->SetFloat("_RimMin", 0.6f);
  material->SetColor("_BaseColor", Color{1.f, 1.f, 1.f, 1.f});

  Tweens::AnchorPosX(*rect, 100.f, 1.f).SetEase(Ease::Linear);
  Tweens::Fade(*label, 0.f, 1.f).SetEase(Ease::Linear);
  Tweens::Fade(*worldText, 0.f, 1.f).SetEase(Ease::Linear);
  Tweens::MaterialFloat(material, "_RimMin", 0.f, 1.f).SetEase(Ease::Linear);
  Tweens::MaterialColor(material, "_BaseColor", Color{0.f, 1.f, 1.f, 1.f}, 1.f).SetEase(Ease::Linear);
  world.RunFrame(0.25f);
  EXPECT_NEAR(rect->AnchoredPosition().x, 25.f, 1e-4f);
  EXPECT_NEAR(label->Alpha(), 0.75f, 1e-5f);
  EXPECT_NEAR(worldText->Alpha(), 0.75f, 1e-5f);
  EXPECT_NEAR(material->GetFloat("_RimMin"), 0.45f, 1e-5f);
  EXPECT_NEAR(material->GetColor("_BaseColor").r, 0.75f, 1e-5f);
  EXPECT_TRUE(Tweens::IsTweening(*rect));
  EXPECT_EQ(Tweens::Kill(material), 2);  // both properties share the material as target

  world.DestroyImmediate(popup);
  // The label shares its object with the rect, yet just one tween is killed: a component given as
  // target does not stand for its siblings, and the rect's move goes on to 50 below.
  EXPECT_EQ(Tweens::Kill(*label, true), 1);
  EXPECT_FLOAT_EQ(label->Alpha(), 0.f);
  world.RunFrame(0.25f);
  EXPECT_NEAR(rect->AnchoredPosition().x, 50.f, 1e-4f);
  EXPECT_EQ(Manager().ActiveCount(), 1);
  // Without a material no tween is started, and the caller gets an inactive handle.
  EXPECT_FALSE(Tweens::MaterialFloat(nullptr, "_RimMin", 0.f, 1.f).IsActive());
}

// Each tween adds its change since its last update instead of writing an absolute position. The
// sum is 2 in x, four single steps in y and 4 in z, and the shorter move's share stays in place
// after it ends at 0.5 s.
TEST_F(TweenTest, BlendableMovesAddTheirChangesToOtherMovement) {
  Transform& t = NewTransform();
  Tweens::BlendableMoveBy(t, Vec3(2, 0, 0), 1.f).SetEase(Ease::Linear);
  Tweens::BlendableMoveBy(t, Vec3(0, 0, 4), 0.5f);
  for (int i = 0; i < 4; ++i) {
    t.Translate(Vec3(0, 1, 0), Space::World);  // other movement in between
    world.RunFrame(0.25f);
  }
  ExpectVecNear(t.Position(), Vec3(2, 4, 4));
}

// Two quarter turns with different eases add up to 180 degrees, where absolute writes would leave
// 90. The move is at 6 after one cycle and back at 0 after the second, because a yoyo takes its
// own changes back.
TEST_F(TweenTest, BlendableYoyoMoveGoesBackAndForthAndRotationsCompose) {
  Transform& t = NewTransform();
  Tweens::BlendableMoveBy(t, Vec3(0, 0, 6), 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
  Tweens::BlendableRotateBy(t, Vec3(0, 90, 0), 0.5f).SetEase(Ease::Linear);
  Tweens::BlendableRotateBy(t, Vec3(0, 90, 0), 0.5f).SetEase(Ease::InCubic);
  world.RunFrame(0.25f);
  world.RunFrame(0.25f);
  ExpectVecNear(t.Position(), Vec3(0, 0, 6));
  EXPECT_LT(Angle(t.Rotation(), Euler(0, 180, 0)), 0.05f);
  world.RunFrame(0.25f);
  world.RunFrame(0.25f);
  ExpectVecNear(t.Position(), Vec3(0, 0, 0));
}

TEST_F(TweenTest, RotationsTakeTheShortestWay) {
  Transform& t = NewTransform();
  t.SetEulerAngles(Vec3(0, 170, 0));
  // From 170 to -170 degrees the short way is 20 degrees, with 180 in the middle. Interpolating
  // the angle as a plain number would pass through 0.
  Tweens::Rotate(t, Vec3(0, -170, 0), 0.5f).SetEase(Ease::Linear);
  world.RunFrame(0.25f);
  EXPECT_LT(Angle(t.Rotation(), Euler(0, 180, 0)), 0.01f);  // through 180, not through 0
  world.RunFrame(0.25f);
  EXPECT_LT(Angle(t.Rotation(), Euler(0, -170, 0)), 0.01f);

  Transform& parent = NewTransform("parent");
  parent.SetEulerAngles(Vec3(0, 90, 0));
  Transform& lid = NewTransform("lid");
  lid.SetParent(&parent, false);
  // The parent is turned by 90 degrees, so the check on the local rotation would fail if the
  // target were taken as a world rotation.
  Tweens::LocalRotate(lid, Vec3(0, 0, -60), 1.f);
  Frames(4, 0.25f);
  EXPECT_LT(Angle(lid.LocalRotation(), Euler(0, 0, -60)), 0.01f);
}

TEST_F(TweenTest, SingleAxisMovesLeaveTheOtherAxesFree) {
  Transform& parent = NewTransform("parent");
  parent.SetPosition(Vec3(0, 10, 0));
  Transform& t = NewTransform("child");
  t.SetParent(&parent, false);
  Tweens::LocalMoveY(t, -2.f, 1.f).SetEase(Ease::Linear);
  Transform& rising = NewTransform("rising");
  Tweens::MoveY(rising, 3.f, 1.f).SetRelative().SetEase(Ease::Linear);
  for (int i = 0; i < 4; ++i) {
    // Something else moves x between the frames. The y tween must write back the current x and not
    // the one it started with, or the 4 would be lost.
    t.SetLocalPosition(t.LocalPosition() + Vec3(1, 0, 0));
    world.RunFrame(0.25f);
  }
  ExpectVecNear(t.LocalPosition(), Vec3(4, -2, 0));
  ExpectVecNear(t.Position(), Vec3(4, 8, 0));
  ExpectVecNear(rising.Position(), Vec3(0, 3, 0));
}

// Sixty frames of 1/60 s hold fifty fixed steps of 0.02 s. Comparing the rounded sum strictly with
// 1 would leave the tween unfinished after the fiftieth step and delay its completion by another
// one.
TEST_F(TweenTest, ATweenEndsOnTheStepThatReachesItsDurationDespiteRounding) {
  struct Case {
    const char* name;
    TweenPhase phase;
    float duration;
    int loops;
    int framesToEnd;  // of 1/60 s
  };
  // Fifty 0.02 s steps summed in single precision make 0.9999996 s.
  const Case cases[] = {
      {"fixed steps", TweenPhase::Fixed, 1.f, 1, 60},
      {"frames", TweenPhase::Normal, 1.f, 1, 60},
      {"a tenth in fixed steps", TweenPhase::Fixed, 0.1f, 1, 6},
      {"yoyo cycles", TweenPhase::Fixed, 0.5f, 2, 60},
  };
  world.SetFixedDeltaTime(0.02f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int completions = 0;
    Tweens::Value(0.f, 1.f, c.duration, [](float) {})
        .SetPhase(c.phase)
        .SetLoops(c.loops, LoopType::Yoyo)
        .OnComplete([&] { ++completions; });
    Frames(c.framesToEnd - 1, 1.f / 60.f);
    // One frame earlier nothing may have completed, which keeps the allowance for rounding from
    // ending tweens a whole step too soon.
    EXPECT_EQ(completions, 0);
    Frames(1, 1.f / 60.f);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, HandlesReadInactiveOnceTheirTweenIsGoneEvenWhenTheSlotIsReused) {
  EXPECT_FALSE(TweenHandle().IsActive());
  float value = 0.f;
  TweenHandle first = Tweens::Value(0.f, 1.f, 0.25f, [&](float v) { value = v; });
  EXPECT_TRUE(first.IsActive());
  world.RunFrame(0.25f);
  EXPECT_FALSE(first.IsActive());
  // Measured after the first tween has gone, so the size includes its free slot, and later tweens
  // should reuse that slot rather than grow the pool.
  size_t pool = Manager().PoolSize();

  TweenHandle second = Tweens::Value(0.f, 1.f, 1.f, [&](float v) { value = v; });
  first.Kill(true);  // a stale handle must not reach the tween now in its slot
  first.SetLoops(-1);
  EXPECT_TRUE(second.IsActive());
  second.Kill();
  // Making and killing one tween at a time must keep recycling slots; without reuse the pool would
  // grow over a thousand rounds.
  for (int i = 0; i < 1000; ++i) Tweens::Value(0.f, 1.f, 1.f, [](float) {}).Kill();
  EXPECT_EQ(Manager().PoolSize(), pool);
}

TEST_F(TweenTest, DelayHoldsTheStartUntilItHasPassed) {
  Transform& t = NewTransform();
  Tweens::MoveX(t, 10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
  world.RunFrame(0.25f);
  t.SetPosition(Vec3(2, 0, 0));
  // The frame ends 0.5625 s after creation, and what exceeds the delay counts towards the tween: 2
  // + 8 * 0.0625 = 2.5. A start value read before the delay had passed would be 0 and give 0.625.
  world.RunFrame(0.3125f);  // 0.0625 s into the tween, started from 2
  EXPECT_NEAR(t.Position().x, 2.5f, 1e-5f);
}

TEST_F(TweenTest, VectorAndColourTweensThroughGettersAndSetters) {
  Vec3 point(1, 1, 5);
  Tweens::To([&] { return point; }, [&](const Vec3& v) { point = v; }, Vec3(0, 1, 5), 0.5f).SetEase(Ease::Linear);
  Color colour{1.f, 1.f, 1.f, 1.f};
  Tweens::To([&] { return colour; }, [&](const Color& c) { colour = c; }, Color{1.f, 0.f, 0.f, 0.f}, 0.5f)
      .SetEase(Ease::Linear);
  world.RunFrame(0.25f);
  // Components whose start equals their end must come through unchanged, here y and z of the point
  // and red in the colour, while the others are halfway at 0.5.
  ExpectVecNear(point, Vec3(0.5f, 1, 5));
  EXPECT_NEAR(colour.g, 0.5f, 1e-5f);
  EXPECT_NEAR(colour.a, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(colour.r, 1.f);
}

}  // namespace
}  // namespace burrow::engine
