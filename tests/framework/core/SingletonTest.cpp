/*
 * Checks the life of a Singleton component: made on demand or adopted from the scene, kept over
 * scene loads, guarded against second copies, and retired once destroyed. Instance() and the
 * component's own creation step share one registration, and the tests vary which of them comes
 * first. That registration belongs to the running Engine, so a new engine starts without one.
 */
#include "framework/core/Singleton.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

using D_Framework::Singleton;
using engine::Engine;
using engine::SceneObject;

namespace {

class Referee : public Singleton<Referee> {
  ENGINE_COMPONENT(Referee)
  Referee() = default;
  // Passes only the base on; created and wasRejectedAtCreation start from their defaults in a
  // copy.
  Referee(const Referee& other) : Singleton(other) {}
  int created = 0;
  bool wasRejectedAtCreation = false;

 protected:
  void OnCreate() override {
    // The base step has to run first, because it settles the registration that WasRejected()
    // reports. The count below rises for turned-away copies too.
    Singleton::OnCreate();
    wasRejectedAtCreation = WasRejected();
    ++created;
  }
};

/// Looks the referee up from its own creation step, before a later sibling component was created.
class EarlyAsker : public engine::Component {
  ENGINE_COMPONENT(EarlyAsker)
  Referee* seen = nullptr;

 protected:
  void OnCreate() override { seen = Referee::Instance(); }
};

class SingletonTest : public ::testing::Test {
 protected:
  Engine engine;
};

}  // namespace

TEST_F(SingletonTest, InstanceCreatesAnObjectNamedAfterTheClassOnceAndKeepsIt) {
  // With an empty scene, the instance below can only come from the lookup itself.
  ASSERT_TRUE(engine.ActiveScene().Roots().empty());
  Referee* first = Referee::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Object().Name(), "Referee");
  EXPECT_EQ(first->created, 1) << "attaching ran the creation step at once";
  EXPECT_TRUE(first->Object().SurvivesSceneLoad());
  EXPECT_EQ(Referee::Instance(), first);
  EXPECT_EQ(engine.ActiveScene().Roots().size(), 1u) << "the second lookup made nothing";
}

TEST_F(SingletonTest, InstanceFindsTheComponentPlacedInTheScene) {
  SceneObject& placed = engine.CreateObject("Officials");
  Referee& referee = placed.AddComponent<Referee>();
  EXPECT_EQ(Referee::Instance(), &referee);
  EXPECT_TRUE(placed.SurvivesSceneLoad());
}

TEST_F(SingletonTest, ASecondCopyDestroysItsObjectAndLeavesTheRegistration) {
  Referee& first = engine.CreateObject("A").AddComponent<Referee>();
  SceneObject& secondObject = engine.CreateObject("B");
  Referee& second = secondObject.AddComponent<Referee>();
  EXPECT_TRUE(second.wasRejectedAtCreation);
  // Destruction is deferred: second can still be read here, but not after the tick below.
  EXPECT_TRUE(secondObject.IsDestroyPending());
  engine.Tick(0.02f);
  EXPECT_EQ(engine.ActiveScene().Find("B"), nullptr);
  EXPECT_EQ(Referee::Instance(), &first) << "a turned-away copy's end does not retire the type";
}

TEST_F(SingletonTest, AComponentFoundBeforeItsCreationStepKeepsItsRegistration) {
  // Components on a detached object get their creation step when it joins the scene. On a live
  // object the asker would run at once, before a referee existed to be found.
  auto detached = SceneObject::CreateDetached("Officials");
  EarlyAsker& asker = detached->AddComponent<EarlyAsker>();
  Referee& referee = detached->AddComponent<Referee>();
  SceneObject& live = engine.ActiveScene().AddRoot(std::move(detached));
  // The asker's step registers the referee first; the referee's own step must then recognise
  // itself as the registered one and not reject itself as a second copy.
  EXPECT_EQ(asker.seen, &referee) << "the lookup registered the scene's component";
  EXPECT_FALSE(referee.wasRejectedAtCreation);
  EXPECT_FALSE(live.IsDestroyPending());
  EXPECT_TRUE(live.SurvivesSceneLoad());
  EXPECT_EQ(Referee::Instance(), &referee);
}

TEST_F(SingletonTest, AfterTheInstanceIsDestroyedInstanceGivesNothingAndCreatesNothing) {
  Referee* referee = Referee::Instance();
  engine.Destroy(referee->Object());
  engine.Tick(0.02f);
  ASSERT_TRUE(engine.ActiveScene().Roots().empty());
  EXPECT_EQ(Referee::Instance(), nullptr);
  engine.CreateObject("Late").AddComponent<Referee>();
  EXPECT_EQ(Referee::Instance(), nullptr) << "retired for the rest of the run";
  // The one root is Late, so the failed lookup added no object of its own.
  EXPECT_EQ(engine.ActiveScene().Roots().size(), 1u);
}

TEST_F(SingletonTest, TheInstanceSurvivesASceneLoad) {
  Referee* referee = Referee::Instance();
  engine.CreateObject("Pitch");
  engine.LoadScene(std::make_unique<engine::Scene>("Next"));
  EXPECT_EQ(Referee::Instance(), referee);
  // Pitch goes with the old scene, which shows that the load really cleared it.
  EXPECT_EQ(engine.ActiveScene().Find("Pitch"), nullptr);
}

TEST(SingletonPerEngine, EachEngineStartsWithNothingRegistered) {
  Referee* firstRun = nullptr;
  {
    // The inner block ends the first engine before the second is built.
    Engine engine;
    firstRun = Referee::Instance();
    engine.Destroy(firstRun->Object());
    engine.Tick(0.02f);
    EXPECT_EQ(Referee::Instance(), nullptr);
  }
  Engine engine;
  Referee* secondRun = Referee::Instance();
  ASSERT_NE(secondRun, nullptr);
  // The creation count is checked, not the address: firstRun's object is gone and its memory may
  // have been reused.
  EXPECT_EQ(secondRun->created, 1);
}
