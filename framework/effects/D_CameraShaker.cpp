/*
 * Turns a camera by trauma-driven offsets that a coroutine rewrites at each physics step. The
 * public calls only adjust the trauma or the decay rate, and they all reach the coroutine through
 * AddShake, which starts it when none is running. Each step restores the resting rotation, lets
 * Shake_Tick add one offset per axis, records the result and then decays the trauma. The coroutine
 * ends itself once trauma is used up or the camera is gone, while deactivating the object ends the
 * shake through OnDisable.
 */
#include "framework/effects/D_CameraShaker.h"

#include <algorithm>

#include "framework/core/MB_Utilities.h"
#include "framework/core/Math_Utilities.h"
#include "framework/core/Yield_Utilities.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/noise/PerlinNoise.h"

namespace D_Framework {
namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

/// The length of the component-wise product: for a unit axis, the matching component's size.
float AxisLength(const engine::Vector3& axis, const engine::Vector3& values) {
  // The sign is lost: axis (0, 1, 0) with values (0, -20, 40) gives 20.
  return engine::Length(engine::Vector3(axis.x * values.x, axis.y * values.y, axis.z * values.z));
}

}  // namespace

D_CameraShaker::D_CameraShaker(const D_CameraShaker& other)
    : Singleton(other),
      targetCamera(other.targetCamera),
      maxShake(other.maxShake),
      seed(other.seed),
      shakeMethod(other.shakeMethod),
      shakeReductionType(other.shakeReductionType),
      magnitudeReduction(other.magnitudeReduction),
      noiseSpeed(other.noiseSpeed),
      m_testShakeAmount(other.m_testShakeAmount),
      m_testShakeDuration(other.m_testShakeDuration) {}

void D_CameraShaker::OnCreate() {
  Singleton::OnCreate();
  if (WasRejected()) return;
  // Done only for an accepted instance; without a generator, method Random yields direction 0.
  rng.emplace(seed);
  initialMagnitudeReduction = magnitudeReduction;
}

void D_CameraShaker::OnDisable() {
  // Deactivating the object stops the routine where it waits; the camera must not stay turned.
  if (isShaking && !Object().ActiveInHierarchy()) EndShake();
}

bool D_CameraShaker::CheckCamera(const char* operation) const {
  if (targetCamera.Get() != nullptr) return true;
  engine::Log::Error(engine::Format("D_CameraShaker.{0} on \"{1}\": targetCamera is not set; nothing shakes", operation,
                                    Object().Path()));
  return false;
}

void D_CameraShaker::AddShake(float magnitude) {
  if (!CheckCamera("AddShake")) return;
  const bool wasShaking = isShaking;
  // Trauma must be set before the routine starts, because its first step runs inside StartRoutine
  // and would end at once on zero trauma.
  trauma = Clamp01(trauma + magnitude);
  if (!wasShaking) shakeRoutine = StartRoutine(ShakeRoutine());
}

void D_CameraShaker::AddClampShake(float magnitude, float max) {
  if (trauma >= max) return;
  // With trauma 0.5, magnitude 0.3 and max 0.6, only 0.1 is added.
  AddShake(std::min(magnitude, max - trauma));
}

void D_CameraShaker::AddLimitedShake(float magnitude) {
  if (trauma >= magnitude) return;
  AddShake(magnitude - trauma);
}

void D_CameraShaker::SetShake(float magnitude) {
  if (!CheckCamera("SetShake")) return;
  // A running routine is kept: no step can come between this reset and the add, and a magnitude of
  // 0 makes it end at its next step.
  trauma = 0;
  AddShake(Clamp01(magnitude));
}

void D_CameraShaker::ShakeFor(float magnitude, float duration) {
  if (!CheckCamera("ShakeFor")) return;
  // Taken from the rate noted on creation, since the current one may already be 0 from an earlier
  // timed shake.
  const float restoredRate = initialMagnitudeReduction;
  // Cleared before the add, whose immediate first step would otherwise already decay.
  magnitudeReduction = 0;
  AddShake(magnitude);
  MB_Utilities::Execute(duration, [shaker = engine::Handle<D_CameraShaker>(this), restoredRate] {
    if (D_CameraShaker* self = shaker.Get()) self->magnitudeReduction = restoredRate;
  });
}

void D_CameraShaker::TakeBackOffset(engine::Transform& camera) {
  // A rotation other than the one the last step wrote was put there by another mover (a glide,
  // a follow): it holds no offset of ours and is where the camera now rests.
  if (camera.LocalRotation() != shakenRotation) restRotation = camera.LocalRotation();
  camera.SetLocalRotation(restRotation);
}

void D_CameraShaker::EndShake() {
  isShaking = false;
  if (engine::Transform* camera = targetCamera.Get()) TakeBackOffset(*camera);
}

engine::Routine D_CameraShaker::ShakeRoutine() {
  engine::Transform* camera = targetCamera.Get();
  restRotation = camera->LocalRotation();
  shakenRotation = restRotation;
  // Distinct starting points keep the three axes from reading the same noise value in a step.
  noiseOffset = engine::Vector3(0, 20, 40);
  isShaking = true;
  for (;;) {
    camera = targetCamera.Get();
    if (camera == nullptr) {  // the camera went away mid-shake: nothing left to restore
      isShaking = false;
      co_return;
    }
    // Tested before any offset is applied, so trauma that decayed below 0 is never squared into a
    // positive factor; the negated form also ends the shake on NaN.
    if (!(trauma > 0)) {
      EndShake();
      co_return;
    }
    // Every step starts from the resting rotation, so offsets never build up.
    TakeBackOffset(*camera);
    Shake_Tick(engine::kRight);
    Shake_Tick(engine::kUp);
    Shake_Tick(engine::kForward);
    // Read back after all three ticks, so TakeBackOffset compares against what the transform
    // itself reports.
    shakenRotation = camera->LocalRotation();
    noiseOffset = noiseOffset + engine::Vector3(1, 1, 1) * noiseSpeed;
    trauma = trauma - magnitudeReduction * engine::Time::Delta();
    co_await Yield_Utilities::PhysicsStep();
  }
}

void D_CameraShaker::Shake_Tick(const engine::Vector3& axis) {
  engine::Transform& camera = *targetCamera.Get();
  const float coordinates = AxisLength(axis, noiseOffset);
  const float direction = EvaluateDirection(shakeMethod, coordinates);
  engine::Vector3 angles = camera.LocalEulerAngles();
  const engine::Vector3 unitAxis = engine::Normalized(axis);
  const float reach = AxisLength(axis, maxShake);
  const float factor = EvaluateShake(shakeReductionType);
  // With reach 15, trauma 0.5 under Quadratic (factor 0.25) and direction -1, the angle changes by
  // -3.75 degrees.
  angles = angles + ((unitAxis * reach) * factor) * direction;
  camera.SetLocalEulerAngles(angles);
}

float D_CameraShaker::EvaluateDirection(ShakeMethod _shakeMethod, float noiseCoordinates) {
  switch (_shakeMethod) {
    case ShakeMethod::Noise: {
      const float noise = Clamp01(engine::PerlinNoise(noiseCoordinates, noiseCoordinates));
      // Clamping first keeps the direction within [-1, 1]; noise 0.75 becomes 0.5.
      return Math_Utilities::Remap(noise, 0.0f, 1.0f, -1.0f, 1.0f);
    }
    case ShakeMethod::Random:
      return rng ? rng->RollRandomFloatMinusOneToOne() : 0.0f;
  }
  return 0;
}

// Higher powers soften weak shakes yet agree at full trauma: 0.5 gives 0.5, 0.25 or 0.125, while 1
// gives 1 for each type.
float D_CameraShaker::EvaluateShake(ShakeReductionType _shakeRelationType) const {
  switch (_shakeRelationType) {
    case ShakeReductionType::Linear:
      return trauma;
    case ShakeReductionType::Quadratic:
      return trauma * trauma;
    case ShakeReductionType::Cubic:
      return trauma * (trauma * trauma);
  }
  return 0;
}

void D_CameraShaker::ShakeForTest() { ShakeFor(m_testShakeAmount, m_testShakeDuration); }

void D_CameraShaker::Shake() { AddShake(m_testShakeAmount); }

}  // namespace D_Framework
