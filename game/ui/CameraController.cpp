/*
 * Waits for LevelInitialized and glides its own transform to the viewpoint found in the event's
 * payload. The handler unpacks the payload and MoveCameraToPosition chooses the viewpoint, so a
 * missing payload or viewpoint ends in an error line with the camera left where it is.
 */
#include "game/ui/CameraController.h"

#include "framework/core/events/EventController.h"
#include "game/level/LevelEventData.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/tween/TransformTweens.h"

using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::EventPayload;
using D_Framework::Events::ObservedEventType;

void CameraController::OnCreate() {
  EventController::AddListener(ObservedEventType::LevelInitialized,
                               D_EventHandler::Bind<&CameraController::OnLevelInitialized>(*this));
}

void CameraController::OnLevelInitialized(const EventPayload& payload) {
  const LevelInitializedData* data = payload.TryGet<LevelInitializedData>();
  if (!data) {
    engine::Log::Error(engine::Format("CameraController on \"{0}\": LevelInitialized came without LevelInitializedData",
                                      Object().Path()));
    return;
  }
  MoveCameraToPosition(data->cameraPositionTarget.Get());
}

void CameraController::MoveCameraToPosition(const engine::Transform* target) {
  // The level's own target wins; null selects the authored default, and only when both are null is
  // there nowhere to go.
  const engine::Transform* viewpoint = target ? target : defaultCameraPosition.Get();
  if (!viewpoint) {
    engine::Log::Error(
        engine::Format("CameraController on \"{0}\": the level names no camera target and "
                       "defaultCameraPosition is not set; the camera stays",
                       Object().Path()));
    return;
  }
  // Position and angles are copied now, so the glide heads for where the viewpoint stands at this
  // moment and doesn't follow it later.
  const engine::Vector3 position = viewpoint->Position();
  const engine::Vector3 angles = viewpoint->EulerAngles();
  engine::Transform& camera = GetTransform();
  if (engine::ApproximatelyEqual(camera.Position(), position)) return;
  // Both tweens get the same duration, so the move and the turn take equally long: one second with
  // the default of 1.
  engine::TweenPosition(camera, position, cameraTransitionDuration);
  engine::TweenRotation(camera, angles, cameraTransitionDuration);
}
