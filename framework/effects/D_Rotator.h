#pragma once
// Spins a scene object about its own axes at a rate fixed on creation: the authored vector, or
// one draw from an authored range. `rotationSpeed` scales the rate and is read every frame.

#include "framework/random/RandomVector3Data.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace D_Framework {

/// A continuous rotation in degrees per second about local x, y and z.
class D_Rotator : public engine::Component {
  ENGINE_COMPONENT(D_Rotator)

  D_Rotator() = default;
  /// Copies the authored fields; the copy fixes its own rate on creation.
  D_Rotator(const D_Rotator& other)
      : Component(other),
        rotationSpeed(other.rotationSpeed),
        rotateBetweenValues(other.rotateBetweenValues),
        rotationVectorData(other.rotationVectorData),
        rotationVector(other.rotationVector) {}

  /// Authored: multiplier of the rate, read every frame.
  float rotationSpeed = 1;
  /// Authored: draw the rate from rotationVectorData instead of using rotationVector.
  bool rotateBetweenValues = false;
  /// Authored: the range of rates drawn from once, on creation, when rotateBetweenValues is set.
  RandomVector3Data rotationVectorData;
  /// Authored: the rate in degrees per second about local x, y and z otherwise.
  engine::Vector3 rotationVector{0, 0, 0};

  /// The rate in force, fixed on creation.
  engine::Vector3 RotationValue() const { return rotationValue; }

 protected:
  /// Fixes the rate.
  void OnCreate() override;
  /// Turns by rate x speed x frame delta, composed after the current local rotation.
  void OnFrame() override;

 private:
  engine::Vector3 rotationValue{0, 0, 0};
  // The last frame's turn: at a steady frame rate the angles repeat, and their trigonometry with them.
  engine::Vector3 turnAngles_{0, 0, 0};
  engine::Quaternion turn_{1, 0, 0, 0};
};

}  // namespace D_Framework
