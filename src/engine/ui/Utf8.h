#pragma once
// UTF-8 helpers for typed text: text fields hold valid UTF-8 only and count their length in code points.
#include <cstddef>
#include <string>
#include <string_view>

namespace burrow::engine::utf8 {

// Appends the well-formed, printable code points of `input` to `out`, at most `maxCodePoints` of them;
// malformed sequences (stray continuation bytes, overlong forms, surrogates, beyond U+10FFFF) and control
// characters are dropped. Returns how many code points were appended.
size_t AppendValid(std::string_view input, std::string& out, size_t maxCodePoints);

// `text` with everything AppendValid drops removed, cut to `maxCodePoints`.
std::string Sanitised(std::string_view text, size_t maxCodePoints);

// `text` with every malformed byte replaced by U+FFFD (control characters kept), and whether any was.
std::string WithMalformedReplaced(std::string_view text, bool* replacedAny = nullptr);

// Number of code points of a valid UTF-8 string.
size_t CodePointCount(std::string_view text);

// Byte offset of code point `index` (clamped to the end) of a valid UTF-8 string.
size_t ByteOffset(std::string_view text, size_t index);

}  // namespace burrow::engine::utf8
