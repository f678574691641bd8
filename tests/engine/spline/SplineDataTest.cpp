/*
 * Checks that JSON decodes into spline points, mesh channels and component fields, and that bad
 * input is refused with a message naming the culprit. Decoding goes through a shared context that
 * gathers its messages in the fixture's problem list, which the assertions print or search. The
 * last test follows the loader's path: it finds fields by name in the type registry, decodes into
 * the components, then finishes the build and checks the resulting geometry.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/DataTypes.h"
#include "engine/data/ValueCodec.h"
#include "engine/render/RenderTypes.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplineTypes.h"

namespace burrow::engine {
namespace {

using nlohmann::json;

struct SplineDataTest : testing::Test {
  ProblemList problems;
  // Built on problems, so it must stay declared after it: members are initialised in declaration
  // order.
  DecodeContext ctx{problems, "test.json"};

  // Runs once before the first test of the suite; the field lookups by type name need these
  // registrations.
  static void SetUpTestSuite() {
    RegisterDataTypes();
    RegisterRenderTypes();
    RegisterSplineTypes();
  }
  std::string Problems() const {
    std::string all;
    for (const std::string& line : problems.Lines()) all += line + "\n";
    return all;
  }
};

TEST_F(SplineDataTest, PointsFromAPositionAloneOrWithHandles) {
  SplinePoint bare;
  ASSERT_TRUE(DecodeValue(json::parse("[1, 2, 3]"), ctx, bare)) << Problems();
  EXPECT_EQ(bare, SplinePoint::FromPosition({1, 2, 3}));

  SplinePoint full;
  ASSERT_TRUE(DecodeValue(json::parse(R"({"position": [0, 0, 4], "tangent2": [0, 0, 6], "normal": [1, 0, 0],
                                          "size": 2, "color": [1, 0, 0]})"),
                          ctx, full))
      << Problems();
  EXPECT_EQ(full.tangent, Vec3(0, 0, 4));  // left out: on the point
  EXPECT_EQ(full.tangent2, Vec3(0, 0, 6));
  EXPECT_EQ(full.normal, Vec3(1, 0, 0));
  EXPECT_EQ(full.size, 2.f);
  // Three colour numbers are enough; alpha becomes 1.
  EXPECT_EQ(full.color, (Color{1, 0, 0, 1}));
}

TEST_F(SplineDataTest, BadValuesAreRefusedWithTheirName) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  const Case cases[] = {
      {R"({"tangent": [0, 0, 1]})", "position"},
      {R"({"position": [0, 0, 0], "sise": 2})", "sise"},
      {R"([1, 2])", "vector3"},
  };
  for (const Case& c : cases) {
    // Assigning in place empties the list while ctx keeps reporting to the same object, so each
    // case sees only its own messages.
    problems = ProblemList();
    SplinePoint point;
    EXPECT_FALSE(DecodeValue(json::parse(c.text), ctx, point)) << c.text;
    EXPECT_NE(Problems().find(c.mentions), std::string::npos) << Problems();
  }
  SplineMeshChannel channel;
  EXPECT_FALSE(DecodeValue(json::parse(R"({"count": -2})"), ctx, channel));
}

TEST_F(SplineDataTest, ComponentFieldsReadFromData) {
  World world;
  Scene& scene = world.CreateScene("test");
  GameObject& object = world.BeginBuild("body", nullptr, &scene);  // as the loader does: fields first, hooks after
  auto* spline = object.AddComponent<Spline>();
  auto* mesh = object.AddComponent<SplineMesh>();
  auto decode = [&](Behaviour& component, const char* type, const char* field, const char* text) {
    const FieldInfo* info = TypeRegistry::Instance().Find(type)->FindField(field);
    // A failed ASSERT leaves only this lambda, not the whole test.
    ASSERT_NE(info, nullptr) << field;
    EXPECT_TRUE(DecodeField(*info->type, json::parse(text), ctx, info->address(component))) << Problems();
  };
  // Both point forms may be mixed in one list. The points lie 5 apart on z with their handles on
  // them, hence the length of 5 below.
  decode(*spline, "Spline", "points", R"([[0, 0, 0], {"position": [0, 0, 5]}])");
  decode(*spline, "Spline", "space", R"("Local")");
  decode(*mesh, "SplineMesh", "channels", R"([{"mesh": "Box", "count": 3, "minScale": [2, 2, 1]}])");
  decode(*mesh, "SplineMesh", "sizeModifier",
         R"([{"start": 0.1, "centerStart": 0.2, "centerEnd": 0.3, "end": 0.4, "blend": 1, "size": 0.5,
              "curve": {"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}}])");
  world.FinishBuild(object);

  ASSERT_EQ(spline->PointCount(), 2);
  EXPECT_EQ(spline->StoredSpace(), Spline::Space::Local);
  EXPECT_NEAR(spline->Length(), 5.0, 1e-4);
  ASSERT_EQ(mesh->ChannelCount(), 1);
  EXPECT_EQ(mesh->GetChannel(0).count, 3);
  EXPECT_EQ(mesh->GetChannel(0).minScale, Vec3(2, 2, 1));
  // A count of 3 repeats the channel's mesh three times, so the built mesh has three times its
  // vertices.
  EXPECT_EQ(mesh->GetMesh()->positions.size(), 3 * mesh->GetChannel(0).mesh->positions.size());
  ASSERT_EQ(mesh->KeyCount(), 1);
  EXPECT_EQ(mesh->GetKey(0).centerEnd, 0.3f);
  // The two keys given under "curve" in the JSON end up in interpolation.
  EXPECT_EQ(mesh->GetKey(0).interpolation.Keys().size(), 2u);
}

}  // namespace
}  // namespace burrow::engine
