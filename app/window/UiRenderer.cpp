/*
 * Gathers coloured triangles in pixel coordinates and draws them with a single call. Begin sets
 * the surface size and empties the list, the Add methods break their shapes into triangles through
 * Push, and Flush uploads the list, draws it and empties it again. Solid shapes and glyphs share
 * one vertex format and one shader, told apart by a per-vertex flag, so they can be mixed freely
 * without breaking the batch. Init has to succeed first, and the font given to it must outlive the
 * renderer, which keeps only a pointer.
 */
#include "app/window/UiRenderer.h"

#include <cstddef>

#include "app/window/Gl.h"

namespace app {

namespace {

// Maps pixels to clip space with the origin at the lower left and y upwards: on a surface 800
// wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
const char* kVertexShader = R"(layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in float textured;
uniform vec2 screenSize;
out vec2 vUv;
out vec4 vColor;
out float vTextured;
void main() {
  vUv = uv;
  vColor = color;
  vTextured = textured;
  gl_Position = vec4(position / screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A flag of 0 makes the coverage 1 whatever the atlas holds, so solid shapes need no real uv; a
// flag of 1 takes it from the red channel. Coverage scales only the alpha, leaving the colour as
// given.
const char* kFragmentShader = R"(in vec2 vUv;
in vec4 vColor;
in float vTextured;
uniform sampler2D atlas;
out vec4 fragColor;
void main() {
  float coverage = mix(1.0, texture(atlas, vUv).r, vTextured);
  fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

}  // namespace

UiRenderer::~UiRenderer() {
  // Handles stay 0 until Init creates them, so a renderer whose shader failed to build has nothing
  // to delete here.
  if (atlas_) glDeleteTextures(1, &atlas_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

bool UiRenderer::Init(const engine::Font& font, std::string& error) {
  if (!program_.Build(kVertexShader, kFragmentShader, error)) return false;
  font_ = &font;
  screenSizeAt_ = program_.Uniform("screenSize");
  atlasAt_ = program_.Uniform("atlas");

  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // The atlas has one byte per pixel and tightly packed rows; under GL's default alignment of 4, a
  // width that is not a multiple of 4 would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
               font.AtlasPixels().data());
  glGenerateMipmap(GL_TEXTURE_2D);  // labels are often drawn well below the baked size
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The vertex array records the buffer bound at the time of this call, so vertexBuffer_ must
  // already be bound. Flush may later resize that buffer without setting the attributes again.
  auto attribute = [](GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attribute(0, 2, offsetof(Vertex, x));
  attribute(1, 2, offsetof(Vertex, u));
  attribute(2, 4, offsetof(Vertex, r));
  attribute(3, 1, offsetof(Vertex, textured));
  glBindVertexArray(0);
  return true;
}

void UiRenderer::Begin(int width, int height) {
  // The shader divides by the size, so a minimised or empty surface counts as one pixel.
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  vertices_.clear();
}

void UiRenderer::Push(const engine::Vector2& p, const engine::Vector2& uv, const engine::Color& c, float textured) {
  vertices_.push_back({p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a, textured});
}

void UiRenderer::AddPolygon(const engine::Vector2* points, int count, const engine::Color& color) {
  // Four points give the triangles 0, 1, 2 and 0, 2, 3; fewer than three give none. The fan fills
  // the outline correctly only if all of it can be seen from the first point, as in any convex
  // shape.
  for (int i = 1; i + 1 < count; ++i) {
    Push(points[0], {0, 0}, color, 0);
    Push(points[i], {0, 0}, color, 0);
    Push(points[i + 1], {0, 0}, color, 0);
  }
}

void UiRenderer::AddRect(const engine::Vector2& min, const engine::Vector2& max, const engine::Color& color) {
  const engine::Vector2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
  AddPolygon(corners, 4, color);
}

void UiRenderer::AddText(std::string_view text, float pixelSize, const std::array<engine::Vector2, 4>& corners,
                         const engine::Color& color) {
  glyphs_.clear();
  font_->Layout(text, pixelSize, corners, glyphs_);
  for (const engine::GlyphQuad& g : glyphs_) {
    // Corners run from the lower left; the atlas's rows run from the top.
    const engine::Vector2 uv[4] = {
        {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMin.x, g.uvMin.y}};
    for (int i : {0, 1, 2, 0, 2, 3}) Push(g.corners[i], uv[i], color, 1);
  }
}

void UiRenderer::AddTextOutline(std::string_view text, float pixelSize, const std::array<engine::Vector2, 4>& corners,
                                float width, const engine::Color& color) {
  glyphs_.clear();
  font_->Layout(text, pixelSize, corners, glyphs_);
  // Eight copies round the glyph, plus four halfway in, so thin strokes get a closed rim.
  constexpr float kDiagonal = 0.70710678f;
  // The diagonal steps have length 1 like the straight ones: for a width of 2 they move about 1.41
  // pixels along both axes, which is 2 pixels away.
  const engine::Vector2 offsets[] = {{1, 0},
                                     {-1, 0},
                                     {0, 1},
                                     {0, -1},
                                     {kDiagonal, kDiagonal},
                                     {-kDiagonal, kDiagonal},
                                     {kDiagonal, -kDiagonal},
                                     {-kDiagonal, -kDiagonal},
                                     {0.5f, 0},
                                     {-0.5f, 0},
                                     {0, 0.5f},
                                     {0, -0.5f}};
  // Twelve copies of six vertices make 72 per glyph. The copies overlap, so a translucent colour
  // builds up to a denser rim than its alpha alone suggests.
  for (const engine::Vector2& offset : offsets)
    for (const engine::GlyphQuad& g : glyphs_) {
      const engine::Vector2 uv[4] = {
          {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMin.x, g.uvMin.y}};
      for (int i : {0, 1, 2, 0, 2, 3}) Push(g.corners[i] + offset * width, uv[i], color, 1);
    }
}

void UiRenderer::Flush(DrawCounts& counts) {
  if (vertices_.empty()) return;
  // Without the depth test, the order of the batch alone decides what covers what, and the scene's
  // depth values cannot hide the UI.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque surface stays opaque: 0.5 drawn over 1 gives 0.5 +
  // 1 * 0.5 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.Id());
  glUniform2f(screenSizeAt_, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(atlasAt_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  size_t bytes = vertices_.size() * sizeof(Vertex);
  // Doubling leaves room for a batch that grows a little from frame to frame. A lone rectangle
  // takes 6 vertices of 36 bytes, 216 in all, and reserves 432.
  if (bytes > bufferCapacity_) {
    bufferCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  counts.Add(static_cast<long long>(vertices_.size() / 3));
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  // A second Flush draws nothing until more is added; the surface size is kept, so later additions
  // still land correctly.
  vertices_.clear();
}

}  // namespace app
