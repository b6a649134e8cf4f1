#pragma once
// The perspective camera. It looks along its transform's forward (z), y up, x right, and
// projects onto the screen's pixels with (0, 0) at the bottom-left corner.

#include <glm/mat4x4.hpp>

#include "platform/camera/Ray.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Engine;

/// The strips along a screen's bottom and top edges that something drawn over the scene (a HUD)
/// covers, each a share of the screen's height.
struct CoveredBands {
  float bottom = 0.0f;
  float top = 0.0f;
};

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
  /// The vertical angle in degrees the current screen spans: `fieldOfView`, widened on screens
  /// narrower than `referenceAspect` and where the covered bands leave less room than on the
  /// reference screen.
  float DrawnFieldOfView() const;

  /// Keeps the view's framing clear of what covers the screen's edges. `current` are the bands
  /// covered on the current screen, `atReference` those a screen of `referenceAspect` has. What
  /// the uncovered part of the reference screen shows, the uncovered part of the current screen
  /// shows too, centred in it: the view's height grows where the bands take more of the screen,
  /// never shrinks below what `fieldOfView` gives, and its middle moves off the screen's centre.
  /// Each share is kept in 0..0.45; the bands start empty (the plain centred view).
  void SetCoveredBands(const CoveredBands& current, const CoveredBands& atReference);
  /// The bands last set on the current screen.
  CoveredBands CurrentCoveredBands() const { return covered_; }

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
  // The vertical view at depth 1: half the screen's height and the height of its middle, in
  // units of the camera's y over its z.
  struct VerticalView {
    float halfHeight;
    float middle;
  };
  VerticalView View() const;

  CoveredBands covered_;
  CoveredBands coveredAtReference_;
};

}  // namespace engine
