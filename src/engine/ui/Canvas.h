#pragma once
// A screen-space canvas: the root of a user-interface tree, drawn over the 3D view in sort order.
//
// Scaling: layouts are authored on a reference resolution (1080 x 1920) and scaled to the screen by
//   scale = (W / refW)^(1 - m) * (H / refH)^m,  m = matchWidthOrHeight
// a logarithmic blend between matching the width (m = 0) and the height (m = 1). The default m = 0.5 keeps
// a 9:16 layout exact on any 9:16 window (540 x 960 gives 0.5) and splits the difference on other shapes.
// Anchored positions, size deltas and font sizes are in reference pixels and get multiplied by the scale.
//
// The canvas covers the whole screen; its own object is kept at the canvas rectangle's pivot in screen
// pixels (see RectTransform for how UI objects map to Transform positions). Give canvases no rotation.
#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "platform/UiDrawList.h"

namespace burrow::engine {

class Canvas : public Behaviour {
 public:
  static void Describe(TypeBuilder<Canvas>& type);

  bool drawEnabled = true;  // separate from the object's active flag: a hidden canvas keeps its state
  int sortOrder = 0;        // higher draws later, on top, and is hit first; ties: the one enabled first draws first
  Vec2 referenceResolution{1080.f, 1920.f};
  float matchWidthOrHeight = 0.5f;

  void OnEnable() override;
  void OnDisable() override;

  bool DrawEnabled() const { return drawEnabled; }
  void SetDrawEnabled(bool enabled) { drawEnabled = enabled; }
  // Active, enabled, drawing, and so is every canvas above it.
  bool IsDrawing() const;
  // Reference pixels to screen pixels for the current screen size.
  float ScaleFactor() const;
  // The screen, in pixels with origin bottom-left.
  static platform::UiRect ScreenRect();
  // The canvas rectangle's pivot in screen pixels; also moves the canvas object there.
  Vec2 PlaceOnScreen();
};

}  // namespace burrow::engine
