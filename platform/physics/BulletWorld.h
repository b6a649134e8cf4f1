#pragma once
// The Bullet side of PhysicsWorld. Private to platform/physics: only .cpp files there include it,
// so no header the game or the framework sees pulls in Bullet.
//
// Every Rigidbody and Collider that was ever enabled has a record here, kept while the component
// lives so that deactivating and reactivating (pooled balls) allocates nothing. Structural changes
// (enable, disable, reparent, shape edits) only mark records; Refresh() rebuilds what they touched
// before the next step or query.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

class Component;
class Rigidbody;
class SceneObject;

namespace physics_detail {

class BulletWorld;
class Dispatcher;
class DynamicsWorld;
struct BodyRecord;
struct ColliderRecord;

/// Engine vector and rotation in Bullet's types, and back.
inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) {
  return Vector3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                    static_cast<float>(q.z()));
}
/// True when no component is NaN or infinite.
inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const Quaternion& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

/// What a Bullet collision object stands for; its user pointer points here.
struct ObjectLink {
  /// Set for a body's own object: its solid colliders, by compound child index.
  BodyRecord* body = nullptr;
  /// Set for a static collider, or for a trigger that rides on a body.
  ColliderRecord* collider = nullptr;
  /// The contact round in which the object last moved (see BulletWorld::RefreshContacts).
  uint64_t movedInRound = 0;
  /// The layers of the solid colliders (or of the collider) the object stands for: the broadphase
  /// pairs it only with objects on layers that collide with one of them.
  uint32_t layers = 0;
};

/// Everything about a collider that decides its Bullet shape.
struct ShapeKey {
  Collider::Shape shape;
  Vector3 center{0, 0, 0};
  Vector3 scale{1, 1, 1};
  bool isTrigger = false;
  bool operator==(const ShapeKey&) const = default;
};

/// How a collider's shape is read: by its own class when that is one of the engine's.
enum class ShapeReader : uint8_t { Box, Sphere, Capsule, Virtual };

struct ColliderRecord {
  BulletWorld* world = nullptr;
  Collider* component = nullptr;
  /// Creation id: orders callbacks and names touching pairs.
  uint64_t id = 0;
  size_t index = 0;
  ShapeReader reader = ShapeReader::Virtual;
  /// The component is enabled and active, so it belongs in the simulation.
  bool active = false;

  ShapeKey key;
  bool keyKnown = false;
  bool shapeStale = true;
  bool valid = false;
  std::unique_ptr<btCollisionShape> shape;
  float volume = 0;
  int layer = 0;
  uint64_t chain = 0;

  /// The body it belongs to, or nullptr when static.
  BodyRecord* owner = nullptr;
  int childIndex = -1;
  /// Pose in the owner body's frame.
  Vector3 localPosition{0, 0, 0};
  Quaternion localRotation{1, 0, 0, 0};

  /// Own Bullet object: a static collider, or a trigger riding on its owner.
  std::unique_ptr<btCollisionObject> object;
  bool objectInWorld = false;
  bool placementPending = false;
  /// Object pose a static collider was last placed at.
  Vector3 placedPosition{0, 0, 0};
  Quaternion placedRotation{1, 0, 0, 0};
  uint64_t placedWorldVersion = 0;  // the transform's world version when its pose was last compared
  bool reportedBadPose = false;
  ObjectLink link;
};

struct BodyRecord {
  BulletWorld* world = nullptr;
  Rigidbody* component = nullptr;
  size_t index = 0;
  bool active = false;
  bool inWorld = false;
  bool dirty = true;

  btEmptyShape empty;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  /// Every collider that belongs to the body.
  std::vector<ColliderRecord*> members;
  /// Solid colliders by compound child index.
  std::vector<ColliderRecord*> solids;
  bool hasTriggers = false;
  /// The body is one sphere about its centre and carries no trigger: turning it changes neither
  /// its bounds nor any contact.
  bool turnsInPlace = false;
  Vector3 pendingTorqueImpulse{0, 0, 0};

  // Authored values as last applied to Bullet.
  float mass = 1;
  float drag = 0;
  float angularDrag = 0;
  bool useGravity = true;
  bool kinematic = false;
  /// A path moves the body: gravity is held off.
  bool driven = false;
  bool settingsKnown = false;
  float reportedBadMass = 1;

  /// Where the body's centre was when the step began.
  btVector3 stepStartOrigin{0, 0, 0};
  /// The last step moved the body (it had speed, or contacts pushed it).
  bool movedInStep = false;
  /// The transform pose the body last took from or wrote to its object.
  Vector3 syncedPosition{0, 0, 0};
  Quaternion syncedRotation{1, 0, 0, 0};
  uint64_t syncedWorldVersion = 0;  // the transform's world version when it gave or took them
  /// The last basis written back and the rotation read from it: an unturned body skips the reading.
  btMatrix3x3 writtenBasis = btMatrix3x3::getIdentity();
  Quaternion writtenRotation{1, 0, 0, 0};
  bool reportedBadPose = false;
  int depth = 0;
  uint64_t chain = 0;
  ObjectLink link;
};

/// A pair Bullet keeps contact points for after a step, seen from its lower-id collider `a`.
struct Touch {
  uint64_t a = 0;
  uint64_t b = 0;
  Handle<Collider> colliderA, colliderB;
  Handle<Rigidbody> bodyA, bodyB;
  bool trigger = false;
  /// Began touching (a point at distance <= 0) and has not come apart since.
  bool touching = false;
  float distance = 0;
  Vector3 point{0, 0, 0};
  /// Pushes `a` away from `b`.
  Vector3 normalA{0, 0, 0};
  Vector3 velocityA{0, 0, 0};
  Vector3 velocityB{0, 0, 0};
};

/// The nearest enabled, active body on `object` or above it.
Rigidbody* NearestActiveBody(const SceneObject& object);

class BulletWorld {
 public:
  BulletWorld();
  ~BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  BodyRecord& CreateBody(Rigidbody& component);
  void EnableBody(BodyRecord& body);
  void DisableBody(BodyRecord& body);
  void DestroyBody(BodyRecord& body);

  ColliderRecord& CreateCollider(Collider& component);
  void EnableCollider(ColliderRecord& collider);
  void DisableCollider(ColliderRecord& collider);
  void DestroyCollider(ColliderRecord& collider);

  /// Applies the component's authored mass, drag, gravity and kinematic flags if they changed.
  void SyncSettings(BodyRecord& body);
  /// Puts the body at its object's pose now, with no implied motion.
  void TeleportToTransform(BodyRecord& body);
  /// Wakes a sleeping body (and restarts its count towards sleep): every write to a body calls it.
  void Wake(BodyRecord& body);
  /// Rebuilds whatever structural changes have touched since the last refresh.
  void Refresh();

  void Step(float fixedStep);
  std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                    uint32_t layerMask, QueryTriggers hitTriggers);

  Vector3 Gravity() const { return gravity_; }
  void SetGravity(const Vector3& gravity);
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);
  uint32_t CollisionMaskOf(int layer) const;
  bool QueriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
  int BodyCount();
  int ColliderCount();

  // Used from inside Bullet's step.
  /// Whether Bullet should look for contacts between two objects at all.
  bool ObjectsMayTouch(const ObjectLink& a, const ObjectLink& b) const;
  /// Whether two objects may ever touch whatever their flags: the broadphase pairs only these.
  bool BroadphaseMayPair(const ObjectLink& a, const ObjectLink& b) const;
  /// Whether this narrow phase can keep the contacts a pair has: neither object moved since
  /// they were found.
  bool KeepsContacts(const ObjectLink& a, const ObjectLink& b) const {
    return movedOnly_ && a.movedInRound != contactRound_ && b.movedInRound != contactRound_;
  }
  /// Marks the bodies that the step moved and moves their riding triggers.
  void AfterIntegration();
  /// Brings contacts up to date with every pose: before the solver (`endOfStep` false: only when
  /// something was moved or changed since the last time) and after the bodies moved.
  void RefreshContacts(bool endOfStep);

 private:
  void CheckCollider(ColliderRecord& c);
  void CheckBody(BodyRecord& b);
  void ResolveOwners();
  void SortWriteOrder();
  void Attach(ColliderRecord& c, BodyRecord& b);
  void Detach(ColliderRecord& c);
  void MarkBodyDirty(BodyRecord& b);
  void RemoveBodyFromWorld(BodyRecord& b);
  void RemoveOwnObject(ColliderRecord& c);
  bool EnsureShape(ColliderRecord& c);
  void PlaceStatic(ColliderRecord& c);
  void PlaceRidingTrigger(ColliderRecord& c, BodyRecord& b);
  void MoveRidingTrigger(ColliderRecord& c, const btTransform& bodyPose);
  void MoveRidingTriggers(BodyRecord& b, bool updateBounds);
  /// Notes that a body (and the triggers riding on it) moved since contacts were last found.
  void MarkMoved(BodyRecord& b);
  void MarkMoved(ObjectLink& link);
  /// Bounds of the bodies that moved since contacts were last found.
  void UpdateMovedBounds();
  /// Moves a body in the world to its transform's pose, as just read from it; with `sweep` it
  /// travels there during the next step.
  void MoveBody(BodyRecord& b, const Vector3& position, const Quaternion& rotation, bool sweep);
  void RebuildBody(BodyRecord& b);
  void ApplySettings(BodyRecord& b);
  btVector3 Inertia(const BodyRecord& b, float mass) const;
  void ComputeLocalPose(ColliderRecord& c, const BodyRecord& b, Vector3& position, Quaternion& rotation) const;
  /// Pairs the collider's Bullet object again after its layer changed.
  void RepairLayer(ColliderRecord& c);
  /// Pairs every object again after the layer rules changed.
  void RepairAll();
  void PurgeTouches(uint64_t id);
  bool PairMayTouch(const ColliderRecord& a, const ColliderRecord& b) const;

  void ReadTransforms();
  void ReadTransform(BodyRecord& b);
  void WriteBack();
  void CollectTouches();
  void Dispatch();
  void DeliverSide(const Touch& touch, bool sideA);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btOverlapFilterCallback> pairFilter_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<DynamicsWorld> world_;

  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;
  // Active records in the order they became active: the per-step checks walk these only.
  std::vector<BodyRecord*> activeBodies_;
  std::vector<ColliderRecord*> activeColliders_;
  std::vector<BodyRecord*> writeOrder_;  // active bodies, parents before children
  std::vector<Touch> previous_;          // pairs after the last step, sorted by (a, b)
  std::vector<Touch> current_;
  std::vector<Touch> events_;
  std::vector<Handle<Component>> receivers_;

  std::array<uint32_t, 32> layerMasks_;
  Vector3 gravity_ = kStartingGravity;
  bool queriesHitTriggers_ = true;
  bool hierarchyDirty_ = false;
  uint64_t structureSeen_ = ~uint64_t{0};  // SceneObject::StructureVersion at the last Refresh
  bool checkChains_ = true;
  bool orderDirty_ = false;
  // Which layers collide changed: the next narrow phase looks at every pair. Any other change
  // (a move, a join, a shape, layer or flag of one object) marks that object as moved.
  bool contactsStale_ = true;
  // Some object moved since contacts were last found; its bounds are not up to date yet.
  bool movesPending_ = false;
  // Counts narrow phases: an object marked with the current round moved since the last one.
  uint64_t contactRound_ = 1;
  // The narrow phase running now looks only at pairs with an object that moved.
  bool movedOnly_ = false;
  bool dispatching_ = false;
  uint64_t nextColliderId_ = 1;
};

}  // namespace physics_detail
}  // namespace engine
