/*
 * Bakes printable ASCII and Latin-1 glyphs into one bitmap at a fixed size, then answers layout
 * and measuring queries by walking UTF-8 text and scaling the stored metrics. Load must succeed
 * first, since it fills the pixel and glyph tables together; until then the width queries return
 * 0. Text passes through NextCodepoint and then Find, which substitutes '?' for what was not
 * baked. Layout and MeasureWidth make the same walk, so a change to advances or line breaks
 * belongs in both.
 */
#include "platform/GlyphAtlas.h"

#include "platform/UiDrawList.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace burrow::platform {

// Needs i < text.size(). Every path advances i, so loops over the text end. A bad sequence costs
// one byte only and decoding resumes at the next: bytes C3 41 give '?' and then 'A'.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  const int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
    ++i;
    return '?';
  }
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. For C3
  // A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
  uint32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = byte(i + static_cast<size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return '?';
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// Both failures return before any member changes, so an atlas loaded earlier stays usable.
bool GlyphAtlas::Load(const std::string& fontPath, std::string* error) {
  std::ifstream file(fontPath, std::ios::binary);
  if (!file) {
    if (error) *error = "cannot open font " + fontPath;
    return false;
  }
  // stb_truetype keeps a pointer into these bytes instead of copying them, so the buffer must live
  // until the last glyph is baked.
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    if (error) *error = "not a TrueType font: " + fontPath;
    return false;
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(kBakeSize));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // The scale makes ascent minus descent equal kBakeSize, so the line height exceeds it by the
  // font's line gap. Layout divides by this value.
  lineHeightPx_ = static_cast<float>(ascent - descent + gap) * scale;
  ascent_ = static_cast<float>(ascent) * scale / lineHeightPx_;
  descent_ = static_cast<float>(-descent) * scale / lineHeightPx_;

  const int padding = 6;
  spread_ = static_cast<float>(padding);
  const unsigned char onEdge = 128;
  // The distance value falls from 128 on the outline to 0 at the padding's outer edge, six pixels
  // away; three pixels outside it is about 64.
  const float distScale = 128.f / static_cast<float>(padding);
  pixels_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  glyphs_.assign(256, Glyph{});
  int penX = 1, penY = 1, rowHeight = 0;
  for (uint32_t cp = 32; cp < 256; ++cp) {
    if (cp >= 127 && cp < 160) continue;
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Index 0 means the font lacks the character. Space is kept even then, because its advance is
    // still needed.
    if (index == 0 && cp != 32) continue;
    Glyph& g = glyphs_[cp];
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale;
    g.present = true;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, index, padding, onEdge, distScale, &w, &h, &xoff, &yoff);
    if (!sdf) continue;  // blank glyphs (space) have no bitmap
    // Glyphs fill rows from left to right, and a new row starts below the tallest glyph of the
    // last. The extra pixel keeps neighbouring bitmaps from touching.
    if (penX + w + 1 > kAtlasSize) {
      penX = 1;
      penY += rowHeight + 1;
      rowHeight = 0;
    }
    if (penY + h + 1 > kAtlasSize) {
      stbtt_FreeSDF(sdf, nullptr);
      break;  // out of room: later glyphs fall back to '?'
    }
    for (int y = 0; y < h; ++y)
      std::copy_n(sdf + y * w, w, pixels_.begin() + (static_cast<ptrdiff_t>(penY + y) * kAtlasSize + penX));
    stbtt_FreeSDF(sdf, nullptr);
    g.offsetX = static_cast<float>(xoff);
    // stb gives the bitmap's top relative to the baseline with y down, so -40 becomes 40 above it.
    g.offsetY = static_cast<float>(-yoff);
    g.width = static_cast<float>(w);
    g.height = static_cast<float>(h);
    const float inv = 1.f / static_cast<float>(kAtlasSize);
    g.u0 = static_cast<float>(penX) * inv;
    g.u1 = static_cast<float>(penX + w) * inv;
    g.v0 = static_cast<float>(penY + h) * inv;  // bottom of the bitmap (rows run downwards)
    g.v1 = static_cast<float>(penY) * inv;
    penX += w + 1;
    rowHeight = std::max(rowHeight, h);
  }
  return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Find(uint32_t codepoint) const {
  // Load sizes the table to 256, so the '?' entry exists once a font is loaded. If the font has no
  // '?' either, the entry is all zeros and draws nothing.
  if (codepoint < glyphs_.size() && glyphs_[codepoint].present) return glyphs_[codepoint];
  return glyphs_['?'];
}

float GlyphAtlas::Layout(std::string_view text, float lineHeight, std::vector<GlyphQuad>& out) const {
  if (!Loaded()) return 0.f;
  // Converts bake pixels to the caller's units: with a lineHeight of 24 and a baked line of 48, s
  // is 0.5 and an advance of 20 becomes 10.
  const float s = lineHeight / lineHeightPx_;
  float penX = 0.f, baseline = 0.f, widest = 0.f;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') {
      widest = std::max(widest, penX);
      penX = 0.f;
      baseline -= lineHeight;
      continue;
    }
    const Glyph& g = Find(cp);
    // Blank glyphs such as space add no quad but still move the pen below.
    if (g.width > 0.f) {
      GlyphQuad q;
      q.x0 = penX + g.offsetX * s;
      q.x1 = q.x0 + g.width * s;
      q.y1 = baseline + g.offsetY * s;
      q.y0 = q.y1 - g.height * s;
      q.u0 = g.u0;
      q.u1 = g.u1;
      q.v0 = g.v0;
      q.v1 = g.v1;
      out.push_back(q);
    }
    penX += g.advance * s;
  }
  // The last line has no newline to record its width, so it is compared here.
  return std::max(widest, penX);
}

float GlyphAtlas::MeasureWidth(std::string_view text, float lineHeight) const {
  if (!Loaded()) return 0.f;
  const float s = lineHeight / lineHeightPx_;
  float penX = 0.f, widest = 0.f;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') {
      widest = std::max(widest, penX);
      penX = 0.f;
      continue;
    }
    penX += Find(cp).advance * s;
  }
  return std::max(widest, penX);
}

// For "ab\ncd" and byteCount 4 the line starts at byte 3, so only "c" is measured. A count that
// splits a UTF-8 character measures its cut-off bytes as '?'.
float GlyphAtlas::AdvanceTo(std::string_view text, size_t byteCount, float lineHeight) const {
  byteCount = std::min(byteCount, text.size());
  const size_t lineStart = text.substr(0, byteCount).rfind('\n');
  const size_t from = lineStart == std::string_view::npos ? 0 : lineStart + 1;
  return MeasureWidth(text.substr(from, byteCount - from), lineHeight);
}

// Empty text counts as one line, and a trailing newline adds another, so "a\n" is two.
int GlyphAtlas::LineCount(std::string_view text) const {
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

float GlyphAtlas::UiTextWidth(std::string_view text, float fontSize) const {
  return MeasureWidth(text, fontSize * kUiLineSpacing);
}

float GlyphAtlas::UiTextHeight(std::string_view text, float fontSize) const {
  return fontSize * kUiLineSpacing * static_cast<float>(LineCount(text));
}

}  // namespace burrow::platform
