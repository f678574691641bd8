/*
 * Converts between JSON values and C++ fields through untyped pointers, choosing the way by the
 * shape of the field's type. DecodeField tries a codec, then an enumeration, resolves id strings
 * for references and calls itself for array elements. EncodeField and KindNameOf follow the same
 * branches to write a value back and to name the data a field wants. Codecs live in one registry
 * that remembers its lookups, misses included, so adding a codec has to drop what was remembered.
 */
#include "engine/data/ValueCodec.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "platform/MemoryPool.h"

namespace burrow::engine {
namespace {

constexpr size_t kMaxQuotedLength = 40;  // a string value described in a message
constexpr size_t kMaxEchoedLength = 80;  // names, keys and ids echoed in a message

// __cxa_demangle returns a malloc'd buffer, hence the std::free deleter; if it fails, the mangled
// name is used as it is. The prefixes are cut wherever they occur, also inside template arguments:
// burrow::game::Box<burrow::engine::Item> becomes Box<Item>.
std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  std::string out = status == 0 && text ? text.get() : name;
  for (const char* prefix : {"burrow::engine::", "burrow::game::"}) {
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix)) out.erase(at, std::strlen(prefix));
  }
  return out;
}

std::string ComponentTypeName(const Behaviour& component) {
  if (component.Type()) return component.Type()->Name();
  return Demangle(typeid(component).name());
}

// "a Camera", "an AState".
std::string WithArticle(const std::string& noun) {
  // front() is undefined on an empty string, so emptiness is tested first.
  bool vowel = !noun.empty() && std::strchr("AEIOUaeiou", noun.front()) != nullptr;
  return (vowel ? "an " : "a ") + noun;
}

std::string EnumNames(const EnumInfo& info) {
  std::string names;
  for (const auto& [name, value] : info.values) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

// Writes as many bytes as the enumeration occupies: a whole int copied into a one-byte field would
// overwrite the members next to it.
void WriteEnum(const EnumInfo& info, int value, void* out) {
  switch (info.byteSize) {
    case 1: {
      auto v = static_cast<int8_t>(value);
      std::memcpy(out, &v, 1);
      break;
    }
    case 2: {
      auto v = static_cast<int16_t>(value);
      std::memcpy(out, &v, 2);
      break;
    }
    case 8: {
      auto v = static_cast<int64_t>(value);
      std::memcpy(out, &v, 8);
      break;
    }
    default: std::memcpy(out, &value, sizeof(int)); break;
  }
}

// Reads the same widths WriteEnum writes and widens with the sign, so a -1 stored in one byte
// comes back as -1.
int ReadEnum(const EnumInfo& info, const void* in) {
  switch (info.byteSize) {
    case 1: {
      int8_t v = 0;
      std::memcpy(&v, in, 1);
      return v;
    }
    case 2: {
      int16_t v = 0;
      std::memcpy(&v, in, 2);
      return v;
    }
    case 8: {
      int64_t v = 0;
      std::memcpy(&v, in, 8);
      return static_cast<int>(v);
    }
    default: {
      int v = 0;
      std::memcpy(&v, in, sizeof(int));
      return v;
    }
  }
}

// Takes a value's name or its integer. `out` is written only after a match, so a refused value
// leaves the field as it was.
bool DecodeEnum(const EnumInfo& info, const nlohmann::json& value, DecodeContext& ctx, void* out) {
  if (value.is_string()) {
    const std::string& name = value.get_ref<const std::string&>();
    if (const int* v = info.ValueOf(name)) {
      WriteEnum(info, *v, out);
      return true;
    }
    ctx.Problem("unknown " + info.typeName + " " + Quoted(name) + " (expected one of " + EnumNames(info) + ")");
    return false;
  }
  if (value.is_number_integer()) {
    // An unsigned number above INT64_MAX is clamped, because get<int64_t>() would wrap it: 2^64 -
    // 1 would become -1 and might match a real value. The clamped number fails the INT32_MAX test
    // below and is reported.
    int64_t raw = value.is_number_unsigned() && value.get<uint64_t>() > INT64_MAX ? INT64_MAX : value.get<int64_t>();
    if (raw >= INT32_MIN && raw <= INT32_MAX && info.NameOf(static_cast<int>(raw))) {
      WriteEnum(info, static_cast<int>(raw), out);
      return true;
    }
    ctx.Problem(value.dump() + " is not a value of " + info.typeName + " (expected one of " + EnumNames(info) + ")");
    return false;
  }
  // A number written as 1.0 ends here too, since is_number_integer() is false for a float.
  ctx.Problem(ExpectedButGot("a " + info.typeName + " name (one of " + EnumNames(info) + ")", value));
  return false;
}

// What the id string `value` names, or null with the problem reported; `expectedId` says what the id stands for.
const IdTarget* FindReferenced(const nlohmann::json& value, DecodeContext& ctx, std::string_view expectedId) {
  if (!value.is_string()) {
    ctx.Problem(ExpectedButGot(expectedId, value));
    return nullptr;
  }
  const std::string& id = value.get_ref<const std::string&>();
  const IdTarget* target = ctx.FindId(id);
  if (!target) ctx.Problem("dangling reference " + Quoted(id) + " (no object or component has this id)");
  return target;
}

bool DecodeObjectRef(const nlohmann::json& value, DecodeContext& ctx, void* out) {
  auto& ref = *static_cast<ObjectRef*>(out);
  if (value.is_null()) {
    ref = ObjectRef();
    return true;
  }
  const IdTarget* target = FindReferenced(value, ctx, "an object id string");
  if (!target) return false;
  ref = ObjectRef(target->object);
  return true;
}

// The id may name a component, which must then be of an accepted type itself, or an object, whose
// components are searched for one. JSON null clears the reference.
bool DecodeComponentRef(const FieldType& type, const nlohmann::json& value, DecodeContext& ctx, void* out) {
  auto& ref = *static_cast<ComponentRefBase*>(out);
  if (value.is_null()) {
    ref = ComponentRefBase();
    return true;
  }
  // Messages only: a level resolves thousands of references.
  auto expected = [&type] { return WithArticle(ReferencedTypeName(type)); };
  // Building the expected text may walk the whole type registry, so it is done only for a value
  // that is not a string. For a string, FindReferenced does not use that argument.
  const IdTarget* target =
      value.is_string() ? FindReferenced(value, ctx, "") : FindReferenced(value, ctx, "the id string of " + expected() + " (or of its object)");
  if (!target) return false;
  const std::string& id = value.get_ref<const std::string&>();
  if (target->component) {
    if (type.accepts && type.accepts(target->component)) {
      ref = ComponentRefBase(target->component);
      return true;
    }
    ctx.Problem("reference " + Quoted(id) + " names " + WithArticle(ComponentTypeName(*target->component)) +
                " component, expected " + expected());
    return false;
  }
  // The first accepted component in Components() order wins. To reach a second one of the same
  // type, the data must use that component's own id.
  for (const auto& component : target->object->Components()) {
    if (type.accepts && type.accepts(component.get())) {
      ref = ComponentRefBase(component.get());
      return true;
    }
  }
  ctx.Problem("reference " + Quoted(id) + " names object '" + target->objectPath + "', which has no " +
              ReferencedTypeName(type) + " component");
  return false;
}

}  // namespace

// Built on the first call, so a registration that runs during static initialisation finds it
// ready, whatever the order of the source files.
CodecRegistry& CodecRegistry::Instance() {
  static CodecRegistry registry;
  return registry;
}

// The returned reference and the pointers Find gives out stay valid while other types are added,
// because std::map nodes do not move. Registering a type again overwrites its node, including
// holdsReferences, so the mark must be set again afterwards.
const ValueCodec& CodecRegistry::Add(std::type_index type, ValueCodec codec) {
  found_.clear();  // a type without a codec until now may have one
  return codecs_.insert_or_assign(type, std::move(codec)).first->second;
}

// Does nothing for a type that has no codec yet, so call it after registering. The flag changes in
// the stored codec, which remembered pointers see at once, so found_ need not be cleared.
void CodecRegistry::MarkHoldsReferences(std::type_index type) {
  auto it = codecs_.find(type);
  if (it != codecs_.end()) it->second.holdsReferences = true;
}

// A miss is remembered as null. This matters for enumerations, whose fields ask here before they
// ask EnumRegistry.
const ValueCodec* CodecRegistry::Find(std::type_index type) const {
  if (auto known = found_.find(type.name()); known != found_.end()) return known->second;
  auto it = codecs_.find(type);
  const ValueCodec* codec = it == codecs_.end() ? nullptr : &it->second;
  platform::MemoryPool::PoolScope kept;  // outlives the level being loaded
  found_.emplace(type.name(), codec);
  return codec;
}

bool JsonToFloat(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  // Tested as a double, before the cast, because converting a value outside float's range is
  // undefined. 1e39 is refused; 1e-50 passes and becomes 0.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

std::string ShortText(std::string_view text) {
  if (text.size() <= kMaxEchoedLength) return std::string(text);
  // text[cut] is the first byte left out. While it is a continuation byte, the cut moves back to
  // the start of its character: with a two-byte character at bytes 79 and 80, cut becomes 79 and
  // the whole character is dropped.
  size_t cut = kMaxEchoedLength;
  // Never end inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string Quoted(std::string_view text) {
  if (text.size() <= kMaxEchoedLength) return "'" + std::string(text) + "'";
  std::string shortened = ShortText(text);
  // rfind finds the mark ShortText appended, even if the text holds the same characters earlier.
  // The closing quote goes before it: 100 letters give 80 in quotes, then "... (100 bytes)".
  size_t end = shortened.rfind("... (");
  return "'" + shortened.substr(0, end) + "'" + shortened.substr(end);
}

std::string DescribeJson(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return std::string("a boolean ") + (value.get<bool>() ? "true" : "false");
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number " + value.dump();
    case nlohmann::json::value_t::string: {
      std::string text = value.get<std::string>();
      if (text.size() > kMaxQuotedLength) text = text.substr(0, kMaxQuotedLength) + "...";
      // The cut above counts bytes and may split a UTF-8 character, on which dump would throw by
      // default; the replace handler writes a substitute character. dump also escapes quotes and
      // line breaks, which keeps the message on one line.
      return "a string " + nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    case nlohmann::json::value_t::array:
      return value.empty() ? "an empty array" : "an array of " + std::to_string(value.size());
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unreadable value";
  }
}

std::string ExpectedButGot(std::string_view expected, const nlohmann::json& got) {
  return "expected " + std::string(expected) + ", got " + DescribeJson(got);
}

std::string ReferencedTypeName(const FieldType& type) {
  if (type.shape != FieldType::Shape::ComponentRef || !type.referencedType) return "component";
  // Names are compared as text, since one type can be seen with its name at two addresses.
  for (const TypeInfo* info : TypeRegistry::Instance().All())
    if (std::strcmp(info->CppType().name(), type.referencedType) == 0) return info->Name();
  return Demangle(type.referencedType);
}

bool DecodeField(const FieldType& type, const nlohmann::json& value, DecodeContext& ctx, void* out) {
  switch (type.shape) {
    case FieldType::Shape::Value: {
      // The codec is asked first, so registering one for an enumeration type replaces reading it
      // by its names.
      if (const ValueCodec* codec = CodecRegistry::Instance().Find(type.type)) return codec->decode(value, ctx, out);
      if (const EnumInfo* info = EnumRegistry::Instance().Find(type.type)) return DecodeEnum(*info, value, ctx, out);
      ctx.Problem("a field of C++ type " + Demangle(type.type.name()) + " cannot be read from data (no codec)");
      return false;
    }
    case FieldType::Shape::ObjectRef: return DecodeObjectRef(value, ctx, out);
    case FieldType::Shape::ComponentRef: return DecodeComponentRef(type, value, ctx, out);
    case FieldType::Shape::Array: {
      // A codec for the whole array type goes before element-wise reading and may accept JSON that
      // is not an array.
      if (const ValueCodec* codec = CodecRegistry::Instance().Find(type.type)) return codec->decode(value, ctx, out);
      if (!type.element || !type.resize || !type.elementAt) {
        ctx.Problem("an array field without element access cannot be read from data");
        return false;
      }
      if (!value.is_array()) {
        ctx.Problem(ExpectedButGot("an array of " + KindNameOf(*type.element), value));
        return false;
      }
      // Sized before the loop so that elementAt has a place for each index. Old contents do not
      // survive as extra entries: an empty JSON array leaves none.
      type.resize(out, value.size());
      bool ok = true;
      for (size_t i = 0; i < value.size(); ++i) {
        auto scope = ctx.EnterIndex(i);
        // The call stands left of && so that it runs even after an earlier failure. If elements 1
        // and 3 are bad, both are reported; with `ok` first, decoding would stop after element 1.
        ok = DecodeField(*type.element, value[i], ctx, type.elementAt(out, i)) && ok;
      }
      return ok;
    }
  }
  return false;
}

// Nested types are spelled out from the outside in: an array of arrays whose element codec is
// "number" gives "array of array of number". An enumeration lists its names, as in "State (Idle,
// Run)".
std::string KindNameOf(const FieldType& type) {
  switch (type.shape) {
    case FieldType::Shape::Value: {
      if (const ValueCodec* codec = CodecRegistry::Instance().Find(type.type)) return codec->kindName;
      if (const EnumInfo* info = EnumRegistry::Instance().Find(type.type))
        return info->typeName + " (" + EnumNames(*info) + ")";
      return "unreadable " + Demangle(type.type.name());
    }
    case FieldType::Shape::ObjectRef: return "object id";
    case FieldType::Shape::ComponentRef: return "id of " + WithArticle(ReferencedTypeName(type));
    case FieldType::Shape::Array: {
      if (const ValueCodec* codec = CodecRegistry::Instance().Find(type.type)) return codec->kindName;
      return type.element ? "array of " + KindNameOf(*type.element) : "array";
    }
  }
  return "?";
}

// nullopt means the value cannot be shown, which differs from a JSON null, the answer for
// references.
std::optional<nlohmann::json> EncodeField(const FieldType& type, const void* value) {
  switch (type.shape) {
    case FieldType::Shape::Value: {
      if (const ValueCodec* codec = CodecRegistry::Instance().Find(type.type)) {
        if (codec->encode) return codec->encode(value);
        return std::nullopt;
      }
      if (const EnumInfo* info = EnumRegistry::Instance().Find(type.type)) {
        int v = ReadEnum(*info, value);
        // A value that matches no name is still shown, as its plain number.
        if (const std::string* name = info->NameOf(v)) return nlohmann::json(*name);
        return nlohmann::json(v);
      }
      return std::nullopt;
    }
    // Written as null whatever the reference points at, so the result is for listings: decoding it
    // again would clear the reference.
    case FieldType::Shape::ObjectRef:
    case FieldType::Shape::ComponentRef: return nlohmann::json(nullptr);
    case FieldType::Shape::Array: {
      if (const ValueCodec* codec = CodecRegistry::Instance().Find(type.type)) {
        if (codec->encode) return codec->encode(value);
        return std::nullopt;
      }
      if (!type.element || !type.sizeOf || !type.elementAt) return std::nullopt;
      nlohmann::json out = nlohmann::json::array();
      // elementAt takes a mutable vector; listing only reads through it.
      void* vector = const_cast<void*>(value);
      for (size_t i = 0, n = type.sizeOf(value); i < n; ++i) {
        auto element = EncodeField(*type.element, type.elementAt(vector, i));
        // One element that cannot be encoded gives up the whole array, so a shortened one is not
        // shown as complete. An empty array skips the loop and is written as [] even if its
        // element type has no encoder.
        if (!element) return std::nullopt;
        out.push_back(std::move(*element));
      }
      return out;
    }
  }
  return std::nullopt;
}

}  // namespace burrow::engine
