#include "app/window/ShapeRenderer.h"

#include <cstddef>

#include "app/window/Gl.h"
#include <glm/gtc/type_ptr.hpp>

namespace app {

namespace {

const char* kVertexShader = R"(layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 viewProjection;
uniform mat4 model;
uniform mat3 normalMatrix;
out vec3 worldNormal;
void main() {
  worldNormal = normalMatrix * normal;
  gl_Position = viewProjection * model * vec4(position, 1.0);
}
)";

const char* kFragmentShader = R"(in vec3 worldNormal;
uniform vec4 color;
uniform vec3 toLight;
out vec4 fragColor;
void main() {
  float len = length(worldNormal);
  vec3 n = len > 0.0 ? worldNormal / len : vec3(0.0, 1.0, 0.0);
  float light = 0.45 + 0.55 * max(dot(n, toLight), 0.0);
  fragColor = vec4(color.rgb * light, color.a);
}
)";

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

ShapeRenderer::~ShapeRenderer() {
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
  modelAt_ = program_.Uniform("model");
  normalMatrixAt_ = program_.Uniform("normalMatrix");
  colorAt_ = program_.Uniform("color");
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
  for (int kind = 0; kind < engine::kUnitMeshCount; ++kind) {
    engine::Mesh mesh = engine::BuildUnitMesh(static_cast<engine::UnitMesh>(kind));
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
  }
  glBindVertexArray(0);
  return true;
}

void ShapeRenderer::DrawOne(const engine::ShapeDraw& draw) {
  const GpuMesh& mesh = meshes_[static_cast<int>(draw.mesh)];
  glUniformMatrix4fv(modelAt_, 1, GL_FALSE, glm::value_ptr(draw.model));
  glUniformMatrix3fv(normalMatrixAt_, 1, GL_FALSE, glm::value_ptr(draw.normalMatrix));
  glUniform4f(colorAt_, draw.color.r, draw.color.g, draw.color.b, draw.color.a);
  glBindVertexArray(mesh.vertexArray);
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
}

void ShapeRenderer::Draw(const std::vector<engine::ShapeDraw>& draws, const glm::mat4& viewProjection) {
  glUseProgram(program_.Id());
  glUniformMatrix4fv(viewProjectionAt_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3f(toLightAt_, kToLight.x, kToLight.y, kToLight.z);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);  // planes are seen from both sides

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const engine::ShapeDraw& draw : draws)
    if (draw.color.a >= 1.0f) DrawOne(draw);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const engine::ShapeDraw& draw : draws)
    if (draw.color.a < 1.0f) DrawOne(draw);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void ShapeRenderer::DrawRibbons(const std::vector<engine::RibbonVertex>& vertices, const glm::mat4& viewProjection) {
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
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace app
