#pragma once
// Draws the scene's shapes with OpenGL: the four unit meshes uploaded once, the pieces as
// instances (one draw for each run of pieces with the same mesh), spheres coarser the smaller
// they are on screen, lit by one directional light, with their patterns (a ball's panels)
// painted per pixel; and the trails' ribbons, unlit. Needs a current GL context for its whole
// life.

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "app/window/DrawCounts.h"
#include "app/window/GlProgram.h"
#include "platform/render/ShapeDraws.h"
#include "platform/render/TrailRibbons.h"

namespace app {

class ShapeRenderer {
 public:
  ShapeRenderer() = default;
  ~ShapeRenderer();
  ShapeRenderer(const ShapeRenderer&) = delete;
  ShapeRenderer& operator=(const ShapeRenderer&) = delete;

  /// Builds the shader and uploads the meshes; false with a message in `error` on failure.
  bool Init(std::string& error);
  /// Draws `draws` as seen through `viewProjection` on a viewport `height` pixels high: opaque
  /// pieces first with depth writes, one draw per mesh, then the translucent ones over them in
  /// list order; adds to `counts`.
  void Draw(const std::vector<engine::ShapeDraw>& draws, const glm::mat4& viewProjection, int height,
            DrawCounts& counts);
  /// Device pixels per point of the screen (CSS pixels on the page; 1 by default). A sphere's
  /// coarseness is judged in points: on a dense phone screen half a device pixel is far below
  /// what the eye resolves, and spheres drawn for it were most of a busy frame's triangles.
  void SetPixelDensity(float devicePixelsPerPoint);
  /// Draws the ribbon triangles over the shapes, blended, without hiding what lies behind; adds
  /// to `counts`.
  void DrawRibbons(const std::vector<engine::RibbonVertex>& vertices, const glm::mat4& viewProjection,
                   DrawCounts& counts);

 private:
  struct GpuMesh {
    unsigned int vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    int indexCount = 0;
  };
  // Spheres, half spheres and cylinders small on screen are drawn with fewer segments, as long as the round
  // outline strays from a true circle by about half a point at most (r * (1 - cos(pi /
  // segments)) for a radius of r points): balls, hands, heads and the players' capsules are
  // mostly a few points across, and fine ones were most of a frame's triangles. Coarsest first;
  // larger ones get the engine's fine mesh.
  struct RoundLevel {
    int segments;
    float belowRadiusPoints;
  };
  static constexpr RoundLevel kRoundLevels[] = {{8, 6.0f}, {12, 14.0f}, {16, 40.0f}, {24, 80.0f}};
  static constexpr int kRoundLevelCount = static_cast<int>(std::size(kRoundLevels));
  // The engine's unit meshes, then the coarser levels of each round one, in this order.
  static constexpr engine::UnitMesh kRoundMeshes[] = {engine::UnitMesh::Sphere, engine::UnitMesh::Hemisphere,
                                                      engine::UnitMesh::Cylinder};
  static constexpr int kRoundMeshCount = static_cast<int>(std::size(kRoundMeshes));
  static constexpr int kGpuMeshCount = engine::kUnitMeshCount + kRoundMeshCount * kRoundLevelCount;

  int GpuMeshOf(const engine::ShapeDraw& draw, const glm::mat4& viewProjection, int height) const;
  void PointInstancesAt(size_t first);
  void DrawRuns(size_t begin, size_t end, DrawCounts& counts);

  GlProgram program_;
  std::array<GpuMesh, kGpuMeshCount> meshes_{};
  int viewProjectionAt_ = -1, toLightAt_ = -1;
  float pixelDensity_ = 1.0f;
  std::vector<engine::ShapeDraw> ordered_;  // this frame's pieces, opaque first: the instance data
  std::vector<int> orderedMeshes_;          // the mesh each of them is drawn with
  std::vector<int> drawMeshes_;             // the mesh of each piece of the list as given
  unsigned int instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  GlProgram ribbonProgram_;
  unsigned int ribbonArray_ = 0, ribbonBuffer_ = 0;
  size_t ribbonCapacity_ = 0;
  int ribbonViewProjectionAt_ = -1;
};

}  // namespace app
