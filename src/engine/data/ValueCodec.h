#pragma once
// Value codecs: how a JSON value becomes a C++ field value, keyed by the field's C++ type. Every layer registers
// codecs for its own value types:
//
//   RegisterCodec<Material>("material path", [](const nlohmann::json& j, DecodeContext& ctx, Material& out) {
//     if (!j.is_string()) return ctx.Problem(ExpectedButGot("a material path string", j)), false;
//     ...
//     return true;
//   });
//
// A decoder returns false after reporting at least one problem through the context; `out` may then be partly
// written. An encoder (optional) turns a value back into JSON for listings such as --list-types.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/data/DecodeContext.h"

namespace burrow::engine {

struct ValueCodec {
  std::string kindName = {};  // what the data must look like: "number", "vector3", "template path"
  std::function<bool(const nlohmann::json&, DecodeContext&, void* out)> decode = {};
  // Decodes into a scratch value: checks without touching any field.
  std::function<bool(const nlohmann::json&, DecodeContext&)> validate = {};
  std::function<nlohmann::json(const void* value)> encode = {};  // may be empty
  // The value holds references to objects of its file (a UI handler's target): a copy of it would point at
  // the original's objects, so templates with such values are built by decoding every time.
  bool holdsReferences = false;
};

class CodecRegistry {
 public:
  static CodecRegistry& Instance();

  // Registering a type again replaces its codec.
  template <class T, class Decode>
  const ValueCodec& Register(std::string kindName, Decode decode) {
    return Register<T>(std::move(kindName), std::move(decode), nullptr);
  }
  template <class T, class Decode, class Encode>
  const ValueCodec& Register(std::string kindName, Decode decode, Encode encode) {
    static_assert(std::is_invocable_r_v<bool, Decode, const nlohmann::json&, DecodeContext&, T&>,
                  "a decoder is bool(const nlohmann::json&, DecodeContext&, T&)");
    static_assert(std::is_default_constructible_v<T>, "validation decodes into a default-made scratch value");
    ValueCodec codec;
    codec.kindName = std::move(kindName);
    codec.decode = [decode](const nlohmann::json& j, DecodeContext& ctx, void* out) {
      return decode(j, ctx, *static_cast<T*>(out));
    };
    codec.validate = [decode](const nlohmann::json& j, DecodeContext& ctx) {
      T scratch{};
      return decode(j, ctx, scratch);
    };
    if constexpr (!std::is_same_v<Encode, std::nullptr_t>) {
      codec.encode = [encode](const void* value) -> nlohmann::json { return encode(*static_cast<const T*>(value)); };
    }
    return Add(typeid(T), std::move(codec));
  }

  const ValueCodec* Find(std::type_index type) const;
  // Marks T's values as holding references (see ValueCodec::holdsReferences).
  template <class T>
  void MarkHoldsReferences() {
    MarkHoldsReferences(typeid(T));
  }
  void MarkHoldsReferences(std::type_index type);
  template <class T>
  const ValueCodec* Find() const {
    return Find(typeid(T));
  }

 private:
  const ValueCodec& Add(std::type_index type, ValueCodec codec);
  std::map<std::type_index, ValueCodec> codecs_ = {};
  // Every field of a level asks for its codec, and ordering type_index values compares mangled names: answers
  // are kept by the address of the type's name (one type seen with two addresses just has two entries).
  mutable std::unordered_map<const char*, const ValueCodec*> found_ = {};
};

template <class T, class Decode>
const ValueCodec& RegisterCodec(std::string kindName, Decode decode) {
  return CodecRegistry::Instance().Register<T>(std::move(kindName), std::move(decode));
}
template <class T, class Decode, class Encode>
const ValueCodec& RegisterCodec(std::string kindName, Decode decode, Encode encode) {
  return CodecRegistry::Instance().Register<T>(std::move(kindName), std::move(decode), std::move(encode));
}

// A finite JSON number that fits a float, for readers of their own file formats; false for anything else.
bool JsonToFloat(const nlohmann::json& j, float& out);

// Text from a file as a message shows it: cut short when long (with its size), so a damaged file cannot
// fill the log with megabytes. ShortText("abc") == "abc"; Quoted("abc") == "'abc'".
std::string ShortText(std::string_view text);
std::string Quoted(std::string_view text);

// "expected a vector3 [x, y, z], got a string \"up\"".
std::string ExpectedButGot(std::string_view expected, const nlohmann::json& got);
// A short description of a JSON value for messages: "a string \"up\"", "an array of 2", "null".
std::string DescribeJson(const nlohmann::json& value);

// Decodes `value` into the member at `out` laid out as `type`: codecs for values (enumerations by their
// EnumRegistry names), ids of the file for references, JSON arrays element by element. Reports every problem
// through ctx; false if there was any.
bool DecodeField(const FieldType& type, const nlohmann::json& value, DecodeContext& ctx, void* out);
template <class T>
bool DecodeValue(const nlohmann::json& value, DecodeContext& ctx, T& out) {
  return DecodeField(FieldTypeOf<T>(), value, ctx, &out);
}

// What the data must look like for a field of this type: "vector3 [x, y, z]", "array of number",
// "reference to WormInterraction", "one of Idle, Run".
std::string KindNameOf(const FieldType& type);
// The registered name of the component type a reference field wants (or its C++ name when unregistered).
std::string ReferencedTypeName(const FieldType& type);
// The value as JSON for listings; nullopt when the type has no encoder.
std::optional<nlohmann::json> EncodeField(const FieldType& type, const void* value);

}  // namespace burrow::engine
