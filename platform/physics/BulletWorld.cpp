#include "platform/physics/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/BlockRecycler.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Wrapping.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine::physics_detail {
namespace {

// Bullet frees and makes again small blocks whenever an object leaves and rejoins the world (a
// broadphase proxy and two tree nodes per pooled ball) and its solver arrays as contacts come and
// go, so its heap use goes through the block recycler: once every pooled object has been in the
// world, steady play makes no heap calls here. Installed before main, ahead of any Bullet
// allocation this program makes.
const bool g_bulletAllocatorInstalled = [] {
  btAlignedAllocSetCustom(&block_recycler::Allocate, &block_recycler::Free);
  return true;
}();

constexpr float kPi = 3.14159265358979f;

btTransform Pose(const Vector3& position, const Quaternion& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

// Puts an object at `pose` with no motion implied since the last step.
void PlaceAt(btCollisionObject& object, const btTransform& pose) {
  object.setWorldTransform(pose);
  object.setInterpolationWorldTransform(pose);
}

// Where a static collider's shape sits: the pose it was placed at, offset by its scaled center.
btTransform StaticPose(const ColliderRecord& c) {
  return Pose(c.placedPosition + Rotate(c.placedRotation, c.key.scale * c.key.center), c.placedRotation);
}
// Equal, counting two NaNs as equal, so that a bad value is reported once and not every step.
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
// Damping handed to Bullet has to lie in 0 to 1: 1.7 becomes 1 and -0.2 becomes 0. NaN is caught
// first because std::clamp would pass it through; infinity gives 0 as well.
float Fraction(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

const ObjectLink* LinkOf(const btCollisionObject* object) {
  return object ? static_cast<const ObjectLink*>(object->getUserPointer()) : nullptr;
}

// The collider behind a contact or hit on `link`; `childIndex` is Bullet's compound child index.
ColliderRecord* ColliderAt(const ObjectLink& link, int childIndex) {
  // A link stands either for one collider (a static or a trigger) or for a body with its solids. A
  // body that uses its only solid's shape directly has no compound, so the index may be -1; the
  // single solid is then the answer. With several solids an index out of range gives null.
  if (link.collider) return link.collider;
  const auto& solids = link.body->solids;
  if (childIndex >= 0 && static_cast<size_t>(childIndex) < solids.size()) return solids[childIndex];
  return solids.size() == 1 ? solids[0] : nullptr;
}

// The single collider an object stands for, when it stands for one.
const ColliderRecord* LeafOf(const ObjectLink& link) {
  // Null means the object has to be judged child by child: a compound, even one with a single
  // child, or a body without solids.
  if (link.collider) return link.collider;
  return link.body->compound ? nullptr : (link.body->solids.size() == 1 ? link.body->solids[0] : nullptr);
}

// Null for a static collider, which has no owner.
const BodyRecord* BodyOf(const ObjectLink& link) { return link.body ? link.body : link.collider->owner; }

// Changes whenever the object or any of its ancestors moves elsewhere in the hierarchy.
KC_WRAPS uint64_t ChainOf(const SceneObject& object) {
  // Mixes in the address of the object and of each ancestor up to the root, so a new parent at any
  // level, or a different order of the same ones, changes the result. It is compared for equality
  // only.
  uint64_t hash = 1469598103934665603ull;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    hash ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(o));
    hash *= 1099511628211ull;
  }
  return hash;
}

// The number of ancestors: 0 for a root, 2 for a grandchild. SortWriteOrder uses it to put parents
// ahead of their children.
int DepthOf(const SceneObject& object) {
  int depth = 0;
  for (const SceneObject* o = object.Parent(); o; o = o->Parent()) ++depth;
  return depth;
}

// The collider's authored shape; a kind already known calls its class's own LocalShape directly,
// which the per-step check of every collider would otherwise pay an indirect call for.
Collider::Shape ShapeOf(const Collider& collider, ShapeReader reader) {
  switch (reader) {
    case ShapeReader::Box:
      return static_cast<const BoxCollider&>(collider).LocalShape();
    case ShapeReader::Sphere:
      return static_cast<const SphereCollider&>(collider).LocalShape();
    case ShapeReader::Capsule:
      return static_cast<const CapsuleCollider&>(collider).LocalShape();
    case ShapeReader::Virtual:
      break;
  }
  return collider.LocalShape();
}

ShapeReader ReaderOf(Collider& collider) {
  if (ComponentAs<BoxCollider>(&collider)) return ShapeReader::Box;
  if (ComponentAs<SphereCollider>(&collider)) return ShapeReader::Sphere;
  if (ComponentAs<CapsuleCollider>(&collider)) return ShapeReader::Capsule;
  return ShapeReader::Virtual;
}

ShapeKey KeyOf(const Collider& collider, ShapeReader reader) {
  ShapeKey key;
  key.shape = ShapeOf(collider, reader);
  key.center = collider.center;
  key.scale = collider.Object().GetTransform().LossyScale();
  key.isTrigger = collider.isTrigger;
  return key;
}

std::string Text(const Vector3& v) { return Format("({0}, {1}, {2})", ToText(v.x), ToText(v.y), ToText(v.z)); }

// What is wrong with a shape, or an empty text when nothing is.
std::string ShapeProblem(const ShapeKey& key) {
  if (!IsFinite(key.center)) return "center " + Text(key.center) + " is not finite";
  if (!IsFinite(key.scale) || key.scale.x == 0 || key.scale.y == 0 || key.scale.z == 0)
    return "the object's scale " + Text(key.scale) + " flattens the shape";
  return key.shape.FindProblem().message;
}

// The Bullet shape of a valid key, scaled, and its volume.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& key, float& volume) {
  // Mirroring leaves these symmetric shapes unchanged, so only the size of the scale counts.
  const Vector3 scale = glm::abs(key.scale);
  const Collider::Shape& s = key.shape;
  switch (s.kind) {
    case Collider::Shape::Kind::Box: {
      Vector3 half = glm::abs(s.size * scale) * 0.5f;
      volume = 8 * half.x * half.y * half.z;
      return std::make_unique<btBoxShape>(ToBt(half));
    }
    case Collider::Shape::Kind::Sphere: {
      // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale (1, 3,
      // 2) becomes 1.5.
      float r = s.radius * std::max({scale.x, scale.y, scale.z});
      volume = 4.0f / 3.0f * kPi * r * r * r;
      return std::make_unique<btSphereShape>(r);
    }
    case Collider::Shape::Kind::Capsule: {
      const int axis = s.direction;
      // The two axes across the capsule scale its radius, the larger one winning, and its own axis
      // scales the height. The height includes the round caps while Bullet wants only the cylinder
      // between them. Radius 0.5, height 2, direction 1 and scale (1, 2, 1) give r = 0.5 and a
      // cylinder of 2 * 2 - 1 = 3. A height below the diameter gives 0, a plain sphere.
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = s.radius * across;
      const float cylinder = std::max(s.height * scale[axis] - 2 * r, 0.0f);
      volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return nullptr;
}

bool ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
  // Bullet calls this for child shapes inside compounds, where the pair check on whole objects
  // cannot tell the layers apart. EnsureShape stores the record in each shape's user pointer; a
  // shape without one is let through here.
  const auto* ca = static_cast<const ColliderRecord*>(a->getUserPointer());
  const auto* cb = static_cast<const ColliderRecord*>(b->getUserPointer());
  if (!ca || !cb) return true;
  return ca->world->LayersCollide(ca->layer, cb->layer);
}

bool TouchBefore(const Touch& x, const Touch& y) {
  // Ordering by distance last puts the deepest point of a pair first, and that is the one
  // std::unique keeps in CollectTouches: of pair (3, 7) at 0.01 and at -0.02, the -0.02 entry
  // stays.
  if (x.a != y.a) return x.a < y.a;
  if (x.b != y.b) return x.b < y.b;
  return x.distance < y.distance;
}
bool SamePair(const Touch& x, const Touch& y) { return x.a == y.a && x.b == y.b; }
// Has to order pairs the way TouchBefore does, distance aside, because CollectTouches walks two
// lists sorted by it side by side.
bool PairBefore(const Touch& x, const Touch& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

void LogShapeProblem(const ColliderRecord& c, const std::string& problem) {
  Log::Error(Format("{0} on '{1}': {2}; it takes no part in physics until that is fixed", c.component->TypeName(),
                    c.component->Object().Path(), problem));
}

}  // namespace

// Skips pairs that can never produce a callback or a push, and drops what Bullet kept for a pair
// that stopped qualifying (a layer change, a body turned kinematic).
class Dispatcher final : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, const BulletWorld& owner)
      : btCollisionDispatcher(config), owner_(owner) {
    setNearCallback(&Near);
  }

 private:
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto& self = static_cast<const Dispatcher&>(dispatcher);
    const ObjectLink* a = LinkOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    const ObjectLink* b = LinkOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    if (a && b && self.owner_.KeepsContacts(*a, *b)) return;
    if (!a || !b || !self.owner_.ObjectsMayTouch(*a, *b)) {
      if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
      }
      return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  }

  const BulletWorld& owner_;
};

// Layer rules in the broadphase, so that pairs that can never touch (balls among themselves)
// never become pairs; whether a pair may push (kinematic flags) is left to the dispatcher.
class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const BulletWorld& owner) : owner_(owner) {}

  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    const ObjectLink* a = LinkOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const ObjectLink* b = LinkOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    return a && b && owner_.BroadphaseMayPair(*a, *b);
  }

 private:
  const BulletWorld& owner_;
};

// Bullet's step, with the narrow phase run again after the bodies moved: contacts then describe
// the poses the step ends with, so an enter is reported in the step whose result first overlaps.
// The next step reuses those contacts unless something was moved or changed in between.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config, BulletWorld& owner)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), owner_(owner) {}

 protected:
  void internalSingleStepSimulation(btScalar timeStep) override {
    predictUnconstraintMotion(timeStep);
    btDispatcherInfo& info = getDispatchInfo();
    info.m_timeStep = timeStep;
    info.m_stepCount = 0;
    info.m_debugDraw = getDebugDrawer();
    createPredictiveContacts(timeStep);
    owner_.RefreshContacts(false);
    calculateSimulationIslands();
    getSolverInfo().m_timeStep = timeStep;
    solveConstraints(getSolverInfo());
    integrateTransforms(timeStep);
    updateActions(timeStep);
    updateActivationState(timeStep);
    owner_.AfterIntegration();
    owner_.RefreshContacts(true);
  }

  // Bullet works out every awake body's next pose here only to compare its motion with the body's
  // continuous-collision threshold. No body of this engine has one (there is no continuous
  // collision detection), so the pass comes down to what it leaves behind: no predictive contacts
  // and every hit fraction at 1. A body that did have a threshold gets Bullet's own pass.
  void createPredictiveContacts(btScalar timeStep) override {
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody& body = *m_nonStaticRigidBodies[i];
      if (body.getCcdSquareMotionThreshold() != 0) return btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
      body.setHitFraction(1);
    }
  }

  // Bodies here have no motion state (the engine copies poses itself, in WriteBack): Bullet's pass
  // over every body to update them would find none.
  void synchronizeMotionStates() override {}

 private:
  BulletWorld& owner_;
};

// The solver's working arrays sized for a busy pitch from the start: they only ever grow, so
// without this a step with more contacts than any before takes new blocks in the middle of play.
class PresizedSolver final : public btSequentialImpulseConstraintSolver {
 public:
  // A starting capacity, not a limit: a step with more contacts still grows the arrays. Friction
  // takes up to two rows per contact and rolling friction up to three, hence the multiples below.
  static constexpr int kContacts = 128;

  PresizedSolver() {
    m_tmpSolverBodyPool.reserve(kContacts);
    m_tmpSolverContactConstraintPool.reserve(kContacts);
    m_tmpSolverNonContactConstraintPool.reserve(kContacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
    m_tmpSolverContactRollingFrictionConstraintPool.reserve(3 * kContacts);
    m_orderTmpConstraintPool.reserve(kContacts);
    m_orderNonContactConstraintPool.reserve(kContacts);
    m_orderFrictionConstraintPool.reserve(2 * kContacts);
    m_tmpConstraintSizesPool.reserve(kContacts);
  }
};

// The search starts at the object itself and goes up, passing over inactive bodies, so disabling a
// body hands its colliders to the next active one above, or makes them static when there is none.
Rigidbody* NearestActiveBody(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent())
    for (const auto& component : o->Components())
      if (auto* body = ComponentAs<Rigidbody>(component.get()); body && body->IsActiveAndEnabled()) return body;
  return nullptr;
}

// --- Setup ------------------------------------------------------------------------------------

BulletWorld::BulletWorld() {
  (void)g_bulletAllocatorInstalled;
  layerMasks_.fill(kAllLayersMask);
  gCompoundChildShapePairCallback = &ChildShapesMayTouch;
  gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<Dispatcher>(config_.get(), *this);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  pairFilter_ = std::make_unique<PairFilter>(*this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
  solver_ = std::make_unique<PresizedSolver>();
  world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get(), *this);
  world_->setGravity(ToBt(gravity_));
  // Static colliders update their bounds when they are moved; everything else is active.
  world_->setForceUpdateAllAabbs(false);
  activeBodies_.reserve(256);
  activeColliders_.reserve(256);
  writeOrder_.reserve(256);
  previous_.reserve(256);
  current_.reserve(256);
  events_.reserve(64);
  receivers_.reserve(32);
}

BulletWorld::~BulletWorld() {
  // Components that outlive the world (teardown leftovers) forget it; Bullet objects leave the
  // world before any of them is freed.
  for (auto& b : bodies_) {
    RemoveBodyFromWorld(*b);
    b->component->world_ = nullptr;
    b->component->record_ = nullptr;
  }
  for (auto& c : colliders_) {
    RemoveOwnObject(*c);
    c->component->world_ = nullptr;
    c->component->record_ = nullptr;
  }
  bodies_.clear();
  colliders_.clear();
}

// --- Records ----------------------------------------------------------------------------------

BodyRecord& BulletWorld::CreateBody(Rigidbody& component) {
  auto record = std::make_unique<BodyRecord>();
  BodyRecord& b = *record;
  b.world = this;
  b.component = &component;
  b.index = bodies_.size();
  b.link.body = &b;
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &b.empty, btVector3(0, 0, 0));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b.link);
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.body->setLinearVelocity(ToBt(component.velocity_));
  b.body->setAngularVelocity(ToBt(component.angularVelocity_));
  b.pendingTorqueImpulse = component.pendingTorqueImpulse_;
  component.pendingTorqueImpulse_ = Vector3(0);
  ApplySettings(b);
  bodies_.push_back(std::move(record));
  return b;
}

void BulletWorld::EnableBody(BodyRecord& b) {
  if (b.active) return;
  b.active = true;
  b.dirty = true;
  hierarchyDirty_ = true;
  orderDirty_ = true;
  activeBodies_.push_back(&b);
}

void BulletWorld::DisableBody(BodyRecord& b) {
  if (!b.active) return;
  b.active = false;
  RemoveBodyFromWorld(b);
  for (ColliderRecord* c : b.members) {
    c->owner = nullptr;
    c->childIndex = -1;
    c->placementPending = c->active;
  }
  b.members.clear();
  b.dirty = true;
  hierarchyDirty_ = true;
  orderDirty_ = true;
  Erase(writeOrder_, &b);
  Erase(activeBodies_, &b);
}

void BulletWorld::DestroyBody(BodyRecord& b) {
  DisableBody(b);
  Rigidbody& component = *b.component;
  // The velocities go back to the component, and CreateBody reads them from there, so they survive
  // until a new record is made.
  component.velocity_ = FromBt(b.body->getLinearVelocity());
  component.angularVelocity_ = FromBt(b.body->getAngularVelocity());
  component.record_ = nullptr;
  const size_t index = b.index;
  // Swapping with the last entry avoids shifting the rest. The moved record needs its new index;
  // when `b` is itself the last one, the swap and the assignment change nothing.
  std::swap(bodies_[index], bodies_.back());
  bodies_[index]->index = index;
  bodies_.pop_back();  // frees `b`
}

ColliderRecord& BulletWorld::CreateCollider(Collider& component) {
  auto record = std::make_unique<ColliderRecord>();
  ColliderRecord& c = *record;
  c.world = this;
  c.component = &component;
  c.id = nextColliderId_++;
  c.index = colliders_.size();
  c.link.collider = &c;
  c.layer = component.Object().Layer();
  c.reader = ReaderOf(component);
  colliders_.push_back(std::move(record));
  return c;
}

void BulletWorld::EnableCollider(ColliderRecord& c) {
  if (c.active) return;
  c.active = true;
  c.placementPending = true;
  hierarchyDirty_ = true;
  activeColliders_.push_back(&c);
}

void BulletWorld::DisableCollider(ColliderRecord& c) {
  if (!c.active) return;
  c.active = false;
  c.placementPending = false;
  Detach(c);
  RemoveOwnObject(c);
  PurgeTouches(c.id);
  Erase(activeColliders_, &c);
}

void BulletWorld::DestroyCollider(ColliderRecord& c) {
  DisableCollider(c);
  c.component->record_ = nullptr;
  const size_t index = c.index;
  std::swap(colliders_[index], colliders_.back());
  colliders_[index]->index = index;
  colliders_.pop_back();  // frees `c`
}

// --- Structure --------------------------------------------------------------------------------

void BulletWorld::Refresh() {
  // Only a change of some tree's shape can move an object elsewhere in the hierarchy: the
  // ancestor chains are walked then, not every step.
  checkChains_ = structureSeen_ != SceneObject::StructureVersion();
  structureSeen_ = SceneObject::StructureVersion();
  for (ColliderRecord* c : activeColliders_) CheckCollider(*c);
  for (BodyRecord* b : activeBodies_) CheckBody(*b);
  if (hierarchyDirty_) ResolveOwners();
  for (ColliderRecord* c : activeColliders_)
    if (c->placementPending && !c->owner) PlaceStatic(*c);
  for (BodyRecord* b : activeBodies_)
    if (b->dirty) RebuildBody(*b);
  if (orderDirty_) SortWriteOrder();
}

void BulletWorld::CheckCollider(ColliderRecord& c) {
  const SceneObject& object = c.component->Object();
  ShapeKey key = KeyOf(*c.component, c.reader);
  if (!c.keyKnown || !(key == c.key)) {
    c.key = key;
    c.keyKnown = true;
    c.shapeStale = true;
    if (c.owner) {
      MarkBodyDirty(*c.owner);
    } else {
      RemoveOwnObject(c);
      c.placementPending = true;
    }
  }
  if (object.Layer() != c.layer) {
    c.layer = object.Layer();
    RepairLayer(c);
  }
  if (checkChains_ && ChainOf(object) != c.chain) hierarchyDirty_ = true;

  // A collider on a child object may move relative to its body (animation, code).
  BodyRecord* owner = c.owner;
  if (!owner || owner->dirty || !c.valid || &object == &owner->component->Object()) return;
  Vector3 position;
  Quaternion rotation;
  ComputeLocalPose(c, *owner, position, rotation);
  if (position == c.localPosition && rotation == c.localRotation) return;
  c.localPosition = position;
  c.localRotation = rotation;
  if (c.key.isTrigger) {
    MoveRidingTrigger(c, owner->body->getWorldTransform());
    if (c.objectInWorld) world_->updateSingleAabb(c.object.get());
  } else if (owner->compound) {
    owner->compound->updateChildTransform(c.childIndex, Pose(position, rotation), true);
    ApplySettings(*owner);
    world_->updateSingleAabb(owner->body.get());
  } else {
    MarkBodyDirty(*owner);  // the collider no longer sits at the body's origin
  }
  MarkMoved(*owner);
}

void BulletWorld::CheckBody(BodyRecord& b) {
  if (checkChains_ && ChainOf(b.component->Object()) != b.chain) hierarchyDirty_ = true;
  SyncSettings(b);
}

// The settings are plain fields that announce no change, so each Refresh compares them with the
// values last applied.
void BulletWorld::SyncSettings(BodyRecord& b) {
  const Rigidbody& rb = *b.component;
  if (b.settingsKnown && Same(rb.mass, b.mass) && Same(rb.drag, b.drag) && Same(rb.angularDrag, b.angularDrag) &&
      rb.useGravity == b.useGravity && rb.isKinematic == b.kinematic && rb.IsDriven() == b.driven)
    return;
  ApplySettings(b);
}

void BulletWorld::ResolveOwners() {
  hierarchyDirty_ = false;
  orderDirty_ = true;
  for (BodyRecord* b : activeBodies_) {
    const SceneObject& object = b->component->Object();
    b->chain = ChainOf(object);
    b->depth = DepthOf(object);
  }
  for (ColliderRecord* record : activeColliders_) {
    ColliderRecord& c = *record;
    const SceneObject& object = c.component->Object();
    c.chain = ChainOf(object);
    Rigidbody* body = NearestActiveBody(object);
    BodyRecord* owner = body && body->record_ && body->record_->world == this ? body->record_ : nullptr;
    if (owner == c.owner) continue;
    Detach(c);
    RemoveOwnObject(c);
    if (owner) {
      Attach(c, *owner);
    } else {
      c.placementPending = true;
    }
  }
}

void BulletWorld::SortWriteOrder() {
  orderDirty_ = false;
  writeOrder_.assign(activeBodies_.begin(), activeBodies_.end());
  // A total order (ties by record index, the order they were listed in) keeps equal depths where
  // they were without the temporary buffer a stable sort allocates.
  std::sort(writeOrder_.begin(), writeOrder_.end(), [](const BodyRecord* x, const BodyRecord* y) {
    return x->depth != y->depth ? x->depth < y->depth : x->index < y->index;
  });
}

// Only joins the lists; shape, mass and pose follow when RebuildBody runs.
void BulletWorld::Attach(ColliderRecord& c, BodyRecord& b) {
  b.members.push_back(&c);
  c.owner = &b;
  c.placementPending = false;
  MarkBodyDirty(b);
}

void BulletWorld::Detach(ColliderRecord& c) {
  BodyRecord* owner = c.owner;
  if (!owner) return;
  RemoveOwnObject(c);
  // The body lets go of its compound before the collider leaves the member list, so it never holds
  // on to the shape of a collider it no longer owns.
  MarkBodyDirty(*owner);
  owner->members.erase(std::remove(owner->members.begin(), owner->members.end(), &c), owner->members.end());
  c.owner = nullptr;
  c.childIndex = -1;
}

// A dirty body stays out of the world until RebuildBody, so Bullet does not simulate one whose
// shape is out of date.
void BulletWorld::MarkBodyDirty(BodyRecord& b) {
  RemoveBodyFromWorld(b);
  b.dirty = true;
}

void BulletWorld::RemoveBodyFromWorld(BodyRecord& b) {
  if (b.inWorld) {
    world_->removeRigidBody(b.body.get());  // its pairs go with it; no other pair changes
    b.inWorld = false;
  }
  for (ColliderRecord* c : b.members) RemoveOwnObject(*c);
  // The compound refers to the colliders' shapes: drop it before any of them can change.
  b.body->setCollisionShape(&b.empty);
  b.compound.reset();
  b.solids.clear();
  b.hasTriggers = false;
  b.turnsInPlace = false;
}

void BulletWorld::RemoveOwnObject(ColliderRecord& c) {
  if (!c.objectInWorld) return;
  world_->removeCollisionObject(c.object.get());
  c.objectInWorld = false;
}

bool BulletWorld::EnsureShape(ColliderRecord& c) {
  // The answer is kept until the key changes, so a bad shape is reported once and not in every
  // Refresh.
  if (!c.shapeStale) return c.valid;
  c.shapeStale = false;
  std::string problem = ShapeProblem(c.key);
  if (!problem.empty()) {
    LogShapeProblem(c, problem);
    c.valid = false;
    c.shape.reset();
    return false;
  }
  c.shape = MakeShape(c.key, c.volume);
  // ChildShapesMayTouch gets from a bare shape to its collider through this pointer.
  c.shape->setUserPointer(&c);
  c.valid = true;
  return true;
}

void BulletWorld::PlaceStatic(ColliderRecord& c) {
  c.placementPending = false;
  if (!EnsureShape(c)) return;
  const Transform& t = c.component->GetTransform();
  const Quaternion rotation = t.Rotation();  // first: it refreshes what the position reads
  const Vector3 position = t.Position();
  if (!IsFinite(position) || !IsFinite(rotation)) {
    if (!c.reportedBadPose)
      Log::Error(Format("{0} on '{1}': the object's pose is not finite; it takes no part in physics until it is",
                        c.component->TypeName(), c.component->Object().Path()));
    c.reportedBadPose = true;
    c.placementPending = true;
    return;
  }
  c.reportedBadPose = false;
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *c.object;
  object.setCollisionShape(c.shape.get());
  object.setUserPointer(&c.link);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.key.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  c.placedPosition = position;
  c.placedRotation = rotation;
  c.placedWorldVersion = t.WorldVersion();
  PlaceAt(object, StaticPose(c));
  c.link.layers = LayerMaskOf(c.layer);
  world_->addCollisionObject(&object);
  object.forceActivationState(ISLAND_SLEEPING);
  c.objectInWorld = true;
  MarkMoved(c.link);  // Bullet paired it as it joined: the next narrow phase looks at those pairs
}

void BulletWorld::PlaceRidingTrigger(ColliderRecord& c, BodyRecord& b) {
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *c.object;
  object.setCollisionShape(c.shape.get());
  object.setUserPointer(&c.link);
  object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  MoveRidingTrigger(c, b.body->getWorldTransform());
  c.link.layers = LayerMaskOf(c.layer);
  world_->addCollisionObject(&object);
  object.forceActivationState(DISABLE_DEACTIVATION);
  c.objectInWorld = true;
}

void BulletWorld::MoveRidingTrigger(ColliderRecord& c, const btTransform& bodyPose) {
  PlaceAt(*c.object, bodyPose * Pose(c.localPosition, c.localRotation));
}

void BulletWorld::MoveRidingTriggers(BodyRecord& b, bool updateBounds) {
  if (!b.hasTriggers) return;
  for (ColliderRecord* c : b.members) {
    // Solid members have no Bullet object of their own and are passed over here.
    if (!c->objectInWorld) continue;
    MoveRidingTrigger(*c, b.body->getWorldTransform());
    if (updateBounds) world_->updateSingleAabb(c->object.get());
  }
}

void BulletWorld::ComputeLocalPose(ColliderRecord& c, const BodyRecord& b, Vector3& position,
                                   Quaternion& rotation) const {
  const SceneObject& self = c.component->Object();
  const SceneObject& body = b.component->Object();
  if (&self == &body) {
    position = c.key.scale * c.key.center;
    rotation = Quaternion(1, 0, 0, 0);
    return;
  }
  // Built from the local transforms between the body and the collider only, so the result does
  // not pick up rounding from wherever the body is in the world (it is compared every step).
  glm::mat4 chain(1.0f);
  Quaternion turn(1, 0, 0, 0);
  const SceneObject* o = &self;
  // Walking up from the collider, each parent's transform is multiplied in front, so the
  // collider's own local transform is applied first and the one nearest the body last.
  for (; o && o != &body; o = o->Parent()) {
    const Transform& t = o->GetTransform();
    chain = glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
            glm::scale(glm::mat4(1.0f), t.LocalScale()) * chain;
    turn = t.LocalRotation() * turn;
  }
  if (!o) {  // not below the body after all (it is about to be re-resolved): use world poses
    const Quaternion inverse = glm::inverse(body.GetTransform().Rotation());
    position = Rotate(inverse, self.GetTransform().TransformPoint(c.key.center) - body.GetTransform().Position());
    rotation = inverse * self.GetTransform().Rotation();
    return;
  }
  // The body's scale is applied last. With a body scaled by 2 and a child at local (1, 0, 0) with
  // center 0, the chain gives (1, 0, 0) and this makes it (2, 0, 0).
  chain = glm::scale(glm::mat4(1.0f), body.GetTransform().LossyScale()) * chain;
  position = Vector3(chain * glm::vec4(c.key.center, 1.0f));
  rotation = turn;
}

void BulletWorld::RebuildBody(BodyRecord& b) {
  b.dirty = false;
  RemoveBodyFromWorld(b);
  // Child order by creation id keeps a body's compound the same from one rebuild to the next.
  std::sort(b.members.begin(), b.members.end(),
            [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; });
  for (ColliderRecord* c : b.members) {
    c->childIndex = -1;
    if (!EnsureShape(*c)) continue;
    ComputeLocalPose(*c, b, c->localPosition, c->localRotation);
    if (c->key.isTrigger) {
      b.hasTriggers = true;
    } else {
      c->childIndex = static_cast<int>(b.solids.size());
      b.solids.push_back(c);
    }
  }
  const bool direct = b.solids.size() == 1 && b.solids[0]->localPosition == Vector3(0) &&
                      b.solids[0]->localRotation == Quaternion(1, 0, 0, 0);
  b.turnsInPlace = direct && !b.hasTriggers && b.solids[0]->shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  if (direct) {
    b.body->setCollisionShape(b.solids[0]->shape.get());
  } else if (!b.solids.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (ColliderRecord* c : b.solids)
      b.compound->addChildShape(Pose(c->localPosition, c->localRotation), c->shape.get());
    b.body->setCollisionShape(b.compound.get());
  }
  ApplySettings(b);

  const Transform& t = b.component->GetTransform();
  b.syncedRotation = t.Rotation();
  b.syncedPosition = t.Position();
  b.syncedWorldVersion = t.WorldVersion();
  PlaceAt(*b.body, Pose(b.syncedPosition, b.syncedRotation));
  b.body->updateInertiaTensor();
  b.link.layers = 0;
  for (const ColliderRecord* c : b.solids) b.link.layers |= LayerMaskOf(c->layer);
  world_->addRigidBody(b.body.get());
  b.inWorld = true;
  Wake(b);  // a body that slept when it left the world joins awake
  for (ColliderRecord* c : b.members)
    if (c->valid && c->key.isTrigger) PlaceRidingTrigger(*c, b);

  if (b.pendingTorqueImpulse != Vector3(0)) {
    if (!b.kinematic) b.body->applyTorqueImpulse(ToBt(b.pendingTorqueImpulse));
    b.pendingTorqueImpulse = Vector3(0);
  }
  MarkMoved(b);  // Bullet paired it and its triggers as they joined
}

void BulletWorld::ApplySettings(BodyRecord& b) {
  const Rigidbody& rb = *b.component;
  b.mass = rb.mass;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.useGravity = rb.useGravity;
  b.driven = rb.IsDriven();
  const bool kinematicChanged = b.settingsKnown && b.kinematic != rb.isKinematic;
  b.kinematic = rb.isKinematic;
  b.settingsKnown = true;

  float mass = rb.mass;
  if (!(std::isfinite(mass) && mass > 0)) {
    if (!Same(mass, b.reportedBadMass))
      Log::Error(
          Format("Rigidbody on '{0}': mass {1} is not a positive number; 1 is used", rb.Object().Path(), ToText(mass)));
    b.reportedBadMass = mass;
    mass = 1;
  }
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags();
  if (b.kinematic) {
    // Mass zero makes Bullet call the body static; it must stay in the moving list to follow
    // its transform, so the static flag is taken off again.
    body.setMassProps(0, btVector3(0, 0, 0));
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    body.setMassProps(mass, Inertia(b, mass));
    flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  // After the mass: Bullet keeps gravity as a force and scales it by the current mass.
  body.setGravity(!b.kinematic && b.useGravity && !b.driven ? ToBt(gravity_) : btVector3(0, 0, 0));
  body.setDamping(Fraction(rb.drag), Fraction(rb.angularDrag));
  Wake(b);
  // Which of its pairs may push changed: the next narrow phase looks at them again.
  if (kinematicChanged) MarkMoved(b);
}

void BulletWorld::Wake(BodyRecord& b) { b.body->activate(true); }

btVector3 BulletWorld::Inertia(const BodyRecord& b, float mass) const {
  if (b.solids.empty()) return btVector3(0.4f, 0.4f, 0.4f) * mass;  // a solid ball of radius 1
  float volume = 0;
  for (const ColliderRecord* c : b.solids) volume += c->volume;
  btVector3 total(0, 0, 0);
  for (const ColliderRecord* c : b.solids) {
    const float share = volume > 0 ? mass * c->volume / volume : mass / static_cast<float>(b.solids.size());
    btVector3 local;
    c->shape->calculateLocalInertia(share, local);
    // Each part's tensor turned into the body frame (diagonal kept), plus its offset.
    const btMatrix3x3 turn(ToBt(c->localRotation));
    const btMatrix3x3 tensor = turn.scaled(local) * turn.transpose();
    const btVector3 d = ToBt(c->localPosition);
    total +=
        btVector3(tensor[0][0], tensor[1][1], tensor[2][2]) +
        share * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(), d.x() * d.x() + d.y() * d.y());
  }
  return total;
}

void BulletWorld::TeleportToTransform(BodyRecord& b) {
  Wake(b);
  if (!b.inWorld) return;
  const Transform& t = b.component->GetTransform();
  const Quaternion rotation = t.Rotation();  // first: it refreshes what the position reads
  MoveBody(b, t.Position(), rotation, false);
}

void BulletWorld::MoveBody(BodyRecord& b, const Vector3& position, const Quaternion& rotation, bool sweep) {
  Wake(b);
  const bool turned = rotation != b.syncedRotation;
  b.syncedPosition = position;
  b.syncedRotation = rotation;
  b.syncedWorldVersion = b.component->GetTransform().WorldVersion();  // the pose is the transform's
  const btTransform pose = Pose(position, rotation);
  b.body->setWorldTransform(pose);
  if (!sweep) b.body->setInterpolationWorldTransform(pose);
  if (turned) b.body->updateInertiaTensor();
  MoveRidingTriggers(b, false);
  MarkMoved(b);  // the next narrow phase or query updates the bounds
}

void BulletWorld::RepairLayer(ColliderRecord& c) {
  btCollisionObject* object = nullptr;
  if (c.objectInWorld) {
    object = c.object.get();
    c.link.layers = LayerMaskOf(c.layer);
  } else if (c.owner && c.owner->inWorld && c.childIndex >= 0) {
    object = c.owner->body.get();
    c.owner->link.layers = 0;
    for (const ColliderRecord* solid : c.owner->solids) c.owner->link.layers |= LayerMaskOf(solid->layer);
  }
  if (!object || !object->getBroadphaseHandle()) return;
  // A new proxy: its pairs are found again under the new layer, and dropped where it no longer collides.
  world_->refreshBroadphaseProxy(object);
  MarkMoved(*static_cast<ObjectLink*>(object->getUserPointer()));
}

void BulletWorld::RepairAll() {
  btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) world_->refreshBroadphaseProxy(objects[i]);
  contactsStale_ = true;
}

void BulletWorld::PurgeTouches(uint64_t id) {
  previous_.erase(
      std::remove_if(previous_.begin(), previous_.end(), [id](const Touch& t) { return t.a == id || t.b == id; }),
      previous_.end());
}

// --- Filtering --------------------------------------------------------------------------------

bool BulletWorld::LayersCollide(int a, int b) const {
  // A layer outside 0 to 31 collides with nothing, and the check keeps the index within the masks.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (layerMasks_[a] & LayerMaskOf(b)) != 0;
}

uint32_t BulletWorld::CollisionMaskOf(int layer) const { return layer >= 0 && layer <= 31 ? layerMasks_[layer] : 0u; }

void BulletWorld::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error(Format("PhysicsWorld.SetLayersCollide: layers are 0 to 31, got {0} and {1}", a, b));
    return;
  }
  if (collide) {
    layerMasks_[a] |= LayerMaskOf(b);
    layerMasks_[b] |= LayerMaskOf(a);
  } else {
    layerMasks_[a] &= ~LayerMaskOf(b);
    layerMasks_[b] &= ~LayerMaskOf(a);
  }
  RepairAll();
}

void BulletWorld::SetGravity(const Vector3& gravity) {
  if (!IsFinite(gravity)) {
    Log::Error("PhysicsWorld.SetGravity: gravity " + Text(gravity) + " is not finite; kept as it was");
    return;
  }
  gravity_ = gravity;
  world_->setGravity(ToBt(gravity));
  // Bodies do not take the world's gravity themselves, so each one is given the new value here, if
  // it falls at all.
  for (auto& b : bodies_) ApplySettings(*b);
}

bool BulletWorld::PairMayTouch(const ColliderRecord& a, const ColliderRecord& b) const {
  if (a.owner == b.owner) return false;  // also: both static
  // Two solids need at least one dynamic body between them, since neither a static nor a kinematic
  // one can be pushed: a kinematic platform and a static floor give false. If either is a trigger,
  // only the layers decide.
  if (!a.key.isTrigger && !b.key.isTrigger) {
    const bool dynamicA = a.owner && !a.owner->kinematic;
    const bool dynamicB = b.owner && !b.owner->kinematic;
    if (!dynamicA && !dynamicB) return false;
  }
  return LayersCollide(a.layer, b.layer);
}

bool BulletWorld::BroadphaseMayPair(const ObjectLink& a, const ObjectLink& b) const {
  if (BodyOf(a) == BodyOf(b)) return false;  // two parts of one body, or two static colliders
  uint32_t reach = 0;
  for (uint32_t layers = a.layers; layers != 0; layers &= layers - 1) reach |= layerMasks_[std::countr_zero(layers)];
  return (reach & b.layers) != 0;
}

bool BulletWorld::ObjectsMayTouch(const ObjectLink& a, const ObjectLink& b) const {
  const ColliderRecord* leafA = LeafOf(a);
  const ColliderRecord* leafB = LeafOf(b);
  // With one collider on each side the answer is exact. Otherwise it is a coarse one that may say
  // yes too often; ChildShapesMayTouch and the PairMayTouch call in CollectTouches sort out the
  // rest.
  if (leafA && leafB) return PairMayTouch(*leafA, *leafB);
  // One side is a compound body; its children's layers are checked child by child.
  const BodyRecord* bodyA = BodyOf(a);
  const BodyRecord* bodyB = BodyOf(b);
  // True for a compound body and a trigger riding on it, which overlap all the time and should not
  // report each other.
  if (bodyA == bodyB) return false;
  if ((a.body && a.body->solids.empty()) || (b.body && b.body->solids.empty())) return false;
  const bool triggerA = a.collider && a.collider->key.isTrigger;
  const bool triggerB = b.collider && b.collider->key.isTrigger;
  if (!triggerA && !triggerB) {
    const bool dynamicA = a.body && !a.body->kinematic;
    const bool dynamicB = b.body && !b.body->kinematic;
    if (!dynamicA && !dynamicB) return false;
  }
  return true;
}

// --- The step ---------------------------------------------------------------------------------

void BulletWorld::Step(float fixedStep) {
  if (dispatching_) {
    Log::Error("PhysicsWorld: a physics step cannot run inside a contact callback");
    return;
  }
  // The order carries the step: records are settled before poses are read, and callbacks come
  // last, so they see the transforms this step has written.
  Refresh();
  ReadTransforms();
  // With 0 substeps allowed, Bullet makes one step of the given length instead of dividing the
  // time itself.
  world_->stepSimulation(fixedStep, 0);
  WriteBack();
  CollectTouches();
  Dispatch();
}

void BulletWorld::ReadTransforms() {
  for (BodyRecord* b : writeOrder_) {
    if (!b->inWorld) continue;
    ReadTransform(*b);
    b->stepStartOrigin = b->body->getWorldTransform().getOrigin();
  }
  for (ColliderRecord* record : activeColliders_) {
    ColliderRecord& c = *record;
    if (!c.objectInWorld || c.owner) continue;
    const Transform& t = c.component->GetTransform();
    if (t.WorldVersion() != 0 && t.WorldVersion() == c.placedWorldVersion) continue;  // not moved since
    const Quaternion rotation = t.Rotation();  // first: it refreshes what the position reads
    const Vector3 position = t.Position();
    c.placedWorldVersion = t.WorldVersion();
    if (position == c.placedPosition && rotation == c.placedRotation) continue;
    if (!IsFinite(position) || !IsFinite(rotation)) continue;
    c.placedPosition = position;
    c.placedRotation = rotation;
    PlaceAt(*c.object, StaticPose(c));
    world_->updateSingleAabb(c.object.get());
    MarkMoved(c.link);
  }
}

void BulletWorld::ReadTransform(BodyRecord& b) {
  const Transform& t = b.component->GetTransform();
  if (t.WorldVersion() != 0 && t.WorldVersion() == b.syncedWorldVersion) return;  // not moved since
  const Quaternion rotation = t.Rotation();  // first: it refreshes what the position reads
  const Vector3 position = t.Position();
  if (position == b.syncedPosition && rotation == b.syncedRotation) {
    b.syncedWorldVersion = t.WorldVersion();
    return;
  }
  if (!IsFinite(position) || !IsFinite(rotation)) {
    if (!b.reportedBadPose)
      Log::Error(Format("Rigidbody on '{0}': the object's pose is not finite; the body stays where it was",
                        b.component->Object().Path()));
    b.reportedBadPose = true;
    return;
  }
  b.reportedBadPose = false;
  // A kinematic body sweeps from where the last step left it (that gives it a velocity to
  // push with); a dynamic body moved by code jumps there.
  MoveBody(b, position, rotation, b.kinematic);
}

void BulletWorld::AfterIntegration() {
  for (BodyRecord* b : writeOrder_) {
    b->movedInStep = false;
    if (!b->inWorld || b->kinematic) continue;
    // A body the step left without speed did not move (sleeping bodies among them): its contacts
    // and its transform stay as they are.
    const btRigidBody& body = *b->body;
    if (body.getLinearVelocity().isZero() && body.getAngularVelocity().isZero() &&
        body.getWorldTransform().getOrigin() == b->stepStartOrigin)
      continue;
    b->movedInStep = true;
    // A ball that only spun (one on a path spins on): its bounds and contacts stay as they were.
    if (b->turnsInPlace && body.getWorldTransform().getOrigin() == b->stepStartOrigin) continue;
    MarkMoved(*b);
    MoveRidingTriggers(*b, false);  // the narrow phase that follows updates bounds
  }
}

void BulletWorld::MarkMoved(ObjectLink& link) {
  link.movedInRound = contactRound_;
  movesPending_ = true;
}

void BulletWorld::MarkMoved(BodyRecord& b) {
  MarkMoved(b.link);
  if (!b.hasTriggers) return;
  for (ColliderRecord* c : b.members)
    if (c->objectInWorld) MarkMoved(c->link);
}

void BulletWorld::UpdateMovedBounds() {
  for (BodyRecord* b : writeOrder_) {
    if (!b->inWorld || b->link.movedInRound != contactRound_) continue;
    world_->updateSingleAabb(b->body.get());
    if (b->hasTriggers)
      for (ColliderRecord* c : b->members)
        if (c->objectInWorld) world_->updateSingleAabb(c->object.get());
  }
}

// A narrow phase that looks at every pair costs as much as Bullet's whole step: after a change it
// must, but after moves alone only pairs with a moved object can have other contacts than before.
void BulletWorld::RefreshContacts(bool endOfStep) {
  if (contactsStale_) {
    world_->performDiscreteCollisionDetection();
  } else if (movesPending_) {
    UpdateMovedBounds();
    // New pairs are found as bounds move; those that came apart are dropped once a step.
    if (endOfStep) world_->computeOverlappingPairs();
    movedOnly_ = true;
    dispatcher_->dispatchAllCollisionPairs(broadphase_->getOverlappingPairCache(), world_->getDispatchInfo(),
                                           dispatcher_.get());
    movedOnly_ = false;
  } else {
    return;
  }
  contactsStale_ = false;
  movesPending_ = false;
  ++contactRound_;
}

void BulletWorld::WriteBack() {
  // Parents first: a child body's world pose is written after its parent's has moved it.
  for (BodyRecord* b : writeOrder_) {
    if (!b->inWorld || !b->movedInStep) continue;
    const btTransform& pose = b->body->getWorldTransform();
    Transform& t = b->component->GetTransform();
    t.SetPosition(FromBt(pose.getOrigin()));
    if (!(pose.getBasis() == b->writtenBasis)) {
      b->writtenBasis = pose.getBasis();
      b->writtenRotation = FromBt(pose.getRotation());
    }
    t.SetRotation(b->writtenRotation);
    // Compare against what the transform reports, so rounding in a parent's frame is no move.
    b->syncedRotation = t.Rotation();
    b->syncedPosition = t.Position();
    b->syncedWorldVersion = t.WorldVersion();
  }
}

void BulletWorld::CollectTouches() {
  current_.clear();
  events_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
    const int points = manifold->getNumContacts();
    // Bullet keeps a manifold for pairs whose bounds overlap even while the shapes are apart.
    if (points == 0) continue;
    const ObjectLink* link0 = LinkOf(manifold->getBody0());
    const ObjectLink* link1 = LinkOf(manifold->getBody1());
    if (!link0 || !link1) continue;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      ColliderRecord* c0 = ColliderAt(*link0, point.m_index0);
      ColliderRecord* c1 = ColliderAt(*link1, point.m_index1);
      // Repeats the full check per collider, since a compound was let through on a coarse one.
      if (!c0 || !c1 || c0 == c1 || !PairMayTouch(*c0, *c1)) continue;
      // Bullet may list the two objects either way round. Putting the smaller id in `a` gives each
      // pair one form, so it can be sorted and found again in the previous step's list.
      const bool zeroFirst = c0->id < c1->id;
      ColliderRecord* a = zeroFirst ? c0 : c1;
      ColliderRecord* b = zeroFirst ? c1 : c0;
      // Bullet's normal points from body 1 towards body 0.
      const Vector3 normal0 = FromBt(point.m_normalWorldOnB);
      Touch touch;
      touch.a = a->id;
      touch.b = b->id;
      touch.colliderA = Handle<Collider>(a->component);
      touch.colliderB = Handle<Collider>(b->component);
      if (a->owner) touch.bodyA = Handle<Rigidbody>(a->owner->component);
      if (b->owner) touch.bodyB = Handle<Rigidbody>(b->owner->component);
      touch.trigger = a->key.isTrigger || b->key.isTrigger;
      touch.distance = static_cast<float>(point.getDistance());
      touch.point = (FromBt(point.getPositionWorldOnA()) + FromBt(point.getPositionWorldOnB())) * 0.5f;
      // Turned so that it points towards collider `a`, whichever side Bullet had it on.
      touch.normalA = zeroFirst ? normal0 : -normal0;
      if (a->owner) touch.velocityA = FromBt(a->owner->body->getLinearVelocity());
      if (b->owner) touch.velocityB = FromBt(b->owner->body->getLinearVelocity());
      current_.push_back(touch);
    }
  }
  // One entry per pair (the deepest point), in id order.
  std::sort(current_.begin(), current_.end(), TouchBefore);
  current_.erase(std::unique(current_.begin(), current_.end(), SamePair), current_.end());

  // Every pair Bullet keeps contact points for is remembered. It begins touching when a point
  // reaches distance <= 0 and stays touching while any point is kept (within Bullet's breaking
  // threshold): a body resting on another hovers around zero and must not enter every step. The
  // velocities are those of the step the pair first showed up in, before any push between them,
  // so a contact that the solver stopped just short still reports how fast it came in.
  size_t before = 0;
  // Both lists are sorted by pair, so one pass with `before` moving forward finds the earlier
  // entry. Take a pair at 0.01, then -0.001, then 0.005: the first step only remembers it with its
  // velocities, the second makes the event with those velocities, and the third keeps it touching
  // without an event.
  for (Touch& touch : current_) {
    while (before < previous_.size() && PairBefore(previous_[before], touch)) ++before;
    const Touch* was = before < previous_.size() && SamePair(previous_[before], touch) ? &previous_[before] : nullptr;
    touch.touching = touch.distance <= 0;
    if (was) {
      touch.velocityA = was->velocityA;
      touch.velocityB = was->velocityB;
      touch.touching = touch.touching || was->touching;
    }
    if (touch.touching && !(was && was->touching)) events_.push_back(touch);
  }
  // The swap makes this step's list the one to compare with next time and reuses both buffers.
  previous_.swap(current_);
}

void BulletWorld::Dispatch() {
  // Resets the flag even if a callback throws; while it is set, Step refuses to run.
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(dispatching_);
  for (size_t i = 0; i < events_.size(); ++i) {
    const Touch touch = events_[i];
    // A pair whose collider was destroyed, disabled or deactivated by an earlier callback is skipped.
    const Collider* a = touch.colliderA.Get();
    const Collider* b = touch.colliderB.Get();
    if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
    DeliverSide(touch, true);
    DeliverSide(touch, false);
  }
  events_.clear();
}

void BulletWorld::DeliverSide(const Touch& touch, bool sideA) {
  // Delivers one event to one side: to the components on the collider's own object first, then to
  // those on its body's object when that is a different one.
  const Handle<Collider>& selfHandle = sideA ? touch.colliderA : touch.colliderB;
  const Handle<Collider>& otherHandle = sideA ? touch.colliderB : touch.colliderA;
  const Handle<Rigidbody>& selfBody = sideA ? touch.bodyA : touch.bodyB;
  const Handle<Rigidbody>& otherBody = sideA ? touch.bodyB : touch.bodyA;
  const Collider* self = selfHandle.Get();
  if (!self) return;

  // The receivers are copied into handles before the first call, because a callback may add or
  // remove components on the objects being walked.
  receivers_.clear();
  const SceneObject& selfObject = self->Object();
  for (const auto& component : selfObject.Components()) receivers_.push_back(Handle<Component>(component.get()));
  if (const Rigidbody* body = selfBody.Get(); body && &body->Object() != &selfObject)
    for (const auto& component : body->Object().Components()) receivers_.push_back(Handle<Component>(component.get()));

  Collision collision;
  collision.point = touch.point;
  // Both values are seen from the receiving side. The normal points towards it, and the velocity
  // is the other's minus its own: a ball moving at (0, -5, 0) onto a resting body below sees
  // normal (0, 1, 0) and velocity (0, 5, 0), while that body sees both negated.
  collision.normal = sideA ? touch.normalA : -touch.normalA;
  collision.relativeVelocity = sideA ? touch.velocityB - touch.velocityA : touch.velocityA - touch.velocityB;
  for (size_t i = 0; i < receivers_.size(); ++i) {
    // Resolved before every call: the previous callback may have destroyed any of them.
    Component* receiver = receivers_[i].Get();
    Collider* other = otherHandle.Get();
    // Once either collider is gone there is nothing left to report, so the remaining receivers are
    // skipped too; a missing or inactive receiver only skips itself.
    if (!other || !selfHandle.Get()) return;
    if (!receiver || !receiver->IsActiveAndEnabled()) continue;
    if (touch.trigger) {
      ComponentHooks::TriggerEnter(*receiver, *other);
    } else {
      collision.collider = other;
      collision.rigidbody = otherBody.Get();
      ComponentHooks::CollisionEnter(*receiver, collision);
    }
  }
}

// --- Queries ----------------------------------------------------------------------------------

namespace {

struct NearestHit final : btCollisionWorld::RayResultCallback {
  NearestHit(uint32_t mask, bool triggers) : layerMask(mask), hitTriggers(triggers) {}

  bool Accepts(const ColliderRecord& c) const {
    return (layerMask & LayerMaskOf(c.layer)) != 0 && (hitTriggers || !c.key.isTrigger);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectLink* link = LinkOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!link) return false;
    if (link->collider) return Accepts(*link->collider);
    return !link->body->solids.empty();
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const ObjectLink* link = LinkOf(result.m_collisionObject);
    ColliderRecord* c =
        link ? ColliderAt(*link, result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
    if (!c || !Accepts(*c) || result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    collider = c;
    normal = normalInWorldSpace ? result.m_hitNormalLocal
                                : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    return result.m_hitFraction;
  }

  uint32_t layerMask;
  bool hitTriggers;
  ColliderRecord* collider = nullptr;
  btVector3 normal{0, 0, 0};
};

// How far a ray from `origin` along unit `direction` runs inside the box, or a negative value when
// it never enters it.
float ExitDistance(const Vector3& origin, const Vector3& direction, const Vector3& low, const Vector3& high) {
  // Cuts the ray with the box one axis at a time and keeps the stretch common to all three. From
  // (-5, 0, 0) along x into a box from -1 to 1, enter is 4 and exit 6, so 6 is returned. From (5,
  // 0, 0) the box lies behind: exit is -4, below enter's 0, so the result is -1.
  float enter = 0;
  float exit = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    // Parallel to this pair of faces there is nothing to divide by: the origin is either between
    // them or the ray misses.
    if (std::fabs(direction[axis]) < 1e-12f) {
      if (origin[axis] < low[axis] || origin[axis] > high[axis]) return -1;
      continue;
    }
    float t1 = (low[axis] - origin[axis]) / direction[axis];
    float t2 = (high[axis] - origin[axis]) / direction[axis];
    enter = std::max(enter, std::min(t1, t2));
    exit = std::min(exit, std::max(t1, t2));
  }
  return enter <= exit ? exit : -1;
}

}  // namespace

std::optional<RaycastHit> BulletWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                               uint32_t layerMask, QueryTriggers hitTriggers) {
  const float length = Length(direction);
  if (!IsFinite(origin) || !IsFinite(direction) || !(length > 0) || std::isnan(maxDistance)) {
    Log::Error(
        Format("PhysicsWorld.Raycast: origin {0} and direction {1} must be finite and the direction "
               "not zero; max distance {2} must be a number",
               Text(origin), Text(direction), ToText(maxDistance)));
    return std::nullopt;
  }
  if (maxDistance <= 0) return std::nullopt;
  Refresh();
  ReadTransforms();
  if (world_->getNumCollisionObjects() == 0) return std::nullopt;
  if (movesPending_) UpdateMovedBounds();

  // The ray ends where it leaves everything there is, so an unlimited ray keeps full precision.
  const Vector3 unit = direction / length;
  btVector3 low, high;
  broadphase_->getBroadphaseAabb(low, high);
  const float exit = ExitDistance(origin, unit, FromBt(low), FromBt(high));
  if (exit < 0) return std::nullopt;
  const float rayLength = std::min(maxDistance, exit + 1.0f);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * rayLength);

  const bool triggers =
      hitTriggers == QueryTriggers::UseGlobal ? queriesHitTriggers_ : hitTriggers == QueryTriggers::Hit;
  NearestHit nearest(layerMask, triggers);
  world_->rayTest(from, to, nearest);
  if (!nearest.collider) return std::nullopt;

  RaycastHit hit;
  hit.collider = nearest.collider->component;
  hit.rigidbody = nearest.collider->owner ? nearest.collider->owner->component : nullptr;
  hit.distance = static_cast<float>(nearest.m_closestHitFraction) * rayLength;
  hit.point = origin + unit * hit.distance;
  hit.normal = nearest.normal.fuzzyZero() ? Vector3(0) : Normalized(FromBt(nearest.normal));
  return hit;
}

int BulletWorld::BodyCount() {
  // Bodies enter the world only in Refresh, so without this call one just enabled would not be
  // counted.
  Refresh();
  int count = 0;
  for (auto& b : bodies_) count += b->inWorld ? 1 : 0;
  return count;
}

int BulletWorld::ColliderCount() {
  Refresh();
  int count = 0;
  for (auto& c : colliders_) count += c->objectInWorld || (c->owner && c->owner->inWorld && c->childIndex >= 0) ? 1 : 0;
  return count;
}

}  // namespace engine::physics_detail
