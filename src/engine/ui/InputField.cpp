/*
 * Edits a line of text with a caret counted in code points, which is turned into a byte offset
 * only where the string is cut or the label is told. Focus opens an edit, InsertText and PressKey
 * act only during one, and EndEdit closes it and runs the data-bound handlers, then the listeners.
 * Changes made through these methods end in Refresh, which brings the label and placeholder up to
 * date.
 */
#include "engine/ui/InputField.h"

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"

namespace burrow::engine {

void InputField::Describe(TypeBuilder<InputField>& type) {
  type.Inherit<Selectable>();
  type.Field("text", &InputField::text);
  type.Field("characterLimit", &InputField::characterLimit, "code points");
  type.Field("textComponent", &InputField::textComponent, "label showing the text");
  type.Field("placeholder", &InputField::placeholder, "shown while the text is empty");
  type.Field("onEndEdit", &InputField::onEndEdit, "handlers called when an edit ends");
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  // Data may hold anything: keep the field's promise from the start.
  SetText(text);
}

void InputField::OnDisable() {
  if (!focused_) return;
  if (GetGameObject().IsBeingDestroyed()) {
    // Going away with its scene: the handlers' objects may be half gone already.
    focused_ = false;
    if (UiSystem* ui = UiSystem::Find(GetWorld())) ui->ClearFocus(this);
    return;
  }
  EndEdit();
}

size_t InputField::Limit() const {
  return static_cast<size_t>(characterLimit > 0 ? characterLimit : kDefaultCharacterLimit);
}

void InputField::SetText(std::string_view value) {
  // Built as a separate string before the swap, so the view may point into text itself, as it does
  // when OnEnable calls this.
  std::string clean = utf8::Sanitised(value, Limit());
  text.swap(clean);
  caret_ = utf8::CodePointCount(text);
  Refresh();
}

void InputField::Focus() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  // Kept for Escape, which puts it back.
  textAtFocus_ = text;
  caret_ = utf8::CodePointCount(text);
  UiSystem::Of(GetWorld()).SetFocus(this);
  Refresh();
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before any handler runs, so a nested EndEdit returns at once and the handlers are not
  // called twice.
  focused_ = false;
  if (UiSystem* ui = UiSystem::Find(GetWorld())) ui->ClearFocus(this);
  Refresh();
  Ref<Behaviour> self = Handle();
  UiHandler::InvokeAll(*this, onEndEdit);
  // A handler or listener may destroy this control, a listener may add listeners: call copies, stop once
  // it is gone.
  if (!self.Get()) return;
  // Copied after the handlers have run, so every listener gets the same text even if one of them
  // calls SetText.
  const std::string finished = text;
  // The count is fixed up front: a listener added during the loop waits for the next edit.
  for (size_t i = 0, n = listeners_.size(); i < n && self.Get(); ++i) {
    auto listener = listeners_[i];
    listener(finished);
  }
}

void InputField::InsertText(std::string_view utf8Text) {
  if (!focused_) return;
  size_t count = utf8::CodePointCount(text);
  // Also keeps the unsigned subtraction below from wrapping when the text is already longer than
  // the limit.
  if (count >= Limit()) return;
  std::string inserted;
  // Only the room left is offered: at 22 of 24 code points this passes 2.
  size_t added = utf8::AppendValid(utf8Text, inserted, Limit() - count);
  if (added == 0) return;
  text.insert(utf8::ByteOffset(text, caret_), inserted);
  caret_ += added;
  Refresh();
}

void InputField::PressKey(UiKey key) {
  if (!focused_) return;
  size_t count = utf8::CodePointCount(text);
  switch (key) {
    case UiKey::Backspace:
      if (caret_ > 0) {
        // A code point may take several bytes: in "aé" with the caret at 2 the offsets are 1 and
        // 3, so two bytes go.
        size_t from = utf8::ByteOffset(text, caret_ - 1);
        text.erase(from, utf8::ByteOffset(text, caret_) - from);
        --caret_;
      }
      break;
    case UiKey::Delete:
      if (caret_ < count) {
        size_t from = utf8::ByteOffset(text, caret_);
        text.erase(from, utf8::ByteOffset(text, caret_ + 1) - from);
      }
      break;
    case UiKey::Left:
      if (caret_ > 0) --caret_;
      break;
    case UiKey::Right:
      if (caret_ < count) ++caret_;
      break;
    case UiKey::Home: caret_ = 0; break;
    case UiKey::End: caret_ = count; break;
    // Returns without refreshing: EndEdit has done so, and its handlers may have destroyed this
    // field.
    case UiKey::Enter: EndEdit(); return;
    case UiKey::Escape:
      // Restored before EndEdit, so the handlers and listeners see the old text.
      text = textAtFocus_;
      caret_ = utf8::CodePointCount(text);
      EndEdit();
      return;
  }
  Refresh();
}

void InputField::Refresh() {
  if (Label* label = textComponent.Get()) {
    label->SetText(text);
    // Without focus the label gets -1 in place of a caret offset.
    label->SetCaretByte(focused_ ? static_cast<int>(utf8::ByteOffset(text, caret_)) : -1);
  }
  if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text.empty() && !focused_);
}

}  // namespace burrow::engine
