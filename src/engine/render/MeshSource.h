#pragma once
// A component that makes its renderer's mesh itself (a mesh bent along a spline). The renderer asks it for the
// mesh each time the mesh is drawn, so what is drawn is built from where the frame left things, after every
// update and tween, and nothing is built for a run that draws nothing.
namespace burrow::engine {

class Mesh;

class MeshSource {
 public:
  virtual ~MeshSource() = default;
  // The mesh as it stands now, brought up to date first when what it is made from has changed.
  virtual const Mesh* CurrentMesh() = 0;
};

}  // namespace burrow::engine
