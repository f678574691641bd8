#pragma once
// Base of the controls that take pointer input (button, toggle, slider, text field). Pointer hits land on
// graphics; the UI system hands them to the nearest control on the hit object or above it. A control that is
// not interactable still takes the hit (so nothing below reacts) but ignores it, and dims its graphic.
// Looks: the UI system tints the target graphic each frame by the control's state - darker and more opaque
// while the mouse rests on it or it has the keyboard focus, more so while a pointer holds it down over it.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace burrow::engine {

enum class SelectableLook : uint8_t { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Behaviour {
 public:
  static void Describe(TypeBuilder<Selectable>& type);
  static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  static constexpr Color kHighlightedTint{0.88f, 0.88f, 0.88f, 1.3f};
  static constexpr Color kPressedTint{0.7f, 0.7f, 0.7f, 1.4f};

  static constexpr const char* kClickSound = "Click";

  bool interactable = true;
  Ref<Graphic> targetGraphic;  // dimmed while not interactable; empty = the graphic on this object
  std::string clickSound = kClickSound;  // heard when a button or toggle is clicked; empty: silent

  // Controls that define their own OnEnable call this one first.
  void OnEnable() override;

  bool Interactable() const { return interactable; }
  void SetInteractable(bool value) { interactable = value; }
  // Interactable, enabled and active.
  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  Graphic* TargetGraphic() const;
  // Puts the tint of `look` on the target graphic (a control that is not interactable always looks
  // disabled); the UI system calls it before drawing.
  void ApplyLook(SelectableLook look) const;
  // Plays clickSound; buttons and toggles call it when clicked.
  void PlayClickSound() const;

  // Pointer events from the UI system, in screen pixels. Only called while IsInteractable().
  virtual void OnPointerDown(Vec2 /*position*/) {}
  virtual void OnPointerDrag(Vec2 /*position*/) {}
  virtual void OnPointerUp(Vec2 /*position*/) {}
  // Press and release over this same control.
  virtual void OnPointerClick() {}
};

}  // namespace burrow::engine
