#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineMesh.h"
#include "engine/tween/Tweens.h"
#include "fixtures/EvenLine.h"
#include "fixtures/ExpectVecNear.h"

namespace burrow::engine {
namespace {

using fixtures::ExpectVecNear;
using fixtures::EvenLine;

constexpr int kRings = 11;
constexpr int kSides = 8;
constexpr float kRadius = 0.5f;

// An open tube along z from 0 to 1: kRings rings of kSides vertices, ring r at z = r / (kRings - 1).
MeshPtr Tube() {
  auto mesh = std::make_shared<Mesh>();
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSides; ++s) {
      float angle = 2.f * kPi * static_cast<float>(s) / kSides;
      Vec3 radial(std::cos(angle), std::sin(angle), 0.f);
      mesh->positions.push_back(radial * kRadius + Vec3(0, 0, static_cast<float>(r) / (kRings - 1)));
      mesh->normals.push_back(radial);
    }
  for (uint32_t r = 0; r + 1 < kRings; ++r)
    for (uint32_t s = 0; s < kSides; ++s) {
      uint32_t a = r * kSides + s, b = r * kSides + (s + 1) % kSides;
      mesh->indices.insert(mesh->indices.end(), {a, b, b + kSides, a, b + kSides, a + kSides});
    }
  mesh->MarkChanged();
  return mesh;
}

struct SplineMeshTest : testing::Test {
  World world;
  GameObject& body = world.CreateObject("body");
  Spline* spline = body.AddComponent<Spline>();
  SplineMesh* splineMesh = nullptr;

  void SetUp() override {
    spline->SetStoredSpace(Spline::Space::Local);
    spline->SetPoints(EvenLine({{0, 0, 0}, {0, 0, 2}, {0, 0, 10}}), Spline::Space::Local);
    splineMesh = body.AddComponent<SplineMesh>();
  }
  const Mesh& Built() { return *splineMesh->GetMesh(); }
  // Average distance of a ring's vertices from the curve's centre line (the z axis here), and its z.
  static float RingRadius(const Mesh& mesh, int ring) {
    float sum = 0.f;
    for (int s = 0; s < kSides; ++s) sum += glm::length(Vec2(mesh.positions[static_cast<size_t>(ring * kSides + s)]));
    return sum / kSides;
  }
};

TEST_F(SplineMeshTest, EveryChannelRepeatsItsMeshCountTimes) {
  MeshPtr box = Mesh::Primitive(PrimitiveKind::Box);
  SplineMeshChannel tubes;
  tubes.mesh = Tube();
  tubes.count = 3;
  SplineMeshChannel plates;
  plates.mesh = box;
  plates.count = 5;
  splineMesh->AddChannel(tubes);
  splineMesh->AddChannel(plates);
  splineMesh->AddChannel(SplineMeshChannel{});  // no source mesh: adds nothing

  const Mesh& mesh = Built();
  EXPECT_EQ(mesh.positions.size(), 3 * tubes.mesh->positions.size() + 5 * box->positions.size());
  EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
  EXPECT_EQ(mesh.indices.size(), 3 * tubes.mesh->indices.size() + 5 * box->indices.size());
  ASSERT_EQ(mesh.SubMeshCount(), 3);  // one per channel, so each can have its own material
  EXPECT_EQ(mesh.GetSubMesh(1).indexStart, 3 * tubes.mesh->indices.size());
  EXPECT_EQ(mesh.GetSubMesh(1).indexCount, 5 * box->indices.size());
  EXPECT_EQ(mesh.GetSubMesh(2).indexCount, 0u);
  for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.positions.size());

  splineMesh->GetChannel(1).count = 2;
  EXPECT_EQ(Built().positions.size(), 3 * tubes.mesh->positions.size() + 2 * box->positions.size());
}

TEST_F(SplineMeshTest, CopiesShareTheLengthEvenlyAndScaleAcross) {
  SplineMeshChannel channel;
  channel.mesh = Tube();
  channel.count = 2;
  channel.minScale = channel.maxScale = {2.f, 2.f, 1.f};
  splineMesh->AddChannel(channel);
  const Mesh& mesh = Built();
  // By arc length, not by fraction: the copies meet at z = 5 although the points sit at 0, 2 and 10.
  EXPECT_NEAR(mesh.positions[0].z, 0.f, 1e-4f);
  EXPECT_NEAR(mesh.positions[(kRings - 1) * kSides].z, 5.f, 1e-3f);
  EXPECT_NEAR(mesh.positions[kRings * kSides].z, 5.f, 1e-3f);
  EXPECT_NEAR(mesh.positions.back().z, 10.f, 1e-4f);
  EXPECT_NEAR(mesh.positions[5 * kSides].z, 2.5f, 1e-3f);
  EXPECT_NEAR(RingRadius(mesh, 3), 2.f * kRadius, 1e-4f);
}

TEST_F(SplineMeshTest, MeshBendsWithTheCurve) {
  // A quarter turn: leaves the origin along +z and arrives at (10, 0, 10) heading +x.
  std::vector<SplinePoint> bend(2);
  bend[0] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 5.5f}};
  bend[1] = {{10, 0, 10}, {4.5f, 0, 10}, {10, 0, 10}};
  spline->SetPoints(bend, Spline::Space::Local);
  spline->SetSamplesPerSegment(100);  // fine enough for Project to find the true nearest point
  SplineMeshChannel channel;
  channel.mesh = Tube();
  splineMesh->AddChannel(channel);
  const Mesh& mesh = Built();

  for (int ring : {0, kRings - 1}) {
    Vec3 centre(0.f);
    for (int s = 0; s < kSides; ++s) centre += mesh.positions[static_cast<size_t>(ring * kSides + s)];
    ExpectVecNear(centre / static_cast<float>(kSides), spline->Evaluate(ring == 0 ? 0.0 : 1.0).position, 1e-3f);
  }
  // Every vertex stays one radius from the curve, and its normal points away from it.
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    Vec3 nearest = spline->Evaluate(spline->Project(mesh.positions[i])).position;
    Vec3 away = mesh.positions[i] - nearest;
    ASSERT_NEAR(glm::length(away), kRadius, 0.03f) << i;
    ASSERT_GT(glm::dot(glm::normalize(away), mesh.normals[i]), 0.98f) << i;
  }
  // At the end the tube's side that faced +x now faces -z: its cross-section turned with the curve.
  ExpectVecNear(mesh.normals[(kRings - 1) * kSides], {0, 0, -1}, 1e-3f);
}

TEST_F(SplineMeshTest, ManyCopiesOnACoarselySampledBendFollowTheExactCurveAndMeet) {
  // The same quarter turn at the path's default sampling: ten rows for 15.7 units of curve.
  std::vector<SplinePoint> bend(2);
  bend[0] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 5.5f}};
  bend[1] = {{10, 0, 10}, {4.5f, 0, 10}, {10, 0, 10}};
  spline->SetPoints(bend, Spline::Space::Local);
  constexpr int kCopies = 6;
  SplineMeshChannel channel;
  channel.mesh = Tube();
  channel.count = kCopies;
  splineMesh->AddChannel(channel);
  const Mesh& mesh = Built();
  const double length = spline->Path().Length();

  for (int k = 0; k < kCopies; ++k)
    for (int ring = 0; ring < kRings; ++ring) {
      SCOPED_TRACE(testing::Message() << "copy " << k << " ring " << ring);
      const size_t first = static_cast<size_t>((k * kRings + ring) * kSides);
      Vec3 centre(0.f);
      for (int s = 0; s < kSides; ++s) centre += mesh.positions[first + static_cast<size_t>(s)];
      centre /= static_cast<float>(kSides);
      // Where walking that far along the curve lands.
      const double fraction = (k + ring / double(kRings - 1)) / kCopies;
      const Vec3 expected = spline->Evaluate(spline->Path().Travel(0.0, static_cast<float>(fraction * length))).position;
      ExpectVecNear(centre, expected, 5e-3f);
      EXPECT_NEAR(glm::length(mesh.positions[first] - centre), kRadius, 1e-3f);
    }
  // One copy ends exactly where the next begins.
  for (int k = 0; k + 1 < kCopies; ++k)
    for (int s = 0; s < kSides; ++s) {
      const size_t lastRing = static_cast<size_t>((k * kRings + kRings - 1) * kSides + s);
      ExpectVecNear(mesh.positions[lastRing], mesh.positions[lastRing + kSides], 1e-5f);
    }
}

TEST_F(SplineMeshTest, SizeModifierKeyInflatesOnlyItsRange) {
  SplineMeshChannel channel;
  channel.mesh = Tube();
  splineMesh->AddChannel(channel);
  SizeModifierKey key;
  key.start = 0.3f;
  key.centerStart = 0.5f;
  key.centerEnd = 0.5f;
  key.end = 0.7f;
  key.size = 1.f;
  key.blend = 0.f;
  splineMesh->AddKey(key);
  for (int ring = 0; ring < kRings; ++ring) EXPECT_NEAR(RingRadius(Built(), ring), kRadius, 1e-4f) << ring;

  splineMesh->GetKey(0).blend = 1.f;
  struct Case {
    int ring;  // at fraction ring / 10 of the length
    float expectedRadius;
  };
  const Case cases[] = {{0, kRadius},       {2, kRadius},        {3, kRadius}, {4, kRadius * 1.5f},
                        {5, kRadius * 2.f}, {6, kRadius * 1.5f}, {7, kRadius}, {10, kRadius}};
  const Mesh& mesh = Built();
  for (const Case& c : cases) {
    EXPECT_NEAR(RingRadius(mesh, c.ring), c.expectedRadius, 1e-3f) << c.ring;
    EXPECT_NEAR(mesh.positions[static_cast<size_t>(c.ring * kSides)].z, c.ring, 1e-3f) << c.ring;  // not stretched
  }
}

TEST_F(SplineMeshTest, RebuildsWhenDrawnAndOnlyWhenSomethingChanged) {
  auto* renderer = body.AddComponent<MeshRenderer>();
  SplineMesh* drawn = body.AddComponent<SplineMesh>();  // created after the renderer: hands it the mesh
  SplineMeshChannel channel;
  channel.mesh = Tube();
  channel.count = 2;
  drawn->AddChannel(channel);
  drawn->AddKey(SizeModifierKey{});
  // One frame as a window runs it: the world's frame, then the picture.
  auto frame = [&] {
    world.RunFrame(1.f / 60.f);
    return renderer->DrawMesh();
  };
  ASSERT_EQ(frame(), drawn->GetMesh().get());
  const Mesh& mesh = *drawn->GetMesh();
  uint64_t version = mesh.Version();
  const Vec3* storage = mesh.positions.data();

  frame();
  body.GetTransform().SetPosition({3, 0, 40});  // the whole body moves: the mesh stays as it is
  frame();
  EXPECT_EQ(mesh.Version(), version);

  struct Change {
    const char* what;
    void (*apply)(Spline&, SplineMesh&);
  };
  const Change changes[] = {
      {"a point",
       [](Spline& s, SplineMesh&) {
         s.SetPoint(2, SplinePoint::FromPosition({1, 0, 10}), Spline::Space::Local);
       }},
      {"a channel's count", [](Spline&, SplineMesh& m) { m.GetChannel(0).count = 3; }},
      {"a channel's scale",
       [](Spline&, SplineMesh& m) {
         m.GetChannel(0).minScale = {2, 2, 1};
       }},
      {"a key", [](Spline&, SplineMesh& m) { m.GetKey(0).blend = 0.5f; }},
      {"the source mesh", [](Spline&, SplineMesh& m) { m.GetChannel(0).mesh->MarkChanged(); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply(*spline, *drawn);
    change.apply(*spline, *drawn);
    world.RunFrame(1.f / 60.f);
    EXPECT_EQ(mesh.Version(), version) << "nothing is built until it is drawn";
    frame();
    EXPECT_EQ(mesh.Version(), ++version);
    frame();
    EXPECT_EQ(mesh.Version(), version);
  }

  // Steady point edits, as the running body makes every frame, reuse the buffers.
  storage = mesh.positions.data();
  for (int step = 0; step < 3; ++step) {
    spline->SetPoint(0, SplinePoint::FromPosition({0.1f * step, 0, 0}), Spline::Space::Local);
    frame();
  }
  EXPECT_EQ(mesh.Version(), version + 3);
  EXPECT_EQ(mesh.positions.data(), storage);
}

// Late tweens move points after every late update of the frame; the picture of that frame shows where they put them.
TEST_F(SplineMeshTest, APointMovedByALateTweenIsDrawnInTheSameFrame) {
  auto* renderer = body.AddComponent<MeshRenderer>();
  SplineMesh* drawn = body.AddComponent<SplineMesh>();
  SplineMeshChannel channel;
  channel.mesh = Tube();
  drawn->AddChannel(channel);
  float end = 10.f;
  Tweens::Value(10.f, 14.f, 0.5f,
                [&](float z) {
                  end = z;
                  spline->SetPoint(2, SplinePoint::FromPosition({0, 0, z}), Spline::Space::Local);
                },
                body)
      .SetPhase(TweenPhase::Late);
  for (int i = 0; i < 10; ++i) {
    world.RunFrame(1.f / 60.f);
    float farthest = 0.f;
    for (const Vec3& p : renderer->DrawMesh()->positions) farthest = std::max(farthest, p.z);
    EXPECT_NEAR(farthest, end, 1e-3f) << "frame " << i;
  }
  EXPECT_GT(end, 11.f);
}

TEST_F(SplineMeshTest, VerticesAreInTheMeshObjectsSpace) {
  // The spline lies in world space; the mesh object stands 100 units along x.
  spline->SetStoredSpace(Spline::Space::World);
  body.GetTransform().SetPosition({100, 0, 0});
  SplineMeshChannel channel;
  channel.mesh = Tube();
  splineMesh->AddChannel(channel);
  EXPECT_NEAR(Built().positions[0].x, -100.f + kRadius, 1e-3f);
}

}  // namespace
}  // namespace burrow::engine
