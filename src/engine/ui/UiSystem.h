#pragma once
// The event system of the user interface, one per world (installed when the first canvas is enabled):
// turns pointer presses into clicks, drags and focus, answers whether a screen point is over the UI, and
// builds the list the renderer draws.
//
// Hits: every raycast-target graphic that is enabled and active, on a drawing canvas, whose drawn rectangle
// holds the point. The topmost hit (highest canvas sort order, then latest in drawing order) takes the
// pointer and hands it to the nearest control on its object or above it. A click is a press and a release
// over the same control.
//
// Keys and pad: the input step hands over typed text and editing keys (to the text field being edited) and
// commands: moves and Submit go to the FocusNavigator, Cancel to the topmost drawing canvas with onCancel
// handlers (or, while a text field is edited, ends the edit restoring its text), Pause to every pause listener.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/World.h"
#include "engine/input/UiInput.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "platform/UiDrawList.h"

namespace burrow::engine {

class Canvas;
class Graphic;

class UiSystem : public WorldSystem {
 public:
  static const SystemKind kKind;

  static constexpr int kMaxPointers = 10;

  explicit UiSystem(World& world);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The world's UI system, installed on first use.
  static UiSystem& Of(World& world);
  static UiSystem* Find(const World& world);

  // Frame step 3, after the input layer (paused frames too): lays out every canvas, feeds this frame's touches
  // in as pointer events (Began = down, Moved = move, Ended = up, Canceled = forgotten), then its text, keys
  // and commands, and finds what the resting mouse is over.
  void UpdateInput() override;
  void OnScenesUnloaded() override;

  // Lays out every rectangle of every enabled canvas (UpdateInput does it each frame).
  void LayOut();

  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);
  // A rectangle, control or graphic was enabled: the element lists are rebuilt before their next use.
  static void ElementsChanged(const World& world);

  // Pointer events in screen pixels (origin bottom-left). Ids are finger ids; a pointer that goes down again
  // without coming up first is treated as a new press.
  void PointerDown(int pointerId, Vec2 position);
  void PointerMove(int pointerId, Vec2 position);
  void PointerUp(int pointerId, Vec2 position);
  // Forgets a press without clicking (the system took the finger away).
  void PointerCancel(int pointerId);
  // Forgets every press without clicking (scene change).
  void CancelPointers();

  // The topmost raycast target under the point, or null.
  Graphic* Raycast(Vec2 position);
  // Whether the point lies over any raycast-receiving element of an active, drawing canvas.
  bool IsPointerOverUi(Vec2 position) { return Raycast(position) != nullptr; }

  // Everything to draw this frame, canvases in sort order, each back to front, in window pixels. The list is
  // rebuilt in place and stays valid until the next call.
  const platform::UiDrawList& BuildDrawList();

  // The text field being edited, if any; typing goes there.
  InputField* FocusedField() const { return focused_.Get(); }
  void SetFocus(InputField* field);
  void ClearFocus(const InputField* field);
  void FeedText(std::string_view utf8);
  void FeedKey(UiKey key);
  void HandleCommand(UiCommand command);

  // Whether keys and pad should move the focus rather than play: a screen with controls is up (the window
  // asks each frame; while a text field is edited its keys go to the field, the pad's A and B end the edit).
  // Changes nothing: only the input step moves the focus.
  bool WantsNavigation();
  const FocusNavigator& Navigator() const { return navigator_; }
  // The control the resting mouse is over, as of the last input step.
  Selectable* Hovered() const { return hovered_.Get(); }
  // How a control should look now: pressed under a pointer, highlighted under the mouse or the shown focus.
  SelectableLook LookOf(const Selectable& control) const;

  // Called for every Pause command (the pad's start button, the window losing focus).
  uint64_t SubscribePause(std::function<void()> listener);
  void UnsubscribePause(uint64_t id);

 private:
  struct Pointer {
    int id = -1;
    Ref<Selectable> pressed;
    bool over = false;  // still over the control it pressed
  };
  struct PauseListener {
    uint64_t id = 0;
    std::function<void()> call;
  };
  // A canvas's rectangles, controls and graphics in drawing order (an object before its children), kept between
  // frames so no frame walks the trees or asks each component what it is. Rebuilt when marked changed, and when
  // an element is gone or has another parent than when the list was made.
  struct Element {
    enum class Kind : uint8_t { Rect, Control, Image, Label, OtherGraphic };
    Kind kind = Kind::Rect;
    ComponentRefBase component;
    const Transform* parent = nullptr;  // its object's parent when the list was made
    Behaviour* live = nullptr;          // good while the handle still resolves to it
  };
  struct CanvasElements {
    const Canvas* canvas = nullptr;
    size_t first = 0, count = 0;
  };
  Pointer* FindPointer(int pointerId);
  void SortCanvases();
  void RefreshNavigation();
  // The canvas the keys work on: the topmost navigable drawing one with a reachable control. Its reachable
  // controls, in drawing order, go to `candidates` when given.
  Canvas* FindNavigationScope(std::vector<Selectable*>* candidates);
  void Obey(UiCommand command);
  void RebuildElements();
  // Rebuilds the lists when marked changed or when an element went away or changed parent.
  void RefreshElements();
  // Calls visit(kind, component) for the canvas's elements on active objects, in drawing order.
  template <class Visit>
  void ForEachElement(const Canvas& canvas, Visit&& visit);
  // The same over the lists as they stand, for a pass over every canvas that refreshed them once before
  // and whose visits change no hierarchy.
  template <class Visit>
  void ForEachListedElement(const Canvas& canvas, Visit&& visit);

  World* world_ = nullptr;
  std::vector<Canvas*> canvases_;
  bool elementsChanged_ = true;
  std::vector<Element> elements_;
  std::vector<CanvasElements> canvasElements_;
  std::array<Pointer, kMaxPointers> pointers_{};
  Ref<InputField> focused_;
  Ref<Selectable> hovered_;
  FocusNavigator navigator_;
  std::vector<Selectable*> navigationCandidates_;
  std::vector<PauseListener> pauseListeners_;
  uint64_t nextListenerId_ = 1;
  platform::UiDrawList drawList_;
};

}  // namespace burrow::engine
