/*
 * Runs the user interface of one world: layout, pointer presses, text and key focus, hover and the
 * draw list. UpdateInput does the input work once a frame, and BuildDrawList later turns the
 * resulting state into draw items. Both rest on a flat list of elements per canvas, which is
 * rebuilt only when something marked it stale or RefreshElements notices a change. Canvases are
 * kept in ascending sortOrder by SortCanvases, which has to run before code that walks them
 * forwards to draw or backwards to find the topmost.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace burrow::engine {
namespace {

// Depth first in drawing order (an object before its children, children in order), inactive objects included
// (their elements are skipped when used), leaving out the subtrees of nested canvases, which draw as canvases
// of their own.
template <class Visit>
void WalkAll(Transform& transform, const Canvas& canvas, Visit& visit) {
  GameObject& object = transform.GetGameObject();
  // The starting canvas is let through by the comparison; any other canvas ends the walk here,
  // together with its whole subtree.
  if (const Canvas* own = object.GetComponent<Canvas>(); own && own != &canvas) return;
  visit(object);
  for (size_t i = 0; i < transform.Children().size(); ++i) WalkAll(*transform.Children()[i], canvas, visit);
}

// The rectangle is worked out last, after the cheap checks. DrawRect reuses results of the current
// layout pass, so callers begin a pass before testing hits.
bool IsHit(const Graphic& graphic, RectTransform& rect, Vec2 position) {
  return graphic.raycastTarget && graphic.IsActiveAndEnabled() && rect.DrawRect().Contains(position.x, position.y);
}

// The nearest enabled control on the hit object or above it.
Selectable* ControlOf(Graphic& hit) {
  // A disabled control is passed over in favour of one further up. One that is enabled but not
  // interactable is still returned, which is how it keeps the hit from reaching anything else.
  for (Transform* t = &hit.GetTransform(); t; t = t->Parent()) {
    for (const auto& component : t->GetGameObject().Components()) {
      auto* control = dynamic_cast<Selectable*>(component.get());
      if (control && control->IsActiveAndEnabled()) return control;
    }
  }
  return nullptr;
}

glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The focus ring: a dark outer ring and a bright inner one, so it shows on light and dark screens alike.
constexpr float kFocusRingGap = 14.f;  // reference pixels between the control and the ring
constexpr glm::vec4 kFocusRingOuter{0.15f, 0.08f, 0.03f, 0.55f};
constexpr glm::vec4 kFocusRingInner{1.f, 0.86f, 0.25f, 1.f};
constexpr const char* kFocusRingSprite = "FocusRing";

// Screen y grows upwards, so Up is positive. Commands that are not directions give a zero vector.
Vec2 DirectionOf(UiCommand command) {
  switch (command) {
    case UiCommand::Up: return {0.f, 1.f};
    case UiCommand::Down: return {0.f, -1.f};
    case UiCommand::Left: return {-1.f, 0.f};
    case UiCommand::Right: return {1.f, 0.f};
    default: return {0.f, 0.f};
  }
}

}  // namespace

const SystemKind UiSystem::kKind{"user interface"};

UiSystem::UiSystem(World& world) : WorldSystem(&kKind), world_(&world) {
  canvases_.reserve(16);
  navigationCandidates_.reserve(32);
  // Looks the UI system up on every call, so the input layer never holds on to a system that went away.
  World* owner = world_;
  // The lambda captures the world and not this system, so the world has to outlive the query.
  InputSystem::Of(world).SetPointerOverUiQuery([owner](Vec2 position) {
    UiSystem* ui = UiSystem::Find(*owner);
    return ui && ui->IsPointerOverUi(position);
  });
}

UiSystem::~UiSystem() = default;

// Creates the system on first use and hands its ownership to the world's slot; later calls find it
// there.
UiSystem& UiSystem::Of(World& world) {
  if (UiSystem* existing = Find(world)) return *existing;
  auto system = std::make_unique<UiSystem>(world);
  UiSystem* raw = system.get();
  world.SetSystem(SystemSlot::Ui, std::move(system));
  return *raw;
}

UiSystem* UiSystem::Find(const World& world) { return SystemAs<UiSystem>(world.GetSystem(SystemSlot::Ui)); }

// The order matters: layout comes first so that hits are tested against current rectangles,
// pointers may then open or close screens, and keys act on whatever screen is left. Hover comes
// last and so sees the outcome of all of it.
void UiSystem::UpdateInput() {
  // Fresh Transform positions for this frame's behaviours and tweens, after any resize.
  LayOut();
  InputSystem* input = InputSystem::Find(*world_);
  if (!input) return;
  // 1. pointers, those pressed while paused too
  for (const Touch& touch : input->AllTouches()) {
    switch (touch.phase) {
      case TouchPhase::Began: PointerDown(touch.fingerId, touch.position); break;
      case TouchPhase::Moved: PointerMove(touch.fingerId, touch.position); break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended: PointerUp(touch.fingerId, touch.position); break;
      case TouchPhase::Canceled: PointerCancel(touch.fingerId); break;
    }
  }
  // 2. the screen the keys work on now, then text, editing keys and commands, in the order they came
  RefreshNavigation();
  for (const UiInputEvent& event : input->UiEvents()) {
    switch (event.kind) {
      case UiInputEvent::Kind::Text: FeedText(event.text); break;
      case UiInputEvent::Kind::Key: FeedKey(event.key); break;
      case UiInputEvent::Kind::Command: HandleCommand(event.command); break;
      case UiInputEvent::Kind::Hover:
      case UiInputEvent::Kind::HoverEnd: break;
    }
  }
  // 3. what the resting mouse is over
  const std::optional<Vec2> hover = input->HoverPosition();
  Graphic* hit = hover ? Raycast(*hover) : nullptr;
  // Set afresh on each call, so the highlight goes away once the mouse leaves or has no position.
  hovered_ = hit ? ControlOf(*hit) : nullptr;
}

void UiSystem::HandleCommand(UiCommand command) {
  Obey(command);
  // Someone is on the keys or the pad: from now on they see where the focus is.
  navigator_.SetVisible(true);
  // What the command opened or closed is the screen the next one works on.
  RefreshNavigation();
}

// Routes a command to one receiver, in order of precedence: pause listeners, then the text field
// being edited, then the cancel handlers of a canvas, then the focus navigator.
void UiSystem::Obey(UiCommand command) {
  if (command == UiCommand::Pause) {
    // Listeners may come and go while being told.
    const std::vector<PauseListener> listeners = pauseListeners_;
    for (const PauseListener& listener : listeners) listener.call();
    return;
  }
  if (InputField* field = focused_.Get()) {
    // The pad while a text field is being edited: A keeps the text, B restores it.
    if (command == UiCommand::Submit) field->PressKey(UiKey::Enter);
    if (command == UiCommand::Cancel) field->PressKey(UiKey::Escape);
    // Directions end here too, so the focus cannot move away while a field is being edited.
    return;
  }
  if (command == UiCommand::Cancel) {
    SortCanvases();
    // Walks from the topmost canvas down and stops at the first drawing one that has cancel
    // handlers, so one press closes one screen. Returning straight after the handlers also matters
    // because they may change the canvas list being walked.
    for (size_t i = canvases_.size(); i-- > 0;) {
      Canvas& canvas = *canvases_[i];
      if (!canvas.IsDrawing() || canvas.onCancel.empty()) continue;
      UiHandler::InvokeAll(canvas, canvas.onCancel);
      return;
    }
    return;
  }
  if (command == UiCommand::Submit) {
    navigator_.Submit();
  } else {
    navigator_.Move(DirectionOf(command));
  }
}

// Hands the navigator the controls it may focus now. The candidates are raw pointers, so this is
// repeated after each command, which may have destroyed or hidden some of them.
void UiSystem::RefreshNavigation() {
  SortCanvases();
  navigationCandidates_.clear();
  Canvas* scope = FindNavigationScope(&navigationCandidates_);
  navigator_.Refresh(scope, navigationCandidates_);
}

// Passing null asks only whether a scope exists, without collecting its controls.
bool UiSystem::WantsNavigation() {
  SortCanvases();
  return FindNavigationScope(nullptr) != nullptr;
}

// Finds the topmost drawing, navigable canvas that has at least one reachable control. Canvases
// without one are skipped, so a caption-only overlay does not take the keys from a menu below it.
// Needs sorted canvases.
Canvas* UiSystem::FindNavigationScope(std::vector<Selectable*>* candidates) {
  RectTransform::BeginLayoutPass();
  // Only looks: one check of the lists serves every canvas.
  bool refreshed = false;
  for (size_t i = canvases_.size(); i-- > 0;) {
    Canvas& canvas = *canvases_[i];
    if (!canvas.navigable || !canvas.IsDrawing()) continue;
    if (!refreshed) RefreshElements();
    refreshed = true;
    bool any = false;
    ForEachListedElement(canvas, [&](Element::Kind kind, Behaviour& element) {
      if (kind != Element::Kind::Control) return;
      auto& control = static_cast<Selectable&>(element);
      if (!FocusNavigator::Reachable(control)) return;
      any = true;
      // Controls are added only when they also set `any`, so the list holds controls of the
      // returned canvas alone.
      if (candidates) candidates->push_back(&control);
    });
    if (any) return &canvas;
  }
  return nullptr;
}

uint64_t UiSystem::SubscribePause(std::function<void()> listener) {
  // Ids count upwards and are not handed out again, so unsubscribing twice with the same id
  // removes nobody else's listener.
  const uint64_t id = nextListenerId_++;
  pauseListeners_.push_back(PauseListener{id, std::move(listener)});
  return id;
}

void UiSystem::UnsubscribePause(uint64_t id) {
  std::erase_if(pauseListeners_, [id](const PauseListener& listener) { return listener.id == id; });
}

// The first match wins: disabled beats pressed, and pressed beats highlighted. A control held down
// with the pointer dragged off it is not pressed, because `over` is false, but may still be
// highlighted through the focus.
SelectableLook UiSystem::LookOf(const Selectable& control) const {
  if (!control.IsInteractable()) return SelectableLook::Disabled;
  for (const Pointer& pointer : pointers_)
    if (pointer.over && pointer.pressed.Get() == &control) return SelectableLook::Pressed;
  if (hovered_.Get() == &control) return SelectableLook::Highlighted;
  if (navigator_.Visible() && navigator_.Focused() == &control) return SelectableLook::Highlighted;
  return SelectableLook::Normal;
}

void UiSystem::LayOut() {
  RectTransform::BeginLayoutPass();
  if (canvases_.empty()) return;
  // Laying out moves rectangles and never changes the hierarchy: one check of the lists serves every canvas.
  RefreshElements();
  for (Canvas* canvas : canvases_)
    ForEachListedElement(*canvas, [](Element::Kind kind, Behaviour& element) {
      // A rectangle lays out its parents first and keeps its result for the pass, so those already
      // reached through a child cost nothing more.
      if (kind == Element::Kind::Rect) static_cast<RectTransform&>(element).LayoutInPass();
    });
}

// Only marks the lists stale, so many changes in one frame lead to a single rebuild at the next
// use. The rectangles' cached links are dropped even when the world has no UI system yet.
void UiSystem::ElementsChanged(const World& world) {
  if (UiSystem* ui = Find(world)) ui->elementsChanged_ = true;
  RectTransform::HierarchyChanged();
}

// Refills one shared array, with a span per canvas marking its part. If the first canvas yields 5
// elements and the second 3, their spans are first 0, count 5 and first 5, count 3.
void UiSystem::RebuildElements() {
  elementsChanged_ = false;
  // Needed here as well, since RefreshElements can find a change that nobody announced through
  // ElementsChanged.
  RectTransform::HierarchyChanged();
  elements_.clear();
  canvasElements_.clear();
  for (const Canvas* canvas : canvases_) {
    CanvasElements span{canvas, elements_.size(), 0};
    auto add = [this](Element::Kind kind, const Behaviour& component) {
      // Each entry keeps a checked reference and the parent at listing time, for RefreshElements
      // to compare, beside a plain pointer for fast walking.
      elements_.push_back(Element{kind, ComponentRefBase(&component), component.GetTransform().Parent(),
                                  const_cast<Behaviour*>(&component)});
    };
    auto visit = [&](GameObject& object) {
      const auto& components = object.Components();
      // As drawing wants them: the object's rectangle, then its controls' looks, then its graphics.
      if (const auto* rect = object.GetComponent<RectTransform>()) add(Element::Kind::Rect, *rect);
      for (const auto& component : components)
        if (dynamic_cast<const Selectable*>(component.get())) add(Element::Kind::Control, *component);
      for (const auto& component : components) {
        if (!dynamic_cast<const Graphic*>(component.get())) continue;
        const Element::Kind kind = dynamic_cast<const Image*>(component.get())   ? Element::Kind::Image
                                   : dynamic_cast<const Label*>(component.get()) ? Element::Kind::Label
                                                                                 : Element::Kind::OtherGraphic;
        add(kind, *component);
      }
    };
    WalkAll(const_cast<Canvas*>(canvas)->GetTransform(), *canvas, visit);
    // The count is known only after the walk, as whatever was added since `first` belongs to this
    // canvas.
    span.count = elements_.size() - span.first;
    canvasElements_.push_back(span);
  }
}

// Catches elements that were destroyed or given a new parent without notice. The first mismatch is
// enough, since the rebuild replaces the whole list.
void UiSystem::RefreshElements() {
  if (!elementsChanged_) {
    for (const Element& element : elements_) {
      Behaviour* live = element.component.GetBase();
      if (!live || live->GetTransform().Parent() != element.parent) {
        elementsChanged_ = true;
        break;
      }
    }
  }
  if (elementsChanged_) RebuildElements();
}

// For callers that have not checked the lists themselves; the check goes over the elements of all
// canvases.
template <class Visit>
void UiSystem::ForEachElement(const Canvas& canvas, Visit&& visit) {
  RefreshElements();
  ForEachListedElement(canvas, visit);
}

// Needs RefreshElements to have run since the last hierarchy change, because it follows plain
// pointers. The visitor must not create, destroy or move objects. Inactive objects are left out
// here, but whether a component is enabled is for the visitor to test.
template <class Visit>
void UiSystem::ForEachListedElement(const Canvas& canvas, Visit&& visit) {
  for (const CanvasElements& span : canvasElements_) {
    if (span.canvas != &canvas) continue;
    for (size_t i = span.first; i < span.first + span.count; ++i) {
      const Element& element = elements_[i];
      // Checked just now and nothing below changes the hierarchy, so the pointer is good for this pass.
      if (element.live->GetGameObject().ActiveInHierarchy()) visit(element.kind, *element.live);
    }
    return;
  }
}

// Drops presses and focus without telling the controls: no pointer-up, click or EndEdit is sent.
void UiSystem::OnScenesUnloaded() {
  CancelPointers();
  focused_ = {};
  hovered_ = {};
}

void UiSystem::RegisterCanvas(Canvas& canvas) {
  // Registering twice keeps a single entry, so a canvas is not drawn or hit twice.
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
  ElementsChanged(*world_);
}

void UiSystem::UnregisterCanvas(Canvas& canvas) {
  // The list holds plain pointers, so a canvas has to be taken out before it is destroyed.
  std::erase(canvases_, &canvas);
  ElementsChanged(*world_);
}

void UiSystem::SortCanvases() {
  // Insertion sort: stable (ties keep the order canvases were enabled in) and free of allocations.
  for (size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* canvas = canvases_[i];
    size_t j = i;
    for (; j > 0 && canvases_[j - 1]->sortOrder > canvas->sortOrder; --j) canvases_[j] = canvases_[j - 1];
    canvases_[j] = canvas;
  }
}

// ---- hits and pointers ----------------------------------------------------------------------------

Graphic* UiSystem::Raycast(Vec2 position) {
  SortCanvases();
  RectTransform::BeginLayoutPass();
  // Goes from the top canvas down and returns at the first one that was hit, so a canvas hides
  // those below it only where it has a raycast target.
  for (size_t i = canvases_.size(); i-- > 0;) {
    Canvas& canvas = *canvases_[i];
    if (!canvas.IsDrawing()) continue;
    Graphic* top = nullptr;
    RectTransform* rect = nullptr;
    ForEachElement(canvas, [&](Element::Kind kind, Behaviour& element) {
      if (kind == Element::Kind::Rect) rect = &static_cast<RectTransform&>(element);
      // Relies on the order of the kinds: those before Image are not graphics.
      if (kind < Element::Kind::Image) return;
      auto& graphic = static_cast<Graphic&>(element);
      // The comparison of objects keeps a graphic without a rectangle of its own from being tested
      // against the previous object's. Later elements draw over earlier ones, so the last hit is
      // the visible one.
      if (rect && &rect->GetGameObject() == &element.GetGameObject() && IsHit(graphic, *rect, position)) top = &graphic;
    });
    if (top) return top;
  }
  return nullptr;
}

UiSystem::Pointer* UiSystem::FindPointer(int pointerId) {
  for (Pointer& pointer : pointers_)
    if (pointer.id == pointerId) return &pointer;
  return nullptr;
}

void UiSystem::PointerDown(int pointerId, Vec2 position) {
  Graphic* hit = Raycast(position);
  Selectable* control = hit ? ControlOf(*hit) : nullptr;
  // A press anywhere but on the field being edited ends the edit, even when it lands on nothing.
  if (InputField* field = focused_.Get(); field && static_cast<Selectable*>(field) != control) field->EndEdit();

  Pointer* pointer = FindPointer(pointerId);
  // An id of -1 marks a free slot; PointerUp puts it back.
  if (!pointer) pointer = FindPointer(-1);
  if (!pointer) return;  // more fingers than we track: the extra ones press nothing
  pointer->id = pointerId;
  pointer->pressed = {};
  pointer->over = false;
  navigator_.FocusIfCandidate(control);
  // The slot stays taken with nothing pressed, so later moves of this finger do nothing even if it
  // slides onto a control.
  if (!control || !control->IsInteractable()) return;
  pointer->pressed = control;
  pointer->over = true;
  control->OnPointerDown(position);
}

void UiSystem::PointerMove(int pointerId, Vec2 position) {
  Pointer* pointer = FindPointer(pointerId);
  if (!pointer) return;
  Selectable* control = pointer->pressed.Get();
  if (!control || !control->IsInteractable()) return;
  Graphic* hit = Raycast(position);
  // Leaving the control only clears `over`; the drag events go on, so a slider still follows a
  // finger that strays off it.
  pointer->over = hit && ControlOf(*hit) == control;
  control->OnPointerDrag(position);
}

void UiSystem::PointerUp(int pointerId, Vec2 position) {
  Pointer* pointer = FindPointer(pointerId);
  if (!pointer) return;
  Selectable* pressed = pointer->pressed.Get();
  // Freed before any callback runs, so every early return below leaves the slot ready for the next
  // press.
  pointer->id = -1;
  pointer->pressed = {};
  pointer->over = false;
  if (!pressed || !pressed->IsInteractable()) return;
  Ref<Selectable> keep(pressed);
  pressed->OnPointerUp(position);
  // OnPointerUp may destroy the control, so the reference is tested before the plain pointer is
  // used again.
  if (!keep.Get() || !pressed->IsInteractable()) return;
  // The hit is tested afresh at the release point, because the callback or the last movement may
  // have changed what lies there.
  Graphic* hit = Raycast(position);
  if (hit && ControlOf(*hit) == pressed) pressed->OnPointerClick();
}

// Ends the press without a pointer-up or a click.
void UiSystem::PointerCancel(int pointerId) {
  if (Pointer* pointer = FindPointer(pointerId)) *pointer = Pointer{};
}

void UiSystem::CancelPointers() {
  for (Pointer& pointer : pointers_) pointer = Pointer{};
}

// ---- text focus -----------------------------------------------------------------------------------

void UiSystem::SetFocus(InputField* field) {
  InputField* previous = focused_.Get();
  if (previous == field) return;
  // Set before the previous field ends its edit, so a ClearFocus for that field no longer matches
  // and leaves the new focus alone.
  focused_ = field;
  if (previous) previous->EndEdit();
}

void UiSystem::ClearFocus(const InputField* field) {
  // A field that has already lost the focus to another cannot clear it.
  if (focused_.Get() == field) focused_ = {};
}

void UiSystem::FeedText(std::string_view utf8) {
  if (InputField* field = focused_.Get()) field->InsertText(utf8);
}

void UiSystem::FeedKey(UiKey key) {
  if (InputField* field = focused_.Get()) field->PressKey(key);
}

// ---- drawing --------------------------------------------------------------------------------------

const platform::UiDrawList& UiSystem::BuildDrawList() {
  SortCanvases();
  RectTransform::BeginLayoutPass();
  // Items are overwritten in place so a steady frame reuses their strings' storage.
  std::vector<platform::UiDrawItem>& items = drawList_.items;
  size_t count = 0;
  auto next = [&]() -> platform::UiDrawItem& {
    // Growing the list can move its items, so a returned reference is good only until the next
    // call.
    if (count == items.size()) items.emplace_back();
    return items[count++];
  };

  // The focus is drawn only where keys can move it now.
  const Canvas* scope = FindNavigationScope(nullptr);
  const Selectable* ringed = navigator_.Visible() ? navigator_.Focused() : nullptr;
  // No ring for a control that cannot be used, or one outside the canvas the keys work on, such as
  // a button beneath a dialog that has just opened.
  if (ringed && (!ringed->IsInteractable() || ringed->GetGameObject().GetComponentInParent<Canvas>() != scope))
    ringed = nullptr;
  RectTransform::BeginLayoutPass();

  for (Canvas* canvasPointer : canvases_) {
    Canvas& canvas = *canvasPointer;
    if (!canvas.IsDrawing()) continue;
    float scale = canvas.ScaleFactor();
    // The rectangle is the object's first element; its graphics follow it in the list.
    RectTransform* rectTransform = nullptr;
    ForEachElement(canvas, [&](Element::Kind kind, Behaviour& element) {
      switch (kind) {
        case Element::Kind::Rect: rectTransform = &static_cast<RectTransform&>(element); return;
        case Element::Kind::Control: {
          auto& control = static_cast<Selectable&>(element);
          // An object's controls are listed before its graphics, so the tint is in place before
          // their colours are read below.
          control.ApplyLook(LookOf(control));
          return;
        }
        default: break;
      }
      auto* graphic = &static_cast<Graphic&>(element);
      if (!graphic->IsActiveAndEnabled()) return;
      if (!rectTransform || &rectTransform->GetGameObject() != &element.GetGameObject()) return;
      Color color = graphic->DrawColor();
      platform::UiRect rect = rectTransform->DrawRect();
      // Fully transparent or empty elements add no item. Text fields with a caret are subject to
      // this as well.
      if (color.a <= 0.f || rect.width == 0.f || rect.height == 0.f) return;
      const Transform& transform = element.GetTransform();
      if (kind == Element::Kind::Image) {
        auto* image = static_cast<Image*>(graphic);
        platform::UiDrawItem& item = next();
        item.kind = platform::UiDrawItem::Kind::Quad;
        item.quad.rect = rect;
        item.quad.color = ToVec4(color);
        item.quad.sprite = image->sprite;
        Quat rotation = transform.Rotation();
        // An unrotated image gets exactly zero, without going through the angle conversion.
        item.quad.rotationDegrees = rotation == Quat(1.f, 0.f, 0.f, 0.f) ? 0.f : ToEuler(rotation).z;
      } else if (kind == Element::Kind::Label) {
        auto* label = static_cast<Label*>(graphic);
        // An empty label is still drawn while it has a caret, so an empty field being edited shows
        // one.
        if (label->text.empty() && label->CaretByte() < 0) return;
        platform::UiDrawItem& item = next();
        item.kind = platform::UiDrawItem::Kind::Text;
        item.text.rect = rect;
        item.text.text = label->text;
        item.text.color = ToVec4(color);
        // A size of 36 at canvas scale 2 and transform scale 0.5 asks for 36 pixels; if the text
        // then measures 200 wide in a 100-wide box, it is drawn at 18. The box comes from DrawRect
        // and so includes the transform's scale too.
        item.text.fontSize = label->FittedFontSize(label->fontSize * scale * std::abs(transform.LossyScale().y),
                                                   Vec2(rect.width, rect.height));
        item.text.align = label->alignment;
        item.text.caretIndex = label->CaretByte();
      }
    });
    // Added after the canvas's own elements and before those of the next canvas, so higher
    // canvases still cover the ring.
    if (ringed && &canvas == scope) {
      if (auto* rect = ringed->GetGameObject().GetComponent<RectTransform>()) {
        const platform::UiRect around = rect->DrawRect();
        for (int ring = 0; ring < 2; ++ring) {
          // At scale 2 the inner gap is 28 pixels and the outer 37.8, so a control 100 wide gets
          // an inner ring 156 wide. The wider dark one is added first, which puts the bright one
          // on top.
          const float gap = kFocusRingGap * scale * (ring == 0 ? 1.35f : 1.f);
          platform::UiDrawItem& item = next();
          item.kind = platform::UiDrawItem::Kind::Quad;
          item.quad.rect = {around.x - gap, around.y - gap, around.width + gap * 2.f, around.height + gap * 2.f};
          item.quad.color = ring == 0 ? kFocusRingOuter : kFocusRingInner;
          item.quad.sprite = kFocusRingSprite;
          item.quad.rotationDegrees = 0.f;
        }
      }
    }
  }
  // Cuts off items left from a longer earlier frame, which would otherwise still be drawn.
  items.resize(count);
  return drawList_;
}

}  // namespace burrow::engine
