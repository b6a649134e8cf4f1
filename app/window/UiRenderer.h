#pragma once
// Draws flat 2D geometry in screen pixels with OpenGL: the UI's polygons and text glyphs, and
// the window's own overlay. Geometry is batched into one buffer per frame and drawn in the
// order it was added. Needs a current GL context for its whole life.

#include <array>
#include <string>
#include <vector>

#include "app/window/DrawCounts.h"
#include "app/window/GlProgram.h"
#include "platform/core/Math.h"
#include "platform/render/Font.h"

namespace app {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Builds the shader and uploads the glyph atlas of `font` (kept for text layout); false with
  /// a message in `error` on failure.
  bool Init(const engine::Font& font, std::string& error);

  /// Starts a batch for a surface of `width` x `height` pixels.
  void Begin(int width, int height);
  /// A filled polygon: a triangle fan round `points[0]`.
  void AddPolygon(const engine::Vector2* points, int count, const engine::Color& color);
  /// An axis-aligned rectangle from `min` to `max`.
  void AddRect(const engine::Vector2& min, const engine::Vector2& max, const engine::Color& color);
  /// Text `pixelSize` high, centred on the rectangle `corners` (counter-clockwise from the lower left).
  void AddText(std::string_view text, float pixelSize, const std::array<engine::Vector2, 4>& corners,
               const engine::Color& color);
  /// The rim of the same text: its glyphs repeated round a circle of `width` pixels, to be
  /// drawn under the text itself.
  void AddTextOutline(std::string_view text, float pixelSize, const std::array<engine::Vector2, 4>& corners,
                      float width, const engine::Color& color);
  /// Draws the batch over what is on the surface; adds to `counts`.
  void Flush(DrawCounts& counts);

  const engine::Font& Font() const { return *font_; }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float textured;
  };
  void Push(const engine::Vector2& p, const engine::Vector2& uv, const engine::Color& c, float textured);

  GlProgram program_;
  const engine::Font* font_ = nullptr;
  unsigned int atlas_ = 0, vertexArray_ = 0, vertexBuffer_ = 0;
  int screenSizeAt_ = -1, atlasAt_ = -1;
  int width_ = 1, height_ = 1;
  std::vector<Vertex> vertices_;
  std::vector<engine::GlyphQuad> glyphs_;
  size_t bufferCapacity_ = 0;
};

}  // namespace app
