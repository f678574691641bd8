/*
 * Tracks the place in the data that is being decoded, so a problem can be reported there without
 * passing a location around. The Enter functions save the current place in a Scope, change it, and
 * hand the Scope to the caller; its destructor puts the old place back. A Scope writes back
 * through a pointer to its context, so the context must outlive it and stay where it is.
 */
#include "engine/data/DecodeContext.h"

#include <charconv>

namespace burrow::engine {

DecodeContext::DecodeContext(ProblemList& problems, std::string file, const IdTable* ids, bool validateOnly)
    : problems_(&problems), file_(std::move(file)), ids_(ids), validateOnly_(validateOnly) {}

std::string DecodeContext::Where() const {
  if (fieldPath_.empty()) return component_.empty() ? std::string() : "component '" + component_ + "'";
  if (component_.empty()) return fieldPath_;
  return component_ + "." + fieldPath_;
}

void DecodeContext::Problem(std::string message) {
  problems_->Add(LoadProblem{file_, objectPath_, Where(), std::move(message)});
}

// Saves before the caller changes anything. Object falls through so that its component and field
// path are set aside too, and the explicit clear() is needed because a moved-from string has no
// specified content.
DecodeContext::Scope::Scope(DecodeContext& ctx, Kind kind) : ctx_(&ctx), kind_(kind) {
  switch (kind) {
    case Kind::Object:
      objectPath_ = std::move(ctx.objectPath_);
      [[fallthrough]];
    case Kind::Component:
      component_ = std::move(ctx.component_);
      fieldPath_ = std::move(ctx.fieldPath_);
      ctx.component_.clear();
      ctx.fieldPath_.clear();
      break;
    case Kind::Field: fieldLength_ = ctx.fieldPath_.size(); break;
  }
}

DecodeContext::Scope::Scope(Scope&& other) noexcept
    : ctx_(other.ctx_),
      kind_(other.kind_),
      objectPath_(std::move(other.objectPath_)),
      component_(std::move(other.component_)),
      fieldPath_(std::move(other.fieldPath_)),
      fieldLength_(other.fieldLength_) {
  // Leaves the moved-from scope with nothing to restore; otherwise both destructors would write
  // the location back, the first one too early.
  other.ctx_ = nullptr;
}

DecodeContext::Scope::~Scope() {
  if (!ctx_) return;
  switch (kind_) {
    case Kind::Object:
      ctx_->objectPath_ = std::move(objectPath_);
      [[fallthrough]];
    case Kind::Component:
      ctx_->component_ = std::move(component_);
      ctx_->fieldPath_ = std::move(fieldPath_);
      break;
    case Kind::Field: ctx_->fieldPath_.resize(fieldLength_); break;
  }
}

DecodeContext::Scope DecodeContext::EnterObject(std::string objectPath) {
  Scope saved(*this, Scope::Kind::Object);
  objectPath_ = std::move(objectPath);
  return saved;
}

DecodeContext::Scope DecodeContext::EnterComponent(std::string typeName) {
  Scope saved(*this, Scope::Kind::Component);
  component_ = std::move(typeName);
  return saved;
}

DecodeContext::Scope DecodeContext::EnterField(std::string_view name) {
  Scope saved(*this, Scope::Kind::Field);
  if (!fieldPath_.empty()) fieldPath_ += '.';
  fieldPath_ += name;
  return saved;
}

DecodeContext::Scope DecodeContext::EnterIndex(size_t index) {
  Scope saved(*this, Scope::Kind::Field);
  // The largest 64-bit index has 20 digits, so 24 are enough; to_chars adds no terminator, hence
  // the explicit end.
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, index).ptr;
  fieldPath_ += '[';
  fieldPath_.append(digits, written);
  fieldPath_ += ']';
  return saved;
}

}  // namespace burrow::engine
