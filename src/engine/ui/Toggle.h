#pragma once
// An on/off switch. Every change of its state, by a click or from code, calls its change handlers; setting
// the state it already has calls nothing.
#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiHandler.h"

namespace burrow::engine {

class Toggle : public Selectable {
 public:
  static void Describe(TypeBuilder<Toggle>& type);

  bool isOn = true;
  Ref<Graphic> graphic;  // the check mark: enabled while on
  std::vector<UiHandler> onValueChanged;

  void OnEnable() override {
    Selectable::OnEnable();
    UpdateGraphic();
  }

  bool IsOn() const { return isOn; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  void AddValueChangedListener(std::function<void(bool)> listener) { listeners_.push_back(std::move(listener)); }

  void OnPointerClick() override {
    PlayClickSound();
    SetIsOn(!isOn);
  }

 private:
  void UpdateGraphic();
  std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace burrow::engine
