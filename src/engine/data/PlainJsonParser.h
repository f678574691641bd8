#pragma once
// A quick reader for the JSON the game's own asset files hold: ASCII strings without escapes, plain numbers.
// It sends a handler the events nlohmann's SAX parser would send for the same text, and gives up (returns
// false) on anything else: escapes, other bytes, numbers it cannot convert exactly as nlohmann would, and every
// syntax error. The caller then reads the text again with nlohmann's parser, which decides what such text means
// and words the error. Nothing recurses, whatever the nesting.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace burrow::engine {

// `Handler` has the member functions of nlohmann::json_sax<json> it is called with: null, boolean,
// number_integer, number_unsigned, number_float, string, start_object, key, end_object, start_array, end_array.
template <class Handler>
bool ParsePlainJson(std::string_view text, Handler& handler) {
  const char* at = text.data();
  const char* const end = at + text.size();
  enum class In : uint8_t { Object, Array };
  std::vector<In> open;  // the containers around the next value, innermost last
  std::string scratch;   // strings and keys, handed over by reference as nlohmann does
  std::string noText;    // the text of a float, which the handler is given but nothing here needs

  auto skipSpace = [&] {
    while (at != end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) ++at;
  };
  // A string's contents into scratch, `at` on its opening quote; false for what only the full parser reads.
  auto readString = [&] {
    const char* start = ++at;
    while (at != end) {
      const auto c = static_cast<unsigned char>(*at);
      if (c == '"') break;
      if (c < 0x20 || c >= 0x80 || c == '\\') return false;
      ++at;
    }
    if (at == end) return false;
    scratch.assign(start, at);
    ++at;
    return true;
  };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto readNumber = [&] {
    const char* start = at;
    bool negative = false, fraction = false;
    if (*at == '-') {
      negative = true;
      ++at;
    }
    if (at == end || !isDigit(*at)) return false;
    if (*at == '0') {
      ++at;
    } else {
      while (at != end && isDigit(*at)) ++at;
    }
    if (at != end && *at == '.') {
      fraction = true;
      ++at;
      if (at == end || !isDigit(*at)) return false;
      while (at != end && isDigit(*at)) ++at;
    }
    if (at != end && (*at == 'e' || *at == 'E')) {
      fraction = true;
      ++at;
      if (at != end && (*at == '+' || *at == '-')) ++at;
      if (at == end || !isDigit(*at)) return false;
      while (at != end && isDigit(*at)) ++at;
    }
    if (fraction) {
      double value = 0.0;
      auto [stop, error] = std::from_chars(start, at, value);
      // Out of range either way: the full parser's own rules apply.
      if (error != std::errc() || stop != at) return false;
      return static_cast<bool>(handler.number_float(value, noText));
    }
    if (negative) {
      int64_t value = 0;
      auto [stop, error] = std::from_chars(start, at, value);
      if (error != std::errc() || stop != at) return false;
      return static_cast<bool>(handler.number_integer(value));
    }
    uint64_t value = 0;
    auto [stop, error] = std::from_chars(start, at, value);
    if (error != std::errc() || stop != at) return false;
    return static_cast<bool>(handler.number_unsigned(value));
  };
  auto readWord = [&](std::string_view word) {
    if (static_cast<size_t>(end - at) < word.size() || std::string_view(at, word.size()) != word) return false;
    at += word.size();
    return true;
  };

  for (;;) {
    // A value.
    skipSpace();
    if (at == end) return false;
    switch (*at) {
      case '{':
        ++at;
        if (!handler.start_object(static_cast<std::size_t>(-1))) return false;
        skipSpace();
        if (at != end && *at == '}') {
          ++at;
          if (!handler.end_object()) return false;
          break;
        }
        if (at == end || *at != '"' || !readString() || !handler.key(scratch)) return false;
        skipSpace();
        if (at == end || *at != ':') return false;
        ++at;
        open.push_back(In::Object);
        continue;
      case '[':
        ++at;
        if (!handler.start_array(static_cast<std::size_t>(-1))) return false;
        skipSpace();
        if (at != end && *at == ']') {
          ++at;
          if (!handler.end_array()) return false;
          break;
        }
        open.push_back(In::Array);
        continue;
      case '"':
        if (!readString() || !handler.string(scratch)) return false;
        break;
      case 't':
        if (!readWord("true") || !handler.boolean(true)) return false;
        break;
      case 'f':
        if (!readWord("false") || !handler.boolean(false)) return false;
        break;
      case 'n':
        if (!readWord("null") || !handler.null()) return false;
        break;
      default:
        if (!readNumber()) return false;
        break;
    }
    // After a value: the next member or element, or the end of containers.
    for (;;) {
      skipSpace();
      if (open.empty()) return at == end;
      if (at == end) return false;
      if (*at == ',') {
        ++at;
        if (open.back() == In::Object) {
          skipSpace();
          if (at == end || *at != '"' || !readString() || !handler.key(scratch)) return false;
          skipSpace();
          if (at == end || *at != ':') return false;
          ++at;
        }
        break;
      }
      const char close = open.back() == In::Object ? '}' : ']';
      if (*at != close) return false;
      ++at;
      if (!(open.back() == In::Object ? handler.end_object() : handler.end_array())) return false;
      open.pop_back();
    }
  }
}

}  // namespace burrow::engine
