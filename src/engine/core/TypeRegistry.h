#pragma once
// One registry of behaviour types. Each type lists its data fields and named methods once, in a static
// Describe(TypeBuilder<T>&); the loader, messages, UI bindings and --list-types all read it.
//
//   static void Describe(TypeBuilder<Floor>& type) {
//     type.Field("length", &Floor::length, "local x scale");
//     type.Method("ApplyProperties", &Floor::ApplyProperties);
//   }
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/Handle.h"

namespace burrow::engine {

class DecodeContext;

// How a field's value is laid out, so the loader can decode it without knowing the member's C++ type.
struct FieldType {
  enum class Shape { Value, ComponentRef, ObjectRef, Array };
  Shape shape = Shape::Value;
  std::type_index type = typeid(void);  // the C++ type of a Value (or of the array as a whole)
  const FieldType* element = nullptr;   // for arrays
  // Component references: does the referenced behaviour have the right type?
  bool (*accepts)(const Behaviour*) = nullptr;
  const char* referencedType = "";
  // Arrays (std::vector<E>): resize and element access on the raw member.
  void (*resize)(void* vector, size_t size) = nullptr;
  void* (*elementAt)(void* vector, size_t index) = nullptr;
  size_t (*sizeOf)(const void* vector) = nullptr;
  // Copies of a field's value, for templates that copy decoded values instead of decoding them again. Null for
  // a type that cannot be copied.
  void* (*clone)(const void* value) = nullptr;
  void (*assign)(void* to, const void* from) = nullptr;
  void (*destroy)(void* value) = nullptr;
};

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
  using Target = U;
};

template <class M>
const FieldType& FieldTypeOf() {
  static const FieldType type = [] {
    FieldType t;
    if constexpr (IsVector<M>::value) {
      using E = typename M::value_type;
      t.shape = FieldType::Shape::Array;
      t.type = typeid(M);
      t.element = &FieldTypeOf<E>();
      t.resize = [](void* v, size_t n) { static_cast<M*>(v)->resize(n); };
      t.elementAt = [](void* v, size_t i) -> void* { return &(*static_cast<M*>(v))[i]; };
      t.sizeOf = [](const void* v) { return static_cast<const M*>(v)->size(); };
    } else if constexpr (IsRef<M>::value) {
      using U = typename IsRef<M>::Target;
      t.shape = FieldType::Shape::ComponentRef;
      t.type = typeid(M);
      t.accepts = [](const Behaviour* b) { return dynamic_cast<const U*>(b) != nullptr; };
      t.referencedType = typeid(U).name();
    } else if constexpr (std::is_same_v<M, ObjectRef>) {
      t.shape = FieldType::Shape::ObjectRef;
      t.type = typeid(M);
    } else {
      t.shape = FieldType::Shape::Value;
      t.type = typeid(M);
    }
    if constexpr (std::is_copy_constructible_v<M> && std::is_copy_assignable_v<M>) {
      t.clone = [](const void* value) -> void* { return new M(*static_cast<const M*>(value)); };
      t.assign = [](void* to, const void* from) { *static_cast<M*>(to) = *static_cast<const M*>(from); };
      t.destroy = [](void* value) { delete static_cast<M*>(value); };
    }
    return t;
  }();
  return type;
}

struct FieldInfo {
  std::string name;
  std::string doc;
  const FieldType* type = nullptr;
  std::function<void*(Behaviour&)> address;  // the member inside an instance
  FieldLimits limits = {};                   // what data may give it
};

// A rule over a loaded component that limits cannot state (a resource its values name must exist). Reports
// what is wrong through the context; the loader refuses the file then.
using TypeCheck = std::function<void(const Behaviour&, DecodeContext&)>;

struct MethodInfo {
  std::string name;
  std::function<void(Behaviour&)> invoke;
};

class TypeInfo {
 public:
  const std::string& Name() const { return name_; }
  const std::vector<FieldInfo>& Fields() const { return fields_; }
  const std::vector<MethodInfo>& Methods() const { return methods_; }
  const std::vector<TypeCheck>& Checks() const { return checks_; }
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  uint32_t Hooks() const { return hooks_; }
  std::unique_ptr<Behaviour> Create() const { return factory_(); }
  std::type_index CppType() const { return cppType_; }

 private:
  template <class T>
  friend class TypeBuilder;
  friend class TypeRegistry;
  std::string name_;
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
  std::vector<TypeCheck> checks_;
  uint32_t hooks_ = 0;
  std::function<std::unique_ptr<Behaviour>()> factory_;
  std::type_index cppType_ = typeid(void);
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& Field(const char* name, M T::*member, const char* doc = "", FieldLimits limits = {}) {
    FieldInfo field;
    field.name = name;
    field.doc = doc;
    field.type = &FieldTypeOf<M>();
    field.address = [member](Behaviour& b) -> void* { return &(static_cast<T&>(b).*member); };
    field.limits = limits;
    info_.fields_.push_back(std::move(field));
    return *this;
  }

  // Runs once every field of the file has its value: check(const T&, DecodeContext&).
  template <class Rule>
  TypeBuilder& Check(Rule check) {
    info_.checks_.push_back([check](const Behaviour& b, DecodeContext& ctx) { check(static_cast<const T&>(b), ctx); });
    return *this;
  }

  // Fields and methods of a registered base class come first, as the base declares them.
  template <class B>
  TypeBuilder& Inherit() {
    static_assert(std::is_base_of_v<B, T>, "Inherit takes a base class");
    TypeBuilder<B> base(info_);
    B::Describe(base);
    return *this;
  }

  template <class C>
  TypeBuilder& Method(const char* name, void (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>, "method must belong to the type or a base");
    info_.methods_.push_back(MethodInfo{name, [method](Behaviour& b) { (static_cast<T&>(b).*method)(); }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // Registers T under `name` with the fields and methods of T::Describe (and of its bases' Describe,
  // when T calls them itself). Registering a name twice keeps the first.
  template <class T>
  const TypeInfo& Register(std::string name) {
    if (const TypeInfo* existing = Find(name)) return *existing;
    auto info = std::make_unique<TypeInfo>();
    info->name_ = std::move(name);
    info->hooks_ = HookMaskOf<T>();
    info->cppType_ = typeid(T);
    info->factory_ = [] { return std::unique_ptr<Behaviour>(new T()); };
    TypeBuilder<T> builder(*info);
    T::Describe(builder);
    return Add(std::move(info));
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* FindByCppType(std::type_index type) const;
  template <class T>
  const TypeInfo* Of() const {
    return FindByCppType(typeid(T));
  }
  std::vector<const TypeInfo*> All() const;  // sorted by name

 private:
  const TypeInfo& Add(std::unique_ptr<TypeInfo> info);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
  std::map<std::type_index, const TypeInfo*> byCppType_;
};

// Names of enumeration values for data files and listings.
struct EnumInfo {
  std::string typeName;
  std::vector<std::pair<std::string, int>> values;
  size_t byteSize = sizeof(int);  // of the enumeration, so data loading can write any underlying type
  const std::string* NameOf(int value) const;
  const int* ValueOf(std::string_view name) const;
};

class EnumRegistry {
 public:
  static EnumRegistry& Instance();
  template <class E>
  void Register(std::string typeName, std::vector<std::pair<std::string, int>> values) {
    static_assert(std::is_enum_v<E>, "EnumRegistry registers enumerations");
    Add(typeid(E), EnumInfo{std::move(typeName), std::move(values), sizeof(E)});
  }
  const EnumInfo* Find(std::type_index type) const;

 private:
  void Add(std::type_index type, EnumInfo info);
  std::map<std::type_index, EnumInfo> enums_;
};

}  // namespace burrow::engine
