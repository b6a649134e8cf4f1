#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world values derived.

#include <cstdint>

#include <glm/mat4x4.hpp>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& object) : object_(&object) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  /// The object this transform belongs to.
  SceneObject& Object() const { return *object_; }

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    if (p == localPosition_) return;
    if (movesWatched_) ++watchedMoveCount_;
    PlaceLocalPosition(p);
  }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    if (q == localRotation_) return;
    localRotation_ = q;
    Moved();
  }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    Moved();
  }
  Vector3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(FromEuler(e)); }

  /// World position. Out of date, it is worked out alone (a trail following its object needs no
  /// more); the rest of the world values wait for a reader that needs them.
  Vector3 Position() const { return worldStale_ ? StalePosition() : Vector3(world_[3]); }
  void SetPosition(const Vector3& world);
  /// World rotation.
  Quaternion Rotation() const { return Fresh().worldRotation_; }
  void SetRotation(const Quaternion& world);
  Vector3 EulerAngles() const { return ToEuler(Rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(FromEuler(e)); }
  /// World scale, ignoring rotation-induced skew.
  Vector3 LossyScale() const { return Fresh().worldScale_; }

  Vector3 Forward() const { return Rotate(Rotation(), kForward); }
  Vector3 Right() const { return Rotate(Rotation(), kRight); }
  Vector3 Up() const { return Rotate(Rotation(), kUp); }

  /// Local-to-world matrix.
  const glm::mat4& LocalToWorld() const { return Fresh().world_; }
  /// A number the world values keep until they are next worked out (each time another), 0 while
  /// they are out of date: a reader that saw it before knows the values are those it read.
  uint64_t WorldVersion() const { return worldStale_ ? 0 : refreshNumber_; }
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return Rotate(Rotation(), local); }

  /// The parent transform, or nullptr for a root.
  Transform* Parent() const;
  int ChildCount() const;
  /// Child `index`, in child order.
  Transform& Child(int index) const;
  /// Moves the object under `parent` (nullptr: to the root of its scene). With
  /// `keepWorldPose` the world position, rotation and scale stay as they were.
  void SetParent(Transform* parent, bool keepWorldPose = true);

  SlotId Slot() const;
  template <class U>
  static U* FromSlotTarget(void* target);

  /// Counts the moves of the transforms that asked for it (the UI layout takes such moves over).
  void WatchMoves() { movesWatched_ = true; }
  /// Local positions set on watched transforms so far.
  static uint64_t WatchedMoveCount() { return watchedMoveCount_; }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class UiRect;

  /// SetLocalPosition without counting a watched move: the layout placing its own rects.
  void PlaceLocalPosition(const Vector3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    if (worldStale_) return;
    MarkSubtreeStale();
    onlyPositionMoved_ = true;
  }

  /// Marks the world values of this transform and every one below it as out of date.
  void Moved() {
    onlyPositionMoved_ = false;
    if (!worldStale_) MarkSubtreeStale();
  }
  void MarkSubtreeStale();
  /// Brings the world values up to date from the parent's.
  void RefreshWorld() const;
  /// The world position RefreshWorld would give, leaving the world values stale.
  Vector3 StalePosition() const;
  const Transform& Fresh() const {
    if (worldStale_) RefreshWorld();
    return *this;
  }

  inline static uint64_t watchedMoveCount_ = 0;
  inline static uint64_t refreshCount_ = 0;
  SceneObject* object_;
  bool movesWatched_ = false;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  // World values kept from the last read. A stale transform has only stale transforms below it,
  // so marking stops at the first one already stale.
  mutable bool worldStale_ = true;
  mutable glm::mat4 world_{1.0f};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable Vector3 worldScale_{1, 1, 1};
  // A transform stale only through its own local position, under a parent that has not refreshed
  // since (numbers are unique across transforms), needs only its world position recomputed.
  mutable bool onlyPositionMoved_ = false;
  // The world values are those of no transform at all (a holder at the origin, say): below it,
  // world values are local ones and need no product.
  mutable bool worldIsIdentity_ = true;
  mutable uint64_t refreshNumber_ = 0;
  mutable uint64_t parentRefreshSeen_ = 0;
};

}  // namespace engine
