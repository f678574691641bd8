#pragma once
// Walks what a canvas draws: depth first in drawing order (an object before its children, children in order),
// skipping inactive objects and the subtrees of nested canvases, which draw as canvases of their own.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace burrow::engine {

template <class Visit>
void WalkCanvas(Transform& transform, const Canvas& canvas, Visit& visit) {
  GameObject& object = transform.GetGameObject();
  if (!object.ActiveInHierarchy()) return;
  if (const Canvas* own = object.GetComponent<Canvas>(); own && own != &canvas) return;
  visit(object);
  for (size_t i = 0; i < transform.Children().size(); ++i) WalkCanvas(*transform.Children()[i], canvas, visit);
}

}  // namespace burrow::engine
