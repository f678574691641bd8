#pragma once
// Base of what the render system draws (mesh renderers, blob shadows, particle systems, world texts): while
// enabled and active, a drawable is on its world's render system's list, so drawing a frame walks that list
// instead of every object and component. Types that define OnEnable or OnDisable call these first.
#include <cstdint>

#include "engine/core/Behaviour.h"

namespace burrow::engine {

class RenderSystem;

class Drawable : public Behaviour {
 public:
  enum class Kind : uint8_t { Mesh, SkinnedMesh, Shadow, Particles, Text };
  explicit Drawable(Kind kind) : kind_(kind) {}

  void OnEnable() override;
  void OnDisable() override;

  Kind DrawableKind() const { return kind_; }

 private:
  friend class RenderSystem;
  Kind kind_;
  RenderSystem* listedIn_ = nullptr;
  int listIndex_ = -1;
};

}  // namespace burrow::engine
