#pragma once
// The triangle meshes shapes are drawn from. Four unit meshes (a cube, a sphere, a cylinder and
// a flat square) cover every shape: each shape is one to three of them, placed by a matrix. So a
// window uploads four meshes once and never builds geometry while it plays.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/Math.h"
#include "platform/render/Shape.h"

namespace engine {

/// The unit meshes, each centred on the origin and one unit across.
enum class UnitMesh : uint8_t {
  Cube,      ///< -0.5..0.5 on every axis.
  Sphere,    ///< Radius 0.5.
  Cylinder,  ///< Radius 0.5 round the y axis, y from -0.5 to 0.5, capped.
  Square,    ///< x and z from -0.5 to 0.5 at y = 0, facing up.
  /// The upper half of the sphere of radius 0.5 (y from 0 to 0.5), open at y = 0: a capsule's
  /// end, whose other half would lie hidden in the capsule's cylinder.
  Hemisphere,
};

/// Number of unit meshes.
inline constexpr int kUnitMeshCount = 5;

/// One corner of a mesh triangle.
struct MeshVertex {
  Vector3 position{0, 0, 0};
  /// Unit length, pointing out of the surface.
  Vector3 normal{0, 1, 0};
};

/// An indexed triangle list. Seen from outside, cross(b - a, c - a) of each triangle points out
/// of the surface, along the normals of its corners.
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

/// Builds a unit mesh; round ones use `segments` steps round their axis (at least 3; spheres
/// use half as many from pole to pole).
Mesh BuildUnitMesh(UnitMesh kind, int segments = 32);

/// One piece of a shape: a unit mesh and where it sits in the shape's local space.
struct ShapePart {
  UnitMesh mesh = UnitMesh::Cube;
  glm::mat4 partToLocal{1.0f};
};

/// The pieces of a shape of `kind` with the drawn `dimensions` (Shape::Dimensions): a capsule
/// is a cylinder between two half-sunk spheres (no cylinder when it is no taller than wide), the
/// others one piece each. Returns how many entries of `out` it filled.
int ShapeParts(ShapeKind kind, const Vector3& dimensions, std::array<ShapePart, 3>& out);

/// The matrix that carries normals through `model`: the cofactor matrix of its upper 3 x 3,
/// turned round for mirroring matrices. Unlike the inverse transpose it stays finite for
/// squashed shapes; normals still need normalising after it.
glm::mat3 NormalMatrix(const glm::mat4& model);

}  // namespace engine
