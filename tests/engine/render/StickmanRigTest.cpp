/*
 * Checks how a stickman figure is posed, shaped and drawn, from animator parameters down to the
 * draws of a frame. A test sets parameters, triggers or blend weights, steps the animator by a
 * chosen time, then reads either the mesh posed on the CPU or the per-joint draws built by the
 * render system. The CPU mesh is the reference for the GPU draws, so both have to come from the
 * same animator step. A second fixture loads controllers from JSON in a temporary asset folder,
 * and a separate test follows a shake into the camera's projection.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/StickmanRig.h"
#include "engine/services/FieldOfViewShaker.h"

namespace burrow::engine {
namespace {

// Where the GPU puts a vertex of a figure drawn in parts: the blend shapes mixed by the draw's weights, then the
// part's placement.
Vec3 GpuVertex(const platform::MeshDraw& draw, uint32_t vertex) {
  // Positions are packed three floats to a vertex, so vertex 5 starts at float 15.
  Vec3 shaped(draw.mesh.positions[vertex * 3], draw.mesh.positions[vertex * 3 + 1], draw.mesh.positions[vertex * 3 + 2]);
  for (uint32_t shape = 0; shape < draw.mesh.morphShapes; ++shape) {
    // The deltas use the same packing as the positions. Each one is an offset from the unshaped
    // vertex, so several shapes add up without depending on each other.
    const float* delta = draw.mesh.morphDeltas[shape] + vertex * 3;
    shaped += Vec3(delta[0], delta[1], delta[2]) * draw.morphWeights[shape];
  }
  // The 1 in w lets the matrix's translation apply. The result is in world space, which is why
  // callers compare it with points taken through LocalToWorld.
  return Vec3(draw.model * Vec4(shaped, 1.f));
}

// A stickman body with its animator on the parent, the way unit templates nest the model.
class StickmanRigTest : public ::testing::Test {
 protected:
  // The animator is one level above the renderer, so a pose reaches the body only if the renderer
  // looks for its animator among its parents.
  void SetUp() override {
    GameObject& root = world_.CreateObject("Unit");
    animator_ = root.AddComponent<Animator>();
    GameObject& model = world_.CreateObject("Model", &root.GetTransform());
    body_ = model.AddComponent<SkinnedMeshRenderer>();
    body_->mesh = Mesh::Primitive(PrimitiveKind::Stickman);
  }

  // Mean position of the vertices a joint moves, as drawn now.
  Vec3 JointCentre(StickmanJoint joint) const {
    // The result is in the body's local space: a caller that needs world space must multiply it by
    // the body's LocalToWorld, as the far-figure test does.
    const Mesh& drawn = *body_->DrawMesh();
    Vec3 sum(0.f);
    int count = 0;
    // joints runs parallel to positions, one joint number per vertex. Each vertex counts once,
    // however many triangles share it.
    for (size_t i = 0; i < drawn.positions.size(); ++i)
      if (drawn.joints[i] == static_cast<uint8_t>(joint)) sum += drawn.positions[i], ++count;
    // A joint without vertices gives the origin instead of a division by zero.
    return count ? sum / static_cast<float>(count) : sum;
  }

  World world_;
  Animator* animator_ = nullptr;
  SkinnedMeshRenderer* body_ = nullptr;
};

TEST_F(StickmanRigTest, StandingStillDrawsTheRestShapeAndRunningSwingsTheLimbsOpposite) {
  const Mesh& rest = *Mesh::Primitive(PrimitiveKind::Stickman);
  ASSERT_EQ(rest.joints.size(), rest.positions.size()) << "every vertex belongs to a part";
  // No update has run yet, so the bounds must still be those of the unposed mesh.
  EXPECT_NEAR(glm::distance(body_->LocalBounds().extents, rest.bounds.extents), 0.f, 1e-5f);

  // Parameters are looked up by hash, so the name has to match the controller's spelling exactly.
  animator_->SetFloat(Animator::StringToHash("RegularRunningVelocity"), 1.f);
  animator_->Update(0.66f / 4.f);  // a quarter of the regular stride: legs at their widest
  const Vec3 leftLeg = JointCentre(StickmanJoint::LeftLeg), rightLeg = JointCentre(StickmanJoint::RightLeg);
  const Vec3 leftArm = JointCentre(StickmanJoint::LeftArm);
  EXPECT_GT(leftLeg.z, 0.1f) << "the left leg swings forward (+z)";
  EXPECT_LT(rightLeg.z, -0.1f) << "and the right one back";
  EXPECT_LT(leftArm.z, 0.f) << "the arm swings against its leg";
  EXPECT_GT(JointCentre(StickmanJoint::Head).z, 0.f) << "a runner leans forward";

  // JointCentre has already built this pose through DrawMesh. Asking again without an update in
  // between must return the same version number.
  const uint64_t version = body_->DrawMesh()->Version();
  EXPECT_EQ(body_->DrawMesh()->Version(), version) << "the same pose is not rebuilt";
  animator_->Update(0.1f);
  EXPECT_GT(body_->DrawMesh()->Version(), version) << "a new pose is uploaded again";
  // Posing writes to the renderer's own mesh. Writing into the shared one would deform every other
  // figure that uses it.
  EXPECT_EQ(body_->mesh->positions, rest.positions) << "the shared mesh stays";
}

TEST_F(StickmanRigTest, OneShotMovesFromTriggersTurnTheWholeBody) {
  // The trigger only requests the move; the update that follows takes the transition and advances
  // the flip.
  animator_->SetTrigger("FrontFlip");
  animator_->Update(0.45f);  // half-way through the flip
  EXPECT_LT(JointCentre(StickmanJoint::Head).y, 0.84f) << "upside down: the head below the hips";
  EXPECT_GT(JointCentre(StickmanJoint::LeftLeg).y, 0.84f);
  // In total 0.45 + 0.6 = 1.05 s have passed. With its middle at 0.45 s the flip lasts 0.9 s, so
  // this step runs past its end.
  animator_->Update(0.6f);  // the flip ends back in the run state
  EXPECT_EQ(animator_->CurrentStateName(), "Run");
  EXPECT_GT(JointCentre(StickmanJoint::Head).y, 1.5f);
}

TEST_F(StickmanRigTest, BlendShapesAndPoseCombine) {
  body_->SetBlendShapeWeight(0, 100.f);  // big head
  // Measured after the head is enlarged but before the fall, so the later drop in height can come
  // only from the pose.
  const float bigHeadTop = body_->LocalBounds().Max().y;
  animator_->SetTrigger("FallFlat");
  animator_->Update(1.f);  // lying flat on its face
  EXPECT_LT(body_->LocalBounds().Max().y, bigHeadTop - 0.5f);
  EXPECT_GT(body_->LocalBounds().Max().z, 0.9f) << "the big head lies well forward";
  EXPECT_LT(body_->LocalBounds().Min().y, 0.2f) << "on the ground, not floating at hip height";
}

// ---- controllers from data --------------------------------------------------------------------------

class AnimatorFiles : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes running side by side from deleting each
  // other's files.
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("burrow-animators-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "animators");
    Material::SetAssetRoot(root_);
  }
  void TearDown() override {
    // The asset root is shared by the whole process, so it is reset here, before its folder goes,
    // or later tests would look for assets in a deleted place.
    Material::SetAssetRoot(std::nullopt);
    std::filesystem::remove_all(root_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next line can load it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / "animators" / name) << text; }

  // An animator whose fields are set before it goes live, as the scene loader does.
  Animator& MakeAnimator(const std::string& controller, std::vector<Animator::StartValue> startValues = {}) {
    GameObject& object = world_.CreateObject("Character");
    // Adding the component to an active object would start it with an empty controller and no
    // start values. Switching the object off first delays that until both fields are filled.
    object.SetActive(false);
    auto* animator = object.AddComponent<Animator>();
    animator->controller = controller;
    animator->startValues = std::move(startValues);
    object.SetActive(true);
    return *animator;
  }

  World world_;
  std::filesystem::path root_;
};

TEST_F(AnimatorFiles, ControllerFilesDescribeStatesAndStartValuesApplyOnce) {
  // Velocity has no default here while Grounded starts true. Jump does not loop and can be entered
  // from its trigger.
  Write("Character.json", R"({"defaultState": "Idle",
    "parameters": [{"name": "Velocity", "kind": "Float"}, {"name": "Jump", "kind": "Trigger"},
                   {"name": "Grounded", "kind": "Bool", "default": true}],
    "states": [{"name": "Idle", "length": 1}, {"name": "Jump", "length": 0.5, "loop": false}],
    "transitions": [{"trigger": "Jump", "to": "Jump"}]})");
  // The start values replace the defaults of Velocity and Jump; Grounded is not listed and keeps
  // the default from the file.
  Animator& animator = MakeAnimator("animators/Character", {{"Velocity", 2.5f}, {"Jump", 1.f}});
  ASSERT_NE(animator.GetController(), nullptr);
  EXPECT_EQ(animator.Parameters().size(), 3u);
  EXPECT_FLOAT_EQ(animator.GetFloat(Animator::StringToHash("Velocity")), 2.5f);
  EXPECT_TRUE(animator.GetBool(Animator::StringToHash("Grounded")));
  // The step of 0.1 s is shorter than Jump's length of 0.5, so the state cannot have ended before
  // it is read.
  animator.Update(0.1f);
  EXPECT_EQ(animator.CurrentStateName(), "Jump") << "a start trigger fires on the first update";
  // Velocity falls back to 0 and not to 2.5, and Jump does not fire again: the start values are
  // not applied a second time.
  animator.Rebind();
  EXPECT_FLOAT_EQ(animator.GetFloat(Animator::StringToHash("Velocity")), 0.f) << "rebinding restores the defaults";
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

TEST_F(AnimatorFiles, BadControllersAndStartValuesAreReportedWithTheCulprit) {
  Write("Broken.json", R"({"states": [{"name": "Go", "length": -1}]})");
  struct Case {
    const char* controller;
    const char* mentions;
  };
  // The rows fail for different reasons: a file with a bad value, a file that does not exist, a
  // path that climbs out of the folder, and a bare name that is not a known controller.
  const Case cases[] = {{"animators/Broken", "positive length"},
                        {"animators/Missing", "Missing"},
                        {"animators/../secret", "inside animators/"},
                        {"Nameless", "no controller named 'Nameless'"}};
  for (const Case& c : cases) {
    // A new capture for each row, opened before the animator goes live, so a message from an
    // earlier row cannot satisfy this one.
    LogCapture log;
    Animator& animator = MakeAnimator(c.controller);
    EXPECT_EQ(animator.GetController(), nullptr) << c.controller;
    EXPECT_TRUE(log.ContainsSubstring(c.mentions)) << c.controller;
  }
  LogCapture log;
  // This controller is found by its bare name, without a file, so the start value is the part that
  // gets reported.
  MakeAnimator("Stickman", {{"Flying", 1.f}});
  EXPECT_TRUE(log.ContainsSubstring("no parameter named 'Flying'"));
}

// ---- field-of-view shake -------------------------------------------------------------------------

TEST(CameraShakeTest, AShakingCameraWidensAndNarrowsItsViewThenSettles) {
  World world;
  // The projection depends on the screen's size, so it is fixed before the first point is
  // projected.
  Screen::SetSize(540, 960);
  GameObject& object = world.CreateObject("Camera");
  auto* camera = object.AddComponent<Camera>();
  auto* shaker = object.AddComponent<FieldOfViewShaker>();
  // The point lies off the view axis. One on the axis would stay in the middle however wide the
  // view became.
  const Vec3 point(1.f, 1.f, 10.f);
  const Vec3 still = camera->WorldToScreenPoint(point);
  // A shake of 0.5 s, up to 5 degrees, at 2 wobbles a second: one wobble takes 0.5 s, and a
  // quarter of it 0.125 s.
  shaker->StartShake(0.5f, 5.f, 2.f);
  shaker->Advance(0.125f);  // a quarter wobble: the widest
  EXPECT_GT(camera->EffectiveFieldOfView(), 63.f);
  EXPECT_LT(camera->WorldToScreenPoint(point).x, still.x) << "a wider view draws the point nearer the middle";
  // The total is now 0.625 s, past the 0.5 s the shake lasts.
  shaker->Advance(0.5f);
  EXPECT_FALSE(shaker->IsShaking());
  EXPECT_FLOAT_EQ(camera->EffectiveFieldOfView(), camera->fieldOfView);
}

// Drawn with a window, figures go to the GPU whole: one shared mesh, each part an instance placed by its joint,
// the body shape mixed there. Every vertex must land where posing it on the CPU puts it.
TEST_F(StickmanRigTest, PartsDrawnOnTheGpuLandWhereTheCpuPosesThem) {
  GameObject& eye = world_.CreateObject("Camera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetPosition({0, 1, -6});
  eye.AddComponent<Camera>();
  Screen::SetSize(540, 960);
  // The body is moved and turned so that a part placed without the body's own transform, or in the
  // wrong order, would miss its target.
  body_->GetTransform().SetPosition({0.5f, 0, 2});
  body_->GetTransform().SetEulerAngles({0, 30, 0});
  // Two shapes with different weights are active, so mixing in just one of them, or swapping their
  // weights, would show up as a distance.
  body_->SetBlendShapeWeight(1, 60.f);  // chubby
  body_->SetBlendShapeWeight(3, 100.f);  // female
  animator_->SetFloat(Animator::StringToHash("RegularRunningVelocity"), 1.f);
  animator_->Update(0.21f);

  platform::GlRenderer gl;  // building a frame needs no GL context
  RenderSystem system(gl);
  system.SetUiSource(nullptr);
  platform::RenderFrame frame;
  system.BuildFrame(world_, frame);
  ASSERT_EQ(frame.meshes.size(), kStickmanJointCount) << "one draw per rigid part";
  const Mesh& source = *Mesh::Primitive(PrimitiveKind::Stickman);
  // DrawMesh applies both blend shapes and pose on the CPU. It keeps the vertex order of the
  // source, so one index can address both meshes.
  const Mesh& posed = *body_->DrawMesh();
  const Mat4& model = body_->GetTransform().LocalToWorld();
  size_t checked = 0;
  for (const platform::MeshDraw& draw : frame.meshes) {
    EXPECT_EQ(draw.mesh.id, source.Id()) << "every figure shares the unshaped mesh";
    // Each draw covers a range of the shared index list. A vertex used by several triangles is
    // compared more than once, so checked counts indices and not vertices.
    for (uint32_t k = draw.indexStart; k < draw.indexStart + draw.indexCount; ++k, ++checked) {
      const uint32_t vertex = source.indices[k];
      const Vec3 cpu = Vec3(model * Vec4(posed.positions[vertex], 1.f));
      EXPECT_NEAR(glm::distance(GpuVertex(draw, vertex), cpu), 0.f, 1e-4f) << "vertex " << vertex;
    }
  }
  // A range left out of the draws would leave this total short even though every compared vertex
  // matched.
  EXPECT_EQ(checked, source.indices.size()) << "the parts cover the whole figure";
}

// A figure far enough to be a few dozen pixels tall is drawn from the coarser stand-in, posed by the same joints
// and shaped by the same weights: each part lands where the full figure's does. Near, the full mesh is back.
TEST_F(StickmanRigTest, FarFiguresAreDrawnFromTheStandInPosedAndShapedLikeTheFullOne) {
  GameObject& eye = world_.CreateObject("Camera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetPosition({0, 1, -6});
  eye.AddComponent<Camera>();
  Screen::SetSize(540, 960);
  body_->SetBlendShapeWeight(2, 80.f);   // fat
  body_->SetBlendShapeWeight(4, 100.f);  // round head
  animator_->SetFloat(Animator::StringToHash("RegularRunningVelocity"), 1.f);
  animator_->Update(0.21f);
  const Mesh& source = *Mesh::Primitive(PrimitiveKind::Stickman);
  // The assertion stops the test here, because the next line dereferences the pointer.
  ASSERT_NE(source.simpler, nullptr);
  const Mesh& standIn = *source.simpler;

  platform::GlRenderer gl;  // building a frame needs no GL context
  RenderSystem system(gl);
  system.SetUiSource(nullptr);
  platform::RenderFrame frame;
  // The eye is at z = -6, so the figure is 66 units away along the view; the later move to z = 4
  // brings that down to 10.
  body_->GetTransform().SetPosition({0.5f, 0, 60});
  system.BuildFrame(world_, frame);
  ASSERT_EQ(frame.meshes.size(), kStickmanJointCount);
  const Mat4& model = body_->GetTransform().LocalToWorld();
  uint32_t indices = 0;
  for (const platform::MeshDraw& draw : frame.meshes) {
    ASSERT_EQ(draw.mesh.id, standIn.Id()) << "far: the stand-in";
    indices += draw.indexCount;
    // The part's joint is read from its first vertex, and the loop below holds the remaining ones
    // to it.
    const uint8_t joint = standIn.joints[standIn.indices[draw.indexStart]];
    // Triangles share vertices, and counting one twice would pull the mean towards it. JointCentre
    // counts each vertex once, so this side must too.
    std::vector<bool> seen(standIn.positions.size(), false);
    Vec3 sum(0.f);
    int count = 0;
    for (uint32_t k = draw.indexStart; k < draw.indexStart + draw.indexCount; ++k) {
      const uint32_t vertex = standIn.indices[k];
      EXPECT_EQ(standIn.joints[vertex], joint) << "a part follows one joint";
      if (!seen[vertex]) seen[vertex] = true, sum += GpuVertex(draw, vertex), ++count;
    }
    const Vec3 full = Vec3(model * Vec4(JointCentre(static_cast<StickmanJoint>(joint)), 1.f));
    // The two meshes have different vertices, so their centres agree only roughly; hence 0.05 here
    // against 1e-4 in the vertex-by-vertex test.
    EXPECT_LT(glm::distance(sum / static_cast<float>(count), full), 0.05f) << "joint " << int{joint};
  }
  EXPECT_EQ(indices, standIn.indices.size()) << "the parts cover the whole stand-in";
  EXPECT_LT(indices, source.indices.size() / 2);

  body_->GetTransform().SetPosition({0.5f, 0, 4});
  system.BuildFrame(world_, frame);
  // Without this an empty frame would pass, as the loop would have nothing to check.
  ASSERT_FALSE(frame.meshes.empty());
  for (const platform::MeshDraw& draw : frame.meshes) EXPECT_EQ(draw.mesh.id, source.Id()) << "near: the full figure";
}

}  // namespace
}  // namespace burrow::engine
