/*
 * Builds the ribbons of the trails afresh for one moment and one viewpoint. The scene walk passes
 * each enabled trail to AppendTrailRibbon, which lists the distinct places from the object back
 * through the stored points, gives each place two edge points and joins neighbouring pairs into
 * two triangles. CollectTrailRibbons clears the output; the other functions append to it.
 */
#include "platform/render/TrailRibbons.h"

#include <array>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TrailRenderer.h"

namespace engine {

namespace {

struct Place {
  Vector3 position;
  float age;  // fraction of the trail's time, 0 at the object
};

void CollectFrom(const SceneObject& object, double now, const Vector3& viewer, std::vector<RibbonVertex>& out) {
  if (!object.ActiveInHierarchy()) return;
  for (const auto& component : object.Components())
    if (const auto* trail = ComponentAs<TrailRenderer>(component.get()); trail && trail->IsActiveAndEnabled())
      AppendTrailRibbon(*trail, now, viewer, out);
  for (const auto& child : object.Children()) CollectFrom(*child, now, viewer, out);
}

}  // namespace

int AppendTrailRibbon(const TrailRenderer& trail, double now, const Vector3& viewer, std::vector<RibbonVertex>& out) {
  std::array<Place, TrailRenderer::kCapacity + 1> places;
  int count = 0;
  const float lifetime = trail.time > 0 ? trail.time : 0;
  // With a lifetime of 2 and `now` at 10, a point of time 9 has age 0.5. Without a positive
  // lifetime each point counts as fully aged, which also avoids dividing by zero.
  auto ageOf = [&](double time) { return lifetime > 0 ? Clamp01(static_cast<float>((now - time) / lifetime)) : 1.0f; };
  places[count++] = {trail.GetTransform().Position(), 0.0f};
  for (int i = trail.PointCount() - 1; i >= 0; --i) {
    const TrailPoint& point = trail.Point(i);
    // A repeated position could leave `along` zero in the edge computation, so it is dropped.
    if (ApproximatelyEqual(point.position, places[count - 1].position)) continue;
    places[count++] = {point.position, ageOf(point.time)};
  }
  if (count < 2) return 0;

  // Each place gets a left and a right edge: across the ribbon's direction there, in the
  // plane that faces the viewer.
  auto edges = [&](int i, Vector3& left, Vector3& right) {
    // Runs from the place before to the place after, so a bend follows both sides; at either end
    // the place itself stands in for the missing neighbour.
    Vector3 along = places[i + 1 < count ? i + 1 : i].position - places[i > 0 ? i - 1 : i].position;
    Vector3 across = glm::cross(along, viewer - places[i].position);
    float length = Length(across);
    // Looking straight along the ribbon makes the cross product zero, so a fixed axis takes over.
    across = length > 0 ? across / length : Vector3(0, 1, 0);
    Vector3 half = across * (trail.WidthAt(places[i].age) * 0.5f);
    left = places[i].position - half;
    right = places[i].position + half;
  };
  Vector3 left0, right0;
  edges(0, left0, right0);
  for (int i = 1; i < count; ++i) {
    Vector3 left1, right1;
    edges(i, left1, right1);
    Color c0 = trail.ColorAt(places[i - 1].age), c1 = trail.ColorAt(places[i].age);
    out.push_back({left0, c0});
    out.push_back({right0, c0});
    out.push_back({right1, c1});
    out.push_back({left0, c0});
    out.push_back({right1, c1});
    out.push_back({left1, c1});
    // Handing the edge on lets neighbouring segments share it exactly, so no gap opens.
    left0 = left1;
    right0 = right1;
  }
  return (count - 1) * 6;
}

void CollectTrailRibbons(const Scene& scene, double now, const Vector3& viewer, std::vector<RibbonVertex>& out) {
  out.clear();
  for (const auto& root : scene.Roots()) CollectFrom(*root, now, viewer, out);
}

}  // namespace engine
