// Which body a collider belongs to, and bodies and colliders joining and leaving the world.
#include <gtest/gtest.h>

#include "platform/physics/CapsuleCollider.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/support/TestLog.h"

using namespace engine;
using namespace physics_test;

namespace {

// A crate body with no collider of its own and two 1-unit boxes on children at x -1 and +1.
class CompoundTest : public PhysicsTest {
 protected:
  SceneObject& ground = Box("Ground", {0, 0, 0}, {10, 1, 10});  // top at y 0.5
  SceneObject& crate = MakeCrate();
  // Members are initialised in the order they are declared: left and right look up children of
  // crate, so they must stay below it.
  SceneObject& left = *crate.FindChildByPath("Left");
  SceneObject& right = *crate.FindChildByPath("Right");

  // Builds the body first, without a collider, then the child boxes. Crate and children each get a
  // ContactProbe, so a test can compare what the body hears with what each box hears.
  SceneObject& MakeCrate() {
    SceneObject& o = engine.CreateObject("Crate");
    o.GetTransform().SetPosition({0, 3, 0});
    o.AddComponent<Rigidbody>();
    o.AddComponent<ContactProbe>();
    for (const char* name : {"Left", "Right"}) {
      SceneObject& child = o.CreateChild(name);
      // Picks the side from the first letter: Left goes to x -1 and Right to x 1, so the boxes
      // leave a gap from x -0.5 to 0.5.
      child.GetTransform().SetLocalPosition({name[0] == 'L' ? -1.0f : 1.0f, 0, 0});
      child.AddComponent<BoxCollider>();
      child.AddComponent<ContactProbe>();
    }
    return o;
  }
};

TEST_F(CompoundTest, ChildCollidersFormTheBodysShape) {
  EXPECT_EQ(left.GetComponent<BoxCollider>()->AttachedRigidbody(), &Body(crate));
  EXPECT_EQ(world.BodyCount(), 1);
  // The ground and the two child boxes; the crate adds a body but no collider.
  EXPECT_EQ(world.ColliderCount(), 3);
  Steps(120);
  // The ground's top is at 0.5 and the boxes reach 0.5 below the crate's centre, so it rests at
  // 1.0. The 120 steps are 2.4 seconds.
  EXPECT_NEAR(crate.GetTransform().Position().y, 1.0f, 0.02f) << "rests on the children's bottom faces";
  EXPECT_NEAR(right.GetTransform().Position().x, 1.0f, 0.01f);

  // Each child collider touches the ground once; the body's object hears both.
  EXPECT_EQ(Probe(left).Contacts(), 1);
  EXPECT_EQ(Probe(right).Contacts(), 1);
  EXPECT_EQ(Probe(crate).Contacts(), 2);
  ASSERT_EQ(Probe(ground).Contacts(), 2);
  for (const auto& e : Probe(ground).entries) EXPECT_EQ(e.otherBody, &Body(crate));
  // The test does not rely on which box lands first, so the names are sorted before they are
  // compared.
  std::vector<std::string> others{Probe(ground).entries[0].other, Probe(ground).entries[1].other};
  std::sort(others.begin(), others.end());
  EXPECT_EQ(others, (std::vector<std::string>{"Left", "Right"}));

  auto hit = world.Raycast({1, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, right.GetComponent<BoxCollider>());
  EXPECT_EQ(hit->rigidbody, &Body(crate));
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}, 8)) << "nothing between the two boxes";
}

TEST_F(CompoundTest, AChildMovedRelativeToTheBodyReshapesIt) {
  Steps(120);
  right.GetTransform().SetLocalPosition({3, 0, 0});
  // The ray ends at y 10 - 9.2 = 0.8: below the box's top at 1.5, which it would have hit before
  // the move, and above the ground at 0.5. No step runs between the move and the ray.
  EXPECT_FALSE(world.Raycast({1, 10, 0}, {0, -1, 0}, 9.2f)) << "only the ground is left there";
  auto hit = world.Raycast({3, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, right.GetComponent<BoxCollider>());
  EXPECT_EQ(hit->rigidbody, &Body(crate));
}

TEST_F(CompoundTest, DisablingTheBodyLeavesItsCollidersStatic) {
  // A few steps first, so that the body is falling when it is disabled and a standstill afterwards
  // means something.
  Steps(5);
  Body(crate).SetEnabled(false);
  const float y = crate.GetTransform().Position().y;
  Steps(20);
  EXPECT_EQ(crate.GetTransform().Position().y, y);
  EXPECT_EQ(world.BodyCount(), 0);
  EXPECT_EQ(world.ColliderCount(), 3);
  EXPECT_EQ(left.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
  auto hit = world.Raycast({-1, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, left.GetComponent<BoxCollider>());
  EXPECT_EQ(hit->rigidbody, nullptr);

  Body(crate).SetEnabled(true);
  Steps(120);
  EXPECT_NEAR(crate.GetTransform().Position().y, 1.0f, 0.02f) << "falls again once enabled";
}

TEST_F(CompoundTest, EachChildColliderTouchesByItsOwnLayer) {
  // Layers 3 and 4 stop colliding: the ground on 3 and the left box on 4 pass through each other,
  // while the right box keeps its own layer.
  world.SetLayersCollide(3, 4, false);
  ground.SetLayer(3);
  left.SetLayer(4);  // passes through the ground; the right box still lands
  Steps(120);
  EXPECT_EQ(Probe(left).Contacts(), 0);
  EXPECT_EQ(Probe(right).Contacts(), 1);
  ASSERT_EQ(Probe(ground).Contacts(), 1);
  EXPECT_EQ(Probe(ground).entries[0].other, "Right");
  EXPECT_LT(left.GetTransform().Position().y, right.GetTransform().Position().y) << "the crate tips over its left side";
}

TEST_F(CompoundTest, AColliderMovedUnderTheBodyJoinsIt) {
  // Loose starts at the crate's centre. It must end at the crate's rest height of 1.0, which holds
  // only if SetParent keeps its world position; taken as a local offset, y 3 would leave it at 4.
  SceneObject& loose = Box("Loose", {0, 3, 0}, {1, 1, 1});
  loose.GetTransform().SetParent(&crate.GetTransform());
  Steps(120);
  EXPECT_NEAR(loose.GetTransform().Position().y, 1.0f, 0.02f) << "it fell with the crate";
  EXPECT_EQ(loose.GetComponent<BoxCollider>()->AttachedRigidbody(), &Body(crate));
}

TEST_F(PhysicsTest, DestroyingAnObjectRemovesItsBodyAndColliders) {
  SceneObject& ball = Ball("Ball", {0, 0, 0});
  Box("Static", {5, 0, 0}, {1, 1, 1});
  EXPECT_EQ(world.BodyCount(), 1);
  EXPECT_EQ(world.ColliderCount(), 2);
  engine.Destroy(ball);
  EXPECT_EQ(world.BodyCount(), 1) << "destruction waits for the end of the frame";
  Steps(1);
  EXPECT_EQ(world.BodyCount(), 0);
  EXPECT_EQ(world.ColliderCount(), 1);
  // Static stands at x 5, out of this ray's way, so a hit could only be the destroyed ball.
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}));
}

TEST_F(PhysicsTest, DeactivatingRemovesAndReactivatingRestoresWithTheSameVelocity) {
  SceneObject& ball = Ball("Ball", {0, 0, 0});
  Body(ball).SetUseGravity(false);
  Body(ball).SetVelocity({1, 0, 0});
  Steps(2);
  ball.SetActive(false);
  // No step is needed: the body and the collider leave the world within SetActive.
  EXPECT_EQ(world.BodyCount(), 0);
  EXPECT_EQ(world.ColliderCount(), 0);
  Steps(5);
  // Two steps of 0.02 seconds at 1 unit a second give 0.04; the five inactive steps add nothing,
  // and one more step after the return gives 0.06 without a new SetVelocity.
  EXPECT_NEAR(ball.GetTransform().Position().x, 0.04f, 1e-5f) << "an inactive body does not move";
  ball.SetActive(true);
  EXPECT_EQ(world.BodyCount(), 1);
  Steps(1);
  EXPECT_NEAR(ball.GetTransform().Position().x, 0.06f, 1e-5f);
}

TEST_F(PhysicsTest, RemovingTheRigidbodyComponentLeavesAStaticCollider) {
  SceneObject& ball = Ball("Ball", {0, 0, 0});
  Steps(3);
  engine.Destroy(Body(ball));
  // Destruction is deferred, so y is read only after the step that carries it out.
  Steps(1);
  const float y = ball.GetTransform().Position().y;
  Steps(10);
  EXPECT_EQ(ball.GetTransform().Position().y, y);
  EXPECT_EQ(world.BodyCount(), 0);
  EXPECT_EQ(world.ColliderCount(), 1);
}

TEST_F(PhysicsTest, ATriggerOnABodyRidesWithItAndPushesNothing) {
  SceneObject& ground = Box("Ground", {0, 0, 0}, {10, 1, 10});
  SceneObject& ball = Ball("Ball", {0, 5, 0});
  SceneObject& sensor = ball.CreateChild("Sensor");
  auto& reach = sensor.AddComponent<SphereCollider>();
  // The sensor reaches 2 units from the ball's centre. If it held the ball up, the centre would
  // rest at 2.5 instead of 1.0.
  reach.radius = 2;
  reach.isTrigger = true;
  sensor.AddComponent<ContactProbe>();
  Steps(150);
  EXPECT_NEAR(ball.GetTransform().Position().y, 1.0f, 0.02f) << "only the solid sphere rests on the ground";
  EXPECT_EQ(Probe(sensor).Triggers(), 1);
  EXPECT_EQ(Probe(ball).Triggers(), 1) << "the body's object hears its sensor";
  EXPECT_EQ(Probe(ball).Contacts(), 1);
  EXPECT_EQ(Probe(ground).Triggers(), 1);
  EXPECT_EQ(Probe(ground).Contacts(), 1);
}

TEST_F(PhysicsTest, ACopyOfATemplateSimulatesOnItsOwn) {
  auto prototype = SceneObject::CreateDetached("Ball");
  auto& body = prototype->AddComponent<Rigidbody>();
  body.mass = 3;
  body.useGravity = false;
  prototype->AddComponent<SphereCollider>().radius = 0.25f;
  SceneObject& first = engine.Instantiate(*prototype);
  SceneObject& second = engine.Instantiate(*prototype);
  // Both copies start in the template's place, so the second is moved away before a step can make
  // them collide.
  Body(second).SetPosition({0, 5, 0});
  EXPECT_EQ(world.BodyCount(), 2) << "the template itself is not simulated";
  EXPECT_EQ(Body(second).mass, 3);
  EXPECT_EQ(second.GetComponent<SphereCollider>()->radius, 0.25f);
  Body(first).SetVelocity({1, 0, 0});
  Steps(10);
  // 10 steps * 0.02 seconds * 1 unit a second = 0.2; the second copy got no velocity and must not
  // have moved at all.
  EXPECT_NEAR(first.GetTransform().Position().x, 0.2f, 1e-5f);
  EXPECT_EQ(second.GetTransform().Position(), Vector3(0, 5, 0));
  // A copy of a live, moving object starts at rest.
  SceneObject& third = engine.Instantiate(first);
  EXPECT_EQ(Body(third).Velocity(), Vector3(0));
  EXPECT_EQ(world.BodyCount(), 3) << "with a body of its own";
}

TEST_F(PhysicsTest, ScaleAndDirectionShapeTheColliders) {
  SceneObject& bar = engine.CreateObject("Bar");
  auto& capsule = bar.AddComponent<CapsuleCollider>();
  capsule.radius = 0.5f;
  // The height includes the round ends, so half of it is the reach to x 2: a ray at 1.8 hits and
  // one at 2.2 misses.
  capsule.height = 4;
  capsule.direction = 0;  // along x: from -2 to 2
  EXPECT_TRUE(world.Raycast({1.8f, 5, 0}, {0, -1, 0}));
  EXPECT_FALSE(world.Raycast({2.2f, 5, 0}, {0, -1, 0}));

  SceneObject& wide = engine.CreateObject("Wide");
  wide.GetTransform().SetPosition({0, 0, 10});
  wide.GetTransform().SetLocalScale({3, 1, 1});
  // Scale applies to the centre as well as the size: the middle is at 0.5 * 3 = 1.5, with 1.5 to
  // each side.
  wide.AddComponent<BoxCollider>().center = {0.5f, 0, 0};  // scaled: the box spans x 0 to 3
  EXPECT_TRUE(world.Raycast({2.9f, 5, 10}, {0, -1, 0}));
  EXPECT_FALSE(world.Raycast({-0.1f, 5, 10}, {0, -1, 0}));
  auto hit = world.Raycast({1, 5, 10}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
}

struct BadShapeCase {
  // The whole text of the log line, in which the number after 'Bad' is the case's index in the
  // list.
  const char* expectedError;
  std::function<void(SceneObject&)> make;
};

TEST_F(PhysicsTest, ABadShapeIsReportedAndLeftOutUntilFixed) {
  testing_support::QuietCapture log;
  const std::vector<BadShapeCase> cases{
      {"BoxCollider on 'Bad0': size (-1, 1, 1) must be positive and finite; it takes no part in physics until that is "
       "fixed",
       [](SceneObject& o) {
         o.AddComponent<BoxCollider>().size = {-1, 1, 1};
       }},
      {"SphereCollider on 'Bad1': radius 0 must be positive and finite; it takes no part in physics until that is "
       "fixed",
       [](SceneObject& o) { o.AddComponent<SphereCollider>().radius = 0; }},
      {"CapsuleCollider on 'Bad2': direction 5 must be 0 (x), 1 (y) or 2 (z); it takes no part in physics until that "
       "is fixed",
       [](SceneObject& o) { o.AddComponent<CapsuleCollider>().direction = 5; }},
      {"BoxCollider on 'Bad3': the object's scale (0, 1, 1) flattens the shape; it takes no part in physics until "
       "that is fixed",
       [](SceneObject& o) {
         o.GetTransform().SetLocalScale({0, 1, 1});
         o.AddComponent<BoxCollider>();
       }},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SceneObject& o = engine.CreateObject("Bad" + std::to_string(i));
    o.GetTransform().SetPosition({i * 5.0f, 0, 0});
    // Without gravity the bodies stay at y 0, which keeps Bad0 under the ray at the end.
    o.AddComponent<Rigidbody>().useGravity = false;
    cases[i].make(o);
  }
  // Three steps, so that an error repeated in each step would show in the counts below.
  Steps(3);
  EXPECT_EQ(world.ColliderCount(), 0);
  EXPECT_EQ(world.BodyCount(), 4) << "the bodies move on without a shape";
  for (const auto& c : cases) EXPECT_EQ(log.Count(LogLevel::Error, c.expectedError), 1) << c.expectedError;

  // The field is written directly, with no call to tell the world; the next step picks the change
  // up.
  engine.ActiveScene().Find("Bad0")->GetComponent<BoxCollider>()->size = {1, 1, 1};
  Steps(1);
  EXPECT_EQ(world.ColliderCount(), 1);
  EXPECT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}));
}

}  // namespace
