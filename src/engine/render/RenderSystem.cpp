#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/StickmanRig.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Ui.h"
#include "platform/FrameFingerprint.h"

namespace burrow::engine {
namespace {

// ViewOf and EmitPosed reinterpret these structs as plain floats, so any padding or extra member
// would shift every later vertex.
static_assert(sizeof(Color) == 4 * sizeof(float), "colours are uploaded as float arrays");
static_assert(sizeof(Vec3) == 3 * sizeof(float), "positions are uploaded as float arrays");

glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The view borrows the mesh's arrays, so they must stay alive and unmoved while the view is in
// use. An optional array whose length differs from the positions is passed as null, since reading
// it per vertex could run past its end.
platform::MeshView ViewOf(const Mesh& mesh) {
  platform::MeshView view;
  view.id = mesh.Id();
  view.version = mesh.Version();
  view.vertexCount = static_cast<uint32_t>(mesh.positions.size());
  view.positions = reinterpret_cast<const float*>(mesh.positions.data());
  view.normals = mesh.normals.size() == mesh.positions.size() ? reinterpret_cast<const float*>(mesh.normals.data()) : nullptr;
  view.uvs = mesh.uvs.size() == mesh.positions.size() ? reinterpret_cast<const float*>(mesh.uvs.data()) : nullptr;
  view.colors = mesh.colors.size() == mesh.positions.size() ? reinterpret_cast<const float*>(mesh.colors.data()) : nullptr;
  view.indexCount = static_cast<uint32_t>(mesh.indices.size());
  view.indices = mesh.indices.data();
  return view;
}

// Frustum planes (normal inwards, w = offset) from a view-projection matrix.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
  // glm stores columns first, so m[column][row] has to be regrouped into rows. A point is inside
  // when -w <= x <= w in clip space, and likewise for y and z; each inequality becomes a sum or
  // difference with row3.
  const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<Vec4, 6> planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  // Scaling to unit normals makes w a distance in world units, comparable with the box reach in
  // Outside.
  for (Vec4& p : planes) p /= glm::length(Vec3(p));
  return planes;
}

bool Outside(const std::array<Vec4, 6>& planes, const Bounds& b) {
  for (const Vec4& p : planes) {
    const Vec3 n(p);
    // The box's half size measured along the plane normal. For a plane x >= -5 and a box centred
    // at x = -7, a half width of 1 gives -7 + 5 + 1 = -1, outside; a half width of 3 gives +1,
    // kept. A box near a frustum corner may be kept though it is not visible, which costs a draw
    // but loses nothing.
    const float reach = glm::dot(glm::abs(n), b.extents);
    if (glm::dot(n, b.center) + p.w + reach < 0.f) return true;
  }
  return false;
}

const Material& DefaultMaterial() {
  static const Material material;
  return material;
}

// The renderer's material for a sub-mesh: its own, the last one for sub-meshes beyond the list, or the default.
const Material& MaterialOf(const MeshRenderer& renderer, int subMesh) {
  // Reads the list as assigned, so drawing never triggers the cloning that Materials() does. With
  // two materials, sub-mesh 5 uses entry 1; a null entry falls back to the default.
  const auto& materials = renderer.SharedMaterials();
  const Material* material =
      materials.empty() ? nullptr : materials[std::min(static_cast<size_t>(subMesh), materials.size() - 1)].get();
  return material ? *material : DefaultMaterial();
}

void Fill(platform::MeshDraw& draw, const Material& material) {
  const Material::DrawValues& values = material.GetDrawValues();
  draw.color = ToVec4(values.color);
  draw.rimColor = ToVec4(values.rimColor);
  draw.rimMin = values.rimMin;
  draw.rimMax = values.rimMax;
  draw.rimStrength = values.rimStrength;
  draw.shader = values.unlit ? platform::ShaderKind::Unlit : platform::ShaderKind::Lit;
}

}  // namespace

// The camera's view of this frame, shared by every drawable.
struct RenderSystem::View {
  std::array<Vec4, 6> planes{};
  Vec3 position{0.f};
  Vec3 forward{0.f, 0.f, 1.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  float pixelsPerMetre = 1.f;
};

const SystemKind RenderSystem::kKind{"rendering"};

RenderSystem::RenderSystem(platform::GlRenderer& renderer)
    : WorldSystem(&kKind), renderer_(&renderer), uiSource_([] { return &Ui::BuildDrawList(); }) {}

RenderSystem::~RenderSystem() { Clear(); }

RenderSystem* RenderSystem::Find(const World& world) { return SystemAs<RenderSystem>(world.GetSystem(SystemSlot::Render)); }

// A drawable is in at most one list: adding it twice does nothing, and adding it to another system
// takes it out of the first.
void RenderSystem::Add(Drawable& drawable) {
  if (drawable.listedIn_ == this) return;
  if (drawable.listedIn_) drawable.listedIn_->Remove(drawable);
  drawable.listedIn_ = this;
  drawable.listIndex_ = static_cast<int>(drawables_.size());
  drawables_.push_back(&drawable);
}

void RenderSystem::Remove(Drawable& drawable) {
  if (drawable.listedIn_ != this) return;
  // The last one takes the leaver's place: no frame pays for a hole.
  const auto index = static_cast<size_t>(drawable.listIndex_);
  Drawable* last = drawables_.back();
  drawables_[index] = last;
  // Must come before the leaver's fields are reset: when the leaver is itself the last entry, this
  // writes its index and the reset below still leaves -1.
  last->listIndex_ = static_cast<int>(index);
  drawables_.pop_back();
  drawable.listedIn_ = nullptr;
  drawable.listIndex_ = -1;
}

void RenderSystem::Clear() {
  // The back pointers go first, so a drawable that outlives this list does not try to leave it
  // later.
  for (Drawable* drawable : drawables_) {
    drawable->listedIn_ = nullptr;
    drawable->listIndex_ = -1;
  }
  drawables_.clear();
}

// Lists enabled drawables on active objects. Add ignores those already listed, so this can run
// over a partly filled list.
void RenderSystem::Adopt(const World& world) {
  world.ForEachObject([this](GameObject& object) {
    if (!object.ActiveInHierarchy()) return;
    for (const auto& component : object.Components())
      if (auto* drawable = dynamic_cast<Drawable*>(component.get()); drawable && drawable->Enabled()) Add(*drawable);
  });
}

void RenderSystem::Render() {
  drewLastFrame_ = false;
  World* world = World::CurrentOrNull();
  // A redraw request overrides a held picture. It is cleared only after a draw, so a request made
  // while there is no world stays pending.
  if (!world || (holdPicture_ && !redrawRequested_)) return;
  {
    // The inner scope ends this timer before the submit timer starts, so the two phases do not
    // overlap.
    PhaseTimer timer(world->GetFrameProfile(), FramePhase::RenderBuild);
    BuildFrame(*world, frame_);
  }
  const int width = Screen::Width(), height = Screen::Height();
  if (skipUnchanged_) {
    const uint64_t print = platform::FrameFingerprint(frame_, width, height);
    // drewBefore_ covers the first frame, when lastDrawn_ does not yet describe anything on
    // screen. The size is part of the fingerprint call, so a resize is passed in along with the
    // contents.
    if (drewBefore_ && !redrawRequested_ && print == lastDrawn_) return;
    lastDrawn_ = print;
  }
  PhaseTimer timer(world->GetFrameProfile(), FramePhase::GlSubmit);
  renderer_->Draw(frame_, width, height);
  drewLastFrame_ = drewBefore_ = true;
  redrawRequested_ = false;
}

void RenderSystem::BuildFrame(const World& world, platform::RenderFrame& frame) {
  if (Find(world) != this) {
    // Not the world's own system: nobody tells it what is enabled.
    Clear();
    Adopt(world);
  } else if (!adopted_) {
    // The world's own system sweeps the world once, on its first build, and from then on relies on
    // Add and Remove.
    adopted_ = true;
    Adopt(world);
  }

  frame.Clear();
  culled_ = 0;
  // UI goes in before the camera check, so it is drawn in a world without a camera. The overlay
  // follows the UI in the list.
  if (uiSource_)
    if (const platform::UiDrawList* ui = uiSource_()) frame.ui.push_back(ui);
  if (overlay_) frame.ui.push_back(overlay_);

  Camera* camera = Camera::Main();
  if (!camera) return;
  frame.hasCamera = true;
  platform::CameraParams& cam = frame.camera;
  cam.view = camera->ViewMatrix();
  cam.projection = camera->ProjectionMatrix();
  cam.position = camera->GetTransform().Position();
  cam.farClip = camera->farClip;
  // The camera gives the fog start as a fraction of the far clip: 0.6 with a far clip of 200
  // starts fog at 120.
  cam.fogStart = camera->farClip * Clamp01(camera->fogStart);
  cam.skyTop = ToVec4(camera->skyTop);
  cam.skyHorizon = ToVec4(camera->skyHorizon);
  View view;
  view.planes = FrustumPlanes(cam.projection * cam.view);
  view.position = cam.position;
  view.forward = camera->GetTransform().Forward();
  view.rotation = camera->GetTransform().Rotation();
  // Screen pixels that one metre at one metre's distance covers.
  view.pixelsPerMetre =
      static_cast<float>(Screen::Height()) * 0.5f / std::tan(camera->EffectiveFieldOfView() * kDegToRad * 0.5f);

  for (Drawable* drawable : drawables_)
    if (!drawable->GetGameObject().IsBeingDestroyed()) Emit(*drawable, view, frame);
}

void RenderSystem::EmitMesh(const MeshRenderer& renderer, const Mesh* mesh, const View& view,
                            platform::RenderFrame& frame) {
  if (!mesh || mesh->indices.empty()) return;
  const Mat4& model = renderer.GetTransform().LocalToWorld();
  const Bounds worldBounds = mesh->bounds.Transformed(model);
  if (Outside(view.planes, worldBounds)) {
    ++culled_;
    return;
  }
  if (mesh->simpler) {
    // Depth along the view direction, not straight-line distance, because perspective shrinks
    // things by depth.
    const float distance = glm::dot(worldBounds.center - view.position, view.forward);
    // The mesh's bounding radius as placed, the same whichever way the object is turned (the world box of a
    // turned object is larger than the object, so it would pick a finer stand-in at some angles than at others).
    const float scale = std::sqrt(std::max({glm::dot(Vec3(model[0]), Vec3(model[0])),
                                            glm::dot(Vec3(model[1]), Vec3(model[1])),
                                            glm::dot(Vec3(model[2]), Vec3(model[2]))}));
    const float reach = glm::length(mesh->bounds.extents) * scale * view.pixelsPerMetre;
    // Small on screen: the coarsest stand-in whose size limit this one is under (each carries its own).
    while (const Mesh* simpler = mesh->simpler.get()) {
      if (simpler->SubMeshCount() != mesh->SubMeshCount() || distance <= 0.f ||
          reach >= simpler->drawBelowPixels * distance)
        break;
      mesh = simpler;
    }
  }
  const platform::MeshView meshView = ViewOf(*mesh);
  for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
    const SubMesh range = mesh->GetSubMesh(sub);
    // An empty range adds no draw, but later sub-meshes keep their own index and so their
    // material.
    if (range.indexCount == 0) continue;
    platform::MeshDraw& draw = frame.meshes.emplace_back();
    Fill(draw, MaterialOf(renderer, sub));
    draw.mesh = meshView;
    draw.indexStart = range.indexStart;
    draw.indexCount = range.indexCount;
    draw.model = model;
  }
}

void RenderSystem::EmitPosed(const SkinnedMeshRenderer& renderer, const View& view, platform::RenderFrame& frame) {
  const std::vector<SkinnedMeshRenderer::Part>* parts = nullptr;
  std::array<Mat4, kStickmanJointCount> joints{};
  std::array<float, SkinnedMeshRenderer::kMaxGpuShapes> weights{};
  // When the pose cannot go to the GPU, the figure takes the ordinary path with the mesh
  // DrawMesh() supplies.
  if (!renderer.GpuPose(parts, joints, weights)) {
    EmitMesh(renderer, renderer.DrawMesh(), view, frame);
    return;
  }
  // Every figure shares the one unshaped mesh, so all parts of a kind go out in one batch: the GPU mixes the
  // blend shapes and each part is an instance placed by its joint.
  const Mesh* shown = renderer.mesh.get();
  const Mat4& model = renderer.GetTransform().LocalToWorld();
  // Culling uses the pose bounds rather than the mesh's own, because the joints move parts away
  // from where the mesh has them.
  const Bounds bounds = StickmanPoseBounds().Transformed(model);
  if (Outside(view.planes, bounds)) {
    ++culled_;
    return;
  }
  // A small figure is drawn from the simpler stand-in, posed and shaped the same way.
  const float distance = glm::dot(bounds.center - view.position, view.forward);
  // Non-null simpler parts must imply that shown->simpler exists, as it is dereferenced without
  // another check. Mesh and parts are swapped together because the parts hold index ranges into
  // that mesh. Only one step down is taken here, unlike the loop in EmitMesh.
  if (const std::vector<SkinnedMeshRenderer::Part>* simplerParts = renderer.SimplerParts();
      simplerParts && distance > 0.f &&
      glm::length(bounds.extents) * view.pixelsPerMetre < shown->simpler->drawBelowPixels * distance) {
    shown = shown->simpler.get();
    parts = simplerParts;
  }
  const Mesh& source = *shown;
  platform::MeshView meshView = ViewOf(source);
  // The mesh must not hold more blend shapes than morphDeltas has room for; the loop does not
  // check. Only position deltas are handed over.
  meshView.morphShapes = static_cast<uint32_t>(source.blendShapes.size());
  for (size_t i = 0; i < source.blendShapes.size(); ++i)
    meshView.morphDeltas[i] = reinterpret_cast<const float*>(source.blendShapes[i].deltaPositions.data());
  for (const SkinnedMeshRenderer::Part& part : *parts) {
    platform::MeshDraw& draw = frame.meshes.emplace_back();
    Fill(draw, MaterialOf(renderer, part.subMesh));
    draw.mesh = meshView;
    draw.indexStart = part.indexStart;
    draw.indexCount = part.indexCount;
    // The joint matrix acts first, in the figure's own space, and then the model matrix places the
    // figure in the world.
    draw.model = model * joints[part.joint];
    std::copy(weights.begin(), weights.end(), draw.morphWeights.begin());
  }
}

void RenderSystem::Emit(Drawable& drawable, const View& view, platform::RenderFrame& frame) {
  GameObject& object = drawable.GetGameObject();
  // The casts below rely on the kind each drawable passed to its base constructor, so a class must
  // not pass a kind belonging to another.
  switch (drawable.DrawableKind()) {
    case Drawable::Kind::Mesh: {
      const auto& renderer = static_cast<const MeshRenderer&>(drawable);
      EmitMesh(renderer, renderer.DrawMesh(), view, frame);
      return;
    }
    case Drawable::Kind::SkinnedMesh:
      EmitPosed(static_cast<const SkinnedMeshRenderer&>(drawable), view, frame);
      return;
    case Drawable::Kind::Shadow: {
      const auto& shadow = static_cast<const BlobShadow&>(drawable);
      const Vec3 p = object.GetTransform().Position();
      // Follows the object in x and z but stays at groundHeight, so the shadow remains on the
      // ground when the object rises.
      frame.shadows.push_back({{p.x, shadow.groundHeight, p.z}, shadow.EffectiveRadius(), Clamp01(shadow.opacity)});
      return;
    }
    case Drawable::Kind::Particles:
      // Particle positions are already in world space, so no model matrix applies. They are added
      // without a frustum test.
      for (const Particle& p : static_cast<const ParticleSystem&>(drawable).Particles())
        frame.particles.push_back({p.position, p.size, ToVec4(p.color)});
      return;
    case Drawable::Kind::Text: {
      const auto& text = static_cast<const WorldText&>(drawable);
      if (text.text.empty() || text.color.a <= 0.f) return;
      const Transform& t = object.GetTransform();
      const Vec3 scale = t.LossyScale() * text.LineHeight();
      // Billboards copy the camera's rotation and ignore the object's own, so they lie parallel to
      // the screen instead of each turning towards the camera's position.
      const Mat4 placed = text.billboard ? glm::translate(Mat4(1.f), t.Position()) * glm::mat4_cast(view.rotation)
                                         : glm::translate(Mat4(1.f), t.Position()) * glm::mat4_cast(t.Rotation());
      platform::WorldTextRun run;
      // glm::scale multiplies on the right, so the size applies along the text's own axes before
      // it is turned and moved.
      run.model = glm::scale(placed, scale);
      run.text = text.text;
      run.color = ToVec4(text.color);
      run.align = text.alignment == WorldTextAlign::Left    ? platform::TextHAlign::Left
                  : text.alignment == WorldTextAlign::Right ? platform::TextHAlign::Right
                                                            : platform::TextHAlign::Center;
      frame.texts.push_back(run);
      return;
    }
  }
}

}  // namespace burrow::engine
