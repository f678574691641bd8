/*
 * Looks up what was registered about behaviour types and enumerations, by name or by C++ type,
 * answering null when nothing matches. The name map owns the type records, while the map by C++
 * type only borrows pointers to them.
 */
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const auto& field : fields_)
    if (field.name == name) return &field;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const auto& method : methods_)
    if (method.name == name) return &method;
  return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
  // Built on the first call, so registration may run during static initialization of other source
  // files.
  static TypeRegistry registry;
  return registry;
}

const TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  const TypeInfo* raw = info.get();
  // Runs before the move below empties info. A C++ type registered under a second name keeps its
  // first entry here.
  byCppType_.emplace(info->cppType_, raw);
  types_.emplace(info->name_, std::move(info));
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::FindByCppType(std::type_index type) const {
  auto it = byCppType_.find(type);
  return it == byCppType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : types_) out.push_back(info.get());
  return out;
}

const std::string* EnumInfo::NameOf(int value) const {
  for (const auto& [name, v] : values)
    if (v == value) return &name;
  return nullptr;
}

// Returns a pointer so that a value of 0 differs from an unknown name.
const int* EnumInfo::ValueOf(std::string_view name) const {
  for (const auto& [n, v] : values)
    if (n == name) return &v;
  return nullptr;
}

EnumRegistry& EnumRegistry::Instance() {
  static EnumRegistry registry;
  return registry;
}

// Unlike types, a repeated registration replaces the earlier one.
void EnumRegistry::Add(std::type_index type, EnumInfo info) { enums_.insert_or_assign(type, std::move(info)); }

const EnumInfo* EnumRegistry::Find(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

}  // namespace burrow::engine
