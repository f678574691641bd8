#include "engine/data/DecodeContext.h"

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

DecodeContext::Scope::Scope(DecodeContext& ctx)
    : ctx_(&ctx), objectPath_(ctx.objectPath_), component_(ctx.component_), fieldPath_(ctx.fieldPath_) {}

DecodeContext::Scope::Scope(Scope&& other) noexcept
    : ctx_(other.ctx_),
      objectPath_(std::move(other.objectPath_)),
      component_(std::move(other.component_)),
      fieldPath_(std::move(other.fieldPath_)) {
  other.ctx_ = nullptr;
}

DecodeContext::Scope::~Scope() {
  if (!ctx_) return;
  ctx_->objectPath_ = std::move(objectPath_);
  ctx_->component_ = std::move(component_);
  ctx_->fieldPath_ = std::move(fieldPath_);
}

DecodeContext::Scope DecodeContext::EnterObject(std::string objectPath) {
  Scope saved(*this);
  objectPath_ = std::move(objectPath);
  component_.clear();
  fieldPath_.clear();
  return saved;
}

DecodeContext::Scope DecodeContext::EnterComponent(std::string typeName) {
  Scope saved(*this);
  component_ = std::move(typeName);
  fieldPath_.clear();
  return saved;
}

DecodeContext::Scope DecodeContext::EnterField(std::string_view name) {
  Scope saved(*this);
  if (!fieldPath_.empty()) fieldPath_ += '.';
  fieldPath_ += name;
  return saved;
}

DecodeContext::Scope DecodeContext::EnterIndex(size_t index) {
  Scope saved(*this);
  fieldPath_ += '[';
  fieldPath_ += std::to_string(index);
  fieldPath_ += ']';
  return saved;
}

}  // namespace burrow::engine
