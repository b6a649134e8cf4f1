#pragma once
// Draws the scene's shapes with OpenGL: the four unit meshes uploaded once, the pieces as
// instances (one draw for each run of pieces with the same mesh), spheres coarser the smaller
// they are on screen, lit by one directional light; and the trails' ribbons, unlit. Needs a
// current GL context for its whole life.

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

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
  /// pieces first with depth writes, then the translucent ones over them.
  void Draw(const std::vector<engine::ShapeDraw>& draws, const glm::mat4& viewProjection, int height);
  /// Draws the ribbon triangles over the shapes, blended, without hiding what lies behind.
  void DrawRibbons(const std::vector<engine::RibbonVertex>& vertices, const glm::mat4& viewProjection);

 private:
  struct GpuMesh {
    unsigned int vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    int indexCount = 0;
  };
  // Spheres small on screen are drawn with fewer segments, as long as the outline strays from a
  // true circle by about half a pixel at most (r * (1 - cos(pi / segments)) for a radius of r
  // pixels): balls, their patches, hands and heads are mostly a few pixels across, and fine
  // spheres were most of a frame's triangles. Coarsest first; larger spheres get the fine mesh.
  struct SphereLevel {
    int segments;
    float belowRadiusPixels;
  };
  static constexpr SphereLevel kSphereLevels[] = {{8, 6.0f}, {12, 14.0f}, {16, 40.0f}};
  // The engine's unit meshes, then the coarser spheres.
  static constexpr int kFirstCoarseSphere = engine::kUnitMeshCount;
  static constexpr int kCoarseSphereCount = static_cast<int>(std::size(kSphereLevels));
  static constexpr int kGpuMeshCount = engine::kUnitMeshCount + kCoarseSphereCount;

  int GpuMeshOf(const engine::ShapeDraw& draw, const glm::mat4& viewProjection, int height) const;
  void PointInstancesAt(size_t first);
  void DrawRuns(size_t begin, size_t end);

  GlProgram program_;
  std::array<GpuMesh, kGpuMeshCount> meshes_{};
  int viewProjectionAt_ = -1, toLightAt_ = -1;
  std::vector<engine::ShapeDraw> ordered_;  // this frame's pieces, opaque first: the instance data
  std::vector<int> orderedMeshes_;          // the mesh each of them is drawn with
  unsigned int instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  GlProgram ribbonProgram_;
  unsigned int ribbonArray_ = 0, ribbonBuffer_ = 0;
  size_t ribbonCapacity_ = 0;
  int ribbonViewProjectionAt_ = -1;
};

}  // namespace app
