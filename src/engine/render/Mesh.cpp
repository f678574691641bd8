/*
 * Builds the engine's primitive shapes in code, reads other meshes from JSON, and offers the
 * operations that edit a mesh. Mesh::Primitive builds a shape on first request: a builder fills
 * the vertex lists, OrientTriangles settles the winding, and BuildSimpler hangs a chain of coarser
 * versions on the round shapes and the stickman. Mesh::Load answers primitive names from there and
 * validates a file before caching it. Both hand out shared meshes, so an edit shows for every
 * holder. Code that changes the vertex lists directly calls MarkChanged afterwards, which raises
 * the version and refreshes the bounds.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/data/Resources.h"
#include "engine/data/ValueCodec.h"
#include "engine/render/Material.h"
#include "engine/render/StickmanRig.h"
#include "platform/Files.h"
#include "platform/MemoryPool.h"

namespace burrow::engine {
namespace {

std::atomic<uint64_t> gNextMeshId{1};

// Entry i names the PrimitiveKind with value i: the name lookups cast between the two, so the
// order here must follow the enum.
constexpr std::array<const char*, 8> kPrimitiveNames = {"Box",   "Sphere", "Cylinder", "Capsule",
                                                        "Cone",  "Plane",  "Quad",     "Stickman"};

uint32_t AddVertex(Mesh& mesh, const Vec3& p, const Vec3& n, const Vec2& uv) {
  mesh.positions.push_back(p);
  mesh.normals.push_back(n);
  mesh.uvs.push_back(uv);
  return static_cast<uint32_t>(mesh.positions.size() - 1);
}

// Builders write triangles in either order; this turns each one so its face normal agrees with the
// normals of its vertices, which is what the renderer's culling expects.
void OrientTriangles(Mesh& mesh, size_t firstIndex = 0) {
  for (size_t i = firstIndex; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    const Vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    // The sum stands in for the outward direction; only the sign of the dot product matters, so
    // neither vector is normalised.
    const Vec3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    // Exchanging two corners reverses the winding. A triangle without area gives 0 and stays as it
    // is.
    if (glm::dot(face, normal) < 0.f) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
  }
}

void AddQuad(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// Each face gets four vertices of its own, 24 in all, because a corner shared by three faces could
// hold only one of their normals.
Mesh BuildBox() {
  Mesh mesh;
  const std::array<Vec3, 6> normals = {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                       Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};
  for (const Vec3& n : normals) {
    // Two axes spanning the face.
    const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    // For n = (1, 0, 0), u is (0, 1, 0) and v is (0, 0, 1), so the first corner is (0.5, -0.5,
    // -0.5).
    const Vec3 v = glm::cross(n, u);
    const Vec3 c = n * 0.5f;
    const uint32_t i0 = AddVertex(mesh, c - u * 0.5f - v * 0.5f, n, {0, 0});
    const uint32_t i1 = AddVertex(mesh, c + u * 0.5f - v * 0.5f, n, {1, 0});
    const uint32_t i2 = AddVertex(mesh, c + u * 0.5f + v * 0.5f, n, {1, 1});
    const uint32_t i3 = AddVertex(mesh, c - u * 0.5f + v * 0.5f, n, {0, 1});
    AddQuad(mesh, i0, i1, i2, i3);
  }
  return mesh;
}

// A surface of revolution about y: `profile(t)` gives (radius, y) for t in 0..1 from top to bottom and
// `normalAt(t, angle)` its normal.
template <class Profile, class Normal>
void AddRevolution(Mesh& mesh, int segments, int rings, Profile profile, Normal normalAt) {
  const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
  // A ring of radius 0 is a pole: its quads fold to single triangles, with no zero-area half to send to the GPU.
  std::vector<bool> pole(static_cast<size_t>(rings) + 1);
  for (int r = 0; r <= rings; ++r) {
    const float t = static_cast<float>(r) / static_cast<float>(rings);
    const Vec2 ry = profile(t);
    pole[static_cast<size_t>(r)] = std::abs(ry.x) < 1e-6f;
    // The last vertex repeats the first one's place with u = 1 instead of 0; sharing it would run
    // the whole texture backwards across the last segment. 16 segments make 17 vertices per ring.
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float angle = u * 2.f * kPi;
      const Vec3 p(std::cos(angle) * ry.x, ry.y, std::sin(angle) * ry.x);
      AddVertex(mesh, p, normalAt(t, angle), {u, 1.f - t});
    }
  }
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = base + r * stride + s;
      // All vertices of a pole ring lie on one point, so the half of the quad with two of them is
      // dropped. A sphere of 16 segments and 10 rings gets 16 + 8 * 32 + 16 = 288 triangles.
      if (pole[r]) mesh.indices.insert(mesh.indices.end(), {a, a + stride + 1, a + stride});
      else if (pole[r + 1]) mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + stride + 1});
      else AddQuad(mesh, a, a + 1, a + stride + 1, a + stride);
    }
}

// A flat disc fanned out from its centre, or (`fromCentre` false) from a point of its rim: two triangles and a
// vertex fewer for the same picture, since a flat face is lit the same all over.
void AddDisc(Mesh& mesh, float y, float radius, const Vec3& normal, int segments, bool fromCentre = true) {
  const uint32_t centre = fromCentre ? AddVertex(mesh, {0, y, 0}, normal, {0.5f, 0.5f}) : 0;
  const auto rim = static_cast<uint32_t>(mesh.positions.size());
  for (int s = 0; s <= segments; ++s) {
    const float angle = static_cast<float>(s) / static_cast<float>(segments) * 2.f * kPi;
    AddVertex(mesh, {std::cos(angle) * radius, y, std::sin(angle) * radius}, normal,
              {0.5f + std::cos(angle) * 0.5f, 0.5f + std::sin(angle) * 0.5f});
  }
  const auto count = static_cast<uint32_t>(segments);
  if (fromCentre) {
    for (uint32_t s = 0; s < count; ++s) mesh.indices.insert(mesh.indices.end(), {centre, rim + s, rim + s + 1});
  } else {
    // The fan starts at the first rim point and stops before the repeated last one: 5 segments
    // give the 3 triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    for (uint32_t s = 1; s + 1 < count; ++s) mesh.indices.insert(mesh.indices.end(), {rim, rim + s, rim + s + 1});
  }
}

Mesh BuildSphere(int segments = 16, int rings = 10) {
  Mesh mesh;
  AddRevolution(
      mesh, segments, rings,
      [](float t) { return Vec2(0.5f * std::sin(t * kPi), 0.5f * std::cos(t * kPi)); },
      [](float t, float a) {
        return Vec3(std::sin(t * kPi) * std::cos(a), std::cos(t * kPi), std::sin(t * kPi) * std::sin(a));
      });
  return mesh;
}

// Radius 0.5 but 2 tall, from y = 1 to y = -1: code that scales it by s in y gets a height of 2s.
Mesh BuildCylinder(int segments = 16, bool discCentres = true) {
  Mesh mesh;
  AddRevolution(
      mesh, segments, 1, [](float t) { return Vec2(0.5f, 1.f - 2.f * t); },
      [](float, float a) { return Vec3(std::cos(a), 0, std::sin(a)); });
  AddDisc(mesh, 1.f, 0.5f, {0, 1, 0}, segments, discCentres);
  AddDisc(mesh, -1.f, 0.5f, {0, -1, 0}, segments, discCentres);
  return mesh;
}

Mesh BuildCapsule(int segments = 16, int halfRings = 5) {
  Mesh mesh;
  // Rings 0..halfRings cover the top cap, the rest the bottom one; the straight part lies between the two
  // equator rings, which share t = 0.5.
  const int rings = halfRings * 2 + 1;
  auto phiOf = [=](float t) {
    // Recovers the whole ring number from t; rounding matters, since a product just under 5 would
    // otherwise be cut to 4.
    const int r = static_cast<int>(std::lround(t * static_cast<float>(rings)));
    // With halfRings 5, rings 5 and 6 both get capRing 5 and so phi = pi / 2. They differ in the
    // half unit of offset below, y = 0.5 against y = -0.5, and the quads between them form the
    // straight wall.
    const int capRing = r <= halfRings ? r : r - 1;
    return static_cast<float>(capRing) / static_cast<float>(halfRings * 2) * kPi;
  };
  auto topHalf = [=](float t) { return std::lround(t * static_cast<float>(rings)) <= halfRings; };
  AddRevolution(
      mesh, segments, rings,
      [=](float t) {
        const float phi = phiOf(t);
        return Vec2(0.5f * std::sin(phi), 0.5f * std::cos(phi) + (topHalf(t) ? 0.5f : -0.5f));
      },
      [=](float t, float a) {
        const float phi = phiOf(t);
        return Vec3(std::sin(phi) * std::cos(a), std::cos(phi), std::sin(phi) * std::sin(a));
      });
  return mesh;
}

// The slope runs from the tip by (0.5, -1) in radius and height, and the side normal (0.894,
// 0.447) is at right angles to it: 0.5 * 0.894 - 1 * 0.447 = 0.
Mesh BuildCone(int segments = 16, bool discCentre = true) {
  Mesh mesh;
  // Side normal of a cone of radius 0.5 and height 1.
  const float ny = 0.5f / std::sqrt(1.25f), nr = 1.f / std::sqrt(1.25f);
  for (int s = 0; s < segments; ++s) {
    const float a0 = static_cast<float>(s) / static_cast<float>(segments) * 2.f * kPi;
    const float a1 = static_cast<float>(s + 1) / static_cast<float>(segments) * 2.f * kPi;
    // The tip has no single normal, so each segment gets its own tip vertex, with the normal of
    // the segment's middle angle.
    const float am = (a0 + a1) * 0.5f;
    const uint32_t tip = AddVertex(mesh, {0, 0.5f, 0}, {nr * std::cos(am), ny, nr * std::sin(am)}, {0.5f, 1});
    const uint32_t b0 = AddVertex(mesh, {0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)},
                                  {nr * std::cos(a0), ny, nr * std::sin(a0)}, {0, 0});
    const uint32_t b1 = AddVertex(mesh, {0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1)},
                                  {nr * std::cos(a1), ny, nr * std::sin(a1)}, {1, 0});
    mesh.indices.insert(mesh.indices.end(), {tip, b0, b1});
  }
  AddDisc(mesh, -0.5f, 0.5f, {0, -1, 0}, segments, discCentre);
  return mesh;
}

Mesh BuildPlane(int cells = 10) {
  Mesh mesh;
  const uint32_t stride = static_cast<uint32_t>(cells + 1);
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(cells);
      const float v = static_cast<float>(z) / static_cast<float>(cells);
      AddVertex(mesh, {(u - 0.5f) * 10.f, 0, (v - 0.5f) * 10.f}, {0, 1, 0}, {u, v});
    }
  for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z)
    for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
      const uint32_t a = z * stride + x;
      AddQuad(mesh, a, a + 1, a + stride + 1, a + stride);
    }
  return mesh;
}

Mesh BuildQuad() {
  Mesh mesh;
  // Faces -z, towards a camera that looks along its +z.
  const Vec3 n(0, 0, -1);
  AddVertex(mesh, {-0.5f, -0.5f, 0}, n, {0, 0});
  AddVertex(mesh, {0.5f, -0.5f, 0}, n, {1, 0});
  AddVertex(mesh, {0.5f, 0.5f, 0}, n, {1, 1});
  AddVertex(mesh, {-0.5f, 0.5f, 0}, n, {0, 1});
  AddQuad(mesh, 0, 1, 2, 3);
  return mesh;
}

// The stickman is built from our own shapes; each vertex remembers which body part it belongs to and the
// part's vertical axis, which is what the body blend shapes push against.
enum class BodyPart { Head, Torso, Limb };

// How finely the stickman's round parts are divided.
struct StickmanDetail {
  int limbSegments = 10;
  int torsoSegments = 12, torsoHalfRings = 4;
  int headSegments = 14, headRings = 10;
};

// Costume and skin are gathered in separate meshes so that each ends up as one unbroken index
// range, a sub-mesh. The lists of parts, axes and joints run alongside the vertices and must be
// joined in the same order.
Mesh BuildStickman(const StickmanDetail& detail = {}) {
  Mesh costume, skin;
  std::vector<BodyPart> costumeParts, skinParts;
  std::vector<Vec2> costumeAxes, skinAxes;
  std::vector<uint8_t> costumeJoints, skinJoints;
  auto add = [](Mesh& into, std::vector<BodyPart>& parts, std::vector<Vec2>& axes, std::vector<uint8_t>& joints,
                const Mesh& shape, const Vec3& at, const Vec3& scale, BodyPart part, StickmanJoint joint) {
    // Scale applies first, then the move, so `at` is the part's centre.
    into.Append(shape, glm::scale(glm::translate(Mat4(1.f), at), scale));
    parts.resize(into.positions.size(), part);
    // The Vec2 holds x and z, so z is read back as .y.
    axes.resize(into.positions.size(), Vec2(at.x, at.z));
    joints.resize(into.positions.size(), static_cast<uint8_t>(joint));
  };
  // The cylinder is 2 tall, so a leg scaled by 0.42 and placed at height 0.42 reaches from the
  // ground to 0.84, with a radius of 0.065.
  const Mesh cylinder = BuildCylinder(detail.limbSegments),
             capsule = BuildCapsule(detail.torsoSegments, detail.torsoHalfRings),
             sphere = BuildSphere(detail.headSegments, detail.headRings);
  // Legs and torso wear the costume; arms and head are skin.
  // The limbs hang from the joints StickmanRig turns them about.
  add(costume, costumeParts, costumeAxes, costumeJoints, cylinder, {-0.1f, 0.42f, 0}, {0.13f, 0.42f, 0.13f},
      BodyPart::Limb, StickmanJoint::LeftLeg);
  add(costume, costumeParts, costumeAxes, costumeJoints, cylinder, {0.1f, 0.42f, 0}, {0.13f, 0.42f, 0.13f},
      BodyPart::Limb, StickmanJoint::RightLeg);
  add(costume, costumeParts, costumeAxes, costumeJoints, capsule, {0, 1.12f, 0}, {0.34f, 0.3f, 0.22f},
      BodyPart::Torso, StickmanJoint::Torso);
  add(skin, skinParts, skinAxes, skinJoints, cylinder, {-0.26f, 1.05f, 0}, {0.1f, 0.3f, 0.1f}, BodyPart::Limb,
      StickmanJoint::LeftArm);
  add(skin, skinParts, skinAxes, skinJoints, cylinder, {0.26f, 1.05f, 0}, {0.1f, 0.3f, 0.1f}, BodyPart::Limb,
      StickmanJoint::RightArm);
  add(skin, skinParts, skinAxes, skinJoints, sphere, {0, 1.6f, 0}, {0.3f, 0.3f, 0.3f}, BodyPart::Head,
      StickmanJoint::Head);

  Mesh mesh;
  mesh.Append(costume);
  mesh.Append(skin);
  const auto costumeIndexCount = static_cast<uint32_t>(costume.indices.size());
  // Sub-mesh 0 is the costume and 1 the skin; these ranges and the joined lists below hold only
  // because the costume went in first.
  mesh.subMeshes = {{0, costumeIndexCount}, {costumeIndexCount, static_cast<uint32_t>(skin.indices.size())}};
  std::vector<BodyPart> parts = costumeParts;
  parts.insert(parts.end(), skinParts.begin(), skinParts.end());
  std::vector<Vec2> axes = costumeAxes;
  axes.insert(axes.end(), skinAxes.begin(), skinAxes.end());
  mesh.joints = costumeJoints;
  mesh.joints.insert(mesh.joints.end(), skinJoints.begin(), skinJoints.end());

  const Vec3 headCentre(0, 1.6f, 0);
  const char* names[] = {"HeadSize", "Chubby", "Fat", "Female", "SphereHead"};
  // Every shape has an entry for each vertex, zero where it has no effect. The code below picks
  // shapes by position, so the order of names counts.
  for (const char* name : names) mesh.blendShapes.push_back({name, std::vector<Vec3>(mesh.positions.size(), Vec3(0.f))});
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3 p = mesh.positions[i];
    // Sideways distance from the part's own axis, so a limb thickens around itself and does not
    // drift away from the body. An arm vertex at x = -0.31 with its axis at -0.26 has radial x
    // -0.05 and gets a Fat offset of -0.025.
    const Vec3 radial(p.x - axes[i].x, 0.f, p.z - axes[i].y);
    switch (parts[i]) {
      case BodyPart::Head:
        mesh.blendShapes[0].deltaPositions[i] = (p - headCentre) * 0.6f;
        mesh.blendShapes[4].deltaPositions[i] = (p - headCentre) * Vec3(0.35f, 0.5f, 0.35f) + Vec3(0, 0.06f, 0);
        break;
      case BodyPart::Torso:
        mesh.blendShapes[1].deltaPositions[i] = radial * 0.35f;
        mesh.blendShapes[2].deltaPositions[i] = radial * 0.7f;
        // Wider hips, narrower shoulders.
        mesh.blendShapes[3].deltaPositions[i] = Vec3(p.x * (p.y < 1.05f ? 0.35f : -0.2f), 0, 0);
        break;
      case BodyPart::Limb:
        mesh.blendShapes[2].deltaPositions[i] = radial * 0.5f;
        break;
    }
  }
  return mesh;
}

Mesh Build(PrimitiveKind kind) {
  Mesh mesh;
  switch (kind) {
    case PrimitiveKind::Box: mesh = BuildBox(); break;
    case PrimitiveKind::Sphere: mesh = BuildSphere(); break;
    case PrimitiveKind::Cylinder: mesh = BuildCylinder(); break;
    case PrimitiveKind::Capsule: mesh = BuildCapsule(); break;
    case PrimitiveKind::Cone: mesh = BuildCone(); break;
    case PrimitiveKind::Plane: mesh = BuildPlane(); break;
    case PrimitiveKind::Quad: mesh = BuildQuad(); break;
    case PrimitiveKind::Stickman: mesh = BuildStickman(); break;
  }
  OrientTriangles(mesh);
  mesh.name = PrimitiveKindName(kind);
  mesh.RecalculateBounds();
  return mesh;
}

// Vertices that sit at the same place with the same normal become one, so each is shaded once: the copies a
// builder makes along a texture seam, at a pole or around a cone's base. Only for stand-ins: they are drawn
// untextured, so which of the copies' texture coordinates survives does not show.
void WeldVertices(Mesh& mesh) {
  // Rounds to steps of 0.00001, so that the seam's two ends match although the sine of 2 pi comes
  // out near 1e-7 and not as 0.
  auto key = [](const Vec3& p, const Vec3& n) {
    auto q = [](float v) { return static_cast<long>(std::lround(v * 1e5f)); };
    return std::array<long, 6>{q(p.x), q(p.y), q(p.z), q(n.x), q(n.y), q(n.z)};
  };
  std::map<std::array<long, 6>, uint32_t> seen;
  std::vector<uint32_t> remap(mesh.positions.size(), UINT32_MAX);
  Mesh welded;
  // Goes by the indices, not the vertices, so a vertex that no triangle uses is left out, such as
  // the repeated last rim point of a disc without a centre.
  for (uint32_t& index : mesh.indices) {
    if (remap[index] == UINT32_MAX) {
      // The welded count before the vertex is added is the index it will get; for a key seen
      // before, try_emplace changes nothing and gives the earlier index.
      auto [it, added] = seen.try_emplace(key(mesh.positions[index], mesh.normals[index]),
                                          static_cast<uint32_t>(welded.positions.size()));
      if (added) AddVertex(welded, mesh.positions[index], mesh.normals[index], mesh.uvs[index]);
      remap[index] = it->second;
    }
    index = remap[index];
  }
  mesh.positions = std::move(welded.positions);
  mesh.normals = std::move(welded.normals);
  mesh.uvs = std::move(welded.uvs);
}

// The far-away versions of the round shapes, each coarser than the one before. A stand-in is drawn while the
// shape's bounding radius is under `belowPixels` on screen; there its outline stays within about a pixel of
// the full shape's, so the extra triangles would only cost time.
struct StandIn {
  float belowPixels;
  int segments, rings;  // rings: the sphere's, or the capsule's per half
};
constexpr StandIn kRoundStandIns[] = {{48.f, 12, 8}, {24.f, 8, 6}, {8.f, 5, 4}};
// Indexed by the same level as kRoundStandIns, so the two need equally many entries.
constexpr int kCapsuleHalfRings[] = {4, 3, 1};

std::shared_ptr<Mesh> BuildSimpler(PrimitiveKind kind, size_t level = 0) {
  if (level >= std::size(kRoundStandIns)) return nullptr;
  const StandIn& detail = kRoundStandIns[level];
  Mesh mesh;
  switch (kind) {
    case PrimitiveKind::Sphere: mesh = BuildSphere(detail.segments, detail.rings); break;
    case PrimitiveKind::Cylinder: mesh = BuildCylinder(detail.segments, false); break;
    case PrimitiveKind::Capsule: mesh = BuildCapsule(detail.segments, kCapsuleHalfRings[level]); break;
    case PrimitiveKind::Cone: mesh = BuildCone(detail.segments, false); break;
    // A figure a few dozen pixels tall: same parts, joints and body shapes, under half the triangles.
    case PrimitiveKind::Stickman:
      if (level > 0) return nullptr;
      mesh = BuildStickman({.limbSegments = 6, .torsoSegments = 8, .torsoHalfRings = 2, .headSegments = 8, .headRings = 6});
      mesh.drawBelowPixels = 64.f;  // it reads the same while its round head is a couple of dozen pixels across
      break;
    default: return nullptr;
  }
  OrientTriangles(mesh);
  if (kind != PrimitiveKind::Stickman) WeldVertices(mesh);  // a figure's vertices also carry joints and shapes
  mesh.name = std::string(PrimitiveKindName(kind)) + " (stand-in " + std::to_string(level + 1) + ")";
  mesh.RecalculateBounds();
  if (kind != PrimitiveKind::Stickman) mesh.drawBelowPixels = detail.belowPixels;
  // Built in place: a copy would drop its own stand-in.
  auto built = std::make_shared<Mesh>(std::move(mesh));
  built->simpler = BuildSimpler(kind, level + 1);
  return built;
}

}  // namespace

// Indexes without a check, so the kind must be one of the declared values.
const char* PrimitiveKindName(PrimitiveKind kind) { return kPrimitiveNames[static_cast<size_t>(kind)]; }

std::optional<PrimitiveKind> PrimitiveKindFromName(std::string_view name) {
  for (size_t i = 0; i < kPrimitiveNames.size(); ++i)
    if (name == kPrimitiveNames[i]) return static_cast<PrimitiveKind>(i);
  return std::nullopt;
}

Mesh::Mesh() : id_(gNextMeshId++) {}

Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      subMeshes(other.subMeshes),
      blendShapes(other.blendShapes),
      joints(other.joints),
      bounds(other.bounds),
      drawBelowPixels(other.drawBelowPixels),
      id_(gNextMeshId++) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  name = other.name;
  positions = other.positions;
  normals = other.normals;
  uvs = other.uvs;
  colors = other.colors;
  indices = other.indices;
  subMeshes = other.subMeshes;
  blendShapes = other.blendShapes;
  joints = other.joints;
  bounds = other.bounds;
  drawBelowPixels = other.drawBelowPixels;
  ++version_;  // same identity, new contents
  return *this;
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveKind kind) {
  static std::mutex mutex;
  static std::array<std::shared_ptr<Mesh>, kPrimitiveNames.size()> cache;
  std::lock_guard lock(mutex);
  auto& slot = cache[static_cast<size_t>(kind)];
  if (!slot) {
    platform::MemoryPool::PoolScope cached;
    slot = std::make_shared<Mesh>(Build(kind));
    slot->simpler = BuildSimpler(kind);
  }
  return slot;
}

std::shared_ptr<Mesh> Mesh::Load(std::string_view name, std::string* error) {
  platform::MemoryPool::PoolScope cached;
  auto fail = [error](std::string message) -> std::shared_ptr<Mesh> {
    if (error) *error = std::move(message);
    return nullptr;
  };
  if (auto kind = PrimitiveKindFromName(name)) return Primitive(*kind);
  std::string_view shortName = name;
  if (!shortName.starts_with("meshes/"))
    return fail("mesh '" + std::string(name) + "' is neither a primitive (Box, Sphere, Cylinder, Capsule, Cone, "
                "Plane, Quad, Stickman) nor a path meshes/Name");
  shortName.remove_prefix(7);
  if (shortName.empty() || shortName.find("..") != std::string_view::npos || shortName.front() == '/')
    return fail("mesh path '" + std::string(name) + "' must stay inside meshes/");

  static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
  const std::filesystem::path file = Material::AssetRoot() / "meshes" / (std::string(shortName) + ".json");
  // The key includes the asset root, so after a change of root the same name leads to another
  // entry.
  if (auto it = cache.find(file.string()); it != cache.end()) return it->second;
  std::string readError;
  const auto text = platform::ReadFile(file, &readError, Resources::kMaxFileBytes);
  if (!text) return fail("mesh '" + std::string(name) + "': " + readError);
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  const std::string where = file.string() + ": ";
  // A syntax error yields a discarded value, which is not an object, so it ends here too.
  if (!json.is_object() || !json.contains("positions") || !json.contains("indices"))
    return fail(where + "a mesh needs \"positions\" and \"indices\"");
  auto mesh = std::make_shared<Mesh>();
  mesh->name = std::string(shortName);
  // Each entry of `key` is an array of `size` finite numbers (or `otherSize`); the first bad one is named.
  std::string bad;
  auto readRows = [&](const char* key, size_t size, size_t otherSize, auto&& add) {
    // A missing list is no error here and stays empty. Once `bad` is set the later calls do
    // nothing, so the message names the first problem.
    if (!bad.empty() || !json.contains(key)) return;
    const nlohmann::json& rows = json.at(key);
    if (!rows.is_array()) {
      bad = std::string("\"") + key + "\" must be an array";
      return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      const nlohmann::json& row = rows[i];
      float v[4] = {0.f, 0.f, 0.f, 1.f};
      bool ok = row.is_array() && (row.size() == size || row.size() == otherSize);
      for (size_t k = 0; ok && k < row.size(); ++k) ok = JsonToFloat(row[k], v[k]);
      if (!ok) {
        bad = std::string(key) + "[" + std::to_string(i) + "] must be " + std::to_string(size) +
              " finite numbers of at most 3.4e+38";
        return;
      }
      add(v);
    }
  };
  readRows("positions", 3, 3, [&](const float* v) { mesh->positions.emplace_back(v[0], v[1], v[2]); });
  readRows("normals", 3, 3, [&](const float* v) { mesh->normals.emplace_back(v[0], v[1], v[2]); });
  readRows("uvs", 2, 2, [&](const float* v) { mesh->uvs.emplace_back(v[0], v[1]); });
  readRows("colors", 3, 4, [&](const float* v) { mesh->colors.push_back({v[0], v[1], v[2], v[3]}); });
  if (!bad.empty()) return fail(where + "bad mesh array: " + bad);
  const nlohmann::json& indices = json.at("indices");
  if (!indices.is_array()) return fail(where + "\"indices\" must be an array");
  for (const auto& i : indices) {
    // Negative numbers and 3.0 are refused as not unsigned, and the size is tested before the
    // narrowing, so 4294967296 cannot wrap round to 0.
    if (!i.is_number_unsigned() || i.get<uint64_t>() > UINT32_MAX)
      return fail(where + "an index must be a whole number from 0 up, got " + DescribeJson(i));
    mesh->indices.push_back(i.get<uint32_t>());
  }
  if (mesh->indices.size() % 3 != 0) return fail(where + "the index count must be a multiple of 3");
  // Must come before RecalculateNormals, which uses indices to reach positions without a check.
  for (uint32_t i : mesh->indices)
    if (i >= mesh->positions.size()) return fail(where + "index " + std::to_string(i) + " is past the last position");
  auto sized = [&](size_t n) { return n == 0 || n == mesh->positions.size(); };
  if (!sized(mesh->normals.size()) || !sized(mesh->uvs.size()) || !sized(mesh->colors.size()))
    return fail(where + "normals, uvs and colors need one entry per position");
  if (mesh->normals.empty()) mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  // Reached only by a mesh that passed the checks above, so a failed file is read again next time.
  cache.emplace(file.string(), mesh);
  return mesh;
}

SubMesh Mesh::GetSubMesh(int index) const {
  // Without sub-meshes the whole index list counts as one, and the index passed in is ignored.
  if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  assert(index >= 0 && index < static_cast<int>(subMeshes.size()) && "sub-mesh index out of range");
  return subMeshes[static_cast<size_t>(index)];
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  Vec3 lo = positions[0], hi = positions[0];
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0.f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // The cross product's length is twice the triangle's area, so larger triangles pull the shared
    // normal further their way: areas 2 and 1 weigh 4 to 2.
    const Vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  for (Vec3& n : normals) {
    const float length = glm::length(n);
    // A vertex in no triangle, or one whose faces cancel out, has no direction to scale and gets
    // straight up.
    n = length > 1e-12f ? n / length : Vec3(0, 1, 0);
  }
}

// Takes over vertices and indices only; sub-meshes, blend shapes and joints are the caller's to
// fill in. `other` must be a different mesh, since the loop walks its lists while these grow.
void Mesh::Append(const Mesh& other, const Mat4& transform, const Color& tint) {
  const auto base = static_cast<uint32_t>(positions.size());
  // Under uneven scale normals need the inverse transpose to stay at right angles to the surface:
  // stretching x by 2 turns a normal along (1, 1, 0) towards (0.5, 1, 0). The transform must be
  // invertible, so no axis may be scaled to 0.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  const bool hadColors = !colors.empty() || tint != Color{} || !other.colors.empty();
  // Vertices from before get white, the colour that changes nothing when multiplied, so that
  // colors stays as long as positions.
  if (hadColors && colors.size() < positions.size()) colors.resize(positions.size(), Color{});
  for (size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vec3(transform * Vec4(other.positions[i], 1.f)));
    normals.push_back(i < other.normals.size() ? glm::normalize(normalMatrix * other.normals[i]) : Vec3(0, 1, 0));
    uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0.f));
    if (hadColors) {
      const Color c = i < other.colors.size() ? other.colors[i] : Color{};
      colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    }
  }
  for (uint32_t index : other.indices) indices.push_back(base + index);
  // A mirroring transform flips the winding.
  if (glm::determinant(glm::mat3(transform)) < 0.f)
    for (size_t i = indices.size() - other.indices.size(); i + 2 < indices.size(); i += 3)
      std::swap(indices[i + 1], indices[i + 2]);
  RecalculateBounds();
}

// For callers that edited the lists in place. Normals are not touched, so moved vertices may need
// RecalculateNormals as well.
void Mesh::MarkChanged() {
  ++version_;
  RecalculateBounds();
}

}  // namespace burrow::engine
