#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayout.h"

namespace burrow::engine {
namespace {
uint64_t gLayoutPass = 1;
uint64_t gHierarchyVersion = 1;

// A link that was set but reads as gone: its target was destroyed without telling anyone.
template <class T>
bool Broken(const Ref<T>& link) {
  return !link.IsNull() && !link.Get();
}
}  // namespace

void RectTransform::Describe(TypeBuilder<RectTransform>& type) {
  type.Field("anchorMin", &RectTransform::anchorMin, "fractions of the parent rectangle");
  type.Field("anchorMax", &RectTransform::anchorMax, "fractions of the parent rectangle");
  type.Field("pivot", &RectTransform::pivot, "fraction of this rectangle");
  type.Field("anchoredPosition", &RectTransform::anchoredPosition, "reference pixels");
  type.Field("sizeDelta", &RectTransform::sizeDelta, "reference pixels");
}

void RectTransform::OnEnable() {
  UiSystem::ElementsChanged(GetWorld());
  // Place the Transform before anyone reads its position.
  ScreenRect();
}

void RectTransform::BeginLayoutPass() { ++gLayoutPass; }

void RectTransform::HierarchyChanged() { ++gHierarchyVersion; }

const RectTransform::Links& RectTransform::Linked() {
  const Transform* parent = GetTransform().Parent();
  if (links_.version == gHierarchyVersion && links_.parent == parent && !Broken(links_.own) &&
      !Broken(links_.canvas) && !Broken(links_.parentCanvas) && !Broken(links_.parentRect) && !Broken(links_.stack))
    return links_;
  links_ = Links{};
  links_.version = gHierarchyVersion;
  links_.parent = parent;
  links_.own = GetGameObject().GetComponent<Canvas>();
  links_.canvas = GetCanvas();
  links_.stack = GetGameObject().GetComponent<VerticalLayout>();
  if (parent) {
    links_.parentRect = parent->GetGameObject().GetComponent<RectTransform>();
    if (links_.parentRect.IsNull()) links_.parentCanvas = parent->GetGameObject().GetComponent<Canvas>();
  }
  return links_;
}

platform::UiRect RectTransform::ScreenRect() {
  BeginLayoutPass();
  return LayoutInPass();
}

Vec2 RectTransform::PivotScreenPosition() {
  ScreenRect();
  return pivotPoint_;
}

void RectTransform::SetAnchoredPosition(const Vec2& value) {
  // Lay out first so a pending Transform move is adopted before it is overridden.
  ScreenRect();
  anchoredPosition = value;
  ScreenRect();
}

Canvas* RectTransform::GetCanvas() const { return GetGameObject().GetComponentInParent<Canvas>(); }

platform::UiRect RectTransform::LayoutInPass() {
  if (pass_ == gLayoutPass) return rect_;
  pass_ = gLayoutPass;
  Transform& transform = GetTransform();

  const Links& links = Linked();
  if (Canvas* own = links.own.Get()) {
    // A canvas rectangle is the screen; its own anchors and sizes do not apply.
    pivotPoint_ = own->PlaceOnScreen();
    rect_ = Canvas::ScreenRect();
    writtenLocal_ = Vec2(transform.LocalPosition());
    return rect_;
  }

  // A move by code is read in the screen frame the code saw, before the parents are laid out again.
  Vec3 local = transform.LocalPosition();
  bool movedByCode = local.x != writtenLocal_.x || local.y != writtenLocal_.y;
  Vec2 movedTo = movedByCode ? Vec2(transform.Position()) : Vec2(0.f);

  Canvas* canvas = links.canvas.Get();
  float scale = canvas ? canvas->ScaleFactor() : 1.f;
  platform::UiRect parentRect = Canvas::ScreenRect();
  Vec2 parentPivot(parentRect.x + parentRect.width * 0.5f, parentRect.y + parentRect.height * 0.5f);
  bool localToParent = false;
  if (RectTransform* parentRectTransform = links.parentRect.Get()) {
    parentRect = parentRectTransform->LayoutInPass();
    parentPivot = parentRectTransform->pivotPoint_;
    localToParent = true;
  } else if (Canvas* parentCanvas = links.parentCanvas.Get()) {
    parentPivot = parentCanvas->PlaceOnScreen();
    localToParent = true;
  }

  Vec2 parentMin(parentRect.x, parentRect.y);
  Vec2 parentSize(parentRect.width, parentRect.height);
  Vec2 anchorLow = parentMin + anchorMin * parentSize;
  Vec2 anchorBox = (anchorMax - anchorMin) * parentSize;
  Vec2 anchorPoint = anchorLow + anchorBox * pivot;

  if (movedByCode && scale > 0.f) anchoredPosition = (movedTo - anchorPoint) / scale;
  // A stacking parent has placed this rectangle already (its layout ran above); this one may stack its own.
  if (VerticalLayout* stack = links.stack.Get()) stack->Arrange(*this);

  Vec2 size = anchorBox + sizeDelta * scale;
  pivotPoint_ = anchorPoint + anchoredPosition * scale;
  Vec2 low = pivotPoint_ - size * pivot;
  rect_ = {low.x, low.y, size.x, size.y};

  local = transform.LocalPosition();
  if (localToParent) {
    Vec2 wanted = pivotPoint_ - parentPivot;
    if (wanted.x != local.x || wanted.y != local.y) transform.SetLocalPosition(Vec3(wanted, local.z));
  } else {
    Vec3 world = transform.Position();
    if (world.x != pivotPoint_.x || world.y != pivotPoint_.y) transform.SetPosition(Vec3(pivotPoint_, world.z));
  }
  writtenLocal_ = Vec2(transform.LocalPosition());
  return rect_;
}

platform::UiRect RectTransform::DrawRect() {
  platform::UiRect rect = LayoutInPass();
  const Transform& transform = GetTransform();
  Vec3 scale = transform.LossyScale();
  // The centre's offset from the pivot, in this object's unscaled local pixels.
  Vec2 centreOffset((0.5f - pivot.x) * rect.width, (0.5f - pivot.y) * rect.height);
  Vec3 centre = transform.TransformPoint(Vec3(centreOffset, 0.f));
  float width = rect.width * std::fabs(scale.x);
  float height = rect.height * std::fabs(scale.y);
  return {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
}

}  // namespace burrow::engine
