/*
 * Makes the UI's enums, event handlers and components known to the engine's registries.
 * RegisterUiTypes does the set-up, and the helpers above it serve the handler codec, which turns a
 * JSON target id and method name into a UiHandler. Ids are resolved through the context during
 * decoding, so the target and its components must be known to it by then. The method is checked
 * against the target's registered type, so a misspelt name is reported while decoding.
 */
#include "engine/ui/UiTypes.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/ValueCodec.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelShadow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiHandler.h"
#include "engine/ui/VerticalLayout.h"

namespace burrow::engine {
namespace {

std::string MethodNames(const TypeInfo& type) {
  std::string names;
  // Two methods A and B give "A, B"; the separator is skipped while the list is still empty.
  for (const MethodInfo& method : type.Methods()) names += (names.empty() ? "" : ", ") + method.name;
  return names.empty() ? "none" : names;
}

std::string TypeNameOf(const Behaviour& behaviour) {
  return behaviour.Type() ? behaviour.Type()->Name() : std::string("an unregistered behaviour");
}

bool HasMethod(const Behaviour& behaviour, const std::string& method) {
  // A behaviour with no registered type never matches, and its null type is not followed.
  return behaviour.Type() && behaviour.Type()->FindMethod(method);
}

// {"target": "<component or object id>", "method": "StartGame"}. An object id picks the first behaviour on
// it that has the method.
bool DecodeUiHandler(const nlohmann::json& j, DecodeContext& ctx, UiHandler& out) {
  // Every false return has first reported one problem to the context. The method may already be
  // written to out by then, so out means nothing after a failure.
  if (!j.is_object()) {
    ctx.Problem(ExpectedButGot("a handler {\"target\": id, \"method\": name}", j));
    return false;
  }
  auto methodField = j.find("method");
  if (methodField == j.end() || !methodField->is_string() || methodField->get_ref<const std::string&>().empty()) {
    auto scope = ctx.EnterField("method");
    // An absent field is reported as a JSON null, since the end iterator must not be read.
    ctx.Problem(ExpectedButGot("a method name", methodField == j.end() ? nlohmann::json() : *methodField));
    return false;
  }
  // Refusing extra keys catches misspellings: "Target" is named here as unknown before its absence
  // is noticed.
  for (const auto& [key, value] : j.items()) {
    if (key != "target" && key != "method") {
      ctx.Problem("unknown handler field " + Quoted(key) + " (a handler has target and method)");
      return false;
    }
  }
  out.method = methodField->get<std::string>();
  // This scope lasts to the end of the function, so the later problems, a missing method included,
  // are all raised inside the target field.
  auto scope = ctx.EnterField("target");
  auto targetField = j.find("target");
  if (targetField == j.end() || !targetField->is_string()) {
    ctx.Problem(ExpectedButGot("the id string of a behaviour or its object",
                               targetField == j.end() ? nlohmann::json() : *targetField));
    return false;
  }
  const std::string& id = targetField->get_ref<const std::string&>();
  const IdTarget* target = ctx.FindId(id);
  if (!target) {
    ctx.Problem("dangling reference " + Quoted(id) + " (no object or component has this id)");
    return false;
  }
  // A component id is strict: if that component lacks the method, its siblings are not tried.
  if (target->component) {
    if (!HasMethod(*target->component, out.method)) {
      ctx.Problem(Quoted(id) + " is a " + TypeNameOf(*target->component) + ", which has no method " + Quoted(out.method) +
                  " (methods: " + (target->component->Type() ? MethodNames(*target->component->Type()) : "none") +
                  ")");
      return false;
    }
    out.target = Ref<Behaviour>(target->component);
    return true;
  }
  // Component order decides between several behaviours with the same method; name the component's
  // own id to reach a later one.
  for (const auto& component : target->object->Components()) {
    if (HasMethod(*component, out.method)) {
      out.target = Ref<Behaviour>(component.get());
      return true;
    }
  }
  ctx.Problem("object '" + target->objectPath + "' has no behaviour with a method " + Quoted(out.method));
  return false;
}

}  // namespace

void RegisterUiTypes() {
  // The values run row by row, three columns to a row: LowerCenter is 2 * 3 + 1 = 7.
  EnumRegistry::Instance().Register<TextAlign>(
      "TextAlign", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
                    {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
  EnumRegistry::Instance().Register<ScreenMatchMode>(
      "ScreenMatchMode", {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
  RegisterCodec<UiHandler>(
      "handler {\"target\": id, \"method\": name}", DecodeUiHandler,
      [](const UiHandler& handler) { return nlohmann::json{{"target", nullptr}, {"method", handler.method}}; });
  CodecRegistry::Instance().MarkHoldsReferences<UiHandler>();

  auto& types = TypeRegistry::Instance();
  types.Register<Canvas>("Canvas");
  types.Register<RectTransform>("RectTransform");
  types.Register<Image>("Image");
  types.Register<Label>("Label");
  types.Register<LabelShadow>("LabelShadow");
  types.Register<Button>("Button");
  types.Register<Toggle>("Toggle");
  types.Register<Slider>("Slider");
  types.Register<InputField>("InputField");
  types.Register<VerticalLayout>("VerticalLayout");
}

}  // namespace burrow::engine
