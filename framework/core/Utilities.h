#pragma once
// Stateless helpers of the framework. Each takes the object it acts on as its first argument.
// Sections are independent: helpers that need the scene or physics go in sections of their own.

#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "platform/core/Errors.h"

namespace D_Framework::Utilities {

// --- Random ---------------------------------------------------------------------------------

/// (maxValue - minValue) * u + minValue for one uniform u in [0, 1) drawn from `rng`.
template <std::uniform_random_bit_generator Generator>
double NextDouble(Generator& rng, double minValue, double maxValue) {
  double u = std::generate_canonical<double, std::numeric_limits<double>::digits>(rng);
  // Rounding can make the canonical draw reach 1; the contract is half-open.
  if (u >= 1.0) u = std::nextafter(1.0, 0.0);
  return (maxValue - minValue) * u + minValue;
}

// --- Not-implemented markers ----------------------------------------------------------------

/// Raises engine::NotImplementedError with its default message.
[[noreturn]] inline void TODO() { throw engine::NotImplementedError(); }

/// Raises engine::NotImplementedError carrying `message` unchanged.
[[noreturn]] inline void TODO(const std::string& message) { throw engine::NotImplementedError(message); }

// --- Callbacks on a value -------------------------------------------------------------------

/// Calls `action(obj)` once; the action receives `obj` itself, so it may change it.
template <class T, class Action>
requires std::invocable<Action&, T&>
void With(T&& obj, Action&& action) { std::invoke(action, obj); }

/// Calls `action(obj)` once and returns `obj` (a reference to it for an lvalue); the action's own
/// result is not used.
template <class T, class Action>
requires std::invocable<Action&, T&> T Apply(T&& obj, Action&& action) {
  std::invoke(action, obj);
  return std::forward<T>(obj);
}

}  // namespace D_Framework::Utilities

// --- Scene hierarchy ------------------------------------------------------------------------

#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace D_Framework::Utilities {

/// The first transform below `parent` whose object is named `childName` (exact, case-sensitive),
/// searched depth-first in pre-order: a match deep in an earlier child beats a later direct
/// child. `parent` itself is never compared. nullptr when nothing matches.
inline engine::Transform* RecursiveFindChild(const engine::Transform& parent, std::string_view childName) {
  for (int i = 0; i < parent.ChildCount(); ++i) {
    engine::Transform& child = parent.Child(i);
    if (child.Object().Name() == childName) return &child;
    if (engine::Transform* found = RecursiveFindChild(child, childName)) return found;
  }
  return nullptr;
}

/// The direct children of `parent` in child order, as a new list on every call.
inline std::vector<engine::TransformRef> GetChildren(const engine::Transform& parent) {
  std::vector<engine::TransformRef> children;
  children.reserve(static_cast<std::size_t>(parent.ChildCount()));
  for (int i = 0; i < parent.ChildCount(); ++i) children.emplace_back(&parent.Child(i));
  return children;
}

}  // namespace D_Framework::Utilities

// --- Pointer ray ----------------------------------------------------------------------------

#include <cstdint>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace D_Framework::Utilities {

/// Casts a ray of unlimited length from the main camera through the pointer's current screen
/// position against the layers in `targetMask` (trigger volumes as the physics default says)
/// and calls `rayAction` once with the nearest hit; a miss does nothing. Without a main camera
/// it logs an error and casts nothing.
template <class RayAction>
requires std::invocable<RayAction&, const engine::RaycastHit&>
void CastRayAtMousePosition(RayAction&& rayAction, uint32_t targetMask) {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) {
    engine::Log::Error("CastRayAtMousePosition: there is no main camera to cast from");
    return;
  }
  engine::Ray ray = camera->ScreenPointToRay(engine::Input::Current().PointerPosition());
  std::optional<engine::RaycastHit> hit =
      engine::Physics::Raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(), targetMask);
  if (hit) std::invoke(rayAction, *hit);
}

}  // namespace D_Framework::Utilities

// --- Physics-body toggles -------------------------------------------------------------------

#include "platform/physics/Rigidbody.h"

namespace D_Framework::Utilities {

/// Makes `rb` dynamic under gravity: kinematic flag off first, then gravity on. Velocity,
/// angular velocity and position stay as they are.
inline void EnableForces(engine::Rigidbody& rb) {
  rb.SetKinematic(false);
  rb.SetUseGravity(true);
}

/// Makes `rb` kinematic without gravity: kinematic flag on first, then gravity off. Velocity,
/// angular velocity and position stay as they are.
inline void DisableForces(engine::Rigidbody& rb) {
  rb.SetKinematic(true);
  rb.SetUseGravity(false);
}

}  // namespace D_Framework::Utilities
