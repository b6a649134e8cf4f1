#pragma once
// Shared scene helpers for the physics tests: static boxes, balls, and probes that record what
// the contact hooks received.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

/// Records every trigger-enter and contact-enter its object receives.
class ContactProbe : public Component {
  ENGINE_COMPONENT(ContactProbe)
  struct Entry {
    bool trigger = false;
    std::string other;  ///< name of the other collider's object
    Collider* otherCollider = nullptr;
    Rigidbody* otherBody = nullptr;
    int64_t step = 0;  ///< the physics step that delivered it, counted from 1
    Vector3 selfPosition{0, 0, 0};
    Collision collision;
  };
  std::vector<Entry> entries;
  /// Runs after recording, inside the callback.
  std::function<void(const Entry&)> onEnter;

  int Triggers() const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.trigger; }));
  }
  int Contacts() const { return static_cast<int>(entries.size()) - Triggers(); }

 protected:
  void OnTriggerEnter(Collider& other) override {
    Entry e;
    e.trigger = true;
    Record(e, other);
  }
  void OnCollisionEnter(const Collision& collision) override {
    Entry e;
    e.collision = collision;
    e.otherBody = collision.rigidbody;
    Record(e, *collision.collider);
  }

 private:
  void Record(Entry& e, Collider& other) {
    e.other = other.Object().Name();
    e.otherCollider = &other;
    e.step = Engine::Current().PhysicsStepCount() + 1;
    e.selfPosition = GetTransform().Position();
    entries.push_back(e);
    if (onEnter) onEnter(entries.back());
  }
};

/// Remembers its object's position at the start of every physics step (the pose the previous
/// step ended with).
class PoseTrace : public Component {
  ENGINE_COMPONENT(PoseTrace)
  std::vector<Vector3> atStepStart;

 protected:
  void OnPhysicsStep() override { atStepStart.push_back(GetTransform().Position()); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine;
  PhysicsWorld& world = engine.System<PhysicsWorld>();

  /// Runs `count` frames of one fixed step each.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine.Tick(engine.FixedStep());
  }

  SceneObject& Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
    SceneObject& o = engine.CreateObject(name);
    o.GetTransform().SetPosition(position);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    o.AddComponent<ContactProbe>();
    return o;
  }

  SceneObject& Ball(const std::string& name, Vector3 position, float radius = 0.5f, float mass = 1) {
    SceneObject& o = engine.CreateObject(name);
    o.GetTransform().SetPosition(position);
    o.AddComponent<Rigidbody>().mass = mass;
    o.AddComponent<SphereCollider>().radius = radius;
    o.AddComponent<ContactProbe>();
    o.AddComponent<PoseTrace>();
    return o;
  }

  static ContactProbe& Probe(SceneObject& o) { return *o.GetComponent<ContactProbe>(); }
  static Rigidbody& Body(SceneObject& o) { return *o.GetComponent<Rigidbody>(); }
};

/// Whether a sphere overlaps an axis-aligned box (touching counts).
inline bool SphereOverlapsBox(Vector3 centre, float radius, Vector3 boxCentre, Vector3 boxSize) {
  Vector3 half = boxSize * 0.5f;
  Vector3 nearest = glm::clamp(centre, boxCentre - half, boxCentre + half);
  Vector3 d = centre - nearest;
  return glm::dot(d, d) <= radius * radius;
}

}  // namespace physics_test
