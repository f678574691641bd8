/*
 * Checks and measures UTF-8 text. AppendValid and WithMalformedReplaced step through untrusted
 * bytes with Decode, the first dropping what is malformed, the second marking it. CodePointCount
 * and ByteOffset do no checking and just look for bytes that start a sequence, so their answers
 * fit text that is already well formed.
 */
#include "engine/ui/Utf8.h"

#include <cstdint>

namespace burrow::engine::utf8 {
namespace {

// Length of the well-formed sequence at `at` and its code point, or 0 when it is malformed.
size_t Decode(std::string_view s, size_t at, uint32_t& codePoint) {
  // The caller must pass an offset inside the text. On a 0 return the code point may hold a
  // partial value.
  auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t lead = byte(at);
  size_t length = 0;
  uint32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07u, minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed.
  if (at + length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    uint8_t next = byte(at + i);
    if ((next & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  // The minimum refuses overlong forms, such as C0 80 for zero; surrogates are refused too.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

bool IsControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0); }

}  // namespace

size_t AppendValid(std::string_view input, std::string& out, size_t maxCodePoints) {
  size_t appended = 0;
  for (size_t at = 0; at < input.size() && appended < maxCodePoints;) {
    uint32_t codePoint = 0;
    size_t length = Decode(input, at, codePoint);
    if (length == 0) {
      ++at;  // resynchronise on the next byte
      continue;
    }
    // Control characters, tab and newline included, are dropped without using up the limit.
    if (!IsControl(codePoint)) {
      out.append(input.substr(at, length));
      ++appended;
    }
    at += length;
  }
  return appended;
}

std::string WithMalformedReplaced(std::string_view text, bool* replacedAny) {
  std::string out;
  out.reserve(text.size());
  bool replaced = false;
  for (size_t at = 0; at < text.size();) {
    uint32_t codePoint = 0;
    size_t length = Decode(text, at, codePoint);
    if (length == 0) {
      // One U+FFFD per bad byte: a cut-off E2 82 becomes two.
      out += "\xEF\xBF\xBD";
      replaced = true;
      ++at;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  if (replacedAny) *replacedAny = replaced;
  return out;
}

std::string Sanitised(std::string_view text, size_t maxCodePoints) {
  std::string out;
  AppendValid(text, out, maxCodePoints);
  return out;
}

size_t CodePointCount(std::string_view text) {
  size_t count = 0;
  for (char c : text)
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++count;
  return count;
}

size_t ByteOffset(std::string_view text, size_t index) {
  size_t at = 0;
  for (size_t seen = 0; at < text.size(); ++at) {
    if ((static_cast<uint8_t>(text[at]) & 0xC0) != 0x80) {
      // In "é!" index 1 gives offset 2; an index at or past the count gives the text's size.
      if (seen == index) return at;
      ++seen;
    }
  }
  return text.size();
}

}  // namespace burrow::engine::utf8
