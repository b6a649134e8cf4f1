#include "platform/camera/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
// Depth below which a point counts as lying in the camera's own plane; dividing by it keeps
// the projection finite.
constexpr float kMinDepth = 1e-6f;
// Each covered band's share of the screen's height at most: the view keeps a tenth of it.
constexpr float kMostCovered = 0.45f;

float CoveredShare(float share) { return share > 0 ? (share < kMostCovered ? share : kMostCovered) : 0.0f; }

// The first marked camera in scene order; on the way, notes the first enabled one, so that the
// fallback needs no second walk (the window asks for the main camera every frame).
Camera* FindMarkedCamera(const SceneObject& object, Camera*& firstEnabled) {
  // An inactive object hides its whole subtree from the search.
  if (!object.ActiveInHierarchy()) return nullptr;
  for (const auto& c : object.Components())
    if (auto* camera = ComponentAs<Camera>(c.get()); camera && camera->Enabled()) {
      // A marked camera ends the search at once, while an unmarked one is only noted and the walk
      // goes on.
      if (camera->isMainCamera) return camera;
      if (!firstEnabled) firstEnabled = camera;
    }
  for (const auto& child : object.Children())
    if (Camera* found = FindMarkedCamera(*child, firstEnabled)) return found;
  return nullptr;
}
}  // namespace

Camera* Camera::Main() { return Engine::HasCurrent() ? Main(Engine::Current()) : nullptr; }

Camera* Camera::Main(Engine& engine) {
  Camera* firstEnabled = nullptr;
  for (const auto& root : engine.ActiveScene().Roots())
    if (Camera* marked = FindMarkedCamera(*root, firstEnabled)) return marked;
  return firstEnabled;
}

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }

float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

void Camera::SetCoveredBands(const CoveredBands& current, const CoveredBands& atReference) {
  covered_ = {CoveredShare(current.bottom), CoveredShare(current.top)};
  coveredAtReference_ = {CoveredShare(atReference.bottom), CoveredShare(atReference.top)};
}

Camera::VerticalView Camera::View() const {
  float fov = fieldOfView;
  if (!(fov > 0.01f)) fov = 0.01f;  // also catches NaN
  if (fov > 179.0f) fov = 179.0f;
  const float authored = std::tan(fov * kDegToRad * 0.5f);
  const float aspect = Aspect();
  float half = authored;
  if (referenceAspect > 0 && aspect > 0 && aspect < referenceAspect) half *= referenceAspect / aspect;
  // The part of the authored view the reference screen leaves uncovered, fitted to the part the
  // current screen leaves (equal bands give exactly the plain view).
  const CoveredBands& now = covered_;
  const CoveredBands& reference = coveredAtReference_;
  const float fitted = authored * ((1.0f - reference.bottom - reference.top) / (1.0f - now.bottom - now.top));
  if (fitted > half) half = fitted;
  const float keptMiddle = authored * (reference.bottom - reference.top);
  return {half, keptMiddle - half * (now.bottom - now.top)};
}

float Camera::DrawnFieldOfView() const {
  const VerticalView view = View();
  return (std::atan(view.middle + view.halfHeight) - std::atan(view.middle - view.halfHeight)) / kDegToRad;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Transform& t = GetTransform();
  Vector3 local = Rotate(glm::conjugate(glm::normalize(t.Rotation())), world - t.Position());
  float depth = local.z;
  float divisor = std::fabs(depth) < kMinDepth ? kMinDepth : depth;
  const VerticalView view = View();
  float ndcY = (local.y / divisor - view.middle) / view.halfHeight;
  float ndcX = local.x / (divisor * view.halfHeight * Aspect());
  float px = (ndcX * 0.5f + 0.5f) * static_cast<float>(PixelWidth());
  float py = (ndcY * 0.5f + 0.5f) * static_cast<float>(PixelHeight());
  return {px, py, depth};
}

Ray Camera::ScreenPointToRay(const Vector2& screenPoint) const {
  float ndcX = screenPoint.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f;
  float ndcY = screenPoint.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f;
  const VerticalView view = View();
  Vector3 towards{ndcX * view.halfHeight * Aspect(), ndcY * view.halfHeight + view.middle, 1.0f};  // on z = 1
  const Transform& t = GetTransform();
  Quaternion rotation = glm::normalize(t.Rotation());
  Ray ray;
  ray.origin = t.Position() + Rotate(rotation, towards * nearClipPlane);
  ray.direction = Normalized(Rotate(rotation, towards));
  return ray;
}

glm::mat4 Camera::WorldToCameraMatrix() const {
  const Transform& t = GetTransform();
  glm::mat4 cameraToWorld =
      glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(glm::normalize(t.Rotation()));
  return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
  const VerticalView view = View();
  glm::mat4 projection =
      glm::perspectiveLH_NO(std::atan(view.halfHeight) * 2.0f, Aspect(), nearClipPlane, farClipPlane);
  projection[2][1] = -view.middle / view.halfHeight;  // y over z moved by the view's middle, as in WorldToScreenPoint
  return projection;
}

}  // namespace engine
