#pragma once
// A clickable control: press and release over it calls its click handlers.
#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiHandler.h"

namespace burrow::engine {

class Button : public Selectable {
 public:
  static void Describe(TypeBuilder<Button>& type);

  std::vector<UiHandler> onClick;

  // Handlers added in code run after the data-bound ones.
  void AddClickListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  // Clicks it as a finger would: nothing happens unless it is interactable.
  void Click();

  void OnPointerClick() override { Click(); }

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace burrow::engine
