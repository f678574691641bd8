#pragma once
// Poses the built-in stickman on the CPU. Every vertex of the stickman mesh belongs to one rigid part
// (Mesh::joints); the pose turns the limbs about their shoulders and hips, the torso about the hips, and the
// whole body about the hips. That is all the skinning a low-poly stickman needs.
#include <array>
#include <cstdint>

#include "engine/render/Animator.h"
#include "engine/render/Mesh.h"

namespace burrow::engine {

enum class StickmanJoint : uint8_t { Torso, Head, LeftArm, RightArm, LeftLeg, RightLeg };
inline constexpr size_t kStickmanJointCount = 6;

// Where each rigid part goes in `pose`, by StickmanJoint, in the stickman's own space.
std::array<Mat4, kStickmanJointCount> StickmanJointMatrices(const StickmanPose& pose);
// A box around the stickman in its own space that holds it in any pose, whatever its body shape.
Bounds StickmanPoseBounds();

// Writes `rest` in `pose` into `out`: positions and normals only, `out` keeps its other arrays. Vertices
// without a joint stay where they are.
void PoseStickman(const StickmanPose& pose, const Mesh& rest, Mesh& out);

}  // namespace burrow::engine
