#pragma once
// Screen shake by trauma: callers add trauma in [0, 1]; while it is above zero a routine turns the
// camera about its own axes by an angle that grows with trauma, one step per physics step, and
// takes that offset back once the trauma has decayed. A rotation another mover gives the camera
// meanwhile (a glide to a new viewpoint) becomes the resting rotation: the shake goes on about
// it and ends there.
//
//   D_CameraShaker::Instance()->AddClampShake(0.3f, 0.6f);   // a goal
//   D_CameraShaker::Instance()->ShakeFor(0.5f, 2.0f);         // hold the shake for two seconds

#include <cstdint>
#include <optional>

#include "framework/core/Singleton.h"
#include "framework/random/D_Rng.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace engine {
class TypeRegistry;
}

namespace D_Framework {

class D_CameraShaker;
void RegisterEffectsTypes(engine::TypeRegistry& types);

/// The scene's camera shaker.
class D_CameraShaker : public Singleton<D_CameraShaker> {
  ENGINE_COMPONENT(D_CameraShaker)

  /// Where the per-axis direction values come from.
  enum class ShakeMethod : int32_t {
    /// Two-dimensional Perlin noise, mapped onto [-1, 1].
    Noise = 0,
    /// The shaker's own seeded generator, three draws per step.
    Random = 1,
  };
  /// How trauma turns into the shake factor.
  enum class ShakeReductionType : int32_t { Linear = 0, Quadratic = 1, Cubic = 2 };

  D_CameraShaker() = default;
  /// Copies the authored fields; the copy starts at rest.
  D_CameraShaker(const D_CameraShaker& other);

  /// Authored: the camera whose local rotation is shaken; required before the first add.
  engine::TransformRef targetCamera;
  /// Authored: the largest offset in degrees about local x, y and z (shake factor 1, direction 1).
  engine::Vector3 maxShake{15, 15, 15};
  /// Authored: the seed of the generator that method Random draws from.
  int32_t seed = 0;
  /// Authored: how direction values are drawn.
  ShakeMethod shakeMethod = ShakeMethod::Noise;
  /// Authored: how trauma turns into the shake factor.
  ShakeReductionType shakeReductionType = ShakeReductionType::Quadratic;
  /// Authored: trauma lost per second; 0 while a timed shake holds.
  float magnitudeReduction = 0.5f;
  /// Authored: how far the noise coordinates advance per step.
  float noiseSpeed = 0.2f;
  /// Authored (test buttons): the trauma the buttons add.
  float m_testShakeAmount = 0.2f;
  /// Authored (test buttons): the hold time of ShakeForTest.
  float m_testShakeDuration = 1;

  /// Adds trauma (the sum kept in [0, 1]) and starts shaking when at rest; the first step of the
  /// shake, decay included, runs inside this call.
  void AddShake(float magnitude);
  /// Adds trauma but not beyond `max`; nothing when trauma is already at or above `max`.
  void AddClampShake(float magnitude, float max);
  /// Raises trauma to `magnitude` when it is lower; never lowers it.
  void AddLimitedShake(float magnitude);
  /// Sets trauma to `magnitude` clamped to [0, 1] and starts shaking when at rest.
  void SetShake(float magnitude);
  /// Adds trauma and holds it without decay for `duration` seconds. The restore of the authored
  /// decay is never cancelled: of overlapping timed shakes the first to expire restores it.
  void ShakeFor(float magnitude, float duration);

  /// Current trauma; decay may leave it a little below 0 until the next add.
  float Trauma() const { return trauma; }
  /// Whether the shake routine runs.
  bool IsShaking() const { return isShaking; }
  /// The decay rate that timed shakes restore (the authored one, taken on creation).
  float InitialMagnitudeReduction() const { return initialMagnitudeReduction; }
  /// The shaker's generator (method Random); its position counts the draws made.
  const D_Rng* Rng() const { return rng ? &*rng : nullptr; }

 protected:
  /// Registers the singleton, makes the generator from `seed` and notes the authored decay.
  void OnCreate() override;
  /// A shake cut off by deactivation puts the resting rotation back and is at rest.
  void OnDisable() override;

 private:
  friend void RegisterEffectsTypes(engine::TypeRegistry& types);

  engine::Routine ShakeRoutine();
  /// Adds the offset about one local axis to the camera's current Euler angles.
  void Shake_Tick(const engine::Vector3& axis);
  float EvaluateDirection(ShakeMethod _shakeMethod, float noiseCoordinates);
  float EvaluateShake(ShakeReductionType _shakeRelationType) const;
  /// Whether the camera is set; an error line naming `operation` and this object otherwise.
  bool CheckCamera(const char* operation) const;
  /// Puts the camera back at its resting rotation, first taking as the resting rotation any
  /// rotation another mover wrote since the last step.
  void TakeBackOffset(engine::Transform& camera);
  /// Back at rest: the resting rotation on the camera, if it is still there.
  void EndShake();

  /// Designer button: ShakeFor(m_testShakeAmount, m_testShakeDuration).
  void ShakeForTest();
  /// Designer button: AddShake(m_testShakeAmount).
  void Shake();

  bool isShaking = false;
  float trauma = 0;
  float initialMagnitudeReduction = 0;
  engine::Vector3 noiseOffset{0, 0, 0};
  std::optional<D_Rng> rng;
  engine::Quaternion restRotation{1, 0, 0, 0};
  engine::Quaternion shakenRotation{1, 0, 0, 0};  // what the last step wrote
  engine::RoutineHandle shakeRoutine;
};

}  // namespace D_Framework
