/*
 * Writes a JSON value as text whose layout depends only on the value. Write walks the tree and
 * first tries each object or array in the one-line form made by WriteCompact; if that is too long
 * it breaks it over indented lines and tries again for each child. Both send floating-point
 * numbers through FormatNumber, which relies on Round3, so a number looks the same in either form.
 */
#include "StableJson.h"

#include <cmath>
#include <cstdio>

namespace burrow::levelgen {
namespace {

// Prints three decimals, then strips zeros and a bare point: 2.5 goes from "2.500" to "2.5", and
// 100 from "100.000" to "100". The point stops the stripping, so zeros of the whole part survive.
std::string FormatNumber(double value) {
  double rounded = Round3(value);
  if (rounded == 0.0) return "0";  // no "-0"
  char text[64];
  std::snprintf(text, sizeof(text), "%.3f", rounded);
  std::string out = text;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

// Anything that fits on a line this long is written on one line.
constexpr size_t kLineWidth = 110;

bool IsFlat(const Json& array) {
  for (const Json& element : array)
    if (element.is_structured()) return false;
  return true;
}

void WriteCompact(const Json& value, std::string& out) {
  if (value.is_object()) {
    out += "{";
    bool first = true;
    for (const auto& [key, item] : value.items()) {
      if (!first) out += ", ";
      first = false;
      // Dumping the key as a JSON string adds the quotes and escapes.
      out += Json(key).dump() + ": ";
      WriteCompact(item, out);
    }
    out += "}";
  } else if (value.is_array()) {
    out += "[";
    for (size_t i = 0; i < value.size(); ++i) {
      if (i) out += ", ";
      WriteCompact(value[i], out);
    }
    out += "]";
  } else if (value.is_number_float()) {
    out += FormatNumber(value.get<double>());
  } else {
    out += value.dump();
  }
}

void Write(const Json& value, int depth, std::string& out) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  const std::string inner(static_cast<size_t>(depth + 1) * 2, ' ');
  if (value.is_structured()) {
    std::string compact;
    WriteCompact(value, compact);
    // The indent counts towards the width: at depth 2 it takes 4 characters, which leaves 106 for
    // the value.
    if (indent.size() + compact.size() <= kLineWidth) {
      out += compact;
      return;
    }
  }
  switch (value.type()) {
    case Json::value_t::object: {
      if (value.empty()) {
        out += "{}";
        return;
      }
      out += "{\n";
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out += ",\n";
        first = false;
        out += inner + Json(key).dump() + ": ";
        Write(item, depth + 1, out);
      }
      out += "\n" + indent + "}";
      return;
    }
    case Json::value_t::array: {
      if (value.empty()) {
        out += "[]";
        return;
      }
      // Reached only when the array is too long for the width; plain values stay on one line even
      // so, and only arrays holding objects or arrays are broken up.
      if (IsFlat(value)) {
        out += "[";
        for (size_t i = 0; i < value.size(); ++i) {
          if (i) out += ", ";
          Write(value[i], depth + 1, out);
        }
        out += "]";
        return;
      }
      out += "[\n";
      for (size_t i = 0; i < value.size(); ++i) {
        if (i) out += ",\n";
        out += inner;
        Write(value[i], depth + 1, out);
      }
      out += "\n" + indent + "]";
      return;
    }
    case Json::value_t::number_float:
      out += FormatNumber(value.get<double>());
      return;
    default:
      out += value.dump();  // strings, integers, booleans, null: already stable
      return;
  }
}

}  // namespace

double Round3(double value) {
  // Halves round away from zero: 0.0625 gives 0.063 and -0.0625 gives -0.063. A small negative
  // such as -0.0004 rounds to -0.0, which the next line turns into plain 0.
  double rounded = std::round(value * 1000.0) / 1000.0;
  return rounded == 0.0 ? 0.0 : rounded;
}

std::string WriteStableJson(const Json& value) {
  std::string out;
  Write(value, 0, out);
  out += "\n";
  return out;
}

}  // namespace burrow::levelgen
