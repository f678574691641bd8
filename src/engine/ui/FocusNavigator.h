#pragma once
// Keyboard and pad focus: which control Enter, space or the pad's A presses, moved by the arrow keys, the
// d-pad or the stick.
//
// Scope (found by UiSystem): the topmost drawing canvas (highest sort order; among equals the one enabled last) that is navigable
// and holds an interactable control on screen. Its interactable, on-screen controls in drawing order are the
// candidates. The focus keeps its control while that stays a candidate, else it goes to the first candidate -
// so every screen opens with its first control focused.
// A move (up, down, left or right) goes to the nearest candidate ahead: its centre further along, and either
// side by side with the focused control or within 45 degrees of the direction; the gap sideways counts
// twice. With none there it wraps round to the farthest one behind (the same test backwards), and failing
// that goes to the nearest one anywhere on that side.
// The focus is shown (a ring, a highlighted look) from the first key or pad press until a pointer presses.
// Only the frame's input step moves it (see UiSystem), so a headless replay of a windowed run sees the same focus.
#include <span>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

namespace burrow::engine {

class FocusNavigator {
 public:
  FocusNavigator() { candidates_.reserve(32); }

  // A control the keys can reach: interactable, with a rectangle that shows at least partly on screen.
  static bool Reachable(Selectable& control);
  // Takes the scope (null for none) and its candidates in drawing order; the focus stays on its control while
  // that is still among them.
  void Refresh(Canvas* scope, std::span<Selectable* const> candidates);
  // Null without a scope.
  Canvas* Scope() const { return scope_.Get(); }
  Selectable* Focused() const { return focused_.Get(); }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  // Moves the focus; the first key press after a pointer press only shows where the focus is.
  void Move(Vec2 direction);
  // Presses the focused control: clicks a button, flips a toggle, starts editing a text field.
  void Submit();
  // A pointer pressed this control: the keys carry on from there.
  void FocusIfCandidate(Selectable* control);

 private:
  bool IsCandidate(const Selectable* control) const;

  std::vector<Selectable*> candidates_;
  Ref<Canvas> scope_;
  Ref<Selectable> focused_;
  bool visible_ = false;
};

}  // namespace burrow::engine
