/*
 * Turns a scene's UI draws into labels with glyph bounds, then looks for layout trouble among
 * them. DrawnLabels collects the draws and measures each label; LabelLayoutProblems takes that
 * list, tests each box against the screen and against the later boxes, and words its findings with
 * Describe. No state is kept between calls.
 */
#include "tests/support/HudLayout.h"

#include <sstream>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Font.h"
#include "platform/render/UiDraws.h"
#include "platform/ui/UiText.h"

namespace testing_support {

namespace {

std::string Describe(const DrawnLabel& label) {
  std::ostringstream out;
  out << label.path << " \"" << label.text << "\" at (" << label.ink.min.x << ", " << label.ink.min.y << ") size ("
      << label.ink.size.x << ", " << label.ink.size.y << ")";
  return out.str();
}

}  // namespace

std::vector<DrawnLabel> DrawnLabels(const engine::Scene& scene, const engine::Font& font) {
  std::vector<engine::UiDraw> draws;
  engine::CollectUiDraws(scene, draws);
  std::vector<DrawnLabel> labels;
  std::vector<engine::GlyphQuad> glyphs;
  for (const engine::UiDraw& draw : draws) {
    if (draw.kind != engine::UiDrawKind::Label) continue;
    glyphs.clear();
    std::array<engine::Vector2, 4> corners = {draw.points[0], draw.points[1], draw.points[2], draw.points[3]};
    font.Layout(draw.label->text, draw.pixelSize, corners, glyphs);
    // Text that lays out to no glyphs has no bounds, and the next line needs a first glyph to
    // start from.
    if (glyphs.empty()) continue;
    engine::Vector2 low = glyphs[0].corners[0], high = low;
    // All corners are taken, so a turned label still gets an upright box around it.
    for (const engine::GlyphQuad& glyph : glyphs)
      for (const engine::Vector2& corner : glyph.corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
      }
    labels.push_back({draw.label->Object().Path(), draw.label->text, draw.color, {low, high - low}});
  }
  return labels;
}

bool Overlap(const engine::RectArea& a, const engine::RectArea& b) {
  // Strict comparisons let boxes touch: x 0..10 and 10..20 fail at 10 < 10, so they don't overlap.
  return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

std::vector<std::string> LabelLayoutProblems(const std::vector<DrawnLabel>& labels, engine::Vector2 screen) {
  std::vector<std::string> problems;
  for (size_t i = 0; i < labels.size(); ++i) {
    const engine::RectArea& ink = labels[i].ink;
    if (ink.min.x < 0 || ink.min.y < 0 || ink.Max().x > screen.x || ink.Max().y > screen.y)
      problems.push_back("outside the screen: " + Describe(labels[i]));
    // Starting after i reports each pair once and never sets a label against itself.
    for (size_t j = i + 1; j < labels.size(); ++j)
      if (Overlap(ink, labels[j].ink))
        problems.push_back("overlapping: " + Describe(labels[i]) + " and " + Describe(labels[j]));
  }
  return problems;
}

}  // namespace testing_support
