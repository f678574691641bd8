#pragma once
// A screen-space canvas: the root of a user-interface tree, drawn over the 3D view in sort order.
//
// Scaling: layouts are authored on a reference resolution (1080 x 1920) and scaled to the screen. Modes:
//   MatchWidthOrHeight  scale = (W / refW)^(1 - m) * (H / refH)^m,  m = matchWidthOrHeight: a logarithmic
//                       blend between matching the width (m = 0) and the height (m = 1)
//   Expand              scale = min(W / refW, H / refH): the whole reference rectangle fits on any screen,
//                       and the canvas grows past it along the longer side
//   Shrink              scale = max(W / refW, H / refH): the reference rectangle covers the screen
// All three agree on a screen of the reference shape (540 x 960 gives 0.5). Anchored positions, size deltas
// and font sizes are in reference pixels and get multiplied by the scale.
//
// Keys and pad: the topmost drawing canvas that is navigable and holds an interactable control takes
// keyboard focus (see FocusNavigator); Cancel (Esc, the pad's B) calls the onCancel handlers of the topmost
// drawing canvas that has any.
//
// The canvas covers the whole screen; its own object is kept at the canvas rectangle's pivot in screen
// pixels (see RectTransform for how UI objects map to Transform positions). Give canvases no rotation.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiHandler.h"
#include "platform/UiDrawList.h"

namespace burrow::engine {

enum class ScreenMatchMode : uint8_t { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Behaviour {
 public:
  static void Describe(TypeBuilder<Canvas>& type);

  bool drawEnabled = true;  // separate from the object's active flag: a hidden canvas keeps its state
  int sortOrder = 0;        // higher draws later, on top, and is hit first; ties: the one enabled first draws first
  Vec2 referenceResolution{1080.f, 1920.f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;
  bool navigable = true;  // off: keys and pad never move focus here (a play overlay whose keys steer)
  std::vector<UiHandler> onCancel;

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
