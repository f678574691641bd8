#pragma once
// Stacks the children of its rectangle from the top down, in child order, skipping inactive ones: each child
// keeps its own height (sizeDelta.y) and is stretched across the width less the side padding, or, with
// stretchWidth off, keeps its width and is centred. With fitHeight the rectangle's own height follows what it
// holds (give it anchors that do not stretch vertically). Adding a row is adding a child.
//
// Runs inside the rectangle's layout (see RectTransform), before any child is laid out; it overwrites the
// children's anchors, pivot, anchored position and width.
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

class RectTransform;

class VerticalLayout : public Behaviour {
 public:
  static void Describe(TypeBuilder<VerticalLayout>& type);

  float paddingTop = 0.f;     // reference pixels
  float paddingBottom = 0.f;
  float paddingSides = 0.f;
  float spacing = 0.f;        // reference pixels between children
  bool stretchWidth = true;
  bool fitHeight = false;

  // Rectangles look up their layout once per change: a layout added later tells them.
  void OnEnable() override;

  // Places the children of `rect` (the rectangle on this object) and, with fitHeight, sizes it.
  void Arrange(RectTransform& rect) const;
};

}  // namespace burrow::engine
