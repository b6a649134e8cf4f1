/*
 * Generates the unit meshes and works out which of them, scaled and moved, make up a shape.
 * BuildUnitMesh picks a builder function, which adds vertices through MeshBuilder and joins them
 * by index. MeshBuilder settles the winding of each triangle from an outward direction, so the
 * builders may list its corners in either order. ShapeParts and NormalMatrix create no geometry:
 * they yield the matrices that place a unit mesh and carry its normals.
 */
#include "platform/render/ShapeMesh.h"

#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Appends to a Mesh it only refers to, so that mesh must outlive the builder. Indices are 16 bits
// wide: a mesh must keep to 65536 vertices for them to stay distinct.
class MeshBuilder {
 public:
  explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

  uint16_t Vertex(const Vector3& position, const Vector3& normal) {
    mesh_.vertices.push_back({position, normal});
    return static_cast<uint16_t>(mesh_.vertices.size() - 1);
  }
  /// Adds the triangle, turned so that it faces along `outward`.
  void Triangle(uint16_t a, uint16_t b, uint16_t c, const Vector3& outward) {
    const Vector3 pa = mesh_.vertices[a].position;
    Vector3 face = glm::cross(mesh_.vertices[b].position - pa, mesh_.vertices[c].position - pa);
    if (glm::dot(face, outward) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  /// Adds the triangle, facing away from the origin (convex meshes round the origin).
  void OutwardTriangle(uint16_t a, uint16_t b, uint16_t c) {
    Vector3 centroid = (Position(a) + Position(b) + Position(c)) / 3.0f;
    Triangle(a, b, c, centroid);
  }
  // The corners must run round the outline, since the quad is split along the diagonal from a to
  // c.
  void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, const Vector3& outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
  }
  Vector3 Position(uint16_t index) const { return mesh_.vertices[index].position; }

 private:
  Mesh& mesh_;
};

// The remainder makes step `segments` give exactly the point of step 0, so rounding can't leave a
// ring open.
Vector3 OnCircle(int step, int segments) {
  float angle = 2.0f * kPi * static_cast<float>(step % segments) / static_cast<float>(segments);
  return {std::cos(angle), 0, std::sin(angle)};
}

// Each face has four vertices of its own, 24 in all, because a corner shared by three faces would
// need three normals. For axis 0 and sign 1, `u` runs along y, `v` along z and i0 is (0.5, -0.5,
// -0.5).
void BuildCube(MeshBuilder& b) {
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      Vector3 normal{0, 0, 0};
      normal[axis] = sign;
      Vector3 u{0, 0, 0}, v{0, 0, 0};
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      Vector3 centre = normal * 0.5f;
      uint16_t i0 = b.Vertex(centre - u - v, normal), i1 = b.Vertex(centre + u - v, normal);
      uint16_t i2 = b.Vertex(centre + u + v, normal), i3 = b.Vertex(centre - u + v, normal);
      b.Quad(i0, i1, i2, i3, normal);
    }
}

void BuildSphere(MeshBuilder& b, int segments) {
  // At least two stacks, so that there is a ring between the poles: 3 segments alone would give 3
  // / 2 = 1.
  const int stacks = segments / 2 < 2 ? 2 : segments / 2;
  const uint16_t top = b.Vertex({0, 0.5f, 0}, {0, 1, 0});
  // The rings between the poles, `segments` vertices each, from the top down.
  for (int stack = 1; stack < stacks; ++stack) {
    float polar = kPi * static_cast<float>(stack) / static_cast<float>(stacks);
    for (int s = 0; s < segments; ++s) {
      Vector3 ring = OnCircle(s, segments) * std::sin(polar);
      Vector3 normal{ring.x, std::cos(polar), ring.z};
      b.Vertex(normal * 0.5f, normal);
    }
  }
  const uint16_t bottom = b.Vertex({0, -0.5f, 0}, {0, -1, 0});
  // Turns a ring, counted from 0 at the top, and a step into a vertex index; it relies on the
  // rings following `top` without a gap. With 32 segments at(1, 32) wraps to at(1, 0) = 0 + 1 + 32
  // = 33.
  auto at = [&](int ring, int s) { return static_cast<uint16_t>(top + 1 + ring * segments + s % segments); };
  const int rings = stacks - 1;
  for (int s = 0; s < segments; ++s) {
    b.OutwardTriangle(top, at(0, s), at(0, s + 1));
    b.OutwardTriangle(bottom, at(rings - 1, s + 1), at(rings - 1, s));
    for (int ring = 0; ring + 1 < rings; ++ring) {
      b.OutwardTriangle(at(ring, s), at(ring + 1, s), at(ring + 1, s + 1));
      b.OutwardTriangle(at(ring, s), at(ring + 1, s + 1), at(ring, s + 1));
    }
  }
}

// The upper half of BuildSphere's sphere, its last ring on the equator.
void BuildHemisphere(MeshBuilder& b, int segments) {
  const int stacks = segments / 2 < 2 ? 2 : segments / 2;
  // Half the stacks, rounded up: 32 segments give 16 stacks and 8 rings, 11.25 degrees apart as on
  // the full sphere.
  const int rings = (stacks + 1) / 2;
  const uint16_t top = b.Vertex({0, 0.5f, 0}, {0, 1, 0});
  for (int stack = 1; stack <= rings; ++stack) {
    float polar = 0.5f * kPi * static_cast<float>(stack) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      Vector3 ring = OnCircle(s, segments) * std::sin(polar);
      Vector3 normal{ring.x, std::cos(polar), ring.z};
      b.Vertex(normal * 0.5f, normal);
    }
  }
  auto at = [&](int ring, int s) { return static_cast<uint16_t>(top + 1 + ring * segments + s % segments); };
  for (int s = 0; s < segments; ++s) {
    b.OutwardTriangle(top, at(0, s), at(0, s + 1));
    for (int ring = 0; ring + 1 < rings; ++ring) {
      b.OutwardTriangle(at(ring, s), at(ring + 1, s), at(ring + 1, s + 1));
      b.OutwardTriangle(at(ring, s), at(ring + 1, s + 1), at(ring, s + 1));
    }
  }
}

void BuildCylinder(MeshBuilder& b, int segments) {
  // The side: its own vertices, normals pointing straight out from the axis.
  const uint16_t side =
      static_cast<uint16_t>(b.Vertex(OnCircle(0, segments) * 0.5f + Vector3(0, -0.5f, 0), OnCircle(0, segments)));
  // Side vertices go in pairs, lower then upper; the index sums 2 * s and lo0 + 1 below depend on
  // it.
  b.Vertex(OnCircle(0, segments) * 0.5f + Vector3(0, 0.5f, 0), OnCircle(0, segments));
  for (int s = 1; s < segments; ++s) {
    Vector3 normal = OnCircle(s, segments);
    b.Vertex(normal * 0.5f + Vector3(0, -0.5f, 0), normal);
    b.Vertex(normal * 0.5f + Vector3(0, 0.5f, 0), normal);
  }
  for (int s = 0; s < segments; ++s) {
    uint16_t lo0 = static_cast<uint16_t>(side + 2 * s), hi0 = static_cast<uint16_t>(lo0 + 1);
    uint16_t lo1 = static_cast<uint16_t>(side + 2 * ((s + 1) % segments)), hi1 = static_cast<uint16_t>(lo1 + 1);
    Vector3 out = OnCircle(s, segments) + OnCircle(s + 1, segments);
    b.Quad(lo0, lo1, hi1, hi0, out);
  }
  // The caps: a fan round a centre vertex each.
  for (float sign : {-1.0f, 1.0f}) {
    Vector3 normal{0, sign, 0};
    // The caps repeat the rim's positions, because the side's vertices there carry normals that
    // point sideways.
    uint16_t centre = b.Vertex({0, 0.5f * sign, 0}, normal);
    for (int s = 0; s < segments; ++s) b.Vertex(OnCircle(s, segments) * 0.5f + Vector3(0, 0.5f * sign, 0), normal);
    for (int s = 0; s < segments; ++s)
      b.Triangle(centre, static_cast<uint16_t>(centre + 1 + s), static_cast<uint16_t>(centre + 1 + (s + 1) % segments),
                 normal);
  }
}

void BuildSquare(MeshBuilder& b) {
  const Vector3 up{0, 1, 0};
  uint16_t i0 = b.Vertex({-0.5f, 0, -0.5f}, up), i1 = b.Vertex({0.5f, 0, -0.5f}, up);
  uint16_t i2 = b.Vertex({0.5f, 0, 0.5f}, up), i3 = b.Vertex({-0.5f, 0, 0.5f}, up);
  b.Quad(i0, i1, i2, i3, up);
}

// Scales first and moves second, so the offset itself is not scaled.
glm::mat4 Placed(const Vector3& offset, const Vector3& scale) {
  return glm::scale(glm::translate(glm::mat4(1.0f), offset), scale);
}

}  // namespace

Mesh BuildUnitMesh(UnitMesh kind, int segments) {
  if (segments < 3) segments = 3;
  Mesh mesh;
  MeshBuilder builder(mesh);
  switch (kind) {
    case UnitMesh::Cube:
      BuildCube(builder);
      break;
    case UnitMesh::Sphere:
      BuildSphere(builder, segments);
      break;
    case UnitMesh::Cylinder:
      BuildCylinder(builder, segments);
      break;
    case UnitMesh::Square:
      BuildSquare(builder);
      break;
    case UnitMesh::Hemisphere:
      BuildHemisphere(builder, segments);
      break;
  }
  return mesh;
}

int ShapeParts(ShapeKind kind, const Vector3& d, std::array<ShapePart, 3>& out) {
  switch (kind) {
    case ShapeKind::Box:
      out[0] = {UnitMesh::Cube, Placed({0, 0, 0}, d)};
      return 1;
    case ShapeKind::Sphere:
      out[0] = {UnitMesh::Sphere, Placed({0, 0, 0}, d)};
      return 1;
    case ShapeKind::Plane:
      // The square has no height to scale; keeping y at 1 keeps its normals defined.
      out[0] = {UnitMesh::Square, Placed({0, 0, 0}, {d.x, 1, d.z})};
      return 1;
    case ShapeKind::Capsule: {
      // For d = (1, 3, 1) the width is 1 and the body 2: the caps sit at y = 1 and -1 and reach
      // 0.5 further, the cylinder fills -1 to 1, and the whole is 3 tall. The height must not be
      // below the width, which Dimensions ensures; at body 0 the two half spheres meet at y = 0.
      float width = d.x > d.z ? d.x : d.z;
      float body = d.y - width;
      Vector3 capScale{d.x, width, d.z};
      // The ends are half spheres, the lower one mirrored to face down.
      out[0] = {UnitMesh::Hemisphere, Placed({0, body * 0.5f, 0}, capScale)};
      out[1] = {UnitMesh::Hemisphere, Placed({0, -body * 0.5f, 0}, {capScale.x, -capScale.y, capScale.z})};
      if (!(body > 0)) return 2;
      out[2] = {UnitMesh::Cylinder, Placed({0, 0, 0}, {d.x, body, d.z})};
      return 3;
    }
  }
  return 0;
}

glm::mat3 NormalMatrix(const glm::mat4& model) {
  glm::mat3 m(model);
  // Columns of the cofactor matrix: cross products of pairs of the other columns.
  glm::mat3 cofactor(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
  // The cofactor matrix is the inverse transpose times the determinant, so a negative determinant
  // would turn normals inwards. The lower cap's scale (1, -1, 1) gives the diagonal (-1, 1, -1),
  // negated (1, -1, 1): the normal (0, 1, 0) at its pole becomes (0, -1, 0).
  return glm::determinant(m) < 0 ? -cofactor : cofactor;
}

}  // namespace engine
