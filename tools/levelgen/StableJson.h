#pragma once
// Writes JSON the same way every time: keys in insertion order (ordered_json), numbers with at most three
// decimals and no trailing zeros, vectors and other arrays of plain values on one line. Generated levels are
// committed, so a diff must show what changed in the level, not in the formatting.
#include <string>

#include <nlohmann/json.hpp>

namespace burrow::levelgen {

using Json = nlohmann::ordered_json;

// Rounds to the three decimals the writer keeps, so values read back are the values written.
double Round3(double value);
std::string WriteStableJson(const Json& value);

}  // namespace burrow::levelgen
