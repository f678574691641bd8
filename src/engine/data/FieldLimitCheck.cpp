/*
 * Holds a field's JSON value and its decoded value against the limits in the field's description.
 * The entry count is tested on the JSON, before decoding; the bounds are tested on the decoded
 * member, which one recursive walk breaks down into single numbers. Failures go to the
 * DecodeContext, whose scopes follow the walk, and neither check changes the value.
 */
#include "engine/data/FieldLimitCheck.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/Maths.h"

namespace burrow::engine {
namespace {

std::string NumberText(double value) {
  if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
  // Whole numbers print without a fraction or exponent, 500.0 as "500"; the 1e15 limit keeps the
  // cast within long long. NaN equals nothing, itself included, so it falls through to to_chars.
  if (std::trunc(value) == value && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  char text[32] = {};
  auto end = std::to_chars(text, text + sizeof(text), value).ptr;
  return std::string(text, end);
}

// Calls `visit` with every number the value holds, each in the scope of its index; false when the type holds
// none the limits could apply to.
template <class Visit>
bool ForEachNumber(const FieldType& type, const void* value, DecodeContext& ctx, const Visit& visit) {
  auto components = [&](const float* numbers, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      auto scope = ctx.EnterIndex(i);
      visit(static_cast<double>(numbers[i]));
    }
    return true;
  };
  if (type.shape == FieldType::Shape::Array) {
    if (!type.element || !type.elementAt || !type.sizeOf) return false;
    // elementAt takes a mutable vector; checking only reads through it.
    void* vector = const_cast<void*>(value);
    // In an array of Vec3 the scopes nest, so the y of the third element is reported at "[2][1]".
    // An empty array returns true whatever its element type.
    for (size_t i = 0, n = type.sizeOf(value); i < n; ++i) {
      auto scope = ctx.EnterIndex(i);
      if (!ForEachNumber(*type.element, type.elementAt(vector, i), ctx, visit)) return false;
    }
    return true;
  }
  if (type.shape != FieldType::Shape::Value) return false;
  if (type.type == typeid(int)) return visit(static_cast<double>(*static_cast<const int*>(value))), true;
  if (type.type == typeid(float)) return visit(static_cast<double>(*static_cast<const float*>(value))), true;
  if (type.type == typeid(double)) return visit(*static_cast<const double*>(value)), true;
  if (type.type == typeid(Vec2)) return components(&static_cast<const Vec2*>(value)->x, 2);
  if (type.type == typeid(Vec3)) return components(&static_cast<const Vec3*>(value)->x, 3);
  if (type.type == typeid(Vec4)) return components(&static_cast<const Vec4*>(value)->x, 4);
  if (type.type == typeid(Color)) return components(&static_cast<const Color*>(value)->r, 4);
  return false;
}

}  // namespace

std::string DescribeBounds(const FieldLimits& limits) {
  // An infinite limit stands for no limit on that side. The short form needs both ends included,
  // so 0 to 100 with the minimum excluded reads "above 0 and at most 100".
  const bool low = limits.min != -std::numeric_limits<double>::infinity();
  const bool high = limits.max != std::numeric_limits<double>::infinity();
  if (low && high && !limits.minExcluded) return NumberText(limits.min) + ".." + NumberText(limits.max);
  std::string text;
  if (low) text = (limits.minExcluded ? "above " : "at least ") + NumberText(limits.min);
  if (high) text += (text.empty() ? "at most " : " and at most ") + NumberText(limits.max);
  return text;
}

bool CheckEntryCount(const FieldInfo& field, const nlohmann::json& value, DecodeContext& ctx) {
  // A value that is not an array passes here and is left to the decoder.
  if (!field.limits.BoundsEntries() || !value.is_array() || value.size() <= field.limits.maxEntries) return true;
  return ctx.Fail(std::to_string(value.size()) + " entries, but at most " + std::to_string(field.limits.maxEntries) +
                  " are allowed here");
}

bool CheckBounds(const FieldInfo& field, const void* value, DecodeContext& ctx) {
  const FieldLimits& limits = field.limits;
  if (!limits.BoundsValues()) return true;
  bool ok = true;
  // The walk goes on after a failure: with bounds 0..500, [5, -1, 900] gives two problems, at [1]
  // and [2].
  [[maybe_unused]] bool numeric = ForEachNumber(*field.type, value, ctx, [&](double number) {
    if (limits.Allows(number)) return;
    ctx.Problem(NumberText(number) + " is out of range (allowed: " + DescribeBounds(limits) + ")");
    ok = false;
  });
  assert(numeric && "number limits on a field that holds no numbers");
  return ok;
}

}  // namespace burrow::engine
