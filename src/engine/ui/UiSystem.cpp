#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace burrow::engine {
namespace {

// Depth first in drawing order (an object before its children, children in order), skipping inactive objects
// and the subtrees of nested canvases, which draw as canvases of their own.
template <class Visit>
void Walk(Transform& transform, const Canvas& canvas, Visit& visit) {
  GameObject& object = transform.GetGameObject();
  if (!object.ActiveInHierarchy()) return;
  if (const Canvas* own = object.GetComponent<Canvas>(); own && own != &canvas) return;
  visit(object);
  for (size_t i = 0; i < transform.Children().size(); ++i) Walk(*transform.Children()[i], canvas, visit);
}

bool IsHit(Graphic& graphic, Vec2 position) {
  if (!graphic.raycastTarget || !graphic.IsActiveAndEnabled()) return false;
  RectTransform* rect = graphic.Rect();
  return rect && rect->DrawRect().Contains(position.x, position.y);
}

// The nearest enabled control on the hit object or above it.
Selectable* ControlOf(Graphic& hit) {
  for (Transform* t = &hit.GetTransform(); t; t = t->Parent()) {
    for (const auto& component : t->GetGameObject().Components()) {
      auto* control = dynamic_cast<Selectable*>(component.get());
      if (control && control->IsActiveAndEnabled()) return control;
    }
  }
  return nullptr;
}

glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

UiSystem::UiSystem(World& world) : world_(&world) {
  canvases_.reserve(16);
  // Looks the UI system up on every call, so the input layer never holds on to a system that went away.
  World* owner = world_;
  InputSystem::Of(world).SetPointerOverUiQuery([owner](Vec2 position) {
    UiSystem* ui = UiSystem::Find(*owner);
    return ui && ui->IsPointerOverUi(position);
  });
}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Of(World& world) {
  if (UiSystem* existing = Find(world)) return *existing;
  auto system = std::make_unique<UiSystem>(world);
  UiSystem* raw = system.get();
  world.SetSystem(SystemSlot::Ui, std::move(system));
  return *raw;
}

UiSystem* UiSystem::Find(const World& world) { return dynamic_cast<UiSystem*>(world.GetSystem(SystemSlot::Ui)); }

void UiSystem::UpdateInput() {
  // Fresh Transform positions for this frame's behaviours and tweens, after any resize.
  LayOut();
  InputSystem* input = InputSystem::Find(*world_);
  if (!input) return;
  for (const Touch& touch : input->Touches()) {
    switch (touch.phase) {
      case TouchPhase::Began: PointerDown(touch.fingerId, touch.position); break;
      case TouchPhase::Moved: PointerMove(touch.fingerId, touch.position); break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended: PointerUp(touch.fingerId, touch.position); break;
      case TouchPhase::Canceled: PointerCancel(touch.fingerId); break;
    }
  }
}

void UiSystem::LayOut() {
  RectTransform::BeginLayoutPass();
  auto visit = [](GameObject& object) {
    if (auto* rect = object.GetComponent<RectTransform>()) rect->LayoutInPass();
  };
  for (Canvas* canvas : canvases_) Walk(canvas->GetTransform(), *canvas, visit);
}

void UiSystem::OnScenesUnloaded() {
  CancelPointers();
  focused_ = {};
}

void UiSystem::RegisterCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::UnregisterCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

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
  for (size_t i = canvases_.size(); i-- > 0;) {
    Canvas& canvas = *canvases_[i];
    if (!canvas.IsDrawing()) continue;
    Graphic* top = nullptr;
    auto visit = [&](GameObject& object) {
      for (const auto& component : object.Components())
        if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic && IsHit(*graphic, position)) top = graphic;
    };
    Walk(canvas.GetTransform(), canvas, visit);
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
  if (InputField* field = focused_.Get(); field && static_cast<Selectable*>(field) != control) field->EndEdit();

  Pointer* pointer = FindPointer(pointerId);
  if (!pointer) pointer = FindPointer(-1);
  if (!pointer) return;  // more fingers than we track: the extra ones press nothing
  pointer->id = pointerId;
  pointer->pressed = {};
  if (!control || !control->IsInteractable()) return;
  pointer->pressed = control;
  control->OnPointerDown(position);
}

void UiSystem::PointerMove(int pointerId, Vec2 position) {
  Pointer* pointer = FindPointer(pointerId);
  if (!pointer) return;
  if (Selectable* control = pointer->pressed.Get(); control && control->IsInteractable()) control->OnPointerDrag(position);
}

void UiSystem::PointerUp(int pointerId, Vec2 position) {
  Pointer* pointer = FindPointer(pointerId);
  if (!pointer) return;
  Selectable* pressed = pointer->pressed.Get();
  pointer->id = -1;
  pointer->pressed = {};
  if (!pressed || !pressed->IsInteractable()) return;
  Ref<Selectable> keep(pressed);
  pressed->OnPointerUp(position);
  if (!keep.Get() || !pressed->IsInteractable()) return;
  Graphic* hit = Raycast(position);
  if (hit && ControlOf(*hit) == pressed) pressed->OnPointerClick();
}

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
  focused_ = field;
  if (previous) previous->EndEdit();
}

void UiSystem::ClearFocus(const InputField* field) {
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
    if (count == items.size()) items.emplace_back();
    return items[count++];
  };

  for (Canvas* canvasPointer : canvases_) {
    Canvas& canvas = *canvasPointer;
    if (!canvas.IsDrawing()) continue;
    float scale = canvas.ScaleFactor();
    auto visit = [&](GameObject& object) {
      const auto& components = object.Components();
      for (const auto& component : components)
        if (auto* control = dynamic_cast<Selectable*>(component.get())) control->ApplyTint();
      for (const auto& component : components) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (!graphic || !graphic->IsActiveAndEnabled()) continue;
        RectTransform* rectTransform = graphic->Rect();
        if (!rectTransform) continue;
        Color color = graphic->DrawColor();
        platform::UiRect rect = rectTransform->DrawRect();
        if (color.a <= 0.f || rect.width == 0.f || rect.height == 0.f) continue;
        const Transform& transform = object.GetTransform();
        if (auto* image = dynamic_cast<Image*>(graphic)) {
          platform::UiDrawItem& item = next();
          item.kind = platform::UiDrawItem::Kind::Quad;
          item.quad.rect = rect;
          item.quad.color = ToVec4(color);
          item.quad.sprite = image->sprite;
          Quat rotation = transform.Rotation();
          item.quad.rotationDegrees = rotation == Quat(1.f, 0.f, 0.f, 0.f) ? 0.f : ToEuler(rotation).z;
        } else if (auto* label = dynamic_cast<Label*>(graphic)) {
          if (label->text.empty() && label->CaretByte() < 0) continue;
          platform::UiDrawItem& item = next();
          item.kind = platform::UiDrawItem::Kind::Text;
          item.text.rect = rect;
          item.text.text = label->text;
          item.text.color = ToVec4(color);
          item.text.fontSize = label->fontSize * scale * std::abs(transform.LossyScale().y);
          item.text.align = label->alignment;
          item.text.caretIndex = label->CaretByte();
        }
      }
    };
    Walk(canvas.GetTransform(), canvas, visit);
  }
  items.resize(count);
  return drawList_;
}

}  // namespace burrow::engine
