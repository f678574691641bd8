/*
 * Checks props that the worm can eat: how each gets its model and trigger box, and how it is
 * pulled into the head when hit. Prop creates an object and sets its kind, the first step spawns
 * the model, and Models finds it by tag. SizedModelTest swaps the assets folder for a temporary
 * one holding a single model of known size, so box and scale can be compared with exact numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/TempFolder.h"
#include "game/shared/Tags.h"
#include "game/track/EatableObstacle.h"
#include "game/track/TrackFixture.h"

namespace burrow::game {
namespace {

using engine::GameObject;
using engine::Vec3;

class EatableObstacleTest : public testing_track::TrackFixture {
 protected:
  EatableObstacle* Prop(EatableObstacleKind kind, const Vec3& position, GameObject* parent = nullptr) {
    GameObject& object = world.CreateObject("Prop", parent ? &parent->GetTransform() : nullptr);
    object.GetTransform().SetPosition(position);
    auto* prop = object.AddComponent<EatableObstacle>();
    // The kind must be set before the first step, since that is when the model is spawned.
    prop->obstacle = kind;
    return prop;
  }
  static std::vector<GameObject*> Models(const EatableObstacle& prop) {
    std::vector<GameObject*> models;
    // Only direct children are counted, so a tagged object deeper down does not add to the result.
    for (engine::Transform* child : prop.GetTransform().Children())
      if (child->GetGameObject().CompareTag(Tags::SpawnedEatableObstacleObject))
        models.push_back(&child->GetGameObject());
    return models;
  }
};

TEST_F(EatableObstacleTest, EveryKindHasAModelWithARendererAndGetsAStandingTriggerBox) {
  for (int k = 0; k < kEatableObstacleKindCount; ++k) {
    const auto kind = static_cast<EatableObstacleKind>(k);
    EatableObstacle* prop = Prop(kind, {static_cast<float>(k) * 5.f, 0.f, 0.f});
    Steps(1);
    const std::vector<GameObject*> models = Models(*prop);
    ASSERT_EQ(models.size(), 1u) << NameOf(kind);
    GameObject& model = *models[0];
    EXPECT_EQ(model.Layer(), EatableObstacle::kModelLayer);
    auto* box = model.GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << NameOf(kind);
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_GT(box->Size().y, 0.2f) << NameOf(kind);
    // The centre at half the height puts the bottom of the box on the model's foot: a box 2 high
    // has its centre at 1 and spans 0 to 2.
    EXPECT_FLOAT_EQ(box->Center().y, box->Size().y * 0.5f) << NameOf(kind);
  }
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  EXPECT_EQ(NameOf(EatableObstacleKind::Palm3), "Palm3");
  EXPECT_EQ(NameOf(EatableObstacleKind::Stone4), "Stone4");
  // Pins the numeric value, so inserting or removing a kind ahead of this one makes the test fail.
  EXPECT_EQ(static_cast<int>(EatableObstacleKind::Stone4), 33);
}

// A model file written for the test: one box renderer measuring 3 x 2 x 1.5 world units, standing on y = 0.
class SizedModelTest : public EatableObstacleTest {
 protected:
  void SetUp() override {
    EatableObstacleTest::SetUp();
    const std::filesystem::path dir = folder / "resources" / "EatableObstacles";
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a prop loads it. The body is 2 high with its centre at 1, which puts its foot on 0.
    std::ofstream(dir / "Cactus1.json") << R"({"name": "Cactus1", "children": [{"name": "Body",
        "position": [0, 1, 0], "scale": [3, 2, 1.5],
        "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box"}}]}]})";
    engine::Resources::SetAssetsFolder(folder.Path());
  }
  engine::testing::TempFolder folder;
};

TEST_F(SizedModelTest, TheBoxIsNarrowerThanTheModelAndRisesFromItsFoot) {
  EatableObstacle* prop = Prop(EatableObstacleKind::Cactus1, {0, 0, 0});
  Steps(1);
  auto* box = Models(*prop).at(0)->GetComponent<engine::BoxCollider>();
  // Width and depth come out at two thirds of the model, 3 to 2 and 1.5 to 1, while the height
  // stays at the full 2.
  EXPECT_NEAR(box->Size().x, 2.f, 1e-5f);
  EXPECT_NEAR(box->Size().y, 2.f, 1e-5f);
  EXPECT_NEAR(box->Size().z, 1.f, 1e-5f);
  EXPECT_EQ(box->Center(), Vec3(0.f, 1.f, 0.f));
}

TEST_F(SizedModelTest, ASavedModelIsReplacedAndOtherPropsKeepTheirs) {
  EatableObstacle* first = Prop(EatableObstacleKind::Cactus1, {0, 0, 0});
  EatableObstacle* second = Prop(EatableObstacleKind::Cactus1, {4, 0, 0});
  GameObject& saved = world.CreateObject("Saved", &first->GetTransform());
  GameObject& deepSaved = world.CreateObject("Deep", &saved.GetTransform());
  saved.SetTag(Tags::SpawnedEatableObstacleObject);
  // The nested object carries the tag as well, so clearing has to cope with a tagged child inside
  // a tagged parent.
  deepSaved.SetTag(Tags::SpawnedEatableObstacleObject);
  const engine::ObjectRef savedRef = &saved, deepRef = &deepSaved;
  Steps(1);
  EXPECT_FALSE(savedRef.IsAlive());
  EXPECT_FALSE(deepRef.IsAlive());
  EXPECT_EQ(Models(*first).size(), 1u);
  EXPECT_EQ(Models(*second).size(), 1u) << "the second prop's start does not remove the first prop's model";
}

TEST_F(SizedModelTest, AScaledTurnedPropShowsItsModelScaledAndTurnedWithIt) {
  GameObject& level = world.CreateObject("Level");
  level.GetTransform().SetPosition({0, 0, 5});
  // Position is given in world space, so the level's own offset of 5 along z is not added to it.
  EatableObstacle* prop = Prop(EatableObstacleKind::Cactus1, {2, 0, 5}, &level);
  prop->GetTransform().SetLocalScale(Vec3(2.f));
  prop->GetTransform().SetLocalEulerAngles({0, 90, 0});
  Steps(1);
  GameObject& model = *Models(*prop).at(0);
  EXPECT_EQ(prop->GetTransform().LocalScale(), Vec3(2.f));
  EXPECT_EQ(model.GetTransform().LocalScale(), Vec3(1.f)) << "the template's own scale inside the prop";
  EXPECT_NEAR(model.GetTransform().LocalPosition().x, 0.f, 1e-5f);
  EXPECT_NEAR(engine::Angle(model.GetTransform().Rotation(), engine::Euler(0, 90, 0)), 0.f, 0.01f);
  // The model keeps its local scale of 1 and takes the factor 2 from the prop, so the size is not
  // applied twice.
  EXPECT_NEAR(model.GetTransform().LossyScale().x, 2.f, 1e-5f);
}

TEST_F(SizedModelTest, AnEatenPropShrinksIntoTheHeadAndGoesAfterFourTenthsOfASecond) {
  engine::Random::Seed(7);
  EatableObstacle* prop = Prop(EatableObstacleKind::Cactus1, {2, 0, 4});
  Steps(1);
  // Taken before the hit, as the reference from which the turn is measured.
  const engine::Quat upright = prop->GetTransform().Rotation();
  const engine::ObjectRef ref = &prop->GetGameObject();
  prop->EatableObstacleHit();
  prop->EatableObstacleHit();  // one sequence only
  EXPECT_TRUE(prop->Eaten());
  EXPECT_EQ(prop->GetTransform().Parent(), &head->GetTransform());
  // The prop lasts 0.4 seconds: it still exists after 19 steps and is gone after 21.
  Steps(19);
  ASSERT_TRUE(ref.IsAlive());
  EXPECT_LT(glm::distance(prop->GetTransform().Position(), head->GetTransform().Position()), 0.35f);
  EXPECT_NEAR(prop->GetTransform().LocalScale().x, 0.05f, 1e-4f);
  const float turned = engine::Angle(prop->GetTransform().Rotation(), upright);
  // At 180 degrees a second, 0.4 seconds allow 72 degrees, so 73 is the upper limit with a little
  // slack.
  EXPECT_LE(turned, 73.f);
  EXPECT_GT(turned, 60.f) << "turning at 180 degrees a second towards lying down";
  Steps(2);
  EXPECT_FALSE(ref.IsAlive());
}

}  // namespace
}  // namespace burrow::game
