#include "engine/render/StickmanRig.h"

#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace burrow::engine {
namespace {

// Joint positions of the stickman as Mesh builds it (standing on y = 0, facing +z).
constexpr Vec3 kHips{0.f, 0.84f, 0.f};
constexpr Vec3 kLeftHip{-0.1f, 0.84f, 0.f};
constexpr Vec3 kRightHip{0.1f, 0.84f, 0.f};
constexpr Vec3 kLeftShoulder{-0.26f, 1.35f, 0.f};
constexpr Vec3 kRightShoulder{0.26f, 1.35f, 0.f};
constexpr Vec3 kRight{1.f, 0.f, 0.f};
constexpr Vec3 kForward{0.f, 0.f, 1.f};
// How far the hips sink when the body lies flat (hip height less half a body's thickness), so falls and
// crawls end on the ground instead of floating at hip height.
constexpr float kLyingDrop = 0.7f;

Mat4 TurnAbout(const Vec3& pivot, float degrees, const Vec3& axis) {
  return glm::translate(glm::rotate(glm::translate(Mat4(1.f), pivot), degrees * kDegToRad, axis), -pivot);
}

}  // namespace

std::array<Mat4, kStickmanJointCount> StickmanJointMatrices(const StickmanPose& pose) {
  // A positive turn about +x tips what is above the pivot forward and what hangs below it backward, so
  // limbs swing forward with the negative angle.
  const float lying = std::sin(pose.bodyPitch * kDegToRad);
  const Mat4 body = glm::translate(Mat4(1.f), Vec3(0.f, pose.bob - kLyingDrop * lying * lying, 0.f)) *
                    TurnAbout(kHips, pose.bodyPitch, kRight);
  const Mat4 torso = body * TurnAbout(kHips, pose.torsoRoll, kForward) * TurnAbout(kHips, pose.torsoPitch, kRight);
  std::array<Mat4, kStickmanJointCount> joints{};
  joints[static_cast<size_t>(StickmanJoint::Torso)] = torso;
  joints[static_cast<size_t>(StickmanJoint::Head)] = torso;
  joints[static_cast<size_t>(StickmanJoint::LeftArm)] = torso * TurnAbout(kLeftShoulder, -pose.leftArm, kRight);
  joints[static_cast<size_t>(StickmanJoint::RightArm)] = torso * TurnAbout(kRightShoulder, -pose.rightArm, kRight);
  joints[static_cast<size_t>(StickmanJoint::LeftLeg)] = body * TurnAbout(kLeftHip, -pose.leftLeg, kRight);
  joints[static_cast<size_t>(StickmanJoint::RightLeg)] = body * TurnAbout(kRightHip, -pose.rightLeg, kRight);
  return joints;
}

Bounds StickmanPoseBounds() {
  // Nothing of the figure, a fat one included, reaches further than this from the hips, however it turns.
  constexpr float kReach = 1.4f;
  Bounds bounds;
  bounds.center = kHips;
  bounds.extents = Vec3(kReach);
  return bounds;
}

void PoseStickman(const StickmanPose& pose, const Mesh& rest, Mesh& out) {
  const std::array<Mat4, kStickmanJointCount> joints = StickmanJointMatrices(pose);
  std::array<glm::mat3, kStickmanJointCount> turns{};
  for (size_t j = 0; j < joints.size(); ++j) turns[j] = glm::mat3(joints[j]);

  out.positions.resize(rest.positions.size());
  out.normals.resize(rest.normals.size());
  for (size_t i = 0; i < rest.positions.size(); ++i) {
    const size_t joint = i < rest.joints.size() ? rest.joints[i] : joints.size();
    if (joint >= joints.size()) {
      out.positions[i] = rest.positions[i];
      if (i < rest.normals.size()) out.normals[i] = rest.normals[i];
      continue;
    }
    out.positions[i] = Vec3(joints[joint] * Vec4(rest.positions[i], 1.f));
    if (i < rest.normals.size()) out.normals[i] = turns[joint] * rest.normals[i];
  }
}

}  // namespace burrow::engine
