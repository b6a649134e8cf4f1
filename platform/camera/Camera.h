#pragma once
// The perspective camera. It looks along its transform's forward (z), y up, x right, and
// projects onto the screen's pixels with (0, 0) at the bottom-left corner.

#include <glm/mat4x4.hpp>

#include "platform/camera/Ray.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Engine;

class Camera final : public Component {
  ENGINE_COMPONENT(Camera)

  /// Vertical field of view in degrees; kept inside (0, 180) when used.
  float fieldOfView = 60.0f;
  /// The screen aspect (width over height) the view is framed for; 0 for none. On a screen
  /// narrower than this the vertical view widens, so that the view across stays what it is at
  /// this aspect: what the frame shows there shows on every screen, tall phones included.
  float referenceAspect = 0.0f;
  /// Distance of the near clipping plane; pointer rays start on it.
  float nearClipPlane = 0.3f;
  /// Distance of the far clipping plane.
  float farClipPlane = 1000.0f;
  /// Marks the camera that `Main` prefers over the others.
  bool isMainCamera = false;
  /// The colour the window clears to behind the scene.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  Camera() = default;

  /// The main camera of the running engine's scene: the first enabled camera marked
  /// `isMainCamera` on an active object, else the first enabled camera; nullptr when none.
  /// Scene order, depth-first.
  static Camera* Main();
  /// The same for a given engine.
  static Camera* Main(Engine& engine);

  /// Width of the surface the camera draws on, in pixels.
  int PixelWidth() const;
  /// Height of the surface the camera draws on, in pixels.
  int PixelHeight() const;
  /// Pixel width over pixel height.
  float Aspect() const;
  /// The vertical field of view in degrees as drawn on the current screen: `fieldOfView`,
  /// widened on screens narrower than `referenceAspect`.
  float DrawnFieldOfView() const;

  /// Projects a world point: x and y in pixels from the bottom-left corner, z the depth along
  /// the camera's forward in world units (0 or less: at or behind the camera, where x and y
  /// carry no meaning).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  /// The ray from the near plane through the pixel position `screenPoint` (bottom-left origin).
  Ray ScreenPointToRay(const Vector2& screenPoint) const;

  /// World-to-camera matrix (camera space: x right, y up, z forward).
  glm::mat4 WorldToCameraMatrix() const;
  /// Left-handed perspective projection of camera space, depth mapped to -1..1.
  glm::mat4 ProjectionMatrix() const;

 private:
  float TanHalfFieldOfView() const;
};

}  // namespace engine
