#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace burrow::engine {
namespace {

constexpr float kSidewaysWeight = 2.f;

Vec2 Centre(const platform::UiRect& rect) { return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f}; }

platform::UiRect RectOf(const Selectable& control) {
  RectTransform* rect = control.GetGameObject().GetComponent<RectTransform>();
  return rect ? rect->DrawRect() : platform::UiRect{};
}

// How far apart two rectangles are across `direction` (an axis): 0 when they share a stretch of that side.
float SidewaysGap(const platform::UiRect& a, const platform::UiRect& b, Vec2 direction) {
  const bool vertical = direction.x == 0.f;
  const float aLow = vertical ? a.x : a.y, aHigh = vertical ? a.x + a.width : a.y + a.height;
  const float bLow = vertical ? b.x : b.y, bHigh = vertical ? b.x + b.width : b.y + b.height;
  return std::max(0.f, std::max(aLow, bLow) - std::min(aHigh, bHigh));
}

}  // namespace

bool FocusNavigator::Reachable(Selectable& control) {
  if (!control.IsInteractable()) return false;
  RectTransform* rect = control.GetGameObject().GetComponent<RectTransform>();
  if (!rect) return false;
  const platform::UiRect drawn = rect->DrawRect();
  const platform::UiRect screen = Canvas::ScreenRect();
  return drawn.width > 0.f && drawn.height > 0.f && drawn.x < screen.x + screen.width && drawn.x + drawn.width > screen.x &&
         drawn.y < screen.y + screen.height && drawn.y + drawn.height > screen.y;
}

void FocusNavigator::Refresh(Canvas* scope, std::span<Selectable* const> candidates) {
  candidates_.assign(candidates.begin(), candidates.end());
  scope_ = scope;
  if (!IsCandidate(focused_.Get())) focused_ = candidates_.empty() ? nullptr : candidates_.front();
}

bool FocusNavigator::IsCandidate(const Selectable* control) const {
  return control && std::find(candidates_.begin(), candidates_.end(), control) != candidates_.end();
}

void FocusNavigator::Move(Vec2 direction) {
  Selectable* from = focused_.Get();
  if (!from) return;
  if (!visible_) {
    visible_ = true;
    return;
  }
  const platform::UiRect origin = RectOf(*from);
  // Ahead: centre further along the direction, and side by side with this control or within 45 degrees of the
  // direction. Wrapping: the same behind it. Failing both, anything on the side the key points to.
  Selectable* ahead = nullptr;
  Selectable* wrap = nullptr;
  Selectable* aside = nullptr;
  float bestAhead = std::numeric_limits<float>::max();
  float bestWrap = std::numeric_limits<float>::max();
  float bestAside = std::numeric_limits<float>::max();
  for (Selectable* candidate : candidates_) {
    if (candidate == from) continue;
    const platform::UiRect rect = RectOf(*candidate);
    const float along = glm::dot(Centre(rect) - Centre(origin), direction);
    const float sideways = SidewaysGap(origin, rect, direction);
    const float score = along + kSidewaysWeight * sideways;
    if (along > 0.5f && along >= sideways) {
      if (score < bestAhead) bestAhead = score, ahead = candidate;
    } else if (along < -0.5f && -along >= sideways) {
      // The farthest behind first, then the one most in line.
      if (score < bestWrap) bestWrap = score, wrap = candidate;
    } else if (along > 0.5f) {
      if (score < bestAside) bestAside = score, aside = candidate;
    }
  }
  if (Selectable* next = ahead ? ahead : wrap ? wrap : aside) focused_ = next;
}

void FocusNavigator::Submit() {
  Selectable* control = focused_.Get();
  if (!control || !control->IsInteractable()) return;
  visible_ = true;
  // Exactly what a click does: a button clicks, a toggle flips, a text field starts editing, with their sound.
  control->OnPointerClick();
}

void FocusNavigator::FocusIfCandidate(Selectable* control) {
  visible_ = false;
  if (IsCandidate(control)) focused_ = control;
}

}  // namespace burrow::engine
