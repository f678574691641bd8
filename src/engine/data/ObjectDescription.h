#pragma once
// An object as read from a scene, template or resource file, before anything is built. Field values stay
// JSON until the build decodes them, since references need the built objects.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Maths.h"
#include "engine/data/DecodeContext.h"

namespace burrow::engine {

class TypeInfo;

struct ComponentDescription {
  std::string typeName = {};
  const TypeInfo* type = nullptr;  // null when the type is unknown (already reported)
  std::string id = {};
  bool enabled = true;
  nlohmann::json fields = nlohmann::json::object();  // only known fields remain
};

// Field values for a component inside a template copy: `path` is the child path by names from the copy's
// root ("" = the root itself, "Body/Head"), `component` the type name of the first such component there.
struct OverrideDescription {
  std::string path = {};
  std::string componentName = {};
  const TypeInfo* type = nullptr;
  std::optional<bool> enabled = std::nullopt;
  nlohmann::json fields = nlohmann::json::object();
};

struct ObjectDescription {
  std::string id = {};
  std::optional<std::string> name = std::nullopt;  // required unless a template copy
  std::optional<std::string> tag = std::nullopt;
  std::optional<int> layer = std::nullopt;
  std::optional<bool> active = std::nullopt;
  std::optional<Vec3> position = std::nullopt;
  std::optional<Vec3> rotation = std::nullopt;  // Euler degrees
  std::optional<Vec3> scale = std::nullopt;
  std::vector<ComponentDescription> components = {};
  std::vector<ObjectDescription> children = {};
  std::string templatePath = {};  // non-empty: a copy of this template ("templates/Worm")
  std::vector<OverrideDescription> overrides = {};
  std::string path = {};          // object path for messages, names joined by '/'
};

// Children deeper than this are refused rather than risk the stack on hostile files.
constexpr int kMaxObjectDepth = 64;
constexpr int kMaxJsonDepth = 512;

// Reads one object; its problems (unknown keys, wrong kinds, unknown component types and fields) go to ctx
// with the object path. Returns what could be read; nullopt when `value` is not an object at all. The field
// values are moved out of `value` into the description.
std::optional<ObjectDescription> ParseObjectDescription(nlohmann::json& value, DecodeContext& ctx,
                                                        const std::string& parentPath, int depth = 0);

// The object's path for messages: its name (a copy without one: its template's file name) under the parent's.
std::string ObjectPathOf(const ObjectDescription& object, const std::string& parentPath);

// Parses JSON text, reporting a malformed document with its line and column. nullopt on failure.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, DecodeContext& ctx);

}  // namespace burrow::engine
