#pragma once
// Draws one frame of an engine's scene, for the desktop window and the page alike: the shapes
// seen through the main camera, the trails' ribbons, then the UI canvas over them. The frame's
// UI batch stays open after Draw, so the caller can add its own overlay before FlushUi. Needs a
// current GL context for its whole life.

#include <memory>
#include <string>
#include <vector>

#include "app/window/DrawCounts.h"
#include "app/window/ShapeRenderer.h"
#include "app/window/UiRenderer.h"
#include "platform/render/ShapeDraws.h"
#include "platform/render/TrailRibbons.h"
#include "platform/render/UiDraws.h"

namespace engine {
class Engine;
class Font;
}  // namespace engine

namespace app {

class SceneRenderer {
 public:
  /// Builds both renderers with the labels' `font` (kept); false with a message in `error`.
  bool Init(const engine::Font& font, std::string& error);
  /// Clears the `width` x `height` pixel surface to the camera's background and draws the
  /// scene and its canvas; the UI batch is left open.
  void Draw(engine::Engine& engine, int width, int height);
  /// Device pixels per point of the screen (see ShapeRenderer::SetPixelDensity).
  void SetPixelDensity(float devicePixelsPerPoint) { shapes_->SetPixelDensity(devicePixelsPerPoint); }
  /// The open UI batch, for overlays drawn over the canvas.
  UiRenderer& Ui() { return *ui_; }
  /// Draws the UI batch.
  void FlushUi() { ui_->Flush(counts_); }
  /// What the last frame drew, from Draw to FlushUi.
  const DrawCounts& Counts() const { return counts_; }

 private:
  std::unique_ptr<ShapeRenderer> shapes_;
  std::unique_ptr<UiRenderer> ui_;
  // Kept between frames, so steady play reuses their storage.
  std::vector<engine::ShapeDraw> shapeDraws_;
  std::vector<engine::UiDraw> uiDraws_;
  std::vector<engine::RibbonVertex> ribbons_;
  DrawCounts counts_;
};

}  // namespace app
