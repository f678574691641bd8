/*
 * Checks the worm controller by changing hit points through Grow, SwallowOnce and Sacrifice,
 * running frames, and reading the results back from the body spline, the plate mesh, the head
 * collider, the effects and the game state. Spline points 0 to 3 are the head, neck, middle and
 * tail, and lengths are measured as offsets from the template's z. BodyShape and Hits reach their
 * hit points in one Grow call from the start value of 6. Many effects are spread over time, so the
 * tests either run frames before reading a settled value or read at once to show that a change is
 * immediate.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "game/worm/PlayerCharacterControllerFixture.h"
#include "game/worm/WormTypes.h"

namespace burrow::game::testing_worm {
namespace {

constexpr float kEps = 1e-4f;
// Target thickness of the default worm at its start hit points. Gains are measured from it, and
// the head radius scales by target / 0.8.
constexpr float kThickness = 0.8f;

// ---- body shape from hit points ------------------------------------------------------------------

struct ShapeRow {
  int hp;
  int segments;
  float tail;                  // end z minus the initial z
  float middle;
  std::optional<float> neck;   // nullopt: the neck stays where it was
  float thicknessGain;
};

class BodyShape : public WormFixture, public ::testing::WithParamInterface<ShapeRow> {};

TEST_P(BodyShape, HitPointsSetLengthSegmentsThicknessAndHeadRadius) {
  const ShapeRow row = GetParam();
  // Grow takes a signed difference, so one call also reaches the rows below the start: 1 hit point
  // is Grow(-5).
  worm->Grow(row.hp - PlayerCharacterController::kStartHp);
  Run(0.4f);  // the length tweens take 0.25 s

  EXPECT_EQ(worm->WormHp(), row.hp);
  EXPECT_EQ(bodyMesh->GetChannel(1).count, row.segments);
  EXPECT_NEAR(Local(3).z - kTailZ, row.tail, kEps);
  EXPECT_NEAR(Local(2).z - kMidZ, row.middle, kEps);
  EXPECT_NEAR(Local(1).z - kNeckZ, row.neck.value_or(0.f), kEps);
  EXPECT_NEAR(worm->TargetWormScale() - kThickness, row.thicknessGain, kEps);
  // At 1 hit point the target is 0.98333, which makes the radius 0.98333 * 0.55 / 0.8 = 0.676.
  EXPECT_NEAR(headCollider->Radius(), worm->TargetWormScale() * 0.55f / kThickness, kEps);
  EXPECT_EQ(worm->IsAddedSegmentsExist(), row.hp > 1);
}

INSTANTIATE_TEST_SUITE_P(Table, BodyShape,
                         ::testing::Values(ShapeRow{1, 5, 2.75f, 2.75f, 0.75f, 0.18333f},
                                           ShapeRow{2, 6, 2.2f, 2.2f, 0.2f, 0.14667f},
                                           ShapeRow{3, 7, 1.65f, 1.65f, std::nullopt, 0.11f},
                                           ShapeRow{6, 10, 0.f, 0.f, std::nullopt, 0.f},
                                           ShapeRow{7, 11, -0.55f, -0.18333f, std::nullopt, 0.03667f},
                                           ShapeRow{10, 14, -2.2f, -0.73333f, std::nullopt, 0.14667f},
                                           ShapeRow{19, 23, -7.15f, -2.38333f, std::nullopt, 0.47667f}),
                         [](const auto& info) { return "Hp" + std::to_string(info.param.hp); });

TEST_F(WormFixture, FromTwentyHitPointsTheBodyKeepsItsShapeUntilItDropsBelow) {
  // One call jumps from 6 to 20, so none of the shapes in between is applied and the template's 10
  // plates remain. Falling to 19 then applies the full offset for 19, 13 * 0.55 = 7.15 backwards.
  worm->Grow(14);  // 20
  Run(0.4f);
  worm->Grow(1);  // 21
  Run(0.4f);
  EXPECT_EQ(worm->WormHp(), 21);
  EXPECT_EQ(bodyMesh->GetChannel(1).count, 10) << "still the template's plates";
  EXPECT_FLOAT_EQ(Local(3).z, kTailZ);
  EXPECT_FLOAT_EQ(worm->TargetWormScale(), kThickness);

  worm->Sacrifice(2);  // 19
  Run(0.4f);
  EXPECT_EQ(bodyMesh->GetChannel(1).count, 23);
  EXPECT_NEAR(Local(3).z - kTailZ, -7.15f, kEps);
  EXPECT_NEAR(Local(2).z - kMidZ, -2.38333f, kEps);
}

TEST_F(WormFixture, GrowingBackAboveTwoLeavesTheNeckWhereItWasLastPut) {
  worm->Grow(-5);  // 1: neck forward by 0.75
  Run(0.4f);
  // The shape for 6 hit points gives the neck no target, so where the neck stands depends on the
  // path taken and not only on the current hit points.
  worm->Grow(5);  // 6: tail and middle return, the neck does not
  Run(0.4f);
  EXPECT_NEAR(Local(3).z, kTailZ, kEps);
  EXPECT_NEAR(Local(2).z, kMidZ, kEps);
  EXPECT_NEAR(Local(1).z - kNeckZ, 0.75f, kEps);
}

TEST_F(WormFixture, AShapeChangeReplacesTheRunningLengthTween) {
  worm->Grow(4);  // 10: tail heading for -2.2
  // This is inside the 0.25 s tween, so the first one is still running when the second starts. If
  // both ran on, the old one would keep pulling the tail towards -2.2.
  Run(0.1f);
  worm->Grow(-3);  // 7: the new tween takes over from where the tail is now
  Run(0.4f);
  EXPECT_NEAR(Local(3).z - kTailZ, -0.55f, kEps);
}

TEST_F(WormFixture, ThicknessNeverPassesTwo) {
  // 1.9 + 0.18333 would be 2.08333, so the cap decides. The radius uses the capped target and this
  // worm's own starting thickness of 1.9. No frame runs before the checks, so both values change
  // inside Grow.
  BuildWorm(WormLayout{.thickness = 1.9f});
  worm->Grow(-5);  // 1 hit point would add 0.18
  EXPECT_FLOAT_EQ(worm->TargetWormScale(), 2.f);
  EXPECT_NEAR(headCollider->Radius(), 2.f * 0.55f / 1.9f, kEps);
}

TEST_F(WormFixture, ThicknessAndTailTipEaseOnlyWhileRunning) {
  worm->Grow(13);  // 19: target 0.8 + 0.4767
  Run(0.5f);
  EXPECT_FLOAT_EQ(bodyMesh->GetChannel(0).minScale.x, kThickness) << "standing still, nothing eases";

  worm->StartMovement();
  Run(0.5f);
  const float s = bodyMesh->GetChannel(0).minScale.x;
  EXPECT_GT(s, kThickness);
  EXPECT_LT(s, worm->TargetWormScale()) << "eased, not snapped";
  for (int channel : {0, 1}) {
    // x and y share one scale while z stays 1, so the plates thicken without stretching along the
    // body.
    EXPECT_EQ(bodyMesh->GetChannel(channel).minScale, Vec3(s, s, 1.f));
    EXPECT_EQ(bodyMesh->GetChannel(channel).maxScale, Vec3(s, s, 1.f));
  }
  Run(10.f);
  EXPECT_NEAR(bodyMesh->GetChannel(0).minScale.x, worm->TargetWormScale(), 1e-3f);
  // The tip keeps its proportion to the body across x and y, 1.27667 * 0.5 / 0.8 = 0.798, and its
  // length in z stays 0.5.
  const float tip = worm->TargetWormScale() * 0.5f / kThickness;
  EXPECT_NEAR(tailTip->MotionBaseScale().x, tip, 1e-3f);
  EXPECT_NEAR(tailTip->MotionBaseScale().y, tip, 1e-3f);
  EXPECT_FLOAT_EQ(tailTip->MotionBaseScale().z, 0.5f);
}

// ---- swallowing ----------------------------------------------------------------------------------

struct SwallowPair {
  float gap;                  // seconds between the two swallows
  int bulges;                 // = haptics played
  int hpRightAfterSecond;
};

class TwoSwallows : public WormFixture, public ::testing::WithParamInterface<SwallowPair> {};

TEST_P(TwoSwallows, MergeIntoOneBulgeWhileTheFirstIsInTheFrontOfTheBody) {
  const SwallowPair pair = GetParam();
  worm->StartMovement();
  worm->SwallowOnce(1);
  EXPECT_EQ(worm->WormHp(), 6) << "the worm grows when the bulge arrives";
  // A bulge travels from 0.02 to 0.80 of the body in 0.5 s. After 0.2 s it is at 0.02 + 0.78 * 0.4
  // = 0.332, after 0.45 s at 0.02 + 0.78 * 0.9 = 0.722.
  Run(pair.gap);
  worm->SwallowOnce(1);
  // Merging credits one hit point at once and leaves the other to the shared bulge, hence 7 now
  // and 8 later. With separate bulges the first has not arrived after 0.45 s, so the count is
  // still 6.
  EXPECT_EQ(worm->WormHp(), pair.hpRightAfterSecond);
  EXPECT_EQ(SwallowHaptics(), pair.bulges);

  Run(1.2f);
  EXPECT_EQ(worm->WormHp(), 8) << "both hit points count";
  EXPECT_FALSE(worm->IsSwallowActive());
  const engine::SizeModifierKey& key = bodyMesh->GetKey(0);
  EXPECT_FLOAT_EQ(key.centerStart, 0.f) << "parked at the head";
  EXPECT_FLOAT_EQ(key.centerEnd, 0.07f);
  EXPECT_NEAR(key.blend, 0.f, kEps);
  EXPECT_EQ(key.interpolation, worm->SwallowSizeModCurve);
}

INSTANTIATE_TEST_SUITE_P(Gaps, TwoSwallows,
                         ::testing::Values(SwallowPair{0.2f, 1, 7},    // first bulge at 33 % of the body
                                           SwallowPair{0.45f, 2, 6}),  // first bulge past 60 %
                         [](const auto& info) { return info.param.bulges == 1 ? "Merged" : "Separate"; });

TEST_F(WormFixture, ABulgeRunsDownTheBodyAndSwellsOnTheWay) {
  worm->SwallowOnce(1);
  Run(0.25f);
  const engine::SizeModifierKey& key = bodyMesh->GetKey(0);
  // Half of the 0.5 s journey: 0.02 + 0.39 = 0.41. The run has not been started, so a swallow
  // works on a standing worm too.
  EXPECT_NEAR(key.centerStart, 0.02f + 0.78f * 0.5f, 0.02f);
  EXPECT_NEAR(key.centerEnd - key.centerStart, 0.05f, kEps);
  EXPECT_NEAR(key.blend, 0.25f, 0.02f) << "the swell peaks halfway";
  EXPECT_TRUE(worm->IsSwallowActive());
}

TEST_F(WormFixture, SwallowAndHitShowTheirLabelAboveTheHeadPoint) {
  const Vec3 headPoint = worm->GetSplinePointPosition(0);
  worm->SwallowOnce(1);
  worm->Sacrifice(3);
  std::vector<engine::GameObject*> labels = Labels();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0]->GetComponent<engine::WorldText>()->Text(), "+1");
  EXPECT_EQ(labels[1]->GetComponent<engine::WorldText>()->Text(), "-3");
  for (engine::GameObject* label : labels) {
    const Vec3 offset = label->GetTransform().Position() - headPoint;
    EXPECT_GE(offset.x, -0.5f);
    EXPECT_LE(offset.x, 0.5f);
    EXPECT_GE(offset.y, 1.5f);
    EXPECT_LE(offset.y, 2.f);
    EXPECT_NEAR(offset.z, -0.75f, kEps);
  }
}

struct HitRow {
  int startHp;
  int hit;
  bool dies;
};

class Hits : public WormFixture, public ::testing::WithParamInterface<HitRow> {};

TEST_P(Hits, ZeroOrFewerHitPointsKill) {
  const HitRow row = GetParam();
  worm->Grow(row.startHp - PlayerCharacterController::kStartHp);
  worm->Sacrifice(row.hit);
  // The count is not clamped at zero: 2 - 3 must read -1, and a worm that skips past zero must die
  // like one that lands on it.
  EXPECT_EQ(worm->WormHp(), row.startHp - row.hit);
  EXPECT_EQ(worm->IsDead(), row.dies);
  EXPECT_EQ(gameManager->topState()->GetName(), row.dies ? "DeathMenuState" : "CoreGameState");
}

INSTANTIATE_TEST_SUITE_P(Table, Hits,
                         ::testing::Values(HitRow{3, 3, true}, HitRow{2, 3, true}, HitRow{4, 3, false},
                                           HitRow{1, 1, true}));

TEST_F(WormFixture, ARimBlinkStartedDuringAnotherDimsFromTheStoredRim) {
  worm->RimBlink();
  engine::Material& plates = *renderer->Materials()[1];
  Run(3.f / 60.f);
  EXPECT_LT(plates.GetFloat("_RimMin"), 0.2f) << "dimming";

  // A second blink that took the dimmed value as its base would leave the rim dark for good.
  // Ending the first one before the rim is read again keeps 0.6 as the value to return to.
  worm->RimBlink();
  EXPECT_FLOAT_EQ(plates.GetFloat("_RimMin"), 0.6f) << "the running blink jumped to its end";
  world.RunFrame(kDt);
  EXPECT_GT(plates.GetFloat("_RimMin"), 0.3f) << "dims from 0.6, not from the dimmed value";
  EXPECT_LT(plates.GetFloat("_RimMin"), 0.6f);
  Run(0.3f);
  EXPECT_FLOAT_EQ(plates.GetFloat("_RimMin"), 0.6f);
  EXPECT_FLOAT_EQ(platesAsset->GetFloat("_RimMin"), 0.6f) << "only the renderer's own copy blinks";
}

// ---- movement ------------------------------------------------------------------------------------

TEST_F(WormFixture, BeforeTheRunTheHeadIgnoresSteeringAndTheBodyStaysPut) {
  steering->steerToX = 1.f;
  Run(0.3f);
  EXPECT_EQ(steering->asked, 0);
  for (int point = 0; point < 4; ++point) EXPECT_FLOAT_EQ(Local(point).x, 0.f) << point;
}

TEST_F(WormFixture, EachBodyPointChasesThePointInFrontOfItSideways) {
  worm->StartMovement();
  steering->steerToX = 1.f;
  world.RunFrame(kDt);

  // Share of the sideways gap closed in one frame, about 0.0417 for a 1/60 s frame. The points are
  // updated from the head backwards, each using the already moved point in front, so the neck gets
  // k, the middle k * k and the tail k * k * k. In the opposite order the middle and tail would
  // still be at 0 after this frame.
  const float k = 5.f * 0.5f * kDt;
  EXPECT_FLOAT_EQ(Local(0).x, 1.f);
  EXPECT_NEAR(Local(1).x, k, 1e-5f);
  EXPECT_NEAR(Local(2).x, k * k, 1e-5f);
  EXPECT_NEAR(Local(3).x, k * k * k, 1e-6f);
  EXPECT_NEAR(Local(3).z, kTailZ, kEps) << "only x follows";
  const engine::SplinePoint steered = bodySpline->GetPoint(0, engine::Spline::Space::Local);
  EXPECT_FLOAT_EQ(steered.size, 1.f) << "a new point from the position alone";
  EXPECT_EQ(steered.tangent, steered.position);

  steering->steerToX.reset();  // finger up: the head keeps its place on the root
  Run(3.f);
  EXPECT_NEAR(Local(0).x, 1.f, kEps);
  EXPECT_GT(Local(1).x, Local(2).x);
  EXPECT_GT(Local(2).x, Local(3).x);
  EXPECT_GT(Local(3).x, 0.9f) << "still converging on the head";
  EXPECT_GT(root->GetTransform().Position().z, 20.f) << "and running meanwhile";
}

TEST_F(WormFixture, StartingTheRunShowsTheDustAndAddsSpeedTrailsThatStopHides) {
  EXPECT_FALSE(dust->ActiveSelf()) << "hidden until the run starts";
  EXPECT_EQ(effects->Parent.Get(), head) << "head effects are attached to the head";
  worm->StartMovement();
  EXPECT_TRUE(dust->ActiveSelf());
  engine::ParticleSystem* trails = worm->SpeedTrailsParticle();
  ASSERT_NE(trails, nullptr);
  EXPECT_EQ(trails->GetTransform().Parent(), &root->GetTransform());

  worm->StopTrailsEffect();  // the finish never made its trails
  EXPECT_FALSE(trails->GetGameObject().ActiveSelf());
  worm->StopDustEffect();
  EXPECT_FALSE(dust->ActiveSelf());
}

TEST_F(WormFixture, ADrillStopsTheWormAndItsEndRunsAtMaxSpeed) {
  worm->StartMovement();
  Run(0.1f);
  movement->SetSpeed(12.f, true, false);  // as the finish's run-up does
  worm->StartDrill();
  // Taken before the second call, because back() returns the newer drill after it.
  engine::GameObject* firstDrill = &head->GetTransform().Children().back()->GetGameObject();
  worm->StartDrill();  // reached through both the wall trigger and the row's trigger
  EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), 0.f);
  const float z = root->GetTransform().Position().z;
  Run(0.3f);
  EXPECT_FLOAT_EQ(root->GetTransform().Position().z, z);

  ASSERT_EQ(head->GetTransform().ChildCount(), 2);
  engine::GameObject* secondDrill = &head->GetTransform().Children().back()->GetGameObject();
  EXPECT_FALSE(firstDrill->GetComponent<engine::ParticleSystem>()->IsEmitting());
  EXPECT_TRUE(secondDrill->GetComponent<engine::ParticleSystem>()->IsEmitting());
  EXPECT_EQ(secondDrill->GetTransform().LocalPosition(), Vec3(0.f, 0.25f, 0.25f));

  // The speed was 12 before the drill and 0 during it. The end restores neither but sets MaxSpeed.
  worm->StopDrill();
  EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), worm->MaxSpeed);
  EXPECT_FALSE(secondDrill->GetComponent<engine::ParticleSystem>()->IsEmitting());
}

TEST_F(WormFixture, DeathLeavesItsEffectAboveAndBehindTheHeadInWorldAxes) {
  levelSpline->SetPoints({engine::SplinePoint::FromPosition({0, 0, 0}), engine::SplinePoint::FromPosition({100, 0, 0})},
                         engine::Spline::Space::World);  // heading along +x
  worm->Initialize(levelSpline, 10.f, 0.f);
  worm->StartMovement();
  Run(0.1f);
  // Facing +x, an offset in the worm's own axes would show up in x. If the worm still faced +z,
  // world and local offsets would give the same numbers and the test would prove nothing.
  ASSERT_NEAR(root->GetTransform().Forward().x, 1.f, kEps);
  const Vec3 headPosition = head->GetTransform().Position();
  // This reference can still be asked whether its object exists after the body is destroyed, which
  // a plain pointer could not answer.
  const engine::ObjectRef visible = body;
  worm->Die();

  EXPECT_TRUE(worm->IsDead());
  EXPECT_FALSE(worm->InterractionsEnabled());
  EXPECT_FLOAT_EQ(movement->GetFollowSpeed(), 0.f);
  EXPECT_EQ(gameManager->topState()->GetName(), "DeathMenuState");
  engine::GameObject* effect = world.FindObject("Death");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetTransform().Parent(), nullptr);
  const Vec3 offset = effect->GetTransform().Position() - headPosition;
  EXPECT_NEAR(offset.x, 0.f, kEps);
  EXPECT_NEAR(offset.y, 1.f, kEps);
  EXPECT_NEAR(offset.z, -0.5f, kEps);

  worm->Sacrifice(1);  // a late drill step
  worm->Die();
  EXPECT_EQ(CountObjectsNamed("Death"), 1) << "one death";
  Run(0.5f);  // the body is gone; the worm's frame goes on without it
  EXPECT_FALSE(visible.IsAlive());
}

TEST_F(WormFixture, VictoryPoseRaisesTheNeckAndSwingsTheHeadForEver) {
  worm->PlayWictoryAnim();
  // The head takes 0.5 s each way between 0 and 1.75, so the samples at 0.55, 1.05 and 1.55 s fall
  // near the ends: up, down, up. The third one shows that the swing repeats.
  Run(0.55f);
  EXPECT_NEAR(Local(1).y, 1.f, kEps);
  EXPECT_NEAR(Local(0).y, 1.75f, 0.05f);
  Run(0.5f);
  EXPECT_NEAR(Local(0).y, 0.f, 0.05f) << "and back";
  Run(0.5f);
  EXPECT_NEAR(Local(0).y, 1.75f, 0.05f);
}

TEST(PlayerCharacterControllerType, DataNamesTheWormsReferencesAfterTheBaseFields) {
  RegisterWormTypes();
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find("PlayerCharacterController");
  ASSERT_NE(type, nullptr);
  std::vector<std::string> names;
  for (const engine::FieldInfo& field : type->Fields()) names.push_back(field.name);
  // The whole list is compared in order, so adding, renaming or moving a registered field fails
  // here.
  EXPECT_EQ(names, (std::vector<std::string>{"MaxSpeed", "SwallowSizeModCurve", "WormInterraction",
                                             "WormParentObject", "WormTailPositioner"}));
  EXPECT_NE(type->FindMethod("StopTrailsEffect"), nullptr);
}

}  // namespace
}  // namespace burrow::game::testing_worm
