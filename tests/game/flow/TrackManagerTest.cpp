/*
 * Checks how the track manager measures the worm's progress towards the finish and how it shows
 * floating text labels. Each test builds a small world in code, with a tracker wired to a worm,
 * and adds finishes or a label template as needed. Progress is read straight after objects are
 * moved, made or destroyed, while the label test steps frames because fading, rising and removal
 * take time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Slider.h"
#include "fixtures/CodeTemplate.h"
#include "game/GameTypes.h"
#include "game/flow/CoreGameState.h"
#include "game/flow/TextPopup.h"
#include "game/flow/TrackManager.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::game {
namespace {

using engine::Vec3;

// Stands in for the level's finish where the finish zone is not part of the build.
struct FinishStandIn : engine::Behaviour {
  // Nothing is described because the tracker needs only an object whose component carries the
  // registered name.
  static void Describe(engine::TypeBuilder<FinishStandIn>&) {}
};

// The tracker finds the finish by its registered name; the real one is used when the game has it.
const engine::TypeInfo& FinishType() {
  RegisterGameTypes();
  auto& registry = engine::TypeRegistry::Instance();
  if (const engine::TypeInfo* finish = registry.Find(TrackManager::kFinishTypeName)) return *finish;
  return registry.Register<FinishStandIn>(TrackManager::kFinishTypeName);
}

class TrackManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& object = world.CreateObject("TrackManager");
    // The object stays inactive while the tracker is added and given its worm, so the reference is
    // already in place when the object is activated.
    object.SetActive(false);
    track = object.AddComponent<TrackManager>();
    worm = world.CreateObject("PlayerWorm").AddComponent<PlayerCharacterController>();
    track->PlayerCharacterController = worm;
    object.SetActive(true);
  }
  engine::GameObject& MakeFinish(float z) {
    engine::GameObject& finish = world.CreateObject("Finish");
    // The component is added through its type record, because which class stands behind the name
    // is known only at run time.
    finish.AddComponent(FinishType());
    finish.GetTransform().SetPosition({0.f, 0.f, z});
    return finish;
  }
  // The worm sits at x = 1 while the finish is at x = 0, so a progress value that used the full
  // distance instead of z alone would miss the expected numbers.
  void PutWormAt(float z) { worm->GetTransform().SetPosition({1.f, 0.f, z}); }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so a product just under a whole number does
    // not lose one. 0.72 s is 43.2 frames and runs 43; 0.1 s runs 6.
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world.RunFrame(1.f / 60.f);
  }

  engine::World world;
  TrackManager* track = nullptr;
  PlayerCharacterController* worm = nullptr;
};

TEST_F(TrackManagerTest, ProgressIsHowFarTheWormIsAlongZTowardsTheFinishClampedToOne) {
  struct Case {
    float wormZ;
    float finishZ;
    float progress;
  };
  // 50 of 200 gives 0.25, -10 is raised to 0, and 250 of 200 would be 1.25 but stops at 1. A
  // finish at or behind z = 0 reads 0, where a plain division would give infinity or -0.5.
  for (Case c : {Case{50.f, 200.f, 0.25f}, Case{-10.f, 200.f, 0.f}, Case{250.f, 200.f, 1.f}, Case{0.f, 200.f, 0.f},
                 Case{50.f, 0.f, 0.f}, Case{50.f, -100.f, 0.f}}) {
    engine::GameObject& finish = MakeFinish(c.finishZ);
    PutWormAt(c.wormZ);
    EXPECT_FLOAT_EQ(track->GetTrackCompletionPercent(), c.progress) << c.wormZ << " of " << c.finishZ;
    // The finish is removed at once, so the next case cannot measure against the one left from
    // this round.
    world.DestroyImmediate(finish);
  }
}

TEST_F(TrackManagerTest, WithoutAFinishProgressReadsZeroAndANewFinishIsFoundWhenTheOldOneGoes) {
  PutWormAt(50.f);
  EXPECT_FLOAT_EQ(track->GetTrackCompletionPercent(), 0.f);
  engine::GameObject& first = MakeFinish(200.f);
  EXPECT_FLOAT_EQ(track->GetTrackCompletionPercent(), 0.25f);
  // Progress has already been read with the first finish, so a reference kept to it would be stale
  // from here on. The next reading must come from the new one: 50 of 100 is 0.5.
  world.DestroyImmediate(first);
  MakeFinish(100.f);
  EXPECT_FLOAT_EQ(track->GetTrackCompletionPercent(), 0.5f);

  // The run state shows the same value on its bar every frame.
  auto* core = world.CreateObject("CoreGameState").AddComponent<CoreGameState>();
  core->trackManager = track;
  core->LevelProgressSlider = world.CreateObject("Progress").AddComponent<engine::Slider>();
  core->Tick();
  EXPECT_FLOAT_EQ(core->LevelProgressSlider->Value(), 0.5f);
}

class FloatingTextTest : public TrackManagerTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because it creates the tracker that receives the template.
    TrackManagerTest::SetUp();
    track->textPopupPrefab = fixtures::CodeTemplate::Make("TextPopup", [](engine::World&, engine::GameObject& label) {
      // A template scale other than 1 tells multiplying apart from overwriting: factor 1 must give
      // 0.5 and factor 2 must give 1.
      label.GetTransform().SetLocalScale(Vec3(0.5f));
      label.AddComponent<engine::WorldText>();
      label.AddComponent<TextPopup>();
    });
  }
};

TEST_F(FloatingTextTest, ALabelShowsItsTextFadesRisesByItsScaleAndGoes) {
  engine::GameObject& parent = world.CreateObject("Head");
  parent.GetTransform().SetPosition({5.f, 0.f, 0.f});
  const engine::Color green{0.f, 1.f, 0.f, 1.f};
  engine::GameObject* plainLabel = track->ShowFloatingText({1.f, 2.f, 3.f}, 1.f, "+1", green);
  // The parent stands at x = 5 and the label is asked for at x = 5 too. Were the position taken as
  // local to the parent, the label would end up at x = 10.
  engine::GameObject* doubledLabel = track->ShowFloatingText({5.f, 2.f, 3.f}, 2.f, "-3", green, &parent.GetTransform());
  ASSERT_TRUE(plainLabel && doubledLabel);
  // The references are taken while both labels exist. Once a label is destroyed its raw pointer
  // may no longer be used, whereas the reference then reads as null.
  const engine::ObjectRef plain = plainLabel;
  const engine::ObjectRef doubled = doubledLabel;

  EXPECT_EQ(plainLabel->GetTransform().Parent(), nullptr) << "no parent: a root of the scene";
  EXPECT_EQ(doubledLabel->GetTransform().Parent(), &parent.GetTransform());
  EXPECT_EQ(plainLabel->GetTransform().LocalScale(), Vec3(0.5f)) << "factor 1 keeps the template's scale";
  EXPECT_EQ(doubledLabel->GetTransform().LocalScale(), Vec3(1.f));
  EXPECT_EQ(doubledLabel->GetTransform().Position(), Vec3(5.f, 2.f, 3.f)) << "placed in world space";
  auto* label = plainLabel->GetComponent<engine::WorldText>();
  EXPECT_EQ(label->Text(), "+1");
  EXPECT_EQ(label->GetColor(), green);

  // After 43 frames the label is fully transparent but still exists, so its height can be measured
  // before it is removed.
  Run(0.72f);
  EXPECT_FLOAT_EQ(label->Alpha(), 0.f);
  ASSERT_TRUE(plain.Get());
  // Both labels started at y = 2. The plain one, at scale 0.5, rises 0.25 * 0.5 = 0.125, and the
  // doubled one, at scale 1, rises 0.25.
  const float plainRise = plainLabel->GetTransform().Position().y - 2.f;
  const float doubledRise = doubledLabel->GetTransform().Position().y - 2.f;
  EXPECT_NEAR(plainRise, 0.25f * 0.5f, 0.01f);
  EXPECT_NEAR(doubledRise, 2.f * plainRise, 0.01f) << "twice the scale rises twice as far";

  Run(0.1f);
  EXPECT_FALSE(plain.Get());
  EXPECT_FALSE(doubled.Get());
  EXPECT_TRUE(parent.ActiveInHierarchy()) << "the parent stays";
}

}  // namespace
}  // namespace burrow::game
