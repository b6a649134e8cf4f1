/*
 * Lays strings out on a rectangle with a Font and checks the glyph quads that come back, together
 * with the UTF-8 decoding and font loading around them. Layout tests use the built-in font, so
 * they need no installed files. A quad has corners for its place on the rectangle and uv limits
 * for its place in the atlas, and the tests compare one or both. Font loading reports failure
 * through a null pointer and an error text.
 */
#include "platform/render/Font.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

// Corners run from the lower left round to the upper left with y up. The rectangle is 200 wide and
// 60 high, centred on (200, 130), the numbers expected further down.
const std::array<Vector2, 4> kRect = {Vector2(100, 100), Vector2(300, 100), Vector2(300, 160), Vector2(100, 160)};

struct Extent {
  // Starts inside out so that the first point replaces both limits; a range without quads stays
  // that way.
  Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
};
// Covers quads from up to but not including to; the default to is the largest size_t, so the
// list's end stops the loop.
Extent Span(const std::vector<GlyphQuad>& quads, size_t from = 0, size_t to = size_t(-1)) {
  Extent e;
  for (size_t i = from; i < quads.size() && i < to; ++i)
    for (const Vector2& p : quads[i].corners) {
      e.lo = glm::min(e.lo, p);
      e.hi = glm::max(e.hi, p);
    }
  return e;
}

}  // namespace

TEST(FontTest, Utf8DecodesEveryLengthAndReplacesBrokenSequences) {
  struct Case {
    const char* what;
    std::string_view text;
    // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Broken input gives U+FFFD.
    uint32_t codepoint;
    // A broken sequence uses up one byte, so decoding resumes right behind it: after C3 the "(" is
    // still there to be read.
    size_t consumed;
  } cases[] = {
      {"ASCII", "A", 'A', 1},
      {"two bytes", "\xC3\xA9", 0xE9, 2},
      {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
      {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
      {"cut short", "\xE2\x82", 0xFFFD, 1},
      {"stray continuation", "\x82", 0xFFFD, 1},
      {"lead without continuation", "\xC3(", 0xFFFD, 1},
  };
  for (const Case& c : cases) {
    size_t position = 0;
    EXPECT_EQ(NextCodepoint(c.text, position), c.codepoint) << c.what;
    EXPECT_EQ(position, c.consumed) << c.what;
  }
}

TEST(FontTest, TheBuiltInFontHasGlyphsForLettersAndNoneForSpace) {
  auto font = Font::BuiltIn();
  EXPECT_EQ(font->Source(), "built-in");
  // One element per pixel, row by row; coverage below indexes the atlas on that basis.
  ASSERT_EQ(font->AtlasPixels().size(), static_cast<size_t>(font->AtlasWidth()) * font->AtlasHeight());
  // Counts non-zero atlas pixels under the quads, scaling uv fractions back to pixel columns and
  // rows. The upper limits are exclusive.
  auto coverage = [&](std::string_view text) {
    std::vector<GlyphQuad> quads;
    font->Layout(text, 30, kRect, quads);
    int covered = 0;
    for (const GlyphQuad& q : quads)
      for (int y = static_cast<int>(q.uvMin.y * font->AtlasHeight()); y < q.uvMax.y * font->AtlasHeight(); ++y)
        for (int x = static_cast<int>(q.uvMin.x * font->AtlasWidth()); x < q.uvMax.x * font->AtlasWidth(); ++x)
          covered += font->AtlasPixels()[static_cast<size_t>(y) * font->AtlasWidth() + x] != 0;
    return covered;
  };
  EXPECT_GT(coverage("A"), 0);
  EXPECT_GT(coverage("W"), coverage("i"));
  EXPECT_EQ(coverage(" "), 0);
}

TEST(FontTest, ALineIsCentredOnItsRectangle) {
  auto font = Font::BuiltIn();
  std::vector<GlyphQuad> quads;
  font->Layout("Gold 120", 24, kRect, quads);
  // The space counts too: it gets a quad, though its pixels are blank.
  ASSERT_EQ(quads.size(), 8u);
  float width = font->LineWidth("Gold 120", 24);
  EXPECT_NEAR(quads[0].corners[0].x, 200 - width / 2, 1e-3f) << "the pen starts half the width left of the centre";
  Extent e = Span(quads);
  // With size 24 the cell runs from y 118 to 142.
  EXPECT_NEAR((e.lo.y + e.hi.y) / 2, 130, 1e-3f) << "the line's cell is centred vertically";
  EXPECT_NEAR(e.hi.y - e.lo.y, 24, 1e-3f) << "glyph cells are the pixel size high";
  EXPECT_FLOAT_EQ(font->LineWidth("Gold 120", 48), 2 * width) << "widths scale with the size";
}

TEST(FontTest, LinesStackDownwardsAndATurnedRectangleTurnsTheText) {
  auto font = Font::BuiltIn();
  std::vector<GlyphQuad> quads;
  font->Layout("AB\nCD", 20, kRect, quads);
  ASSERT_EQ(quads.size(), 4u);
  // The newline makes no quad, so quads 0 and 1 are the upper line, 2 and 3 the lower.
  Extent first = Span(quads, 0, 2), second = Span(quads, 2, 4);
  EXPECT_NEAR(first.lo.y - second.lo.y, font->LineHeight(20), 1e-3f);
  EXPECT_NEAR((first.hi.y + second.lo.y) / 2, 130, 1e-3f) << "the block is centred";

  // Turned a quarter to the left: the text runs upwards.
  std::array<Vector2, 4> turned;
  // Maps (x, y) to (-y, x): the bottom edge from (100, 100) to (300, 100) becomes (-100, 100) to
  // (-100, 300), pointing up.
  for (int i = 0; i < 4; ++i) turned[i] = {-kRect[i].y, kRect[i].x};
  quads.clear();
  font->Layout("AB", 20, turned, quads);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_GT(quads[1].corners[0].y, quads[0].corners[0].y);
  EXPECT_NEAR(quads[1].corners[0].x, quads[0].corners[0].x, 1e-3f);
}

TEST(FontTest, CharactersWithoutAGlyphShowTheReplacement) {
  auto font = Font::BuiltIn();
  std::vector<GlyphQuad> unknown, question;
  // Three bytes form one character and FF stands alone, hence two quads.
  font->Layout("\xE4\xB8\xAD\xFF", 20, kRect, unknown);  // a CJK character, then a broken byte
  font->Layout("??", 20, kRect, question);
  ASSERT_EQ(unknown.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(unknown[i].uvMin, question[i].uvMin);
    EXPECT_EQ(unknown[i].corners[0], question[i].corners[0]);
  }
}

TEST(FontTest, FilesThatAreNoFontAreRefusedWithTheirName) {
  std::string error;
  EXPECT_EQ(Font::FromTrueType({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "notes.txt", error), nullptr);
  EXPECT_EQ(error, "font notes.txt: not a TrueType font");
  EXPECT_EQ(Font::FromTrueType({}, "empty.ttf", error), nullptr);
  EXPECT_EQ(error, "font empty.ttf: not a TrueType font");
  EXPECT_EQ(Font::FromTrueTypeFile("/nonexistent/font.ttf", error), nullptr);
  EXPECT_EQ(error, "font /nonexistent/font.ttf: cannot be read");

  const std::filesystem::path candidates[] = {"/nonexistent/font.ttf"};
  // With no usable candidate the result is the built-in font, not null.
  EXPECT_EQ(Font::FirstAvailable(candidates)->Source(), "built-in");
}

TEST(FontTest, ASystemTrueTypeFontBakesProportionalGlyphs) {
  const std::filesystem::path dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(dejaVu)) GTEST_SKIP() << dejaVu << " is not installed";
  std::string error;
  auto font = Font::FromTrueTypeFile(dejaVu, error);
  ASSERT_NE(font, nullptr) << error;
  EXPECT_EQ(font->Source(), dejaVu.string());
  EXPECT_LT(font->LineWidth("iii", 32), font->LineWidth("WWW", 32));
  std::vector<GlyphQuad> quads;
  font->Layout("\xC3\xA9", 32, kRect, quads);  // e acute, from the Latin-1 range
  ASSERT_EQ(quads.size(), 1u);
  // Corners 0 and 2 are opposite, so this is the glyph's height.
  EXPECT_GT(quads[0].corners[2].y - quads[0].corners[0].y, 10.0f);
  const std::filesystem::path candidates[] = {"/nonexistent/font.ttf", dejaVu};
  EXPECT_EQ(Font::FirstAvailable(candidates)->Source(), dejaVu.string());
}
