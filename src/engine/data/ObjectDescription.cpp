/*
 * Turns JSON text into a tree of object descriptions without building anything. ParseJsonText
 * yields the document, then ParseObjectDescription walks it, calling itself for the children and
 * the small readers for the keys. Problems go to the DecodeContext and reading carries on without
 * the bad part, so one pass can report many mistakes and the return value alone does not tell
 * whether there were any. The scope locals say which object, component or field a message is
 * about, so they must live as long as the reading they cover.
 */
#include "engine/data/ObjectDescription.h"

#include <array>
#include <string_view>

#include "engine/core/TypeRegistry.h"
#include "engine/data/JsonReader.h"
#include "engine/data/ValueCodec.h"

namespace burrow::engine {
namespace {

// The test for unknown keys and the list in its message both use these arrays, so a new key must
// be added here or it is reported as unknown. SlotOf in PlainSceneReader.cpp has its own list; a
// key missing there makes the quick read give up.
constexpr std::array kObjectKeys = {"id",    "name",     "tag",        "layer",    "active",   "position",
                                    "rotation", "scale", "components", "children", "template", "overrides"};
constexpr std::array kComponentKeys = {"type", "id", "enabled", "fields"};
constexpr std::array kOverrideKeys = {"path", "component", "enabled", "fields"};

template <size_t N>
bool IsOneOf(std::string_view key, const std::array<const char*, N>& keys) {
  for (const char* k : keys)
    if (key == k) return true;
  return false;
}

template <size_t N>
std::string JoinKeys(const std::array<const char*, N>& keys) {
  std::string out;
  for (const char* k : keys) {
    if (!out.empty()) out += ", ";
    out += k;
  }
  return out;
}

std::string KnownFields(const TypeInfo& type) {
  if (type.Fields().empty()) return type.Name() + " has no fields";
  std::string out = type.Name() + " has: ";
  for (size_t i = 0; i < type.Fields().size(); ++i) {
    if (i) out += ", ";
    out += type.Fields()[i].name;
  }
  return out;
}

// Gives nullopt both for an absent key and for a value of the wrong kind, but reports only the
// second. A caller that requires the key asks contains() before calling it missing, or a wrong
// kind would be reported twice.
std::optional<std::string> ReadString(const nlohmann::json& object, const char* key, DecodeContext& ctx) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (!it->is_string()) {
    ctx.Problem(std::string("'") + key + "': " + ExpectedButGot("a string", *it));
    return std::nullopt;
  }
  return it->get<std::string>();
}

std::optional<bool> ReadBool(const nlohmann::json& object, const char* key, DecodeContext& ctx) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (!it->is_boolean()) {
    ctx.Problem(std::string("'") + key + "': " + ExpectedButGot("true or false", *it));
    return std::nullopt;
  }
  return it->get<bool>();
}

std::optional<Vec3> ReadVec3(const nlohmann::json& object, const char* key, DecodeContext& ctx) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  auto scope = ctx.EnterField(key);
  Vec3 value(0.f);
  if (!DecodeValue(*it, ctx, value)) return std::nullopt;
  return value;
}

// Keeps only the fields the type has, reporting the others. The values are moved out of the document, which
// is not read again: a level's field values are most of its text.
nlohmann::json ReadFields(nlohmann::json& object, const TypeInfo* type, DecodeContext& ctx) {
  auto it = object.find("fields");
  if (it == object.end()) return nlohmann::json::object();
  if (!it->is_object()) {
    ctx.Problem("'fields': " + ExpectedButGot("an object of field names to values", *it));
    return nlohmann::json::object();
  }
  // ReadType has already reported the unknown type, and without it no field name can be checked,
  // so the fields are dropped without a second message.
  if (!type) return nlohmann::json::object();
  // The move leaves null under "fields" in the document, so the same entry cannot be read twice.
  nlohmann::json kept = std::move(*it);
  auto& members = kept.get_ref<nlohmann::json::object_t&>();
  // Each pass advances the iterator once: by ++ when the field is kept, by erase's result when it
  // is not. The name is used for the scope and message before erase destroys it.
  for (auto member = members.begin(); member != members.end();) {
    if (type->FindField(member->first)) {
      ++member;
      continue;
    }
    auto scope = ctx.EnterField(ShortText(member->first));
    ctx.Problem("unknown field (" + KnownFields(*type) + ")");
    member = members.erase(member);
  }
  return kept;
}

const TypeInfo* ReadType(const std::string& typeName, DecodeContext& ctx) {
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  if (!type) ctx.Problem("unknown type");
  return type;
}

// Keeps file order. An entry that is no object or has no readable type name is skipped, but one
// whose type name is unknown is kept with a null type and empty fields, so users of the list must
// test `type`.
void ReadComponents(nlohmann::json& object, ObjectDescription& out, DecodeContext& ctx) {
  auto it = object.find("components");
  if (it == object.end()) return;
  if (!it->is_array()) {
    ctx.Problem("'components': " + ExpectedButGot("an array of components", *it));
    return;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    nlohmann::json& entry = (*it)[i];
    if (!entry.is_object()) {
      ctx.Problem("components[" + std::to_string(i) + "]: " + ExpectedButGot("a component object", entry));
      continue;
    }
    auto typeName = ReadString(entry, "type", ctx);
    if (!typeName) {
      // ReadString has reported a type of the wrong kind, so this is for the absent key only. No
      // component scope is open yet, hence the index.
      if (!entry.contains("type")) ctx.Problem("components[" + std::to_string(i) + "]: missing 'type'");
      continue;
    }
    auto scope = ctx.EnterComponent(ShortText(*typeName));
    ComponentDescription component;
    component.typeName = *typeName;
    component.type = ReadType(*typeName, ctx);
    for (const auto& [key, value] : entry.items())
      if (!IsOneOf(key, kComponentKeys)) ctx.Problem("unknown key " + Quoted(key) + " (a component has: " + JoinKeys(kComponentKeys) + ")");
    component.id = ReadString(entry, "id", ctx).value_or("");
    component.enabled = ReadBool(entry, "enabled", ctx).value_or(true);
    component.fields = ReadFields(entry, component.type, ctx);
    out.components.push_back(std::move(component));
  }
}

// Needs out.templatePath and out.path to be set already. Unlike a component, an override of an
// unknown type is reported and then not kept.
void ReadOverrides(nlohmann::json& object, ObjectDescription& out, DecodeContext& ctx) {
  auto it = object.find("overrides");
  if (it == object.end()) return;
  if (out.templatePath.empty()) {
    ctx.Problem("'overrides' is only for template copies (an object with \"template\")");
    return;
  }
  if (!it->is_array()) {
    ctx.Problem("'overrides': " + ExpectedButGot("an array of overrides", *it));
    return;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    nlohmann::json& entry = (*it)[i];
    std::string label = "overrides[" + std::to_string(i) + "]";
    if (!entry.is_object()) {
      ctx.Problem(label + ": " + ExpectedButGot("an override object", entry));
      continue;
    }
    OverrideDescription override;
    override.path = ReadString(entry, "path", ctx).value_or("");
    auto componentName = ReadString(entry, "component", ctx);
    if (!componentName) {
      if (!entry.contains("component")) ctx.Problem(label + ": missing 'component'");
      continue;
    }
    // Used for messages only: path "Body/Head" in a copy at "Level/Worm" is reported under
    // "Level/Worm/Body/Head", an empty path under the copy itself.
    std::string overridePath = override.path.empty() ? out.path : out.path + "/" + ShortText(override.path);
    auto objectScope = ctx.EnterObject(overridePath);
    auto scope = ctx.EnterComponent(ShortText(*componentName));
    override.componentName = *componentName;
    override.type = ReadType(*componentName, ctx);
    for (const auto& [key, value] : entry.items())
      if (!IsOneOf(key, kOverrideKeys)) ctx.Problem("unknown key " + Quoted(key) + " (an override has: " + JoinKeys(kOverrideKeys) + ")");
    // Stays optional, so an override without the key differs from one that says false.
    override.enabled = ReadBool(entry, "enabled", ctx);
    override.fields = ReadFields(entry, override.type, ctx);
    if (override.type) out.overrides.push_back(std::move(override));
  }
}

// "templates/Worm" gives "Worm"; a path without a slash comes back whole.
std::string LastSegment(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ObjectPathOf(const ObjectDescription& object, const std::string& parentPath) {
  // A given name wins, even an empty one, then the template's last segment, then "<unnamed>".
  // PlainSceneReader.cpp calls this too, so both ways of reading label an object alike.
  std::string label = ShortText(object.name ? *object.name
                                            : (object.templatePath.empty() ? "<unnamed>" : LastSegment(object.templatePath)));
  return parentPath.empty() ? label : parentPath + "/" + label;
}

std::optional<ObjectDescription> ParseObjectDescription(nlohmann::json& value, DecodeContext& ctx,
                                                        const std::string& parentPath, int depth) {
  if (!value.is_object()) {
    auto scope = ctx.EnterObject(parentPath);
    ctx.Problem(ExpectedButGot("an object {\"name\": ...}", value));
    return std::nullopt;
  }
  ObjectDescription out;
  {
    // The object's own path is made from these two values, so they are read first and their
    // problems are placed under the parent.
    auto scope = ctx.EnterObject(parentPath);
    out.templatePath = ReadString(value, "template", ctx).value_or("");
    out.name = ReadString(value, "name", ctx);
  }
  out.path = ObjectPathOf(out, parentPath);
  auto scope = ctx.EnterObject(out.path);

  // The contains test keeps a name of the wrong kind, already reported by ReadString, from being
  // called missing as well.
  if (!out.name && out.templatePath.empty() && !value.contains("name")) ctx.Problem("missing 'name'");
  if (value.contains("template") && out.templatePath.empty()) ctx.Problem("'template' must name a template file");
  for (const auto& [key, v] : value.items())
    if (!IsOneOf(key, kObjectKeys)) ctx.Problem("unknown key " + Quoted(key) + " (an object has: " + JoinKeys(kObjectKeys) + ")");

  out.id = ReadString(value, "id", ctx).value_or("");
  if (value.contains("id") && out.id.empty() && value.at("id").is_string()) ctx.Problem("'id' must not be empty");
  out.tag = ReadString(value, "tag", ctx);
  if (auto it = value.find("layer"); it != value.end()) {
    int layer = 0;
    auto fieldScope = ctx.EnterField("layer");
    if (DecodeValue(*it, ctx, layer)) {
      // 31 is stored; 32 or -1 is reported and leaves the layer unset.
      if (layer >= 0 && layer < 32) {
        out.layer = layer;
      } else {
        ctx.Problem("layer " + std::to_string(layer) + " is outside 0..31");
      }
    }
  }
  out.active = ReadBool(value, "active", ctx);
  out.position = ReadVec3(value, "position", ctx);
  out.rotation = ReadVec3(value, "rotation", ctx);
  out.scale = ReadVec3(value, "scale", ctx);
  ReadComponents(value, out, ctx);
  ReadOverrides(value, out, ctx);

  if (auto it = value.find("children"); it != value.end()) {
    if (!it->is_array()) {
      ctx.Problem("'children': " + ExpectedButGot("an array of objects", *it));
    } else if (!it->empty() && depth + 1 >= kMaxObjectDepth) {
      // Roots have depth 0 and the limit is 64: an object at depth 62 may have children at 63, but
      // a non-empty list in one at 63 ends here. Testing at the parent bounds the recursion and
      // gives one message for the whole list.
      ctx.Problem("children nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    } else {
      for (auto& child : *it) {
        if (auto parsed = ParseObjectDescription(child, ctx, out.path, depth + 1)) out.children.push_back(std::move(*parsed));
      }
    }
  }
  return out;
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, DecodeContext& ctx) {
  // The parser stops at a NUL byte and would take a damaged file's readable start as the whole document.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    ctx.Problem("malformed JSON: NUL byte at offset " + std::to_string(nul) + " (a text file holds none)");
    return std::nullopt;
  }
  JsonReadResult read = ReadJson(text, kMaxJsonDepth);
  if (!read.document) {
    ctx.Problem("malformed JSON: " + read.syntaxError);
    return std::nullopt;
  }
  // A value left out or a key given twice would change what the file means without a word: refused.
  for (const JsonReadNote& note : read.notes) {
    auto scope = ctx.EnterField(note.path);
    ctx.Problem("malformed JSON: " + note.message);
  }
  // Tested after the loop, so all notes are reported before the document is refused.
  if (!read.notes.empty()) return std::nullopt;
  return std::move(read.document);
}

}  // namespace burrow::engine
