#pragma once
// What kickers and opponents act on: something that can be shot, hit back or passed. A component
// that implements it is found on a scene object with GetComponent<IHittable>().

#include "platform/core/Math.h"

/// Something that can be kicked; the ball is the one the game has.
class IHittable {
 public:
  virtual ~IHittable() = default;
  /// Shoots at the target (`isHitBack` false) or pushes back against the direction of travel.
  virtual void Hit(bool isHitBack) = 0;
  /// Passes to the world point `position`.
  virtual void Pass(const engine::Vector3& position) = 0;
};
