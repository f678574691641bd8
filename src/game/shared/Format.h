#pragma once
// Text with numbered placeholders, as the game's labels write it: "Level {0}", "{0}:{1:00}", "{0}S{1}".
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace burrow::game {

using FormatArg = std::variant<long long, float, double, bool, std::string>;

// Placeholders are {N} or {N:0...0}; the zeros give a minimum number of integer digits ("{1:00}" writes 5 as
// "05" and 5.6 as "06"). Strings and booleans ignore the digit count. "{{" and "}}" write a brace.
// A placeholder whose number has no argument, that is not closed or that asks for another format ("{0:D2}") is
// copied as it stands.
std::string FormatList(std::string_view pattern, std::span<const FormatArg> args);

template <class T>
FormatArg ToFormatArg(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return FormatArg(std::in_place_type<bool>, value);
  } else if constexpr (std::is_integral_v<T>) {
    return FormatArg(std::in_place_type<long long>, static_cast<long long>(value));
  } else if constexpr (std::is_same_v<T, float>) {
    return FormatArg(std::in_place_type<float>, value);
  } else if constexpr (std::is_same_v<T, double>) {
    return FormatArg(std::in_place_type<double>, value);
  } else {
    return FormatArg(std::in_place_type<std::string>, std::string_view(value));
  }
}

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list = {ToFormatArg(args)...};
  return FormatList(pattern, list);
}

// Default text forms: integers in decimal, booleans as True or False, floats in the shortest form that
// reads back to the same value ("4", "1.5", "0.0001", "1E-05", "1E+09"; "NaN", "Infinity", "-Infinity").
std::string ToText(float value);
std::string ToText(double value);
std::string ToText(bool value);
std::string ToText(long long value);
inline std::string ToText(int value) {
  return ToText(static_cast<long long>(value));
}

}  // namespace burrow::game
