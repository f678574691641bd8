/*
 * Drives the Animator component through its public calls: parameters are set by hash or by name,
 * Update moves time on and takes transitions, and the state name, clip and times are read back.
 * Each test gets its own world with one animated object, so nothing set in one test reaches the
 * next. Most tests use the built-in stickman controller; one installs a controller parsed from
 * JSON. The pose test hands the animator to ComputeStickmanPose, which reads the running speeds
 * and the current state from it.
 */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"

namespace burrow::engine {
namespace {

class AnimatorTest : public ::testing::Test {
 protected:
  World world;
  // Must stay below world: members are initialised in declaration order, and this reference points
  // into an object that world creates and owns.
  Animator& animator = *world.CreateObject("stickman").AddComponent<Animator>();
  const int stun = Animator::StringToHash("Stun");
  const int hero = Animator::StringToHash("HeroRunningVelocity");
};

TEST_F(AnimatorTest, NameHashesAreFnv1aAndDistinctForEveryStickmanParameter) {
  // The hash is returned as a signed int, while both expected values lie above INT_MAX, so the
  // comparison is done unsigned.
  EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("")), 2166136261u);
  EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("a")), 0xE40C292Cu);
  std::set<int> hashes;
  for (const Animator::Parameter& parameter : animator.Parameters()) {
    EXPECT_EQ(parameter.nameHash, Animator::StringToHash(parameter.name));
    hashes.insert(parameter.nameHash);
  }
  // The set drops repeats, so the sizes agree only if no two parameter names share a hash. A
  // collision would make one call address two parameters.
  EXPECT_EQ(hashes.size(), animator.Parameters().size());
}

TEST_F(AnimatorTest, StickmanParametersComeInDeclaredOrderWithTheirKinds) {
  const std::vector<std::pair<std::string, Animator::ParameterKind>> expected = {
      {"RegularRunningVelocity", Animator::ParameterKind::Float}, {"GoofyRunningVelocity", Animator::ParameterKind::Float},
      {"HeroRunningVelocity", Animator::ParameterKind::Float},    {"HandsRunningVelocity", Animator::ParameterKind::Float},
      {"DrunkRunningVelocity", Animator::ParameterKind::Float},   {"Stun", Animator::ParameterKind::Trigger},
      {"PickItem", Animator::ParameterKind::Trigger},             {"StumbleBackwards", Animator::ParameterKind::Trigger},
      {"IsAngryIdle", Animator::ParameterKind::Trigger},          {"IsCheeringIdle", Animator::ParameterKind::Trigger},
      {"Crawling", Animator::ParameterKind::Trigger},             {"SlideDown", Animator::ParameterKind::Trigger},
      {"Running", Animator::ParameterKind::Trigger},              {"InWaterRunning", Animator::ParameterKind::Trigger},
      {"FrontFlip", Animator::ParameterKind::Trigger},            {"FailSlideDown", Animator::ParameterKind::Trigger},
      {"WaterUpCrawl", Animator::ParameterKind::Trigger},         {"LongObstacleHit", Animator::ParameterKind::Trigger},
      {"FallFlat", Animator::ParameterKind::Trigger},             {"RunDownAware", Animator::ParameterKind::Trigger},
  };
  const auto& parameters = animator.Parameters();
  // Stops the test on a wrong count, because the loop below indexes parameters up to
  // expected.size().
  ASSERT_EQ(parameters.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(parameters[i].name, expected[i].first);
    EXPECT_EQ(parameters[i].kind, expected[i].second) << expected[i].first;
  }
}

TEST_F(AnimatorTest, ATriggerPlaysItsOneShotOnceAndReturnsToTheRunState) {
  EXPECT_EQ(animator.CurrentStateName(), "Run");
  // Setting a trigger only marks it as pending; the state changes at the next Update.
  animator.SetTrigger(stun);
  EXPECT_TRUE(animator.IsTriggerSet(stun));
  animator.Update(0.1f);
  EXPECT_EQ(animator.CurrentStateName(), "Stun");
  EXPECT_FALSE(animator.IsTriggerSet(stun)) << "a transition consumes its trigger";
  // The step that takes the transition also counts as time in the new state: 0.1 s of the 1.2 s
  // clip, about 0.083.
  EXPECT_NEAR(animator.NormalizedTime(), 0.1f / 1.2f, 1e-5);

  animator.Update(1.2f);  // past the clip's end: leftover time runs on in the run state
  EXPECT_EQ(animator.CurrentStateName(), "Run");
  // 0.1 s + 1.2 s = 1.3 s in a 1.2 s clip, which leaves 0.1 s for the run state.
  EXPECT_NEAR(animator.StateTime(), 0.1f, 1e-5);

  animator.SetTrigger(stun);
  // A reset before the next Update withdraws the request, so no transition is taken.
  animator.ResetTrigger(stun);
  animator.Update(0.1f);
  EXPECT_EQ(animator.CurrentStateName(), "Run");

  animator.SetTrigger("IsCheeringIdle");
  animator.Update(0.1f);
  animator.Update(10.f);
  EXPECT_EQ(animator.CurrentStateName(), "CheeringIdle") << "looping states stay";
}

TEST_F(AnimatorTest, RebindReturnsEveryParameterAndTheStateToTheDefaults) {
  animator.SetFloat(hero, 1.5f);
  animator.SetTrigger(stun);
  // FrontFlip is the trigger checked after Rebind, since Stun is consumed by its own transition
  // and would read as unset anyway.
  animator.SetTrigger("FrontFlip");
  animator.Update(0.1f);
  // Without having left Run first, the check for Run after Rebind would prove nothing.
  ASSERT_EQ(animator.CurrentStateName(), "Stun");
  animator.Rebind();
  EXPECT_FLOAT_EQ(animator.GetFloat(hero), 0.f);
  EXPECT_FALSE(animator.IsTriggerSet(Animator::StringToHash("FrontFlip")));
  EXPECT_EQ(animator.CurrentStateName(), "Run");
  EXPECT_FLOAT_EQ(animator.StateTime(), 0.f);
}

TEST_F(AnimatorTest, WrongKindsAndUnknownHashesChangeNothing) {
  animator.SetFloat(stun, 3.f);  // a trigger
  animator.SetTrigger(hero);     // a float
  // An unknown hash must not create a parameter either, which the HasParameter check below
  // confirms.
  animator.SetFloat(Animator::StringToHash("NoSuchThing"), 1.f);
  EXPECT_FALSE(animator.IsTriggerSet(stun));
  EXPECT_FLOAT_EQ(animator.GetFloat(hero), 0.f);
  EXPECT_FALSE(animator.HasParameter(Animator::StringToHash("NoSuchThing")));
}

TEST_F(AnimatorTest, ControllersFromJsonAreCheckedWhole) {
  std::string error;
  auto good = Animator::Controller::Parse(nlohmann::json::parse(R"({
    "defaultState": "Idle",
    "parameters": [{"name": "Velocity", "kind": "Float", "default": 0.5}, {"name": "Angry", "kind": "Bool", "default": true},
                   {"name": "Level", "kind": "Int", "default": 3}, {"name": "Jump", "kind": "Trigger"}],
    "states": [{"name": "Idle", "length": 2}, {"name": "Jump", "clip": "JumpClip", "length": 0.5, "loop": false}],
    "transitions": [{"trigger": "Jump", "to": "Jump"}]})"),
                                          error);
  ASSERT_TRUE(good) << error;
  animator.SetController(good);
  // Installing a controller gives its parameters their declared defaults at once, before any
  // Update.
  EXPECT_FLOAT_EQ(animator.GetFloat(Animator::StringToHash("Velocity")), 0.5f);
  EXPECT_TRUE(animator.GetBool(Animator::StringToHash("Angry")));
  EXPECT_EQ(animator.GetInteger(Animator::StringToHash("Level")), 3);
  animator.SetTrigger("Jump");
  animator.Update(0.25f);
  // The state is called Jump but names its own clip, so this tells the clip name apart from the
  // state name.
  EXPECT_EQ(animator.CurrentClip(), "JumpClip");
  // 0.25 s + 0.5 s = 0.75 s passes the 0.5 s length of the non-looping Jump state.
  animator.Update(0.5f);
  EXPECT_EQ(animator.CurrentStateName(), "Idle") << "a one-shot without next returns to the default state";

  // Holds six separate mistakes in one document. Parse has to collect them all in the error text
  // instead of stopping at the first, and returns nothing usable.
  auto bad = Animator::Controller::Parse(nlohmann::json::parse(R"({
    "defaultState": "Nowhere",
    "parameters": [{"name": "Go", "kind": "Float"}, {"name": "Go", "kind": "Trigger"}, {"name": "X", "kind": "Vector"}],
    "states": [{"name": "Idle", "length": 0, "next": "Gone"}],
    "transitions": [{"trigger": "Go", "to": "Idle"}, {"trigger": "Missing", "to": "Idle"}]})"),
                                         error);
  EXPECT_FALSE(bad);
  for (const char* part : {"default state 'Nowhere'", "'Go' is declared twice", "kind 'Vector'", "positive length",
                           "returns to 'Gone'", "transition on 'Missing'"})
    EXPECT_NE(error.find(part), std::string::npos) << part << " in: " << error;
}

TEST_F(AnimatorTest, StickmanPoseSwingsLimbsWithTheRunningSpeed) {
  // 0.66 / 4 = 0.165; a swing that starts from the middle is at its peak a quarter of the way
  // through its period.
  const float quarterStride = 0.66f / 4.f;  // the regular stride at its widest
  StickmanPose still = ComputeStickmanPose(animator, quarterStride);
  EXPECT_FLOAT_EQ(still.leftLeg, 0.f) << "no speed, no stride";

  const int regular = Animator::StringToHash("RegularRunningVelocity");
  animator.SetFloat(regular, 0.5f);
  StickmanPose half = ComputeStickmanPose(animator, quarterStride);
  animator.SetFloat(regular, 1.f);
  StickmanPose full = ComputeStickmanPose(animator, quarterStride);
  EXPECT_GT(full.leftLeg, 0.f);
  // The swing grows in proportion to the speed, so speed 1 gives twice the angle of speed 0.5 at
  // the same moment.
  EXPECT_NEAR(full.leftLeg, 2.f * half.leftLeg, 1e-3);
  EXPECT_NEAR(full.rightLeg, -full.leftLeg, 1e-3) << "legs swing opposite";

  animator.SetTrigger("FrontFlip");
  animator.Update(0.45f);
  // The pose time passed in is 0, so the pitch comes from the animator's own 0.45 s in the flip:
  // 180 of 360 degrees.
  EXPECT_NEAR(ComputeStickmanPose(animator, 0.f).bodyPitch, 180.f, 1e-2) << "half-way through the flip";
}

}  // namespace
}  // namespace burrow::engine
