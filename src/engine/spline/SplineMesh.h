#pragma once
// Builds one mesh by bending source meshes along a spline, channel by channel, with size-modifier keys.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshSource.h"
#include "engine/spline/SizeModifier.h"
#include "engine/spline/Spline.h"

namespace burrow::engine {

template <class T>
class TypeBuilder;

// A source mesh repeated `count` times end to end along the whole spline (equal arc lengths). Each copy's
// z range is stretched over its stretch of the curve; x and y run along the sample's right and up.
struct SplineMeshChannel {
  MeshPtr mesh{};
  int count = 1;  // negative reads as 0
  // x and y scale the copy across the curve (times the sample size); z is not used, a copy always
  // fills its stretch. Each copy takes one value between min and max, drawn from `seed` and its index
  // (not from the game's generator); min == max gives every copy the same scale.
  Vec3 minScale{1.f};
  Vec3 maxScale{1.f};
  int seed = 0;

  friend bool operator==(const SplineMeshChannel&, const SplineMeshChannel&) = default;
};

// The mesh is built when it is drawn or asked for (GetMesh) and only when something it is made from changed, so a
// frame draws the curve as its late tweens left it and a run that draws nothing never builds it.
class SplineMesh : public Behaviour, public MeshSource {
 public:
  static void Describe(TypeBuilder<SplineMesh>& type);

  // Builds the mesh and hands it to a MeshRenderer on the same object, if there is one, as its source.
  void OnCreate() override;

  // The spline set here, or else the Spline on the same object.
  Spline* GetSpline() const;
  void SetSpline(Spline* spline) { spline_ = spline; }

  // Channels and keys are compared with what the last build used, so editing them through the
  // references below is enough; MarkDirty() is only needed after editing a source mesh in place
  // without calling its MarkChanged().
  int ChannelCount() const { return static_cast<int>(channels_.size()); }
  SplineMeshChannel& GetChannel(int index);
  const SplineMeshChannel& GetChannel(int index) const;
  void SetChannels(std::vector<SplineMeshChannel> channels) { channels_ = std::move(channels); }
  int AddChannel(const SplineMeshChannel& channel);

  // Key positions are fractions of the spline's arc length, head (0) to tail (1).
  int KeyCount() const { return static_cast<int>(keys_.size()); }
  SizeModifierKey& GetKey(int index);
  const SizeModifierKey& GetKey(int index) const;
  void SetKey(int index, const SizeModifierKey& key);
  int AddKey(const SizeModifierKey& key);

  void MarkDirty() { dirty_ = true; }
  bool NeedsRebuild() const;
  // Builds now, changed or not.
  void Rebuild();

  // Vertices are in this object's local space; one sub-mesh per channel, in channel order. The pointer
  // stays the same for the component's life; its Version() rises with every build. Brought up to date
  // first when something changed.
  const MeshPtr& GetMesh();
  const Mesh* CurrentMesh() override { return GetMesh().get(); }

 private:
  Mat4 SplineToMesh(const Spline& spline) const;
  // A point of the curve sampled for one build, already in the mesh's space: where it is, where a vertex's x
  // and y push it, and what the normal's x, y and z turn into.
  struct Station {
    Vec3 position{0.f};
    Vec3 right{0.f};
    Vec3 up{0.f};
    Vec3 normalRight{0.f};
    Vec3 normalUp{0.f};
    Vec3 normalForward{0.f};
    float size = 1.f;
    Color color{};
  };
  // Fraction of the curve against arc length, finer than the path's own table.
  struct ArcPoint {
    double percent = 0.0;
    double distance = 0.0;
  };

  void BuildArcTable(const SplinePath& path);
  void BuildStations(const SplinePath& path, double length, int count, const Mat4& toMesh,
                     const glm::mat3& normalMatrix);
  void BuildChannel(int channelIndex, double length, size_t& vertex, size_t& index);
  void Remember(const Spline* spline, const Mat4& toMesh);

  Ref<Spline> spline_{};
  std::vector<SplineMeshChannel> channels_{};
  std::vector<SizeModifierKey> keys_{};

  MeshPtr mesh_ = std::make_shared<Mesh>();
  bool dirty_ = true;
  // What the last build was made from.
  ComponentRefBase builtSpline_{};
  uint64_t builtPointsVersion_ = 0;
  Mat4 builtToMesh_{1.f};
  std::vector<SplineMeshChannel> builtChannels_{};
  std::vector<uint64_t> builtMeshVersions_{};
  std::vector<SizeModifierKey> builtKeys_{};
  // Scratch of the build, kept so that rebuilding every frame reuses the storage.
  std::vector<ArcPoint> arcTable_{};
  std::vector<Station> stations_{};
};

}  // namespace burrow::engine
