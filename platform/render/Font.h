#pragma once
// Glyphs for the window's text: a font baked once into a coverage atlas, and the layout of a
// label's text as textured quads. A TrueType file (rasterised with stb_truetype) gives smooth
// glyphs; the built-in font (stb_easy_font's strokes, rasterised at start) always works.
// Covers printable ASCII and Latin-1; other characters show as "?".

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

/// One glyph to draw: four corners in screen pixels (counter-clockwise from the lower left)
/// and the atlas area, `uvMin` at the glyph's top-left, `uvMax` at its bottom-right.
struct GlyphQuad {
  std::array<Vector2, 4> corners{};
  Vector2 uvMin{0, 0};
  Vector2 uvMax{0, 0};
};

class Font {
 public:
  /// Bakes the TrueType font in `data`; nullptr and a message naming `source` in `error` when
  /// the data holds no usable font.
  static std::unique_ptr<Font> FromTrueType(std::vector<unsigned char> data, const std::string& source,
                                            std::string& error);
  /// Reads and bakes a TrueType file; nullptr and a message naming the file in `error` on failure.
  static std::unique_ptr<Font> FromTrueTypeFile(const std::filesystem::path& file, std::string& error);
  /// The built-in stroke font.
  static std::unique_ptr<Font> BuiltIn();
  /// The first of `candidates` that loads, else the built-in font.
  static std::unique_ptr<Font> FirstAvailable(std::span<const std::filesystem::path> candidates);
  /// The usual places of a plain sans-serif TrueType font on a desktop system, in the order
  /// the labels want them.
  static std::span<const std::filesystem::path> SystemCandidates();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Where the glyphs come from: the file name, or "built-in".
  const std::string& Source() const { return source_; }
  /// The atlas: one coverage byte (0 clear .. 255 covered) a pixel, rows from the top.
  const std::vector<uint8_t>& AtlasPixels() const { return atlas_; }
  int AtlasWidth() const { return atlasWidth_; }
  int AtlasHeight() const { return atlasHeight_; }

  /// Distance between the baselines of two lines of glyphs `pixelSize` high.
  float LineHeight(float pixelSize) const;
  /// Width of one line of text (no line breaks are looked at) at `pixelSize`.
  float LineWidth(std::string_view utf8Line, float pixelSize) const;
  /// Appends the quads of `utf8` (lines split at '\n'), `pixelSize` high, each line centred
  /// on the rectangle `rect` (corners counter-clockwise from the lower left) and the block of
  /// lines centred on it vertically; a turned rectangle turns the text with it.
  void Layout(std::string_view utf8, float pixelSize, const std::array<Vector2, 4>& rect,
              std::vector<GlyphQuad>& out) const;

 private:
  // Metrics at the baked size, y growing downwards from the baseline as the rasteriser has it.
  struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;  // atlas area
    float advance = 0;
  };
  static constexpr int kGlyphCount = 95 + 96;  // 32..126 and 160..255

  Font() = default;
  static int GlyphIndex(uint32_t codepoint);
  const Glyph& GlyphFor(uint32_t codepoint) const;
  float Scale(float pixelSize) const { return pixelSize / bakedHeight_; }

  std::string source_;
  std::vector<uint8_t> atlas_;
  int atlasWidth_ = 0;
  int atlasHeight_ = 0;
  float bakedHeight_ = 1;  // ascent minus descent at the baked size
  float ascent_ = 0;       // above the baseline, positive
  float lineGap_ = 0;
  std::array<Glyph, kGlyphCount> glyphs_{};
};

/// Decodes the next UTF-8 character of `text` at `position` and moves past it; a malformed
/// sequence gives U+FFFD and moves one byte.
uint32_t NextCodepoint(std::string_view text, size_t& position);

}  // namespace engine
