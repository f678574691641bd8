#pragma once
// An anchored rectangle next to the object's Transform, laid out inside its parent's rectangle (or the
// canvas, which is the whole screen).
//
// Layout, with the parent rectangle P in screen pixels and the canvas scale s (see Canvas):
//   anchor box  A = [P.min + anchorMin * P.size, P.min + anchorMax * P.size]
//   size        = A.size + sizeDelta * s
//   pivot point = A.min + A.size * pivot + anchoredPosition * s
//   rectangle   = [pivot point - size * pivot, pivot point + size * (1 - pivot)]
//
// Transform rule: under a canvas, an object's Transform position (x, y) is the screen-pixel position of its
// rectangle's pivot, and its local position is the offset from the parent rectangle's pivot. Each layout
// writes that position; the UI system lays every canvas out at the start of each frame's input step, and any
// call below lays out the rectangle and its parents at once. When code moved the Transform since the last layout (a position tween, a copy made
// at a screen point), the layout adopts the move instead: anchoredPosition is recomputed so the pivot stays
// where the Transform was put. Scene data should leave UI objects' transform positions at zero; a non-zero
// local position before the first layout counts as such a move. Transform scale shrinks or grows what is
// drawn (and hit) about the pivot without changing the layout.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "platform/UiDrawList.h"

namespace burrow::engine {

class Canvas;
class VerticalLayout;

class RectTransform : public Behaviour {
 public:
  static void Describe(TypeBuilder<RectTransform>& type);

  Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent rectangle
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};      // fraction of this rectangle
  Vec2 anchoredPosition{0.f};  // reference pixels from the anchor box's pivot point
  Vec2 sizeDelta{100.f, 100.f};  // reference pixels added to the anchor box's size

  void OnEnable() override;

  Vec2 AnchorMin() const { return anchorMin; }
  Vec2 AnchorMax() const { return anchorMax; }
  Vec2 Pivot() const { return pivot; }
  Vec2 AnchoredPosition() const { return anchoredPosition; }
  Vec2 SizeDelta() const { return sizeDelta; }
  void SetAnchorMin(const Vec2& value) { anchorMin = value; }
  void SetAnchorMax(const Vec2& value) { anchorMax = value; }
  void SetPivot(const Vec2& value) { pivot = value; }
  void SetSizeDelta(const Vec2& value) { sizeDelta = value; }
  // Moves the Transform at once, so code reading positions in the same frame sees the move.
  void SetAnchoredPosition(const Vec2& value);
  void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition.y}); }
  void SetAnchoredPositionY(float y) { SetAnchoredPosition({anchoredPosition.x, y}); }

  // The laid-out rectangle in screen pixels (before Transform scale), after laying out its parents.
  platform::UiRect ScreenRect();
  // The pivot point in screen pixels.
  Vec2 PivotScreenPosition();
  // What is drawn and hit: the rectangle after the Transform's scale, centred on the scaled centre.
  platform::UiRect DrawRect();
  // The nearest canvas on this object or above it; null outside any canvas.
  Canvas* GetCanvas() const;

  // Starts a new layout pass: rectangles computed within one pass are reused. Called by the UI system
  // before it walks the trees; ScreenRect() starts its own pass.
  static void BeginLayoutPass();
  // UI objects were enabled, moved or destroyed: every rectangle finds its canvas and parent again.
  static void HierarchyChanged();
  // The rectangle within the current pass.
  platform::UiRect LayoutInPass();

 private:
  // The canvas and parent rectangle this one lays out against, and its own stacking, found once per
  // hierarchy change.
  struct Links {
    uint64_t version = 0;
    const Transform* parent = nullptr;
    Ref<Canvas> own, canvas, parentCanvas;
    Ref<RectTransform> parentRect;
    Ref<VerticalLayout> stack;
  };
  const Links& Linked();

  Links links_{};
  platform::UiRect rect_{};
  Vec2 pivotPoint_{0.f};
  Vec2 writtenLocal_{0.f};  // the local (x, y) the last layout wrote; starts as if zero had been written
  uint64_t pass_ = 0;
};

}  // namespace burrow::engine
