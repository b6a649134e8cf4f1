/*
 * Checks the geometry behind drawn shapes in three layers: the unit meshes from BuildUnitMesh, the
 * ShapeParts that place those meshes to make up a shape, and the NormalMatrix that carries normals
 * through a model matrix. The mesh tests share the kMeshes table and test winding, normals, bounds
 * and closedness from the vertices and indices alone. The parts are then compared with the bounds
 * that Shape itself reports, so that drawing and bounds cannot drift apart.
 */
#include "platform/render/ShapeMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {

constexpr float kPi = 3.14159265f;

struct MeshCase {
  UnitMesh kind;
  const char* name;
  Vector3 extents;  // half the size of the vertices' bounds
  bool closed;
  float volume;  // of the closed mesh, before tessellation
};

// The volumes use a radius of 0.5 and a height of 1: the sphere has 4/3 * pi * 0.125, about 0.524,
// and the cylinder pi * 0.25, about 0.785. The square is open, so its volume of 0 is not compared.
// The hemisphere is open too and has its own test.
const MeshCase kMeshes[] = {
    {UnitMesh::Cube, "cube", {0.5f, 0.5f, 0.5f}, true, 1.0f},
    {UnitMesh::Sphere, "sphere", {0.5f, 0.5f, 0.5f}, true, 4.0f / 3.0f * kPi * 0.125f},
    {UnitMesh::Cylinder, "cylinder", {0.5f, 0.5f, 0.5f}, true, kPi * 0.25f},
    {UnitMesh::Square, "square", {0.5f, 0, 0.5f}, false, 0},
};

using PointKey = std::tuple<long, long, long>;
// Rounds a position to a grid of 0.0001, so 0.5 becomes 5000. Vertices that share a place but
// differ in normal, as at a cube's edge, then count as one point, which comparing indices would
// miss.
PointKey Key(const Vector3& p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

}  // namespace

TEST(ShapeMeshTest, UnitMeshesAreWellFormedAndFaceOutwards) {
  for (const MeshCase& c : kMeshes) {
    Mesh mesh = BuildUnitMesh(c.kind);
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // The limits start inside out, so the first vertex replaces both.
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const MeshVertex& v : mesh.vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(lo[axis], -c.extents[axis], 1e-5f) << "axis " << axis;
      EXPECT_NEAR(hi[axis], c.extents[axis], 1e-5f) << "axis " << axis;
    }
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      // These stop the test on failure instead of carrying on, because the next lines use the
      // indices to read the vertices.
      ASSERT_LT(mesh.indices[i], mesh.vertices.size());
      ASSERT_LT(mesh.indices[i + 1], mesh.vertices.size());
      ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
      const MeshVertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                       &d = mesh.vertices[mesh.indices[i + 2]];
      Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
      ASSERT_GT(glm::length(face), 0.0f) << "triangle " << i / 3 << " has no area";
      // The flat face only has to lean the same way as each corner's normal, since on a curved
      // surface the two differ in direction.
      for (const MeshVertex* corner : {&a, &b, &d})
        EXPECT_GT(glm::dot(face, corner->normal), 0.0f) << "triangle " << i / 3 << " faces inwards";
    }
  }
}

TEST(ShapeMeshTest, SphereVerticesLieOnTheSphere) {
  for (const MeshVertex& v : BuildUnitMesh(UnitMesh::Sphere, 12).vertices) {
    EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-5f);
    EXPECT_NEAR(glm::dot(glm::normalize(v.position), v.normal), 1.0f, 1e-5f);
  }
}

TEST(ShapeMeshTest, AHemisphereIsTheUpperHalfOfTheSphereFacingOutwardsWithHalfItsTriangles) {
  Mesh half = BuildUnitMesh(UnitMesh::Hemisphere, 16);
  int onRim = 0;
  for (const MeshVertex& v : half.vertices) {
    EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-5f);
    EXPECT_GE(v.position.y, -1e-6f);
    EXPECT_NEAR(glm::dot(glm::normalize(v.position), v.normal), 1.0f, 1e-5f);
    // The comparison adds 1 for each vertex at height 0. A count of exactly 16 also rules out a
    // repeated vertex where the ring closes, which would make 17.
    onRim += std::fabs(v.position.y) < 1e-6f;
  }
  EXPECT_EQ(onRim, 16) << "its last ring lies on the equator, where a capsule's cylinder ends";
  for (size_t i = 0; i < half.indices.size(); i += 3) {
    const MeshVertex &a = half.vertices[half.indices[i]], &b = half.vertices[half.indices[i + 1]],
                     &c = half.vertices[half.indices[i + 2]];
    EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f);
  }
  EXPECT_EQ(half.indices.size() * 2, BuildUnitMesh(UnitMesh::Sphere, 16).indices.size());
}

TEST(ShapeMeshTest, ClosedMeshesAreWatertightWithOutwardVolume) {
  for (const MeshCase& c : kMeshes) {
    if (!c.closed) continue;
    SCOPED_TRACE(c.name);
    // The finer mesh keeps the loss from flat facets small: a regular polygon of 48 sides covers
    // about 99.7 percent of its circle, well within the 2 percent allowed below.
    Mesh mesh = BuildUnitMesh(c.kind, 48);
    // Every directed edge of a closed, consistently turned surface appears once, its reverse once.
    std::map<std::pair<PointKey, PointKey>, int> edges;
    double volume = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      Vector3 p[3] = {mesh.vertices[mesh.indices[i]].position, mesh.vertices[mesh.indices[i + 1]].position,
                      mesh.vertices[mesh.indices[i + 2]].position};
      for (int e = 0; e < 3; ++e) ++edges[{Key(p[e]), Key(p[(e + 1) % 3])}];
      // Adds the signed volume of the tetrahedron between the origin and the triangle. Over a
      // closed surface the sum is the enclosed volume, and it turns negative if the triangles are
      // wound inwards.
      volume += glm::dot(p[0], glm::cross(p[1], p[2])) / 6.0;
    }
    for (const auto& [edge, count] : edges) {
      EXPECT_EQ(count, 1) << "an edge is used twice in one direction";
      auto reverse = edges.find({edge.second, edge.first});
      EXPECT_TRUE(reverse != edges.end() && reverse->second == 1) << "an edge has no opposite";
    }
    EXPECT_NEAR(volume, c.volume, c.volume * 0.02) << "positive: the triangles face out";
  }
}

TEST(ShapeMeshTest, FewerThanThreeSegmentsStillMakeASolid) {
  // One segment is raised to three: the sides take 3 * 2 triangles and the caps 2 * 3, so 12
  // triangles with 36 indices.
  Mesh mesh = BuildUnitMesh(UnitMesh::Cylinder, 1);
  EXPECT_EQ(mesh.indices.size(), 3u * (2 * 3 + 2 * 3));  // three side quads, two triangular caps
}

TEST(ShapeMeshTest, ThePartsOfEveryShapeFillItsBounds) {
  struct Case {
    const char* what;
    ShapeKind kind;
    Vector3 size;
    int parts;
  } cases[] = {
      {"box", ShapeKind::Box, {1, 2, 3}, 1},
      {"ellipsoid", ShapeKind::Sphere, {2, 1, 0.5f}, 1},
      {"plane", ShapeKind::Plane, {10, 0, 20}, 1},
      {"tall capsule", ShapeKind::Capsule, {1, 4, 1}, 3},
      {"flat-sided capsule", ShapeKind::Capsule, {2, 5, 1}, 3},
      {"capsule as short as wide", ShapeKind::Capsule, {1, 1, 1}, 2},
  };
  const Bounds unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shape shape(c.kind, c.size, {});
    std::array<ShapePart, 3> parts;
    int count = ShapeParts(c.kind, shape.Dimensions(), parts);
    // A capsule as high as it is wide has no straight middle left, so it has two parts, and the
    // loop below must stop at count and leave the third entry unread.
    ASSERT_EQ(count, c.parts);
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (int i = 0; i < count; ++i) {
      // Each mesh needs its own box before it is placed: the square has no height, and the
      // hemisphere runs from y 0 to 0.5, so its centre is at 0.25 with a half height of 0.25.
      Bounds extent = parts[i].mesh == UnitMesh::Square       ? Bounds{{0, 0, 0}, {0.5f, 0, 0.5f}}
                      : parts[i].mesh == UnitMesh::Hemisphere ? Bounds{{0, 0.25f, 0}, {0.5f, 0.25f, 0.5f}}
                                                              : unit;
      Bounds placed = TransformBounds(extent, parts[i].partToLocal);
      lo = glm::min(lo, placed.Min());
      hi = glm::max(hi, placed.Max());
    }
    Bounds expected = shape.LocalBounds();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(lo[axis], expected.Min()[axis], 1e-5f) << "axis " << axis;
      EXPECT_NEAR(hi[axis], expected.Max()[axis], 1e-5f) << "axis " << axis;
    }
  }
}

TEST(ShapeMeshTest, NormalMatrixKeepsNormalsUprightOnStretchedTurnedAndMirroredSurfaces) {
  // A surface with tangents t1, t2 and normal n; after the matrix its normal must be
  // perpendicular to the moved tangents and on the same side as before.
  const Vector3 t1{1, 0, 0}, t2{0, 0, 1}, n{0, 1, 0};
  glm::mat4 turned = glm::mat4_cast(FromEuler({30, 20, 10}));
  struct Case {
    const char* what;
    glm::mat4 model;
  } cases[] = {
      {"stretched", glm::scale(glm::mat4(1.0f), {3, 0.5f, 2})},
      {"turned and stretched", glm::scale(turned, {1, 4, 0.25f})},
      {"mirrored", glm::scale(turned, {-1, 1, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    glm::mat3 m(c.model);
    // The result is normalized here, so the test does not ask NormalMatrix for unit length. In the
    // mirrored case, a normal taken from the crossed moved tangents would change sides, which the
    // last check of this loop would catch.
    Vector3 moved = glm::normalize(NormalMatrix(c.model) * n);
    EXPECT_NEAR(glm::dot(moved, m * t1), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(moved, m * t2), 0.0f, 1e-5f);
    // Outward stays outward: the moved normal points the way the surface's outside went.
    EXPECT_GT(glm::dot(moved, m * n), 0.0f);
  }
  // A scale of 0 on y makes the matrix singular, so a plain inverse would divide by a determinant
  // of zero; the entries must stay finite all the same.
  glm::mat3 flat = NormalMatrix(glm::scale(glm::mat4(1.0f), {2, 0, 3}));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isfinite(flat[i][j]));
  EXPECT_GT((flat * n).y, 0.0f) << "the top of a flattened box still faces up";
}
