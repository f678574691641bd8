#pragma once
// Where a value being decoded sits (file, object path, component, field path) and where its problems go.
// Codecs report through Problem(); nested decoders narrow the location with the scope functions:
//   auto scope = ctx.EnterIndex(i);   // "GameManager.states" -> "GameManager.states[2]"
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/data/IdTable.h"
#include "engine/data/ProblemList.h"

namespace burrow::engine {

class DecodeContext {
 public:
  // `ids` resolves references; without it every reference is dangling. In validate-only mode codecs check the
  // value fully but skip costly side effects (they still write `out`).
  DecodeContext(ProblemList& problems, std::string file, const IdTable* ids = nullptr, bool validateOnly = false);

  // Reports at the current location.
  void Problem(std::string message);
  // Problem(), then false: `return ctx.Fail(ExpectedButGot("a number", j));`
  bool Fail(std::string message) {
    Problem(std::move(message));
    return false;
  }
  ProblemList& Problems() const { return *problems_; }
  const IdTarget* FindId(std::string_view id) const { return ids_ ? ids_->Find(id) : nullptr; }
  bool ValidateOnly() const { return validateOnly_; }
  const std::string& File() const { return file_; }
  const std::string& ObjectPath() const { return objectPath_; }
  // The text a problem would be reported at ("GameManager.states[0]").
  std::string Where() const;

  // Restores the previous location when it goes out of scope. Scopes end in the reverse order they began (they
  // are locals), so a field scope only has to remember how long the field path was; nothing is copied.
  class Scope {
   public:
    Scope(Scope&& other) noexcept;
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    Scope& operator=(Scope&&) = delete;
    ~Scope();

   private:
    friend class DecodeContext;
    enum class Kind { Object, Component, Field };
    Scope(DecodeContext& ctx, Kind kind);
    DecodeContext* ctx_ = nullptr;
    Kind kind_ = Kind::Field;
    std::string objectPath_ = {};  // Object: the object path before
    std::string component_ = {};   // Object, Component: the component before
    std::string fieldPath_ = {};   // Object, Component: the field path before
    size_t fieldLength_ = 0;       // Field: how long the field path was
  };

  [[nodiscard]] Scope EnterObject(std::string objectPath);   // also leaves any component and field
  [[nodiscard]] Scope EnterComponent(std::string typeName);  // also leaves any field
  [[nodiscard]] Scope EnterField(std::string_view name);     // ".name" (or the first segment)
  [[nodiscard]] Scope EnterIndex(size_t index);              // "[index]"

 private:
  ProblemList* problems_ = nullptr;
  std::string file_ = {};
  const IdTable* ids_ = nullptr;
  bool validateOnly_ = false;
  std::string objectPath_ = {};
  std::string component_ = {};
  std::string fieldPath_ = {};
};

}  // namespace burrow::engine
