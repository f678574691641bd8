/*
 * Exercises the render components from single parts up to whole frames: camera projection,
 * particle effects, materials, meshes, frame building and blend shapes. Tests create objects in a
 * fresh World, set component fields directly, then read results from the component or from the
 * RenderFrame that RenderSystem::BuildFrame fills; no GL context is needed. Screen size, the
 * material asset root and the cached primitive meshes are shared across tests, so the fixtures set
 * or reset the first two and tests clone a primitive before editing it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace burrow::engine {
namespace {

class RenderComponents : public ::testing::Test {
 protected:
  void SetUp() override { Screen::SetSize(540, 960); }
  World world_;
};

// ---- camera --------------------------------------------------------------------------------------

TEST_F(RenderComponents, CameraMapsWorldPointsToPixelsFromTheBottomLeft) {
  GameObject& object = world_.CreateObject("Camera");
  object.SetTag("MainCamera");
  auto* camera = object.AddComponent<Camera>();
  camera->fieldOfView = 60.f;
  ASSERT_EQ(Camera::Main(), camera);

  // The field of view is vertical: 60 degrees at depth 10 shows tan(30) * 10, about 5.77 units,
  // above the centre. The width follows from the aspect ratio: 5.77 * 540 / 960 is about 3.25.
  const float halfHeight = std::tan(30.f * kDegToRad) * 10.f;
  const float halfWidth = halfHeight * 540.f / 960.f;
  struct Case {
    Vec3 world;
    Vec3 screen;
  };
  // Screen z is the distance in front of the camera in world units, not a normalised depth, so it
  // comes back as 10 or 2.
  const Case cases[] = {
      {{0, 0, 10}, {270, 480, 10}},
      {{halfWidth, 0, 10}, {540, 480, 10}},   // +x is to the right in a left-handed view
      {{0, halfHeight, 10}, {270, 960, 10}},  // +y is up, and screen y grows upwards
      {{-halfWidth, -halfHeight, 10}, {0, 0, 10}},
      {{0, 0, 2}, {270, 480, 2}},
  };
  for (const Case& c : cases) {
    const Vec3 s = camera->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
    EXPECT_NEAR(s.y, c.screen.y, 0.05f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
  }
  EXPECT_LT(camera->WorldToScreenPoint({0, 0, -5}).z, 0.f) << "points behind the camera have negative depth";

  // Turned to look along +x, the camera sees +x points in the middle.
  object.GetTransform().SetPosition({1, 2, 3});
  // A yaw of 90 degrees turns the view from +z to +x. The point (11, 2, 3) is then 10 units
  // straight ahead of (1, 2, 3) and lands in the centre at 270, 480.
  object.GetTransform().SetEulerAngles({0, 90, 0});
  const Vec3 ahead = camera->WorldToScreenPoint({11, 2, 3});
  EXPECT_NEAR(ahead.x, 270.f, 0.05f);
  EXPECT_NEAR(ahead.y, 480.f, 0.05f);
  EXPECT_NEAR(ahead.z, 10.f, 1e-4f);
  // The depth kept in z is what makes the projection reversible, so going to the screen and back
  // has to return the same point.
  const Vec3 back = camera->ScreenToWorldPoint(camera->WorldToScreenPoint({8, 4, 5}));
  EXPECT_NEAR(glm::distance(back, Vec3(8, 4, 5)), 0.f, 1e-3f);
}

TEST_F(RenderComponents, MainCameraNeedsTheTagAndAnActiveObject) {
  GameObject& untagged = world_.CreateObject("Other");
  untagged.AddComponent<Camera>();
  // An untagged camera is not used as a fallback, even when it is the only one.
  EXPECT_EQ(Camera::Main(), nullptr);
  GameObject& tagged = world_.CreateObject("Main");
  tagged.SetTag("MainCamera");
  auto* camera = tagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), camera);
  tagged.SetActive(false);
  // The active state is taken into account at the time of the call, so a camera found earlier may
  // no longer be the main one.
  EXPECT_EQ(Camera::Main(), nullptr);
}

// ---- particles -----------------------------------------------------------------------------------

ParticleSystem& MakeBurst(World& world, int count, float lifetime) {
  // Returns a stopped system with a single burst at time 0 and a cycle of 0.5 s, so a test can
  // adjust more fields and then has to call Play. The world owns the object; the reference is good
  // until that object is destroyed.
  GameObject& object = world.CreateObject("Sparks");
  auto* system = object.AddComponent<ParticleSystem>();
  system->Stop(false, false);  // it started playing on creation, before these settings
  system->bursts = {{0.f, count}};
  system->startLifetime = lifetime;
  system->duration = 0.5f;
  return *system;
}

TEST_F(RenderComponents, BurstEmitsItsCountAtOnceAndTheEffectEndsWhenTheyDie) {
  ParticleSystem& sparks = MakeBurst(world_, 25, 1.f);
  EXPECT_FALSE(sparks.IsAlive());
  sparks.Play();
  // The burst at time 0 comes out inside Play itself, before any simulated time.
  EXPECT_EQ(sparks.ParticleCount(), 25);
  EXPECT_TRUE(sparks.IsPlaying());
  // 0.6 s is past the 0.5 s cycle but short of the 1 s lifetime, so emission is over while all 25
  // particles live.
  sparks.Simulate(0.6f);  // past the cycle: no more emission, particles still live
  EXPECT_FALSE(sparks.IsEmitting());
  EXPECT_EQ(sparks.ParticleCount(), 25);
  EXPECT_TRUE(sparks.IsAlive());
  // 0.6 s + 0.5 s = 1.1 s is past the 1 s lifetime, so the whole burst dies in this step.
  sparks.Simulate(0.5f);
  EXPECT_EQ(sparks.ParticleCount(), 0);
  EXPECT_FALSE(sparks.IsAlive());
  EXPECT_FALSE(sparks.IsPlaying());
}

TEST_F(RenderComponents, StopEmittingLetsLiveParticlesPlayOutWhileStopAndClearRemovesThem) {
  ParticleSystem& sparks = MakeBurst(world_, 0, 1.f);
  sparks.rateOverTime = 100.f;
  sparks.looping = true;
  sparks.Play();
  sparks.Simulate(0.2f);
  const int live = sparks.ParticleCount();
  // 100 per second for 0.2 s gives 20; one either way allows for rounding of the accumulated time.
  EXPECT_NEAR(live, 20, 1);
  // A true second argument stops emission only and leaves the live particles to age, so IsPlaying
  // turns false while IsAlive stays true.
  sparks.Stop(true, true);
  EXPECT_FALSE(sparks.IsPlaying());
  EXPECT_TRUE(sparks.IsAlive());
  // The oldest particles are now about 0.7 s old, still under their 1 s lifetime.
  sparks.Simulate(0.5f);
  EXPECT_EQ(sparks.ParticleCount(), live) << "nothing new is emitted and nothing has died yet";
  // Even those emitted last, around 0.2 s, are now about 1.1 s old, so none is left.
  sparks.Simulate(0.6f);
  EXPECT_FALSE(sparks.IsAlive());

  sparks.Play();
  sparks.Simulate(0.2f);
  ASSERT_GT(sparks.ParticleCount(), 0);
  // With false as the second argument the live particles are removed at once, without another
  // Simulate.
  sparks.Stop(true, false);
  EXPECT_EQ(sparks.ParticleCount(), 0);
  EXPECT_FALSE(sparks.IsAlive());
}

TEST_F(RenderComponents, ParticlesFallUnderGravityAndFollowTheirCurves) {
  ParticleSystem& sparks = MakeBurst(world_, 5, 2.f);
  // No starting speed, so that any movement along y comes from gravity alone.
  sparks.startSpeed = 0.f;
  sparks.gravityModifier = 1.f;
  sparks.startSize = 1.f;
  sparks.sizeOverLifetime = Curve::Linear(0.f, 1.f, 1.f, 0.f);
  sparks.colorOverLifetime = Gradient({{Color{1, 0, 0, 1}, 0.f}, {Color{0, 0, 1, 1}, 1.f}}, {});
  sparks.Play();
  // Ten steps of 0.1 s bring each particle to the middle of its 2 s life. There the size curve
  // from 1 to 0 gives 0.5, and the gradient from red to blue is half of each.
  for (int i = 0; i < 10; ++i) sparks.Simulate(0.1f);
  for (const Particle& p : sparks.Particles()) {
    // The exact fall is about 4.9 units; the looser bound leaves room for the error of moving in
    // steps.
    EXPECT_LT(p.position.y, -4.f) << "about g t^2 / 2 after one second";
    EXPECT_NEAR(p.size, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-3f);
  }
}

TEST_F(RenderComponents, LoopingBurstsFireEveryCycleAndPlayIncludesChildren) {
  ParticleSystem& parent = MakeBurst(world_, 3, 10.f);
  parent.looping = true;
  GameObject& child = world_.CreateObject("Child", &parent.GetTransform());
  auto* inner = child.AddComponent<ParticleSystem>();
  // A new system starts playing on creation, so the child is stopped before its burst is set, just
  // as MakeBurst does for the parent.
  inner->Stop(false, false);
  inner->bursts = {{0.f, 2}};
  inner->startLifetime = 10.f;
  parent.Play();
  EXPECT_EQ(inner->ParticleCount(), 2);
  // The step ends exactly on the 0.5 s cycle, which already counts as the start of the next one.
  // With a 10 s lifetime the first 3 particles are still there, so 3 + 3 = 6.
  parent.Simulate(0.5f);  // one full cycle: the time-0 burst fires again
  EXPECT_EQ(parent.ParticleCount(), 6);
  parent.Stop(false, true);
  inner->Simulate(1.f);
  EXPECT_TRUE(parent.IsAlive()) << "a child with live particles keeps the effect alive";
}

TEST_F(RenderComponents, DestroyOnFinishRemovesTheObjectOnceTheEffectIsDone) {
  ParticleSystem& sparks = MakeBurst(world_, 4, 0.1f);
  sparks.destroyOnFinish = true;
  // Taken before playing, because the handle can still be asked about the object after it is gone,
  // while the sparks reference then dangles.
  const ObjectRef handle = sparks.GetGameObject().Handle();
  sparks.Play();
  // Sixty frames are one second, enough for the 0.5 s cycle and the 0.1 s lifetime. The loop ends
  // early once the object is gone, and the limit keeps a failure from running forever.
  for (int i = 0; i < 60 && handle.IsAlive(); ++i) world_.RunFrame(1.f / 60.f);
  EXPECT_FALSE(handle.IsAlive());
}

// A copy made and then moved into place, as effects are put under their anchor: the burst it opens with comes out
// where it ends up, not where it was made.
TEST_F(RenderComponents, AnEffectPlayedOnCreationOpensFromWhereItStandsAtItsFirstUpdate) {
  GameObject& parent = world_.CreateObject("Anchor");
  parent.GetTransform().SetPosition({0.f, 0.f, 50.f});
  GameObject& object = world_.CreateObject("Burst", &parent.GetTransform());
  // Inactive while it is being set up, so that play on awake starts with these settings and not
  // with the defaults.
  object.SetActive(false);
  auto* burst = object.AddComponent<ParticleSystem>();
  burst->bursts = {{0.f, 12}};
  // With no speed and no emitter radius, each particle stays at the point it came from, so its
  // position shows where the burst opened.
  burst->startSpeed = 0.f;
  burst->shapeRadius = 0.f;
  object.SetActive(true);  // created now, playing on awake
  EXPECT_TRUE(burst->IsPlaying());
  // Moved after it began playing but before its first update. The expected spot adds the local
  // offset of 2.5 to the anchor at z = 50, giving (0, 2.5, 50).
  object.GetTransform().SetLocalPosition({0.f, 2.5f, 0.f});
  world_.RunFrame(1.f / 60.f);
  // An assert, since the loop below would check nothing if no particles had come out.
  ASSERT_EQ(burst->ParticleCount(), 12);
  for (const Particle& p : burst->Particles()) EXPECT_NEAR(glm::distance(p.position, Vec3(0.f, 2.5f, 50.f)), 0.f, 1e-4f);
}

// ---- materials -----------------------------------------------------------------------------------

TEST_F(RenderComponents, ClonedMaterialsChangeIndependently) {
  auto shared = std::make_shared<Material>();
  shared->SetColor("_Color", {1, 0, 0, 1});
  shared->SetFloat("_RimMin", 0.3f);
  auto copy = shared->Clone();
  copy->SetColor("_Color", {0, 1, 0, 1});
  copy->SetFloat("_RimMin", 2.f);
  EXPECT_EQ(shared->GetColor("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(shared->GetFloat("_RimMin"), 0.3f);
  EXPECT_EQ(copy->GetColor("_Color"), (Color{0, 1, 0, 1}));
  // A copy gets its own identity along with its own values, so the two can be told apart by Id.
  EXPECT_NE(copy->Id(), shared->Id());
  // Neither property was set here, so a plain Material already has them, and its clone does too;
  // HasProperty still refuses names it does not know.
  EXPECT_TRUE(copy->HasProperty("_BaseColor") && copy->HasProperty("_RimMax"));
  EXPECT_FALSE(copy->HasProperty("_Glow"));
}

TEST_F(RenderComponents, RendererMaterialsAreCopiedOnFirstUseAndLeaveTheSharedOnesAlone) {
  GameObject& object = world_.CreateObject("Body");
  auto* renderer = object.AddComponent<MeshRenderer>();
  auto skin = std::make_shared<Material>(), costume = std::make_shared<Material>();
  renderer->SetSharedMaterials({costume, skin});
  // Has to come before the first call to Materials(), which replaces the shared entries with
  // copies. Reading SharedMaterials makes no copy.
  EXPECT_EQ(renderer->SharedMaterials()[0], costume);

  const auto& own = renderer->Materials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own[0], costume);
  own[0]->SetColor("_Color", {0, 0, 1, 1});
  // The blue set on the copy must not reach the original, which still has its default colour.
  EXPECT_EQ(costume->GetColor("_Color"), Color{});
  EXPECT_EQ(renderer->Materials()[0], own[0]) << "the copies are made once";
  EXPECT_EQ(renderer->SharedMaterials()[0], own[0]) << "the renderer now draws its own copies";
}

// Adds a temporary asset folder for tests that load materials from disk. The asset root is global,
// so it is pointed at this folder before each test and cleared afterwards.
class MaterialFiles : public RenderComponents {
 protected:
  void SetUp() override {
    // This override replaces the base SetUp, so the screen size is only set if the base version is
    // called here.
    RenderComponents::SetUp();
    // The process id in the name keeps test processes that run at the same time from sharing a
    // folder.
    root_ = std::filesystem::temp_directory_path() / ("burrow-materials-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "materials");
    Material::SetAssetRoot(root_);
  }
  void TearDown() override {
    // Cleared before the folder is removed, so the root does not point at a directory that is
    // gone.
    Material::SetAssetRoot(std::nullopt);
    std::filesystem::remove_all(root_);
  }
  // The stream is a temporary, destroyed at the end of the statement; that flushes and closes the
  // file before a test loads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / "materials" / name) << text; }
  std::filesystem::path root_;
};

TEST_F(MaterialFiles, LoadsPropertiesAndSharesOneInstancePerName) {
  Write("Sand.json", R"({"shader": "Lit", "properties": {"_BaseColor": [0.9, 0.8, 0.5], "_RimMax": 0.8}})");
  std::string error;
  auto sand = Material::Load("materials/Sand", &error);
  ASSERT_TRUE(sand) << error;
  // The file gives three components, and the missing alpha becomes 1.
  EXPECT_EQ(sand->GetColor("_BaseColor"), (Color{0.9f, 0.8f, 0.5f, 1.f}));
  EXPECT_FLOAT_EQ(sand->GetFloat("_RimMax"), 0.8f);
  EXPECT_FLOAT_EQ(sand->GetFloat("_RimMin"), 0.55f) << "defaults stay for properties the file leaves out";
  // The name works with or without the materials/ prefix, and both forms lead to the same
  // instance: comparing shared pointers compares addresses, not contents.
  EXPECT_EQ(Material::Load("Sand"), sand);
}

TEST_F(MaterialFiles, BadFilesAndPathsAreRefusedWithTheCulprit) {
  Write("Broken.json", R"({"shader": "Lit", "properties": {"_Color": "red"}})");
  Write("Odd.json", R"({"shadr": "Lit"})");
  struct Case {
    const char* name;
    const char* mentions;
  };
  // In order: a value of the wrong type, a misspelt key, a file that does not exist, a path that
  // climbs out with .., and an absolute path.
  const Case cases[] = {{"materials/Broken", "_Color"},
                        {"materials/Odd", "shadr"},
                        {"materials/Missing", "Missing"},
                        {"materials/../secret", "not a path inside"},
                        {"/etc/passwd", "not a path inside"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Material::Load(c.name, &error), nullptr) << c.name;
    // A null result is not enough: the message has to name the property, key or file at fault, or
    // say that the path is the problem.
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << ": " << error;
  }
}

// ---- meshes --------------------------------------------------------------------------------------

TEST_F(RenderComponents, PrimitivesHaveTheirDocumentedSizeAndOutwardFaces) {
  struct Case {
    PrimitiveKind kind;
    Vec3 extents;
  };
  // Extents are half sizes: the box is 1 unit wide, the cylinder and capsule are 2 tall, and the
  // plane covers 10 x 10 units with no thickness.
  const Case cases[] = {{PrimitiveKind::Box, {0.5f, 0.5f, 0.5f}},      {PrimitiveKind::Sphere, {0.5f, 0.5f, 0.5f}},
                        {PrimitiveKind::Cylinder, {0.5f, 1.f, 0.5f}},  {PrimitiveKind::Capsule, {0.5f, 1.f, 0.5f}},
                        {PrimitiveKind::Cone, {0.5f, 0.5f, 0.5f}},     {PrimitiveKind::Plane, {5.f, 0.f, 5.f}},
                        {PrimitiveKind::Quad, {0.5f, 0.5f, 0.f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(PrimitiveKindName(c.kind));
    // Both calls must return the same pointer; other tests count on this when they compare mesh
    // ids.
    EXPECT_EQ(Mesh::Primitive(c.kind), Mesh::Primitive(c.kind)) << "cached";
    // The shape and each of its far-away stand-ins, coarser one by one.
    size_t finerIndices = SIZE_MAX;
    const Mesh& full = *Mesh::Primitive(c.kind);
    EXPECT_NEAR(glm::distance(full.bounds.center, Vec3(0.f)), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(full.bounds.extents, c.extents), 0.f, 1e-4f);
    // Follows the simpler links until they end. Raw pointers are enough, because each mesh keeps
    // the next one alive.
    for (const Mesh* mesh = &full; mesh; mesh = mesh->simpler.get()) {
      SCOPED_TRACE(mesh->name);
      // A stand-in with an odd number of sides reaches the full shape's bounds on one side only.
      EXPECT_TRUE(glm::all(glm::greaterThan(mesh->bounds.Min(), full.bounds.Min() - 1e-4f)));
      EXPECT_TRUE(glm::all(glm::lessThan(mesh->bounds.Max(), full.bounds.Max() + 1e-4f)));
      ASSERT_EQ(mesh->indices.size() % 3, 0u);
      EXPECT_LT(mesh->indices.size(), finerIndices);
      finerIndices = mesh->indices.size();
      // A stand-in shades each place-and-normal once.
      for (size_t i = 0; mesh != &full && i < mesh->positions.size(); ++i) {
        // The full shape is skipped by the outer loop's condition. Only pairs that match in both
        // place and normal count as repeats: a hard edge needs the same place twice with different
        // normals.
        for (size_t k = i + 1; k < mesh->positions.size(); ++k) {
          ASSERT_FALSE(glm::distance(mesh->positions[i], mesh->positions[k]) < 1e-4f &&
                       glm::distance(mesh->normals[i], mesh->normals[k]) < 1e-4f)
              << "vertices " << i << " and " << k;
        }
      }
      // Every face of these convex shapes points away from the centre (or along the normal for flat ones), and
      // none has zero area: such a triangle draws nothing and still costs the GPU its set-up.
      for (size_t i = 0; i < mesh->indices.size(); i += 3) {
        const Vec3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                   cc = mesh->positions[mesh->indices[i + 2]];
        // The cross product points to the side given by the winding order and is twice as long as
        // the triangle's area, so one vector answers both checks.
        const Vec3 face = glm::cross(b - a, cc - a);
        ASSERT_GT(glm::length(face), 1e-6f) << "triangle " << i / 3;
        // The solids are centred on the origin, so a face's own middle serves as its outward
        // direction. The flat shapes lie through the origin, where that would give a dot product
        // of 0, so they need a fixed normal.
        const Vec3 outward = c.kind == PrimitiveKind::Plane ? Vec3(0, 1, 0)
                             : c.kind == PrimitiveKind::Quad ? Vec3(0, 0, -1)
                                                             : (a + b + cc) / 3.f;
        ASSERT_GT(glm::dot(face, outward), 0.f) << "triangle " << i / 3;
      }
    }
  }
  EXPECT_EQ(PrimitiveKindFromName("Capsule"), PrimitiveKind::Capsule);
  // An unknown name gives an empty result instead of falling back to some shape.
  EXPECT_FALSE(PrimitiveKindFromName("Teapot"));
}

TEST_F(RenderComponents, WorldBoundsFollowTheTransform) {
  GameObject& object = world_.CreateObject("Crate");
  auto* renderer = object.AddComponent<MeshRenderer>();
  renderer->mesh = Mesh::Primitive(PrimitiveKind::Box);
  object.GetTransform().SetPosition({3, 1, -2});
  object.GetTransform().SetLocalScale({2, 4, 1});
  object.GetTransform().SetEulerAngles({0, 90, 0});
  const Bounds b = renderer->WorldBounds();
  EXPECT_NEAR(glm::distance(b.center, Vec3(3, 1, -2)), 0.f, 1e-5f);
  // The scale turns half sizes of 0.5 into (1, 2, 0.5), and the quarter turn about y then
  // exchanges x and z, giving (0.5, 2, 1).
  EXPECT_NEAR(glm::distance(b.extents, Vec3(0.5f, 2.f, 1.f)), 0.f, 1e-5f) << "turned 90 degrees, x and z swap";
}

TEST_F(RenderComponents, EditedMeshesAnnounceANewVersion) {
  auto mesh = Mesh::Primitive(PrimitiveKind::Box)->Clone();
  EXPECT_NE(mesh->Id(), Mesh::Primitive(PrimitiveKind::Box)->Id());
  const uint64_t before = mesh->Version();
  for (Vec3& p : mesh->positions) p *= 3.f;
  // Vertices are plain data that can be written without the mesh noticing. This call raises the
  // version, and the bounds match the new vertices afterwards: 0.5 * 3 = 1.5.
  mesh->MarkChanged();
  EXPECT_GT(mesh->Version(), before);
  EXPECT_NEAR(mesh->bounds.extents.x, 1.5f, 1e-5f);
}

// ---- frame building ------------------------------------------------------------------------------

TEST_F(RenderComponents, FarAwayRoundShapesAreDrawnWithFewerTrianglesAndHiddenOnesNotAtAll) {
  GameObject& eye = world_.CreateObject("Camera");
  eye.SetTag("MainCamera");
  eye.AddComponent<Camera>();
  auto ball = [&](const Vec3& at) -> GameObject& {
    GameObject& object = world_.CreateObject("Ball");
    object.GetTransform().SetPosition(at);
    object.AddComponent<MeshRenderer>()->mesh = Mesh::Primitive(PrimitiveKind::Sphere);
    return object;
  };
  // From near to far: the full sphere, then each stand-in in turn down to the coarsest.
  const float distances[] = {3.f, 20.f, 60.f, 150.f};
  // The draws are expected in the order the balls are created, so the index into distances is also
  // the index into frame.meshes.
  for (float z : distances) ball({0, 0, z});
  ball({0, 0, -5});  // behind the camera
  GameObject& edited = ball({0.5f, 0, 150});
  edited.GetComponent<MeshRenderer>()->mesh = Mesh::Primitive(PrimitiveKind::Sphere)->Clone();
  // Turned, its world box is larger than it is; the stand-in must not depend on that.
  ball({-1, 0, 33});
  ball({1, 0, 33}).GetTransform().SetEulerAngles({30, 45, 0});

  platform::GlRenderer renderer;  // building a frame needs no GL context
  RenderSystem system(renderer);
  system.SetUiSource(nullptr);
  platform::RenderFrame frame;
  system.BuildFrame(world_, frame);
  ASSERT_TRUE(frame.hasCamera);
  // Four balls in a row, the edited one and the pair at z = 33 make 7. The ball behind the camera
  // is left out and shows up as the one culled object.
  ASSERT_EQ(frame.meshes.size(), std::size(distances) + 3);
  EXPECT_EQ(system.CulledLastFrame(), 1);
  const Mesh* expected = Mesh::Primitive(PrimitiveKind::Sphere).get();
  for (size_t i = 0; i < std::size(distances); ++i, expected = expected->simpler.get()) {
    SCOPED_TRACE(distances[i]);
    ASSERT_NE(expected, nullptr) << "a stand-in for every step out";
    EXPECT_EQ(frame.meshes[i].mesh.id, expected->Id());
    EXPECT_EQ(frame.meshes[i].indexCount, expected->indices.size());
    // Column 3 of the model matrix holds the translation, so this confirms that draw i really is
    // the ball at distances[i].
    EXPECT_NEAR(frame.meshes[i].model[3].z, distances[i], 1e-4f);
  }
  EXPECT_EQ(expected, nullptr) << "the farthest ball is drawn from the coarsest stand-in";
  EXPECT_EQ(frame.meshes[std::size(distances)].indexCount, Mesh::Primitive(PrimitiveKind::Sphere)->indices.size())
      << "an edited copy has no stand-in that could be stale";
  // Index 4 is the edited copy, so the upright and the turned ball come at 5 and 6, in creation
  // order.
  const platform::MeshDraw& upright = frame.meshes[std::size(distances) + 1];
  const platform::MeshDraw& turned = frame.meshes[std::size(distances) + 2];
  EXPECT_NE(upright.mesh.id, Mesh::Primitive(PrimitiveKind::Sphere)->Id());
  EXPECT_EQ(turned.mesh.id, upright.mesh.id) << "the same stand-in, however the ball is turned";
}

// The installed system keeps a list of what to draw instead of looking at every object each frame.
TEST_F(RenderComponents, TheWorldsRenderSystemDrawsExactlyWhatIsEnabledAndActive) {
  GameObject& eye = world_.CreateObject("Camera");
  eye.SetTag("MainCamera");
  eye.AddComponent<Camera>();
  auto box = [&](const char* name) -> MeshRenderer& {
    GameObject& object = world_.CreateObject(name);
    object.GetTransform().SetPosition({0, 0, 10});
    auto* renderer = object.AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Primitive(PrimitiveKind::Box);
    return *renderer;
  };
  // Made before the system is installed, so the system has to find drawables that already exist as
  // well as be told of later ones.
  MeshRenderer& before = box("made before the system");
  platform::GlRenderer gl;  // building a frame needs no GL context
  auto owned = std::make_unique<RenderSystem>(gl);
  // Taken before the pointer is moved into the world, which then owns the system. The reference is
  // good until the slot is cleared near the end of the test.
  RenderSystem& system = *owned;
  system.SetUiSource(nullptr);
  world_.SetSystem(SystemSlot::Render, std::move(owned));
  platform::RenderFrame frame;
  auto drawn = [&] {
    system.BuildFrame(world_, frame);
    return frame.meshes.size();
  };
  EXPECT_EQ(drawn(), 1u);
  MeshRenderer& after = box("made after");
  MeshRenderer& third = box("third");
  EXPECT_EQ(drawn(), 3u);

  // The lambdas capture nothing, so they convert to plain function pointers.
  const struct {
    const char* change;
    void (*hide)(MeshRenderer&);
    void (*show)(MeshRenderer&);
  } changes[] = {
      {"disabled", [](MeshRenderer& r) { r.SetEnabled(false); }, [](MeshRenderer& r) { r.SetEnabled(true); }},
      {"object inactive", [](MeshRenderer& r) { r.GetGameObject().SetActive(false); },
       [](MeshRenderer& r) { r.GetGameObject().SetActive(true); }},
  };
  for (const auto& change : changes) {
    // Hides the first, middle and last renderer in turn, since taking an entry out of a list can
    // go wrong differently at each place.
    for (MeshRenderer* renderer : {&before, &after, &third}) {
      change.hide(*renderer);
      EXPECT_EQ(drawn(), 2u) << change.change << ": " << renderer->GetGameObject().Name();
      change.show(*renderer);
      EXPECT_EQ(drawn(), 3u) << "shown again: " << renderer->GetGameObject().Name();
    }
  }
  // Destroy only marks the object until the end of the frame, yet it must vanish from the picture
  // at once.
  world_.Destroy(after.GetGameObject());
  EXPECT_EQ(drawn(), 2u) << "an object waiting to be destroyed at the end of the frame is not drawn";
  // Gone at once, so the before reference must not be used from here on.
  world_.DestroyImmediate(before.GetGameObject());
  EXPECT_EQ(drawn(), 1u);
  // The list still holds third and the object waiting to be destroyed, which makes 2, while only
  // third is drawn.
  EXPECT_EQ(system.DrawableCount(), 2u) << "the one destroyed at once left the list, the other is still going";
  // Clearing the slot destroys the system, so the system reference is dead after this line, while
  // the renderers live on.
  world_.SetSystem(SystemSlot::Render, nullptr);
  third.SetEnabled(false);  // leaving a system that went away is fine
}

TEST_F(RenderComponents, BlendShapeWeightsReshapeTheStickmanAndZeroRestoresIt) {
  GameObject& object = world_.CreateObject("Stickman");
  auto* body = object.AddComponent<SkinnedMeshRenderer>();
  body->mesh = Mesh::Primitive(PrimitiveKind::Stickman);
  // Five shapes means the valid indices are 0 to 4, which is why index 7 serves as the unknown one
  // below.
  ASSERT_EQ(body->BlendShapeCount(), 5);
  EXPECT_EQ(body->mesh->SubMeshCount(), 2);
  const Bounds plain = body->LocalBounds();
  // The figure stands on its origin: its lowest point is at y = 0.
  EXPECT_NEAR(plain.Min().y, 0.f, 1e-3f);

  body->SetBlendShapeWeight(0, 100.f);  // head size
  EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(0), 100.f);
  // The bounds have to follow the reshaped body, not the plain mesh; a bigger head raises the top.
  EXPECT_GT(body->LocalBounds().Max().y, plain.Max().y + 0.05f);
  body->SetBlendShapeWeight(2, 100.f);  // fat
  EXPECT_GT(body->LocalBounds().extents.z, plain.extents.z);

  body->SetBlendShapeWeight(0, 0.f);
  body->SetBlendShapeWeight(2, 0.f);
  // Setting the weights back to 0 has to give the plain bounds again, so the effect of a weight
  // must not build up from one change to the next.
  EXPECT_NEAR(glm::distance(body->LocalBounds().extents, plain.extents), 0.f, 1e-5f);
  body->SetBlendShapeWeight(7, 50.f);
  EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(7), 0.f) << "shapes the mesh lacks are ignored";
  // Compares all the vertices of the cached mesh: reshaping one body must not write into the data
  // that other renderers share.
  EXPECT_EQ(body->mesh->positions, Mesh::Primitive(PrimitiveKind::Stickman)->positions) << "the shared mesh stays";
}

}  // namespace
}  // namespace burrow::engine
