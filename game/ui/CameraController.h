#pragma once
// Glides the camera's object to the viewpoint each level names when it is initialized.

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace D_Framework::Events {
class EventPayload;
}

class CameraController : public engine::Component {
  ENGINE_COMPONENT(CameraController)

  CameraController() = default;
  /// Copies the authored fields.
  CameraController(const CameraController& other)
      : Component(other),
        defaultCameraPosition(other.defaultCameraPosition),
        cameraTransitionDuration(other.cameraTransitionDuration) {}

  /// Authored: the viewpoint used when a level names none.
  engine::TransformRef defaultCameraPosition;
  /// Authored: seconds the glide takes.
  float cameraTransitionDuration = 1;

 protected:
  /// Subscribes to LevelInitialized.
  void OnCreate() override;

 private:
  void OnLevelInitialized(const D_Framework::Events::EventPayload& payload);
  /// Tweens position and rotation to `target` (the default viewpoint when null) unless the
  /// camera already stands there. Earlier glides are left running.
  void MoveCameraToPosition(const engine::Transform* target);
};
