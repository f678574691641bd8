/*
 * Runs a mine field and single mines in a small simulated world and checks how segments are
 * rebuilt, how a mine bobs and how it is set off. The field tests make a field with Field(), run a
 * frame so that it starts, and read the outcome with NewSegments(), which leaves out the two
 * children the helper made itself. The mine tests place a mine with MineAt() and advance time in
 * fixed steps of 0.02 s. The explosion effect is set on the world parameters during setup, and the
 * random generator is seeded where the result depends on what is drawn.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/data/Resources.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "fixtures/CodeTemplate.h"
#include "game/progress/WorldParametersManager.h"
#include "game/shared/Tags.h"
#include "game/track/Mine.h"
#include "game/track/MineField.h"
#include "game/track/MineTrigger.h"
#include "game/track/TrackFixture.h"

namespace burrow::game {
namespace {

using engine::GameObject;
using engine::Vec3;

class MineFieldTest : public testing_track::TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    // The object stays inactive while ParticleExplosion is assigned, so the manager is activated
    // only with the field already set.
    GameObject& params = world.CreateObject("WorldParameters");
    params.SetActive(false);
    auto* parameters = params.AddComponent<WorldParametersManager>();
    // The effect is built in code under the name "Explosion"; the tests look it up and count it by
    // that name.
    parameters->ParticleExplosion = fixtures::CodeTemplate::Make("Explosion", [](engine::World&, GameObject& effect) {
      effect.AddComponent<engine::ParticleSystem>();
    });
    params.SetActive(true);
  }

  // A field at world z = 100 holding an old segment and a sign; it takes its settings before it starts.
  MineField* Field(bool rebuild, int types, int segments) {
    GameObject& object = world.CreateObject("Mine Field");
    object.GetTransform().SetPosition({0.f, 0.f, 100.f});
    auto* field = object.AddComponent<MineField>();
    field->RebuildSegments = rebuild;
    field->NumberOfAvailableSegmentTypes = types;
    field->NumberOfSegments = segments;
    // Each call overwrites oldSegment and sign, so NewSegments() can tell old from new only for
    // the field made last.
    oldSegment = &world.CreateObject("Saved", &object.GetTransform());
    oldSegment->SetTag(Tags::MineFieldSegment);
    sign = &world.CreateObject("Sign", &object.GetTransform());
    return field;
  }
  // Filters by object identity and not by tag or name, so a new segment with a wrong tag or name
  // is still returned and can fail the test's own checks.
  std::vector<GameObject*> NewSegments(MineField& field) const {
    std::vector<GameObject*> segments;
    for (engine::Transform* child : field.GetTransform().Children())
      if (&child->GetGameObject() != oldSegment && &child->GetGameObject() != sign)
        segments.push_back(&child->GetGameObject());
    return segments;
  }
  // Local (x, z) of every mine in a segment resource.
  std::set<std::pair<float, float>> Layout(const std::string& path) {
    std::set<std::pair<float, float>> spots;
    engine::TemplateRef segment = engine::Resources::Load(path);
    // A path that does not load gives an empty set. Two mines on the same spot count once.
    if (!segment) return spots;
    GameObject* copy = world.Instantiate(*segment);
    std::vector<Mine*> mines;
    copy->GetComponentsInChildren(mines);
    for (Mine* mine : mines) spots.emplace(mine->GetTransform().LocalPosition().x, mine->GetTransform().LocalPosition().z);
    // The copy is needed only for reading positions, so it is removed at once and takes no part in
    // later frames.
    world.DestroyImmediate(*copy);
    return spots;
  }
  Mine* MineAt(const Vec3& position) {
    // Loaded on the first call and kept for later ones; each call then makes its own unrotated
    // copy. The result is null when the template, the copy or its Mine is missing, which is why
    // callers assert on it first.
    static const engine::TemplateRef source = engine::Resources::LoadTemplate("templates/Mines/Mine");
    if (!source) return nullptr;
    GameObject* copy = world.Instantiate(*source, position, engine::Quat(1.f, 0.f, 0.f, 0.f));
    return copy ? copy->GetComponent<Mine>() : nullptr;
  }

  GameObject* oldSegment = nullptr;
  GameObject* sign = nullptr;
};

TEST_F(MineFieldTest, AFieldWithoutRebuildKeepsItsSavedSegmentsAndLoadsNothing) {
  MineField* field = Field(false, 3, 3);
  Steps(3);
  EXPECT_TRUE(oldSegment->ActiveInHierarchy());
  EXPECT_TRUE(NewSegments(*field).empty());
  // Segments load from paths such as Minefield/S1, so a cached path with that word would show that
  // one had been loaded.
  for (const std::string& path : engine::Resources::CachedTemplatePaths())
    EXPECT_EQ(path.find("Minefield"), std::string::npos) << path;
}

TEST_F(MineFieldTest, ARebuildReplacesTheTaggedSegmentsWithNewOnesThirtyApart) {
  // A count of 0 is a case of its own: the old segment must still go and the flag must still be
  // cleared, with nothing put in its place.
  for (int count : {3, 0}) {
    SCOPED_TRACE(count);
    // With one available type each draw can only give S1, so the names are known without seeding.
    MineField* field = Field(true, 1, count);
    const engine::ObjectRef saved = oldSegment;
    world.RunFrame(kStep);  // starts the field, which rebuilds
    EXPECT_FALSE(saved.IsAlive()) << "removed at the end of the frame";
    EXPECT_TRUE(sign->ActiveInHierarchy()) << "untagged children stay";
    std::vector<GameObject*> segments = NewSegments(*field);
    ASSERT_EQ(segments.size(), static_cast<size_t>(count));
    for (size_t i = 0; i < segments.size(); ++i) {
      EXPECT_EQ(segments[i]->Name(), "S1");
      EXPECT_TRUE(segments[i]->CompareTag(Tags::MineFieldSegment));
      // The offset is local to the field: three segments lie at 0, 30 and 60, whatever the field's
      // own z of 100.
      EXPECT_FLOAT_EQ(segments[i]->GetTransform().LocalPosition().z, 30.f * static_cast<float>(i));
    }
    EXPECT_FALSE(field->RebuildSegments);
    EXPECT_EQ(field->CurrentZOffset(), 0.f);
    field->Instantiate();  // the flag is clear: never rebuilt twice
    EXPECT_EQ(NewSegments(*field).size(), static_cast<size_t>(count));
    // Removes this field with its children, so the next count starts without it.
    world.DestroyImmediate(field->GetGameObject());
  }
  EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(MineFieldTest, SegmentsAreDrawnIndependentlyFromEveryLayoutWithTheSeededRandom) {
  engine::Random::Seed(7);
  std::vector<std::string> expected;
  // Makes the same draws the field is expected to make, one per segment. The upper bound is left
  // out, so Range(1, 4) gives 1, 2 or 3. Seeding again rewinds the sequence, and a further draw
  // anywhere in between would shift the names.
  for (int i = 0; i < 12; ++i) expected.push_back("S" + std::to_string(engine::Random::Range(1, 4)));
  engine::Random::Seed(7);
  MineField* field = Field(true, 3, 12);
  world.RunFrame(kStep);
  std::vector<std::string> names;
  for (GameObject* segment : NewSegments(*field)) names.push_back(segment->Name());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u) << "this seed draws every layout";

  const auto s1 = Layout("Minefield/S1"), s2 = Layout("Minefield/S2"), s3 = Layout("Minefield/S3");
  EXPECT_GE(s1.size(), 5u);
  // Being unequal does not carry over from pair to pair, so all three pairs are compared.
  EXPECT_NE(s1, s2);
  EXPECT_NE(s2, s3);
  EXPECT_NE(s1, s3);
}

TEST_F(MineFieldTest, MissingSegmentsAreReportedByFieldAndPathAndLeaveAGap) {
  engine::Random::Seed(3);
  // Five types are announced, but numbers 4 and 5 have no segment to load. A draw of either adds
  // nothing, so fewer than twenty segments remain. The fixed seed keeps the draws, and so the
  // reported S4, the same on each run.
  MineField* field = Field(true, 5, 20);
  world.RunFrame(kStep);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "MineField 'Mine Field': no mine-field segment 'Minefield/S4', but "
                           "NumberOfAvailableSegmentTypes is 5; every number up to it needs its segment"))
      << ::testing::PrintToString(log.Errors());
  for (GameObject* segment : NewSegments(*field)) {
    EXPECT_NE(segment->Name(), "S4");
    EXPECT_NE(segment->Name(), "S5");
  }
  EXPECT_LT(NewSegments(*field).size(), 20u);
}

TEST_F(MineFieldTest, AMineBobsBetweenItsHeightAndMinusTwoForAsLongAsItLives) {
  Mine* mine = MineAt({0.f, 0.f, 50.f});
  ASSERT_NE(mine, nullptr);
  // The bob moves the model below the mine, so its local height is read and not the position of
  // the mine itself.
  engine::Transform& model = mine->MineModel.Get()->GetTransform();
  const float top = model.LocalPosition().y;
  ASSERT_GT(top, 0.f);
  Steps(12);  // 0.24 s of in-cubic: still near the top
  // The checks below put one way down at 25 steps, 0.5 s. That makes u 0.48 and its cube about
  // 0.11, so the model has covered about a ninth of the drop. The tolerance is wider here because
  // the model is in motion.
  const float u = 0.24f / Mine::kBobSeconds;
  EXPECT_NEAR(model.LocalPosition().y, top + (Mine::kBobToLocalY - top) * u * u * u, 0.05f);
  // Step 25 is the bottom, step 50 the top again and step 75 the bottom once more, which shows
  // that the motion repeats.
  Steps(13);
  EXPECT_NEAR(model.LocalPosition().y, Mine::kBobToLocalY, 1e-3f);
  Steps(25);
  EXPECT_NEAR(model.LocalPosition().y, top, 1e-3f);
  Steps(25);
  EXPECT_NEAR(model.LocalPosition().y, Mine::kBobToLocalY, 1e-3f);
  EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(MineFieldTest, TheWormsHeadSetsAMineOffWithAnExplosionAboveItAndOthersDoNot) {
  Mine* mine = MineAt({2.f, 0.f, 50.f});
  ASSERT_NE(mine, nullptr);
  const engine::ObjectRef mineRef = &mine->GetGameObject();
  GameObject& other = world.CreateObject("Crowd Character");
  // Same height, collider and place as the worm's head gets later, so the missing Player tag is
  // what makes the difference.
  other.GetTransform().SetPosition({2.f, 0.4f, 50.f});
  other.AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
  Steps(2);
  EXPECT_TRUE(mineRef.IsAlive()) << "only the worm's head sets it off";

  GameObject& wormHead = world.CreateObject("Worm Head");
  wormHead.SetTag(Tags::Player);
  // Starts one metre short of the mine, so the step that follows shows that the head's mere
  // presence does nothing.
  wormHead.GetTransform().SetPosition({2.f, 0.4f, 49.f});
  wormHead.AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
  Steps(1);
  ASSERT_TRUE(mineRef.IsAlive()) << "not touching yet";
  wormHead.GetTransform().SetPosition({2.f, 0.4f, 50.f});
  Steps(1);
  EXPECT_FALSE(mineRef.IsAlive());
  GameObject* explosion = world.FindObject("Explosion");
  ASSERT_NE(explosion, nullptr);
  // The mine stood at height 0, so the effect appears 1.5 above it. It has no parent and therefore
  // does not go away with the mine.
  EXPECT_EQ(explosion->GetTransform().Position(), Vec3(2.f, 1.5f, 50.f));
  EXPECT_EQ(explosion->GetTransform().Parent(), nullptr);
}

TEST_F(MineFieldTest, ASetOffMineGoesAtTheEndOfTheFrameAndExplodesOnce) {
  Mine* mine = MineAt({0.f, 0.f, 50.f});
  ASSERT_NE(mine, nullptr);
  // The trigger sits on an object below the mine and must lead back to it, since a hit arrives at
  // the trigger.
  MineTrigger* trigger = mine->GetGameObject().GetComponentInChildren<MineTrigger>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->GetMine(), mine);
  EXPECT_TRUE(trigger->GetGameObject().CompareTag(Tags::Mine)) << "the worm's head takes its damage from this tag";
  const engine::ObjectRef mineRef = &mine->GetGameObject();
  mine->DestroyWithEffect();
  // The mine is still alive within this frame, so a second hit can reach it; that hit must not
  // make a second explosion.
  mine->DestroyWithEffect();
  EXPECT_TRUE(mineRef.IsAlive());
  world.RunFrame(kStep);
  EXPECT_FALSE(mineRef.IsAlive());
  int explosions = 0;
  // Goes through the whole world and counts, because finding one object by name would not reveal a
  // second.
  world.ForEachObject([&](GameObject& object) { explosions += object.Name() == "Explosion" ? 1 : 0; });
  EXPECT_EQ(explosions, 1);
}

}  // namespace
}  // namespace burrow::game
