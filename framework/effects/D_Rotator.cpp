#include "framework/effects/D_Rotator.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace D_Framework {

void D_Rotator::OnCreate() {
  rotationValue = rotateBetweenValues ? rotationVectorData.GetRandomValue() : rotationVector;
}

void D_Rotator::OnFrame() {
  const float delta = engine::Time::Delta();
  const engine::Vector3 angles((rotationValue.x * rotationSpeed) * delta, (rotationValue.y * rotationSpeed) * delta,
                               (rotationValue.z * rotationSpeed) * delta);
  if (angles != turnAngles_) {
    turnAngles_ = angles;
    turn_ = engine::FromEuler(angles);
  }
  engine::Transform& transform = GetTransform();
  // Renormalised, so that hours of small turns do not drift away from a unit rotation.
  transform.SetLocalRotation(engine::Normalized(transform.LocalRotation() * turn_));
}

}  // namespace D_Framework
