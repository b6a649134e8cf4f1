#include "app/window/ShapeRenderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>
#include "app/window/Gl.h"

namespace app {

namespace {

// Each piece is an instance: its matrices and colour come from the draw list as it is, uploaded
// once a frame (locations from kModelAt on, one per column).
const char* kVertexShader = R"(layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in mat4 model;
layout(location = 6) in mat3 normalMatrix;
layout(location = 9) in vec4 color;
layout(location = 10) in vec4 patternColor;
layout(location = 11) in int pattern;
uniform mat4 viewProjection;
out vec3 worldNormal;
out vec3 meshPosition;
out vec4 pieceColor;
out vec4 piecePatternColor;
flat out int piecePattern;
void main() {
  worldNormal = normalMatrix * normal;
  meshPosition = position;
  pieceColor = color;
  piecePatternColor = patternColor;
  piecePattern = pattern;
  gl_Position = viewProjection * model * vec4(position, 1.0);
}
)";

// A ball's panels: round caps about the twelve corners of an icosahedron, (0, +-a, +-b) and its
// cyclic turns, with a : b the golden ratio. Folded into one octant, the nearest corner is the
// largest of three dot products. A cap spans 22.7 degrees (its cosine 0.9227), the size of the
// panels the ball once carried as small spheres; its edge is smoothed over one pixel.
const char* kFragmentShader = R"(in vec3 worldNormal;
in vec3 meshPosition;
in vec4 pieceColor;
in vec4 piecePatternColor;
flat in int piecePattern;
uniform vec3 toLight;
out vec4 fragColor;
const float kPanelA = 0.5257311, kPanelB = 0.8506508, kPanelCos = 0.9227;
vec3 Surface() {
  if (piecePattern != 1) return pieceColor.rgb;
  vec3 d = abs(normalize(meshPosition));
  float nearest = max(max(kPanelA * d.y + kPanelB * d.z, kPanelA * d.x + kPanelB * d.y), kPanelB * d.x + kPanelA * d.z);
  float edge = max(fwidth(nearest), 1e-4);
  return mix(pieceColor.rgb, piecePatternColor.rgb, smoothstep(kPanelCos - edge, kPanelCos + edge, nearest));
}
void main() {
  float len = length(worldNormal);
  vec3 n = len > 0.0 ? worldNormal / len : vec3(0.0, 1.0, 0.0);
  float light = 0.45 + 0.55 * max(dot(n, toLight), 0.0);
  fragColor = vec4(Surface() * light, pieceColor.a);
}
)";

constexpr unsigned kModelAt = 2, kNormalMatrixAt = 6, kColorAt = 9, kPatternColorAt = 10, kPatternAt = 11;

// The larger of the on-screen lengths, in pixels, of a world offset `radius` along x and along y
// from `centre`; 0 when the centre is behind the eye.
float ScreenRadius(const glm::mat4& viewProjection, const glm::vec3& centre, float radius, int height) {
  const glm::vec4 c = viewProjection * glm::vec4(centre, 1.0f);
  // Written as a negation so that a NaN is refused as well. The 0 returned makes GpuMeshOf choose
  // the coarsest sphere.
  if (!(c.w > 1e-6f)) return 0.0f;
  float longest = 0.0f;
  for (const glm::vec3& offset : {glm::vec3(radius, 0, 0), glm::vec3(0, radius, 0)}) {
    const glm::vec4 o = viewProjection * glm::vec4(centre + offset, 1.0f);
    if (!(o.w > 1e-6f)) return 0.0f;
    longest = std::max(longest, glm::length(glm::vec2(o) / o.w - glm::vec2(c) / c.w));
  }
  return longest * 0.5f * static_cast<float>(height);
}

// Ribbon vertices are already in world space, so there is no model matrix, and their colour is
// used unlit.
const char* kRibbonVertexShader = R"(layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
uniform mat4 viewProjection;
out vec4 vColor;
void main() {
  vColor = color;
  gl_Position = viewProjection * vec4(position, 1.0);
}
)";

const char* kRibbonFragmentShader = R"(in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Sunlight from above, behind the viewer's right shoulder in the usual camera setups.
const engine::Vector3 kToLight = glm::normalize(engine::Vector3(0.35f, 1.0f, -0.6f));

}  // namespace

// Names still 0 were never created, as when Init failed or did not run, and are skipped. The class
// cannot be copied, so no name is deleted twice.
ShapeRenderer::~ShapeRenderer() {
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (ribbonBuffer_) glDeleteBuffers(1, &ribbonBuffer_);
  if (ribbonArray_) glDeleteVertexArrays(1, &ribbonArray_);
  for (GpuMesh& mesh : meshes_) {
    if (mesh.indexBuffer) glDeleteBuffers(1, &mesh.indexBuffer);
    if (mesh.vertexBuffer) glDeleteBuffers(1, &mesh.vertexBuffer);
    if (mesh.vertexArray) glDeleteVertexArrays(1, &mesh.vertexArray);
  }
}

bool ShapeRenderer::Init(std::string& error) {
  if (!program_.Build(kVertexShader, kFragmentShader, error)) return false;
  viewProjectionAt_ = program_.Uniform("viewProjection");
  toLightAt_ = program_.Uniform("toLight");
  if (!ribbonProgram_.Build(kRibbonVertexShader, kRibbonFragmentShader, error)) return false;
  ribbonViewProjectionAt_ = ribbonProgram_.Uniform("viewProjection");
  glGenVertexArrays(1, &ribbonArray_);
  glGenBuffers(1, &ribbonBuffer_);
  glBindVertexArray(ribbonArray_);
  glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::RibbonVertex),
                        reinterpret_cast<const void*>(offsetof(engine::RibbonVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(engine::RibbonVertex),
                        reinterpret_cast<const void*>(offsetof(engine::RibbonVertex, color)));
  for (int kind = 0; kind < kGpuMeshCount; ++kind) {
    const int coarse = kind - engine::kUnitMeshCount;
    engine::Mesh mesh = coarse >= 0 ? engine::BuildUnitMesh(kRoundMeshes[coarse / kRoundLevelCount],
                                                            kRoundLevels[coarse % kRoundLevelCount].segments)
                                    : engine::BuildUnitMesh(static_cast<engine::UnitMesh>(kind));
    GpuMesh& gpu = meshes_[kind];
    glGenVertexArrays(1, &gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(engine::MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::MeshVertex),
                          reinterpret_cast<const void*>(offsetof(engine::MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(engine::MeshVertex),
                          reinterpret_cast<const void*>(offsetof(engine::MeshVertex, normal)));
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    for (unsigned at = kModelAt; at <= kPatternAt; ++at) {
      glEnableVertexAttribArray(at);
      glVertexAttribDivisor(at, 1);
    }
  }
  glGenBuffers(1, &instanceBuffer_);
  glBindVertexArray(0);
  return true;
}

void ShapeRenderer::PointInstancesAt(size_t first) {
  // The instance attributes of the bound mesh read the uploaded list from piece `first` on.
  using engine::ShapeDraw;
  constexpr GLsizei stride = sizeof(ShapeDraw);
  const size_t base = first * sizeof(ShapeDraw);
  auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (unsigned column = 0; column < 4; ++column)
    glVertexAttribPointer(kModelAt + column, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(ShapeDraw, model) + column * sizeof(glm::vec4)));
  for (unsigned column = 0; column < 3; ++column)
    glVertexAttribPointer(kNormalMatrixAt + column, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(ShapeDraw, normalMatrix) + column * sizeof(glm::vec3)));
  glVertexAttribPointer(kColorAt, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(ShapeDraw, color)));
  glVertexAttribPointer(kPatternColorAt, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(ShapeDraw, patternColor)));
  static_assert(sizeof(engine::ShapePattern) == sizeof(GLint));
  glVertexAttribIPointer(kPatternAt, 1, GL_INT, stride, at(offsetof(ShapeDraw, pattern)));
}

void ShapeRenderer::DrawRuns(size_t begin, size_t end, DrawCounts& counts) {
  // Pieces next to each other in the list with the same mesh are one instanced draw: the order
  // of the list, and so what covers what, stays as it was.
  for (size_t first = begin; first < end;) {
    size_t last = first + 1;
    while (last < end && orderedMeshes_[last] == orderedMeshes_[first]) ++last;
    const GpuMesh& mesh = meshes_[orderedMeshes_[first]];
    glBindVertexArray(mesh.vertexArray);
    PointInstancesAt(first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(last - first));
    counts.Add(static_cast<long long>(mesh.indexCount / 3) * static_cast<long long>(last - first));
    first = last;
  }
}

int ShapeRenderer::GpuMeshOf(const engine::ShapeDraw& draw, const glm::mat4& viewProjection, int height) const {
  const auto round = std::find(std::begin(kRoundMeshes), std::end(kRoundMeshes), draw.mesh);
  if (round == std::end(kRoundMeshes)) return static_cast<int>(draw.mesh);
  // A cylinder's round outline is across x and z; its height does not make it finer.
  const float across = std::max(glm::length(glm::vec3(draw.model[0])), glm::length(glm::vec3(draw.model[2])));
  const bool cylinder = draw.mesh == engine::UnitMesh::Cylinder;
  const float radius = 0.5f * (cylinder ? across : std::max(across, glm::length(glm::vec3(draw.model[1]))));
  const float onScreen = ScreenRadius(viewProjection, glm::vec3(draw.model[3]), radius, height) / pixelDensity_;
  const int first = engine::kUnitMeshCount + static_cast<int>(round - std::begin(kRoundMeshes)) * kRoundLevelCount;
  for (int level = 0; level < kRoundLevelCount; ++level)
    if (onScreen < kRoundLevels[level].belowRadiusPoints) return first + level;
  return static_cast<int>(draw.mesh);
}

void ShapeRenderer::SetPixelDensity(float devicePixelsPerPoint) {
  pixelDensity_ = devicePixelsPerPoint >= 1.0f ? devicePixelsPerPoint : 1.0f;
}

void ShapeRenderer::Draw(const std::vector<engine::ShapeDraw>& draws, const glm::mat4& viewProjection, int height,
                         DrawCounts& counts) {
  // Opaque pieces first, grouped by mesh: what covers what among them is the depth test's
  // business, so each mesh is one draw (pieces of one mesh keep their list order, for those that
  // lie in one plane). Then the translucent ones in list order. All in one upload.
  ordered_.clear();
  orderedMeshes_.clear();
  drawMeshes_.clear();
  for (const engine::ShapeDraw& draw : draws) drawMeshes_.push_back(GpuMeshOf(draw, viewProjection, height));
  for (int mesh = 0; mesh < kGpuMeshCount; ++mesh)
    for (size_t i = 0; i < draws.size(); ++i)
      if (drawMeshes_[i] == mesh && draws[i].color.a >= 1.0f) {
        ordered_.push_back(draws[i]);
        orderedMeshes_.push_back(mesh);
      }
  const size_t opaque = ordered_.size();
  for (size_t i = 0; i < draws.size(); ++i)
    if (!(draws[i].color.a >= 1.0f)) {
      ordered_.push_back(draws[i]);
      orderedMeshes_.push_back(drawMeshes_[i]);
    }
  if (ordered_.empty()) return;
  const size_t bytes = ordered_.size() * sizeof(engine::ShapeDraw);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ordered_.data());

  glUseProgram(program_.Id());
  glUniformMatrix4fv(viewProjectionAt_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3f(toLightAt_, kToLight.x, kToLight.y, kToLight.z);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);  // planes are seen from both sides

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  DrawRuns(0, opaque, counts);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawRuns(opaque, ordered_.size(), counts);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void ShapeRenderer::DrawRibbons(const std::vector<engine::RibbonVertex>& vertices, const glm::mat4& viewProjection,
                                DrawCounts& counts) {
  if (vertices.empty()) return;
  glUseProgram(ribbonProgram_.Id());
  glUniformMatrix4fv(ribbonViewProjectionAt_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(ribbonArray_);
  glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer_);
  size_t bytes = vertices.size() * sizeof(engine::RibbonVertex);
  if (bytes > ribbonCapacity_) {
    ribbonCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ribbonCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  counts.Add(static_cast<long long>(vertices.size() / 3));
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace app
