// A pooled body switched off and on again keeps every Bullet object it had; it must fall, pass
// triggers and land exactly as it did when it was fresh, also after other objects reused the
// blocks Bullet gave back while it was off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

constexpr Vector3 kStart{0, 5, 0};
constexpr int kStepsPerDrop = 120;

/// What one drop of the pooled object did: its contact hooks and its pose after every step.
struct Drop {
  std::vector<std::string> enters;  // "<step in drop> trigger|contact <other>"
  std::vector<Vector3> path;
};

enum class Build { SingleSphere, TwoChildSpheres };

struct PoolCase {
  const char* name;
  Build build;
};

class PooledBodyTest : public PhysicsTest, public ::testing::WithParamInterface<PoolCase> {
 protected:
  SceneObject& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});          // top at y 0.5
  SceneObject& gate = Box("Gate", {0, 2.5f, 0}, {3, 0.5f, 3}, true);  // on the way down

  SceneObject& MakePooled() {
    if (GetParam().build == Build::SingleSphere) return Ball("Pooled", kStart);
    SceneObject& o = engine.CreateObject("Pooled");
    o.GetTransform().SetPosition(kStart);
    o.AddComponent<Rigidbody>();
    o.AddComponent<ContactProbe>();
    for (float x : {-0.3f, 0.3f}) {
      SceneObject& part = o.CreateChild(x < 0 ? "Left" : "Right");
      part.GetTransform().SetLocalPosition({x, 0, 0});
      part.AddComponent<SphereCollider>().radius = 0.3f;
    }
    return o;
  }

  Drop DropFromStart(SceneObject& pooled) {
    ContactProbe& probe = Probe(pooled);
    probe.entries.clear();
    const int64_t first = engine.PhysicsStepCount() + 1;
    Drop drop;
    for (int i = 0; i < kStepsPerDrop; ++i) {
      Steps(1);
      drop.path.push_back(pooled.GetTransform().Position());
    }
    for (const auto& e : probe.entries)
      drop.enters.push_back(std::to_string(e.step - first) + (e.trigger ? " trigger " : " contact ") + e.other);
    return drop;
  }

  /// Switches the object off, lets other bodies come and go, and puts it back at the start, still.
  void ReturnToPool(SceneObject& pooled) {
    pooled.SetActive(false);
    Steps(1);
    SceneObject& other = Ball("Other", {5, 5, 5});
    Steps(2);
    engine.Destroy(other);
    Steps(1);
    pooled.GetTransform().SetPosition(kStart);
    pooled.GetTransform().SetRotation(Quaternion(1, 0, 0, 0));
    Body(pooled).SetVelocity({0, 0, 0});
    Body(pooled).SetAngularVelocity({0, 0, 0});
    pooled.SetActive(true);
  }
};

TEST_P(PooledBodyTest, AReactivatedBodyCollidesAndTriggersExactlyAsWhenFresh) {
  SceneObject& pooled = MakePooled();
  const Drop fresh = DropFromStart(pooled);
  auto heard = [&](const std::string& what) {
    return std::any_of(fresh.enters.begin(), fresh.enters.end(),
                       [&](const std::string& e) { return e.find(what) != std::string::npos; });
  };
  ASSERT_TRUE(heard("trigger Gate")) << "the fresh drop passes the gate";
  ASSERT_TRUE(heard("contact Floor")) << "and lands on the floor";
  EXPECT_NEAR(fresh.path.back().y, GetParam().build == Build::SingleSphere ? 1.0f : 0.8f, 0.02f)
      << "resting on the floor";

  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("reactivation " + std::to_string(round));
    ReturnToPool(pooled);
    EXPECT_EQ(world.BodyCount(), 1);
    const Drop again = DropFromStart(pooled);
    EXPECT_EQ(again.enters, fresh.enters);
    ASSERT_EQ(again.path.size(), fresh.path.size());
    for (size_t i = 0; i < fresh.path.size(); ++i)
      ASSERT_LT(Length(again.path[i] - fresh.path[i]), 1e-5f) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PooledBodyTest,
                         ::testing::Values(PoolCase{"SingleSphere", Build::SingleSphere},
                                           PoolCase{"TwoChildSpheres", Build::TwoChildSpheres}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
