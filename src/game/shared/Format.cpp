/*
 * Turns numbers and flags into display text and fills numbered placeholders in a pattern, without
 * regard to the machine's locale. FormatList walks the pattern once; ParsePlaceholder reads the
 * text between braces and Render chooses the form for the argument's type. Floats without a digit
 * count get their shortest exact form from ShortestText, while a digit count rounds them to whole
 * numbers. A malformed placeholder is not an error: it stays in the output as written.
 */
#include "game/shared/Format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace burrow::game {
namespace {

// Shortest round-trip digits laid out the way the game's text has always shown floats: plain notation
// unless the decimal point would sit more than `precision` (or the digit count) places left of the end, or
// more than three zeros behind it.
template <class F>
std::string ShortestText(F value, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

  char buffer[64];
  // Without a precision, to_chars gives the fewest digits that read back as the same value. 64
  // characters are ample for that, so the error code is not checked.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));

  std::string sign;
  size_t pos = 0;
  if (text[pos] == '-') {
    sign = "-";
    ++pos;
  }
  const size_t exponentAt = text.find('e');
  std::string digits;
  for (size_t i = pos; i < exponentAt; ++i)
    if (text[i] != '.') digits += text[i];
  // The copy into a string gives atoi the terminating zero that a string_view lacks. 125 arrives
  // as "1.25e+02", giving digits "125" and exponent 2.
  const int exponent = std::atoi(std::string(text.substr(exponentAt + 1)).c_str());

  // Negative zero keeps its sign and gives "-0".
  if (digits == "0") return sign + "0";
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int digitCount = static_cast<int>(digits.size());
  const int scale = exponent + 1;  // digits before the decimal point
  // For a float (precision 9), 1e8 has scale 9 and stays "100000000", while 1e9 has scale 10 and
  // becomes "1E+09". At the small end, 0.0001 has scale -3 and stays plain; 0.00001 has -4 and
  // becomes "1E-05".
  if (scale > std::max(digitCount, precision) || scale < -3) {
    std::string out = sign + digits.substr(0, 1);
    if (digitCount > 1) out += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    out += exponent < 0 ? "E-" : "E+";
    // The exponent has at least two digits.
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
  }
  // 0.05 has digits "5" and scale -1, so one zero goes between the point and the digit.
  if (scale <= 0) return sign + "0." + std::string(static_cast<size_t>(-scale), '0') + digits;
  if (scale >= digitCount) return sign + digits + std::string(static_cast<size_t>(scale - digitCount), '0');
  // Digits "125" with scale 2 give "12.5".
  return sign + digits.substr(0, static_cast<size_t>(scale)) + "." + digits.substr(static_cast<size_t>(scale));
}

std::string PadDigits(long long value, size_t minimumDigits) {
  // Adding 1 before negating keeps the smallest long long from overflowing; the 1 is put back in
  // unsigned arithmetic. The sign is not counted as a digit, so -5 with three digits gives "-005".
  std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : static_cast<unsigned long long>(value));
  if (digits.size() < minimumDigits) digits.insert(0, minimumDigits - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// Rounds half away from zero, then pads; a value too large for that keeps its default form.
std::string PadDigits(double value, size_t minimumDigits, const std::string& fallback) {
  const double rounded = std::round(value);
  // Also catches NaN and infinity. The limit lies just below the largest long long, so the cast
  // that follows stays in range.
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.0e18) return fallback;
  return PadDigits(static_cast<long long>(rounded), minimumDigits);
}

std::string Render(const FormatArg& arg, size_t minimumDigits) {
  return std::visit(
      [&](const auto& value) -> std::string {
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, long long>) {
          return PadDigits(value, minimumDigits);
        } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
          // Zero means that the placeholder gave no digit count, so the fraction is kept: 2.5
          // gives "2.5" for {0} but "03" for {0:00}.
          if (minimumDigits == 0) return ToText(value);
          return PadDigits(static_cast<double>(value), minimumDigits, ToText(value));
        } else if constexpr (std::is_same_v<V, bool>) {
          // Flags, like text below, ignore the digit count.
          return ToText(value);
        } else {
          return value;
        }
      },
      arg);
}

// Parses "N" or "N:00..0" (the text between the braces). Returns false when it is neither.
bool ParsePlaceholder(std::string_view body, size_t& index, size_t& minimumDigits) {
  const size_t colon = body.find(':');
  const std::string_view number = body.substr(0, colon);
  // At most six digits are accepted, which keeps the index far from overflowing.
  if (number.empty() || number.size() > 6) return false;
  index = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + static_cast<size_t>(c - '0');
  }
  minimumDigits = 0;
  if (colon == std::string_view::npos) return true;
  const std::string_view zeros = body.substr(colon + 1);
  if (zeros.empty()) return false;
  for (char c : zeros)
    if (c != '0') return false;
  minimumDigits = zeros.size();
  return true;
}

}  // namespace

std::string FormatList(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 8);
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and is not
    // filled in.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    if (c == '{') {
      const size_t close = pattern.find('}', i + 1);
      size_t index = 0;
      size_t minimumDigits = 0;
      // An index past the arguments fails here as well: with two arguments, "{2}" is printed
      // unchanged.
      if (close != std::string_view::npos &&
          ParsePlaceholder(pattern.substr(i + 1, close - i - 1), index, minimumDigits) && index < args.size()) {
        out += Render(args[index], minimumDigits);
        i = close + 1;
        continue;
      }
    }
    // Only this one character is copied, so a valid placeholder after a stray brace is still
    // found: "{a {0}" fills in the {0}.
    out += c;
    ++i;
  }
  return out;
}

std::string ToText(float value) {
  return ShortestText(value, 9);
}
// A double can need 17 digits, more than the 15 given here; ShortestText then uses the digit count
// as its limit.
std::string ToText(double value) {
  return ShortestText(value, 15);
}
std::string ToText(bool value) {
  return value ? "True" : "False";
}
std::string ToText(long long value) {
  return std::to_string(value);
}

}  // namespace burrow::game
