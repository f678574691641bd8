#pragma once
// A one-line text input. A click focuses it (caret at the end); while focused it takes typed text and editing
// keys from the frame's input step (see UiInput.h). Enter, Escape (which restores the text it had when the
// edit began), a press anywhere else or deactivation ends the edit and calls the end-of-edit handlers (not
// when the field is being destroyed).
// The text is always valid UTF-8 without control characters, at most characterLimit code points; input that
// breaks either rule is dropped, from typing and from SetText alike.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/UiInput.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiHandler.h"

namespace burrow::engine {

class InputField : public Selectable {
 public:
  static void Describe(TypeBuilder<InputField>& type);
  static constexpr int kDefaultCharacterLimit = 24;

  std::string text;
  int characterLimit = kDefaultCharacterLimit;  // code points; 0 or less means the default
  Ref<Label> textComponent;   // shows the text and the caret
  Ref<Graphic> placeholder;   // shown while the text is empty
  std::vector<UiHandler> onEndEdit;

  void OnEnable() override;
  void OnDisable() override;

  const std::string& Text() const { return text; }
  // Replaces the text (sanitised and cut to the limit); the caret goes to the end. Calls no handlers.
  void SetText(std::string_view value);
  void AddEndEditListener(std::function<void(const std::string&)> listener) {
    listeners_.push_back(std::move(listener));
  }

  bool IsFocused() const { return focused_; }
  // Caret position in code points from the start.
  size_t CaretIndex() const { return caret_; }
  void Focus();
  // Ends an edit in progress: unfocuses and calls the end-of-edit handlers. Nothing when not focused.
  void EndEdit();

  // Typing while focused; ignored otherwise.
  void InsertText(std::string_view utf8);
  void PressKey(UiKey key);

  void OnPointerClick() override { Focus(); }

 private:
  size_t Limit() const;
  void Refresh();
  std::string textAtFocus_;
  size_t caret_ = 0;
  bool focused_ = false;
  std::vector<std::function<void(const std::string&)>> listeners_;
};

}  // namespace burrow::engine
