#pragma once
// A horizontal slider with a value in 0..1, dragged along its rectangle. The fill rectangle's right anchor
// and the handle's anchors follow the value.
#include <functional>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiHandler.h"

namespace burrow::engine {

class Slider : public Selectable {
 public:
  static void Describe(TypeBuilder<Slider>& type);

  float value = 0.f;  // 0..1
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  std::vector<UiHandler> onValueChanged;

  void OnEnable() override {
    Selectable::OnEnable();
    UpdateVisuals();
  }

  float Value() const { return value; }
  // Clamped to 0..1; a change calls the change handlers.
  void SetValue(float newValue);
  void SetValueWithoutNotify(float newValue);
  void AddValueChangedListener(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }

  void OnPointerDown(Vec2 position) override { DragTo(position); }
  void OnPointerDrag(Vec2 position) override { DragTo(position); }

 private:
  void DragTo(Vec2 position);
  void UpdateVisuals();
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace burrow::engine
