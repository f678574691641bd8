/*
 * Gives a triangle mesh to the physics code as a collider shape and computes its box in the world.
 * The mesh is either set by game code or fetched from a process-wide source when the collider is
 * enabled without one. Shape data is passed as pointers into the mesh, not copied here.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "platform/BulletWorld.h"

namespace burrow::engine {
namespace {
MeshCollider::MeshSource& DefaultSource() {
  static MeshCollider::MeshSource source;
  return source;
}
}  // namespace

void MeshCollider::SetDefaultMeshSource(MeshSource source) { DefaultSource() = std::move(source); }

void MeshCollider::Describe(TypeBuilder<MeshCollider>& type) { type.Inherit<Collider>(); }

void MeshCollider::OnEnable() {
  // A mesh already held is kept when the collider is enabled again. The lookup comes before the
  // base call so that the mesh is in place by then.
  if (!mesh_ && DefaultSource()) mesh_ = DefaultSource()(GetGameObject());
  Collider::OnEnable();
}

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

Bounds MeshCollider::WorldBounds() const {
  const Transform& t = GetTransform();
  if (!mesh_ || mesh_->Vertices().empty()) return Bounds{t.TransformPoint(Center()), Vec3(0.f)};
  const Bounds& local = mesh_->LocalBounds();
  Vec3 lo = local.Min() + Center(), hi = local.Max() + Center();
  Bounds world{t.TransformPoint(lo), Vec3(0.f)};
  // Bits pick the high side per axis: corner 5 (binary 101) is hi.x, lo.y, hi.z. Rotation can make
  // any corner the outermost.
  for (int corner = 1; corner < 8; ++corner) {
    Vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
    world.Encapsulate(t.TransformPoint(p));
  }
  return world;
}

void MeshCollider::FillShape(platform::BulletShape& shape, const Vec3& scale) const {
  shape.kind = platform::BulletShape::Kind::Mesh;
  shape.meshScale = scale;
  if (!mesh_) return;
  shape.vertices = mesh_->Vertices().data();
  shape.vertexCount = mesh_->Vertices().size();
  shape.indices = mesh_->Indices().data();
  shape.indexCount = mesh_->Indices().size();
}

}  // namespace burrow::engine
