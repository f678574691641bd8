#pragma once
// Signed-distance glyphs of one TrueType font packed into a single-channel atlas, and text layout over them.
// One atlas serves every size: the renderer scales the quads and sharpens the distance field per pixel.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace burrow::platform {

struct GlyphQuad {
  float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;  // layout units, y up, baseline of the first line at 0
  float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;  // atlas coordinates (v0 at y0)
};

class GlyphAtlas {
 public:
  static constexpr int kBakeSize = 48;    // pixel height glyphs are rendered at
  static constexpr int kAtlasSize = 1024;

  // Reads and bakes the font (ASCII and Latin-1). False with `error` when the file cannot be used.
  [[nodiscard]] bool Load(const std::string& fontPath, std::string* error = nullptr);
  bool Loaded() const { return !pixels_.empty(); }

  // Layout in units of `lineHeight`: each line advances by lineHeight downwards. UTF-8 text; characters
  // without a glyph show as '?'. Appends to `out`; returns the widest line's width.
  float Layout(std::string_view text, float lineHeight, std::vector<GlyphQuad>& out) const;
  float MeasureWidth(std::string_view text, float lineHeight) const;
  // Width of the first `byteCount` bytes of the last line that contains them (for carets).
  float AdvanceTo(std::string_view text, size_t byteCount, float lineHeight) const;
  int LineCount(std::string_view text) const;
  // How large a UI label's text is drawn at `fontSize` pixels: the widest line and the height of all lines
  // (lines kUiLineSpacing font sizes apart).
  float UiTextWidth(std::string_view text, float fontSize) const;
  float UiTextHeight(std::string_view text, float fontSize) const;
  // Ascent minus descent of the font over its line height: how much of a line the glyphs fill.
  float Ascent() const { return ascent_; }    // fraction of the line height above the baseline
  float Descent() const { return descent_; }  // fraction below (positive)

  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  int Size() const { return kAtlasSize; }
  // Distance field spread: how many atlas pixels make the 0..1 edge ramp.
  float Spread() const { return spread_; }

 private:
  struct Glyph {
    float advance = 0.f;                       // in bake pixels
    float offsetX = 0.f, offsetY = 0.f;        // bitmap corner from the pen, bake pixels, y up
    float width = 0.f, height = 0.f;           // bake pixels
    float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;
    bool present = false;
  };
  const Glyph& Find(uint32_t codepoint) const;

  std::vector<uint8_t> pixels_{};
  std::vector<Glyph> glyphs_{};  // by code point, 0..255
  float lineHeightPx_ = kBakeSize;
  float ascent_ = 0.8f;
  float descent_ = 0.2f;
  float spread_ = 6.f;
};

// Decodes one UTF-8 code point at text[i], advancing i; malformed bytes read as '?'.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace burrow::platform
