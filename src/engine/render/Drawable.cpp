#include "engine/render/Drawable.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace burrow::engine {

void Drawable::OnEnable() {
  // Headless runs have no render system: nothing to join.
  if (RenderSystem* render = RenderSystem::Find(GetWorld())) render->Add(*this);
}

void Drawable::OnDisable() {
  if (listedIn_) listedIn_->Remove(*this);
}

}  // namespace burrow::engine
