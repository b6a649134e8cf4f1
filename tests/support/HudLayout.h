#pragma once
// What the UI shows in a frame, from its own layout: every label drawn, with the box its glyphs
// cover on screen, and the checks that labels lie inside the screen and apart from each other.
// Shared by the headless HUD tests and the window's screenshot tests, which then look for the
// labels' pixels inside these boxes.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace engine {
class Font;
class Scene;
}  // namespace engine

namespace testing_support {

/// A label as the frame draws it.
struct DrawnLabel {
  std::string path;  ///< the label's object, from the scene root
  std::string text;
  engine::Color color;
  engine::RectArea ink;  ///< the bounds of its glyphs, screen pixels from the bottom left
};

/// Every label the frame draws (after the UI layout of the frame), with its glyphs laid out by `font`.
std::vector<DrawnLabel> DrawnLabels(const engine::Scene& scene, const engine::Font& font);

/// What is wrong with the labels on a screen of `screen` pixels: one line for each label not
/// wholly inside the screen and for each pair whose boxes overlap. Empty when nothing is.
std::vector<std::string> LabelLayoutProblems(const std::vector<DrawnLabel>& labels, engine::Vector2 screen);

/// Whether the two areas share more than their borders.
bool Overlap(const engine::RectArea& a, const engine::RectArea& b);

}  // namespace testing_support
