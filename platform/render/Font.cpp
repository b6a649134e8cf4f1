/*
 * Bakes glyph shapes, taken either from TrueType outlines or from simple strokes, into one
 * coverage atlas with a metrics table, and later turns text into textured quads. Both bake paths
 * leave their metrics in baked pixels relative to the pen on the baseline, so measuring and layout
 * work alike for either source and just multiply by Scale. Text passes through NextCodepoint,
 * which decodes it, and GlyphFor, which picks a table slot. Layout measures a line with LineWidth
 * and then places it with the same advances, which keeps the centring exact.
 */
#include "platform/render/Font.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_easy_font.h>
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// TrueType glyphs are rasterised this many pixels from the top of the highest ascender to the
// bottom of the lowest descender; drawing scales them from there.
constexpr float kBakedPixelHeight = 64.0f;
constexpr int kAtlasWidth = 1024;

// The stroke font's units: capitals from y = 0 down to the baseline at y = 7, descenders to
// y = 9. One unit more above and below leaves room for accents and tails.
constexpr int kStrokeScale = 3;      // atlas pixels per stroke unit
constexpr int kStrokeAscent = 8;     // units above the baseline
constexpr int kStrokeDescent = 3;    // units below it
constexpr int kStrokeCellWidth = 8;  // units
constexpr int kStrokePadding = 1;    // atlas pixels round each cell
constexpr int kStrokeColumns = 16;
// Must itself have a slot in the glyph table, because GlyphFor indexes with it unchecked.
constexpr uint32_t kReplacement = '?';

}  // namespace

// The high bits of the lead byte give the sequence length, and each continuation byte adds six
// bits. C3 A9: length 2, lead bits 3, then (3 << 6) | 0x29 = 0xE9. `position` must be below
// text.size(), since the lead byte is read unchecked.
uint32_t NextCodepoint(std::string_view text, size_t& position) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(position);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  // Length 0 means a byte that cannot start a character; the other test catches a sequence cut off
  // by the end of the text. Moving on by one byte guarantees that callers' loops end.
  if (length == 0 || position + length > text.size()) {
    ++position;
    return 0xFFFD;
  }
  // The shift leaves the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  uint32_t codepoint = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char next = byte(position + i);
    // Skipping just the lead keeps the character after a broken sequence: E2 41 42 gives U+FFFD,
    // then "A" and "B".
    if ((next & 0xC0) != 0x80) {
      ++position;
      return 0xFFFD;
    }
    codepoint = (codepoint << 6) | (next & 0x3F);
  }
  position += length;
  return codepoint;
}

Font::~Font() = default;

// Slots 0..94 hold 32..126 and slots 95..190 hold 160..255, so 233 lands in 95 + 73 = 168. The
// ranges packed in FromTrueType must keep this order. Anything else gives -1.
int Font::GlyphIndex(uint32_t codepoint) {
  if (codepoint >= 32 && codepoint <= 126) return static_cast<int>(codepoint - 32);
  if (codepoint >= 160 && codepoint <= 255) return static_cast<int>(95 + codepoint - 160);
  return -1;
}

const Font::Glyph& Font::GlyphFor(uint32_t codepoint) const {
  int index = GlyphIndex(codepoint);
  return glyphs_[index >= 0 ? index : GlyphIndex(kReplacement)];
}

std::unique_ptr<Font> Font::FromTrueType(std::vector<unsigned char> data, const std::string& source,
                                         std::string& error) {
  stbtt_fontinfo info;
  // The offset lookup reads the first bytes, so empty data must not reach it. Index 0 takes the
  // first font of a collection.
  int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
    error = "font " + source + ": not a TrueType font";
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->source_ = source;
  float scale = stbtt_ScaleForPixelHeight(&info, kBakedPixelHeight);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  // Descent is negative below the baseline, so the subtraction adds the two extents: 1900 and -500
  // give 2400 units, scaled to 64 pixels.
  font->bakedHeight_ = static_cast<float>(ascent - descent) * scale;
  font->ascent_ = static_cast<float>(ascent) * scale;
  font->lineGap_ = static_cast<float>(lineGap) * scale;
  // Equal ascent and descent make the scale infinite and the product NaN; the negated test refuses
  // that as well as zero.
  if (!(font->bakedHeight_ > 0)) {
    error = "font " + source + ": the font has no height";
    return nullptr;
  }

  std::array<stbtt_packedchar, kGlyphCount> packed{};
  bool fitted = false;
  // Doubles the height until every glyph fits, from 256 up to 4096 rows. Each try starts from a
  // cleared atlas, so nothing of a failed packing remains.
  for (int height = 256; height <= 4096 && !fitted; height *= 2) {
    font->atlas_.assign(static_cast<size_t>(kAtlasWidth) * height, 0);
    stbtt_pack_context context;
    if (!stbtt_PackBegin(&context, font->atlas_.data(), kAtlasWidth, height, 0, 1, nullptr)) break;
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = kBakedPixelHeight;
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = packed.data();
    ranges[1].font_size = kBakedPixelHeight;
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = packed.data() + 95;
    fitted = stbtt_PackFontRanges(&context, data.data(), offset, ranges, 2) != 0;
    stbtt_PackEnd(&context);
    font->atlasHeight_ = height;
  }
  if (!fitted) {
    error = "font " + source + ": the glyphs do not fit into a texture";
    return nullptr;
  }
  font->atlasWidth_ = kAtlasWidth;
  const float w = static_cast<float>(kAtlasWidth), h = static_cast<float>(font->atlasHeight_);
  for (int i = 0; i < kGlyphCount; ++i) {
    const stbtt_packedchar& p = packed[i];
    // The order follows Glyph's fields: the quad round the pen, the atlas area scaled to 0..1,
    // then the advance.
    font->glyphs_[i] = {p.xoff, p.yoff, p.xoff2, p.yoff2, p.x0 / w, p.y0 / h, p.x1 / w, p.y1 / h, p.xadvance};
  }
  return font;
}

std::unique_ptr<Font> Font::FromTrueTypeFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "font " + file.string() + ": cannot be read";
    return nullptr;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromTrueType(std::move(data), file.string(), error);
}

std::unique_ptr<Font> Font::BuiltIn() {
  std::unique_ptr<Font> font(new Font());
  font->source_ = "built-in";
  // With the constants above, a cell is 26 by 35 pixels and six rows of 16 hold the 95 characters,
  // giving a 416 by 210 atlas.
  constexpr int cellW = kStrokeCellWidth * kStrokeScale + 2 * kStrokePadding;
  constexpr int cellH = (kStrokeAscent + kStrokeDescent) * kStrokeScale + 2 * kStrokePadding;
  constexpr int printable = 95;
  constexpr int rows = (printable + kStrokeColumns - 1) / kStrokeColumns;
  font->atlasWidth_ = kStrokeColumns * cellW;
  font->atlasHeight_ = rows * cellH;
  font->atlas_.assign(static_cast<size_t>(font->atlasWidth_) * font->atlasHeight_, 0);
  font->bakedHeight_ = static_cast<float>((kStrokeAscent + kStrokeDescent) * kStrokeScale);
  font->ascent_ = static_cast<float>(kStrokeAscent * kStrokeScale);
  font->lineGap_ = static_cast<float>(kStrokeScale);

  // Mirrors the 16-byte vertex that stb_easy_font_print writes, so the fields and their order must
  // stay.
  struct StrokeVertex {
    float x, y, z;
    unsigned char color[4];
  };
  std::array<StrokeVertex, 4 * 64> quads{};
  const float w = static_cast<float>(font->atlasWidth_), h = static_cast<float>(font->atlasHeight_);
  for (int i = 0; i < printable; ++i) {
    char text[2] = {static_cast<char>(32 + i), 0};
    int cellX = (i % kStrokeColumns) * cellW + kStrokePadding;
    int cellY = (i / kStrokeColumns) * cellH + kStrokePadding;
    int count = stb_easy_font_print(0, 0, text, nullptr, quads.data(), sizeof(quads));
    for (int q = 0; q < count; ++q) {
      // Each stroke is an axis-aligned rectangle in whole units; the glyph's top stands one
      // unit below the cell's top (capitals start at y = 0).
      const StrokeVertex* v = &quads[q * 4];
      int x0 = static_cast<int>(std::lround(v[0].x)), y0 = static_cast<int>(std::lround(v[0].y));
      int x1 = static_cast<int>(std::lround(v[2].x)), y1 = static_cast<int>(std::lround(v[2].y));
      // Stroke row 0 starts at pixel 3 and the baseline, row 7, falls on pixel 24, which equals
      // ascent_. The bounds test keeps strokes out of the padding and the neighbouring cells.
      for (int y = (y0 + kStrokeAscent - 7) * kStrokeScale; y < (y1 + kStrokeAscent - 7) * kStrokeScale; ++y)
        for (int x = x0 * kStrokeScale; x < x1 * kStrokeScale; ++x)
          if (x >= 0 && x < cellW - 2 * kStrokePadding && y >= 0 && y < cellH - 2 * kStrokePadding)
            font->atlas_[static_cast<size_t>(cellY + y) * font->atlasWidth_ + cellX + x] = 255;
    }
    // Each quad spans its whole cell without the padding, so all characters share one box and
    // differ in atlas area and advance.
    Glyph& g = font->glyphs_[i];
    g.x0 = 0;
    g.x1 = static_cast<float>(kStrokeCellWidth * kStrokeScale);
    g.y0 = -font->ascent_;
    g.y1 = static_cast<float>(kStrokeDescent * kStrokeScale);
    g.s0 = cellX / w;
    g.t0 = cellY / h;
    g.s1 = (cellX + kStrokeCellWidth * kStrokeScale) / w;
    g.t1 = (cellY + (kStrokeAscent + kStrokeDescent) * kStrokeScale) / h;
    g.advance = static_cast<float>(stb_easy_font_width(text) * kStrokeScale);
  }
  // Latin-1 beyond ASCII has no strokes: those characters show the replacement.
  for (int i = printable; i < kGlyphCount; ++i) font->glyphs_[i] = font->glyphs_[GlyphIndex(kReplacement)];
  return font;
}

std::unique_ptr<Font> Font::FirstAvailable(std::span<const std::filesystem::path> candidates) {
  for (const auto& candidate : candidates) {
    // The error_code overload makes an unreadable path count as no file instead of throwing. A
    // candidate that fails to load is passed over too, and its message is dropped.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(candidate, ignored)) continue;
    std::string error;
    if (auto font = FromTrueTypeFile(candidate, error)) return font;
  }
  return BuiltIn();
}

std::span<const std::filesystem::path> Font::SystemCandidates() {
  static const std::filesystem::path kCandidates[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/TTF/DejaVuSans.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
  };
  return kCandidates;
}

// `pixelSize` spans ascent to descent, without the line gap: the built-in font at 33 pixels gives
// 33 + 3 = 36.
float Font::LineHeight(float pixelSize) const { return (bakedHeight_ + lineGap_) * Scale(pixelSize); }

float Font::LineWidth(std::string_view line, float pixelSize) const {
  float width = 0;
  // NextCodepoint advances `i` itself. A line break passed in here would be measured as "?".
  for (size_t i = 0; i < line.size();) width += GlyphFor(NextCodepoint(line, i)).advance;
  return width * Scale(pixelSize);
}

// The rectangle supplies just a centre and two directions; text larger than it is neither shrunk
// nor clipped.
void Font::Layout(std::string_view text, float pixelSize, const std::array<Vector2, 4>& rect,
                  std::vector<GlyphQuad>& out) const {
  if (!(pixelSize > 0)) return;
  const float k = Scale(pixelSize);
  Vector2 centre = (rect[0] + rect[1] + rect[2] + rect[3]) * 0.25f;
  Vector2 xAxis = rect[1] - rect[0], yAxis = rect[3] - rect[0];
  // Normalising a zero-length edge would give NaN, so a collapsed rectangle falls back to upright
  // axes.
  xAxis = glm::length(xAxis) > 0 ? glm::normalize(xAxis) : Vector2(1, 0);
  yAxis = glm::length(yAxis) > 0 ? glm::normalize(yAxis) : Vector2(0, 1);
  auto place = [&](float x, float y) { return centre + xAxis * x + yAxis * y; };

  int lines = 1;
  for (char c : text) lines += c == '\n';
  const float lineHeight = LineHeight(pixelSize);
  // The last line adds its glyph height but no gap. Two built-in lines at 33 pixels make 36 + 33 =
  // 69, with baselines at 10.5 and -25.5, so the block reaches from 34.5 to -34.5.
  const float blockHeight = static_cast<float>(lines - 1) * lineHeight + bakedHeight_ * k;
  float baseline = blockHeight * 0.5f - ascent_ * k;  // of the first line, y up from the centre
  size_t start = 0;
  // `<=` also visits the empty line after a trailing line break, matching the count in `lines`;
  // the last pass sets `start` beyond the size and ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    float pen = -LineWidth(line, pixelSize) * 0.5f;
    for (size_t i = 0; i < line.size();) {
      const Glyph& g = GlyphFor(NextCodepoint(line, i));
      // A glyph with an empty box adds no quad but still moves the pen.
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        float left = pen + g.x0 * k, right = pen + g.x1 * k;
        // Glyph metrics grow downwards while `place` takes y upwards, hence the subtraction.
        float top = baseline - g.y0 * k, bottom = baseline - g.y1 * k;
        out.push_back({{place(left, bottom), place(right, bottom), place(right, top), place(left, top)},
                       {g.s0, g.t0},
                       {g.s1, g.t1}});
      }
      pen += g.advance * k;
    }
    baseline -= lineHeight;
    start = end + 1;
  }
}

}  // namespace engine
