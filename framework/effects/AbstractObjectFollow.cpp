/*
 * Asks Target() afresh at each step and places this object by it, so a swapped target needs no
 * separate notice.
 */
#include "framework/effects/AbstractObjectFollow.h"

#include "platform/core/Transform.h"

namespace D_Framework {

void AbstractObjectFollow::FollowStep() {
  const engine::Transform* target = Target();
  if (target == nullptr) return;
  engine::Transform& self = GetTransform();
  self.SetPosition(target->Position() + offset);
  if (followRotation) self.SetRotation(target->Rotation());
}

}  // namespace D_Framework
