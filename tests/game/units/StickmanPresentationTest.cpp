/*
 * Checks how a stickman is presented: its labels, body shape, materials, rim light and animator
 * parameters. Each fixture builds a small object and wires the component's fields by hand; the
 * tests then call the component and read back the text, mesh, weights, colours or parameters it
 * wrote. The body model stays inactive until a test activates it, so its first look comes from the
 * fields set by then. Only the rim blink runs frames; the other checks read the result straight
 * after the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/WorldText.h"
#include "game/progress/WorldParametersManager.h"
#include "game/units/Character.h"
#include "game/units/StickmanAnimationsController.h"
#include "game/units/StickmanBodyCustomizer.h"
#include "game/units/StickmanBodyPresets.h"
#include "game/units/StickmanTextController.h"

namespace burrow::game {
namespace {

using engine::Animator;
using engine::Color;
using engine::Mesh;

// ---- labels -------------------------------------------------------------------------------------

TEST(StickmanTextControllerTest, PlacesReadAsEnglishOrdinals) {
  struct Case {
    int num;
    const char* text;
  };
  // The last digit chooses the ending, except that 11, 12 and 13 take "th". The cases 111 and 112
  // show that this exception goes by the last two digits, and 21 that it does not spread to other
  // tens. Zero and negative places give no text.
  for (Case c : {Case{1, "1st"}, Case{2, "2nd"}, Case{3, "3rd"}, Case{4, "4th"}, Case{11, "11th"}, Case{12, "12th"},
                 Case{13, "13th"}, Case{21, "21st"}, Case{22, "22nd"}, Case{23, "23rd"}, Case{101, "101st"},
                 Case{111, "111th"}, Case{112, "112th"}, Case{0, ""}, Case{-5, ""}})
    EXPECT_EQ(StickmanTextController::GetEnding(c.num), c.text) << c.num;
}

class StickmanLabelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& object = world.CreateObject("Labels");
    labels = object.AddComponent<StickmanTextController>();
    place = world.CreateObject("Place", &object.GetTransform()).AddComponent<engine::WorldText>();
    name = world.CreateObject("Name", &object.GetTransform()).AddComponent<engine::WorldText>();
    flag = world.CreateObject("Flag", &object.GetTransform()).AddComponent<engine::MeshRenderer>();
    labels->placeText = place;
    labels->nameText = name;
    // A flag picture is a mesh, so showing another flag means giving this renderer another mesh.
    labels->flag = flag;
  }
  engine::World world;
  StickmanTextController* labels = nullptr;
  engine::WorldText* place = nullptr;
  engine::WorldText* name = nullptr;
  engine::MeshRenderer* flag = nullptr;
};

TEST_F(StickmanLabelsTest, APlaceLabelThatWasEmptiedStaysEmpty) {
  // The label needs some text to begin with, because an empty one counts as switched off and would
  // ignore the first place too.
  place->SetText("1st");
  EXPECT_EQ(labels->SetPlaceText(22), "22nd");
  EXPECT_EQ(place->Text(), "22nd");
  // Zero has no ordinal, so this call empties the label and thereby switches it off for the places
  // that follow. The return value is what the label shows, not what was asked for.
  EXPECT_EQ(labels->SetPlaceText(0), "");
  EXPECT_EQ(labels->SetPlaceText(3), "") << "an empty label is never written again";
  EXPECT_EQ(place->Text(), "");
}

TEST_F(StickmanLabelsTest, NamesCanBeSetAndCleared) {
  labels->SetNameText("Makura");
  EXPECT_EQ(name->Text(), "Makura");
  labels->SetNameText();
  EXPECT_EQ(name->Text(), "");
}

TEST_F(StickmanLabelsTest, FlagsAreDrawnFromAllButTheLastPicture) {
  // With the seed fixed, the sixty draws are the same on each run, and they are enough for both
  // allowed pictures to turn up.
  engine::Random::Seed(3);
  const auto a = Mesh::Primitive(engine::PrimitiveKind::Box);
  const auto b = Mesh::Primitive(engine::PrimitiveKind::Sphere);
  const auto c = Mesh::Primitive(engine::PrimitiveKind::Cone);
  labels->flags = {a, b, c};
  std::set<const Mesh*> shown;
  for (int i = 0; i < 60; ++i) {
    labels->SetFlag();
    shown.insert(flag->GetMesh().get());
  }
  // The last picture, c, must be missing although it is in the list.
  EXPECT_EQ(shown, (std::set<const Mesh*>{a.get(), b.get()}));

  // Leaving out the last picture would leave nothing to draw from here, so a list of one is a case
  // of its own.
  labels->flags = {c};
  labels->SetFlag();
  EXPECT_EQ(flag->GetMesh(), c) << "a single picture is always shown";
  labels->flags.clear();
  labels->SetFlag();  // nothing to show: the flag keeps its picture
  EXPECT_EQ(flag->GetMesh(), c);
}

// ---- body ---------------------------------------------------------------------------------------

// A stickman model whose mesh already carries weights of its own (as a template would), with a
// customizer that is created once the test has set its fields.
class StickmanBodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    costumeTemplate = std::make_shared<engine::Material>();
    costumeTemplate->SetColor("_Color", Color{0.1f, 0.2f, 0.3f, 1.f});
    costumeTemplate->SetFloat("_RimMin", 2.f);  // rim light off
    costumeTemplate->SetFloat("_RimMax", 2.f);
    bodyTemplate = std::make_shared<engine::Material>();
    model = &world.CreateObject("Model");
    // Activation applies the first look, so the model is held back until the fields below and
    // those of the test are set.
    model->SetActive(false);
    mesh = model->AddComponent<engine::SkinnedMeshRenderer>();
    mesh->SetMesh(Mesh::Primitive(engine::PrimitiveKind::Stickman));
    // Five different weights, 10 to 50, none of them zero, so a kept weight can be told from an
    // overwritten one.
    for (int i = 0; i < 5; ++i) mesh->SetBlendShapeWeight(i, 10.f * static_cast<float>(i + 1));
    body = model->AddComponent<StickmanBodyCustomizer>();
    body->stickmanMesh = mesh;
    body->StickmanCostumeMaterial = costumeTemplate;
    body->StickmanBodyMaterial = bodyTemplate;
    body->baseColor = Color{0.f, 1.f, 0.f, 1.f};
  }
  std::vector<float> Weights(int count = 5) const {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) out.push_back(mesh->GetBlendShapeWeight(i));
    return out;
  }
  // The Stickman mesh with two more (empty) blend shapes, for presets longer than five.
  static engine::MeshPtr SevenShapeStickman() {
    // The extra shapes go into a clone, so the mesh returned by Primitive() keeps its own five.
    auto seven = Mesh::Primitive(engine::PrimitiveKind::Stickman)->Clone();
    // Each extra shape has one zero offset per vertex and so moves nothing; it only gives the mesh
    // another weight to write.
    for (const char* extra : {"extra5", "extra6"})
      seven->blendShapes.push_back({extra, std::vector<engine::Vec3>(seven->positions.size(), engine::Vec3(0.f)), {}});
    return seven;
  }

  engine::World world;
  engine::GameObject* model = nullptr;
  engine::SkinnedMeshRenderer* mesh = nullptr;
  StickmanBodyCustomizer* body = nullptr;
  engine::MaterialPtr costumeTemplate, bodyTemplate;
};

TEST_F(StickmanBodyTest, AllZeroWeightsKeepTheTemplatesShapeAndOneWeightWritesAllFive) {
  // Activation runs with all five shape fields at zero, which counts as no shape chosen, so the
  // mesh keeps its own weights.
  model->SetActive(true);
  EXPECT_EQ(Weights(), (std::vector<float>{10, 20, 30, 40, 50}));
  // One field above zero is enough to make all five count. The fat amount is weight 2, and the
  // other four are overwritten with zero.
  body->fatAmountBlandShape = 70.f;
  body->Initialize();
  EXPECT_EQ(Weights(), (std::vector<float>{0, 0, 70, 0, 0})) << "zeros are written too";
}

TEST_F(StickmanBodyTest, APresetReplacesTheFieldsAndWritesEveryEntry) {
  // The mesh needs seven shapes here so that entries six and seven of the preset have somewhere to
  // go.
  mesh->SetMesh(SevenShapeStickman());
  model->SetActive(true);
  // The first five entries are also stored in the fields, head size first and sphere head size
  // fifth. Entries six and seven have no field and reach only the mesh.
  body->Initialize(std::nullopt, std::vector<float>{1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(Weights(7), (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(body->headSizeBlandShape, 1.f);
  EXPECT_EQ(body->sphereHeadSizeBlandShape, 5.f);

  // A short preset fills only what it has; the rest of the fields stay.
  body->Initialize(std::nullopt, std::vector<float>{9, 8});
  EXPECT_EQ(body->headSizeBlandShape, 9.f);
  EXPECT_EQ(body->chubbySizeBlandShape, 8.f);
  // Left over from the longer preset: the fields now read 9, 8, 3, 4, 5, which is what the call
  // without a preset writes below.
  EXPECT_EQ(body->fatAmountBlandShape, 3.f);
  EXPECT_EQ(Weights(3), (std::vector<float>{9, 8, 3}));

  body->Initialize();  // no preset: the five fields again
  // A call without a preset also drops the stored one instead of applying it again.
  EXPECT_FALSE(body->BodyParams().has_value());
  EXPECT_EQ(Weights(5), (std::vector<float>{9, 8, 3, 4, 5}));
}

TEST_F(StickmanBodyTest, EveryLookGetsFreshMaterialCopiesWithTheCostumeColour) {
  model->SetActive(true);
  // No call to Initialize() is needed for this first look; activation has already made the copies.
  const auto& first = mesh->SharedMaterials();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], body->ActiveCostumeMaterial()) << "costume first, then the skin";
  EXPECT_NE(first[0], costumeTemplate);
  EXPECT_NE(first[1], bodyTemplate);
  EXPECT_EQ(first[0]->GetColor("_Color"), (Color{0.f, 1.f, 0.f, 1.f}));
  EXPECT_EQ(costumeTemplate->GetColor("_Color"), (Color{0.1f, 0.2f, 0.3f, 1.f})) << "the template is untouched";
  // Holding the old material keeps it alive, so the new one cannot land at the same address and
  // the comparison below stays meaningful.
  const engine::MaterialPtr before = body->ActiveCostumeMaterial();

  body->Initialize(Color{1.f, 0.f, 0.f, 1.f});
  EXPECT_NE(body->ActiveCostumeMaterial(), before);
  // The colour passed above outlasts its call: the new copy is red, not the green set in the
  // fixture.
  body->Initialize();
  EXPECT_EQ(mesh->SharedMaterials()[0]->GetColor("_Color"), (Color{1.f, 0.f, 0.f, 1.f}))
      << "no colour keeps the previous one";
}

TEST_F(StickmanBodyTest, ARimBlinkFlashesTwiceAndEndsWithTheRimOff) {
  engine::GameObject& parameters = world.CreateObject("WorldParameters");
  // The manager exists before the blink starts because the length of the blink comes from its
  // magnet time.
  parameters.AddComponent<WorldParametersManager>()->DropItemMagnetTime = 0.5f;  // 0.4 s there, 0.4 s back
  model->SetActive(true);
  // The blink changes this very material. Initialize() would replace it with a fresh copy, so it
  // is not called again in this test.
  const engine::MaterialPtr costume = body->ActiveCostumeMaterial();
  auto run = [&](float seconds) {
    // Rounds to the nearest frame, so a product just under a whole number does not lose one; 0.4 s
    // is 24 frames.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.f)); ++i) world.RunFrame(1.f / 60.f);
  };
  body->RimBlink();
  // The end of the way there: the rim is fully lit, with its minimum at 0 and its maximum near 1.
  run(0.4f);
  EXPECT_FLOAT_EQ(costume->GetFloat("_RimMin"), 0.f);
  EXPECT_NEAR(costume->GetFloat("_RimMax"), 1.f, 0.02f);
  run(0.2f);
  // Comes 0.6 s into the first blink, halfway back. Both values must be at rest straight after the
  // call, before another frame runs, so that the new blink does not start from a half-lit rim.
  body->RimBlink();  // the first blink jumps to its end first
  EXPECT_FLOAT_EQ(costume->GetFloat("_RimMin"), StickmanBodyCustomizer::kRimOff);
  EXPECT_FLOAT_EQ(costume->GetFloat("_RimMax"), StickmanBodyCustomizer::kRimOff);
  run(0.2f);
  EXPECT_LT(costume->GetFloat("_RimMax"), 2.f);
  // Brings the second blink to 0.9 s, past its end at 0.8 s.
  run(0.7f);
  EXPECT_FLOAT_EQ(costume->GetFloat("_RimMin"), StickmanBodyCustomizer::kRimOff);
  EXPECT_FLOAT_EQ(costume->GetFloat("_RimMax"), StickmanBodyCustomizer::kRimOff);
}

TEST(StickmanBodyPresetsTest, ListsTheSevenBodiesInOrder) {
  engine::World world;
  auto* presets = world.CreateObject("Presets").AddComponent<StickmanBodyPresets>();
  // Only the first and last bodies are filled, with different lengths. The five left empty must
  // still be listed, or the positions of the others would shift.
  presets->body1 = {1};
  presets->body7 = {7, 7};
  const auto list = presets->GetStickmanBodyPresets();
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list.front(), std::vector<float>{1});
  EXPECT_EQ(list.back(), (std::vector<float>{7, 7}));
}

// ---- animator -----------------------------------------------------------------------------------

class StickmanAnimationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& model = world.CreateObject("Model");
    animator = model.AddComponent<Animator>();  // the built-in stickman controller
    animations = model.AddComponent<StickmanAnimationsController>();
    animations->animator = animator;
  }
  float Speed(const char* name) const { return animator->GetFloat(Animator::StringToHash(name)); }
  // Names come in the order of the animator's parameter list, not in the order in which the
  // triggers were set.
  std::vector<std::string> SetTriggers() const {
    std::vector<std::string> out;
    for (const auto& parameter : animator->Parameters())
      if (parameter.kind == Animator::ParameterKind::Trigger && animator->IsTriggerSet(parameter.nameHash))
        out.push_back(parameter.name);
    return out;
  }

  engine::World world;
  Animator* animator = nullptr;
  StickmanAnimationsController* animations = nullptr;
};

TEST_F(StickmanAnimationsTest, RunVelocityDrivesOnlyTheChosenStylesSpeed) {
  // No style has been chosen yet, so this also shows that the regular run is the default.
  animations->SetRunVelocity(2.f);
  EXPECT_EQ(Speed("RegularRunningVelocity"), 2.f);
  animations->SetStickmanRunAnimation(Enums::StickmanRunAnimation::Hero);
  EXPECT_EQ(Speed("HeroRunningVelocity"), 0.f) << "the style alone changes nothing";
  // The new style takes effect with the next velocity. The regular speed keeps its old 2, since
  // changing style does not clear the one before.
  animations->SetRunVelocity(3.f);
  EXPECT_EQ(Speed("HeroRunningVelocity"), 3.f);
  EXPECT_EQ(Speed("RegularRunningVelocity"), 2.f);
  for (const char* other : {"GoofyRunningVelocity", "HandsRunningVelocity", "DrunkRunningVelocity"})
    EXPECT_EQ(Speed(other), 0.f) << other;
  animations->StopAll();
  EXPECT_EQ(Speed("HeroRunningVelocity"), 0.f) << "back to the defaults";
}

TEST_F(StickmanAnimationsTest, OnlyStunHasAConditionAnimationAndTriggersResetTogether) {
  using Condition = Enums::ConditionEffect;
  // None of these conditions may set a trigger, and neither may picking up an item; the list is
  // checked once after all of them.
  for (Condition c : {Condition::None, Condition::Fall, Condition::Freeze, Condition::SpeedUp, Condition::PowerUp})
    animations->DoConditionAnimation(c);
  animations->PickItem();
  EXPECT_TRUE(SetTriggers().empty());
  animations->DoConditionAnimation(Condition::Stun);
  EXPECT_EQ(SetTriggers(), std::vector<std::string>{"Stun"});

  animations->FallFlat();
  animations->VictoryAnimation();
  animations->RunDownAwareAnimation();
  // Writes a speed and sets no trigger, so it is missing from the list below and outlives the
  // reset.
  animations->HandsRunning(1.5f);
  // FallFlat() is called before VictoryAnimation(), yet IsCheeringIdle comes first, because the
  // list follows the animator's parameters.
  EXPECT_EQ(SetTriggers(), (std::vector<std::string>{"Stun", "IsCheeringIdle", "FallFlat", "RunDownAware"}));
  animations->ResetAllTriggers();
  EXPECT_TRUE(SetTriggers().empty());
  EXPECT_EQ(Speed("HandsRunningVelocity"), 1.5f) << "floats are left alone";
}

TEST(CharacterTest, DrivesVelocityAndIdle) {
  std::string error;
  // A small controller with just the two parameters read below. When parsing fails the pointer is
  // empty and the reason is in error, which the assertion prints.
  auto controller = Animator::Controller::Parse(
      nlohmann::json::parse(R"({"defaultState": "Move",
        "parameters": [{"name": "Velocity", "kind": "Float"}, {"name": "Idle", "kind": "Trigger"}],
        "states": [{"name": "Move"}, {"name": "Rest", "loop": true}],
        "transitions": [{"trigger": "Idle", "to": "Rest"}]})"),
      error);
  ASSERT_TRUE(controller) << error;
  engine::World world;
  engine::GameObject& object = world.CreateObject("Walker");
  // Inactive until the controller and the character's animator are in place, so neither component
  // is activated half wired.
  object.SetActive(false);
  auto* animator = object.AddComponent<Animator>();
  animator->SetController(controller);
  auto* character = object.AddComponent<Character>();
  character->animator = animator;
  object.SetActive(true);
  const int velocity = Animator::StringToHash("Velocity");

  character->SetVelocity(0.6f);
  EXPECT_FLOAT_EQ(animator->GetFloat(velocity), 0.6f);
  // Sets the Idle trigger and puts the velocity at 1, whatever it was before; here it was 0.6. No
  // frame runs before the checks, so the animator has not yet acted on the trigger.
  character->StopJumpRun();
  EXPECT_TRUE(animator->IsTriggerSet(Animator::StringToHash("Idle")));
  EXPECT_FLOAT_EQ(animator->GetFloat(velocity), 1.f);
  // Clears the trigger that is still waiting as well as the velocity, so no change to the resting
  // state is left pending.
  character->StopAll();
  EXPECT_FLOAT_EQ(animator->GetFloat(velocity), 0.f);
  EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("Idle")));
}

}  // namespace
}  // namespace burrow::game
