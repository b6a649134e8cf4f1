/*
 * Checks that pools are filled once from templates, hand out inactive copies in rotation and take
 * them back. The fixture fills the item list on a detached object and then adds it to the scene,
 * which builds the pools; adding it earlier would build them from an empty list. A probe on each
 * template reports copies and destructions to a census reached through a global pointer. The
 * authoring tests build their own engine, to cover faulty entries and pools that are themselves
 * instantiated.
 */
#include "game/kicking/PoolController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "tests/support/TestLog.h"

using engine::Engine;
using engine::SceneObject;
using Type = PoolController::PooledObjectType;

namespace {

/// Counts the components made and destroyed (a copy of a template makes one each).
struct Census {
  // Raised by the copy constructor only, so the templates, which are built by the default
  // constructor, do not count.
  int made = 0;
  int destroyed = 0;
  int enabled = 0;
};
// Borrowed from the running fixture and null outside it. It must be set whenever a probe is copied
// or enabled; only the destructor copes with null.
Census* g_census = nullptr;

class PooledProbe : public engine::Component {
  ENGINE_COMPONENT(PooledProbe)
  PooledProbe() = default;
  // The enable count is left out of the copy on purpose of the initializer list, so each copy
  // starts at 0 whatever its source had.
  PooledProbe(const PooledProbe& other) : Component(other) { ++g_census->made; }
  ~PooledProbe() override {
    if (g_census) ++g_census->destroyed;
  }
  int enables = 0;

 protected:
  void OnEnable() override {
    ++enables;
    ++g_census->enabled;
  }
};

// The index is the value of the pool type, so both arrays, the item list and the casts in the
// tests must keep the same order. The amounts add up to 13, of which 3 are balls and 10 are
// popups.
constexpr int kAmounts[5] = {3, 2, 2, 2, 4};
const char* const kNames[5] = {"Ball", "MoneyPopup", "EliteMoneyPopup", "TargetPopup", "MissPopup"};

class PoolControllerTest : public ::testing::Test {
 protected:
  PoolControllerTest() {
    // Set before the scene receives the pools, since copying the probes writes through this
    // pointer.
    g_census = &census;
    auto detached = SceneObject::CreateDetached("Pools");
    SceneObject& ballParent = detached->CreateChild("Balls");
    SceneObject& popupParent = detached->CreateChild("Popups");
    PoolController& made = detached->AddComponent<PoolController>();
    for (int k = 0; k < 5; ++k) {
      templates.push_back(SceneObject::CreateDetached(kNames[k]));
      templates.back()->AddComponent<PooledProbe>();
      PoolController::PoolItem item;
      // The item holds a plain pointer while the vector owns the template. Growing the vector
      // moves the owning pointers but not the objects, so earlier items stay valid.
      item.pooledObject = templates.back().get();
      item.pooledAmount = kAmounts[k];
      item.parent = k == 0 ? &ballParent.GetTransform() : &popupParent.GetTransform();
      made.itemsToPool.push_back(item);
    }
    engine.ActiveScene().AddRoot(std::move(detached));  // the creation step builds the pools
    // Moving the owner into the scene does not move the component, so the reference taken before
    // still holds.
    pools = &made;
  }
  ~PoolControllerTest() override {
    // The engine's teardown destroys the copies; stop counting before that.
    g_census = nullptr;
  }

  // Returns the parent object, whose child list holds the copies. The path must exist, as the
  // result of the search is dereferenced without a check.
  SceneObject& Children(const char* parent) { return *engine.ActiveScene().Find(std::string("Pools/") + parent); }
  int ActiveBalls() {
    int active = 0;
    for (const auto& ball : Children("Balls").Children()) active += ball->ActiveSelf() ? 1 : 0;
    return active;
  }

  Census census;
  std::vector<std::unique_ptr<SceneObject>> templates;
  // Declared after the templates and the census, so it is destroyed first, while the objects its
  // pool items point to are still alive.
  Engine engine;
  PoolController* pools = nullptr;
};

}  // namespace

TEST_F(PoolControllerTest, TheCreationStepCopiesEveryTemplateUnderItsParentInactive) {
  ASSERT_EQ(pools->PoolCount(), 5);
  // 3 + 2 + 2 + 2 + 4 copies, one probe each.
  EXPECT_EQ(census.made, 13);
  EXPECT_EQ(Children("Balls").Children().size(), 3u);
  EXPECT_EQ(Children("Popups").Children().size(), 10u);
  for (const auto& popup : Children("Popups").Children()) EXPECT_FALSE(popup->ActiveSelf()) << popup->Name();
  EXPECT_EQ(ActiveBalls(), 0);
  EXPECT_EQ(PoolController::Instance(), pools);
}

TEST_F(PoolControllerTest, EachTypeHandsOutACopyOfItsOwnTemplate) {
  for (int k = 0; k < 5; ++k) {
    SceneObject* copy = pools->GetPooledElement(static_cast<Type>(k));
    ASSERT_NE(copy, nullptr) << kNames[k];
    EXPECT_EQ(copy->Name(), kNames[k]);
    EXPECT_TRUE(copy->ActiveInHierarchy());
  }
}

TEST_F(PoolControllerTest, TheActionRunsOnlyOnACopyHandedOutAfterItsEnableHooks) {
  std::vector<int> enablesSeen;
  // Reads the count at the moment of the call, which is what tells an action run after the enable
  // hook (2) from one run before it (1).
  auto action = [&](SceneObject& copy) { enablesSeen.push_back(copy.GetComponent<PooledProbe>()->enables); };
  // All three balls (slots 1, 2, then 0), then nothing.
  for (int i = 0; i < 3; ++i) EXPECT_NE(pools->GetPooledElement(Type::Ball, action), nullptr);
  // The action must stay out of this call too; otherwise the list below would have a fourth entry.
  EXPECT_EQ(pools->GetPooledElement(Type::Ball, action), nullptr) << "exhausted";
  // Enabled once at creation (before being put away), once when handed out.
  EXPECT_EQ(enablesSeen, (std::vector<int>{2, 2, 2}));
}

TEST_F(PoolControllerTest, TypesThatNameNoPoolGiveNothingAndRunNoAction) {
  testing_support::QuietCapture log;
  int actions = 0;
  // Valid types are 0 to 4 here, so these are one below, one past the end and one far outside.
  for (int raw : {-1, 5, 1000}) {
    EXPECT_EQ(pools->GetPooledElement(static_cast<Type>(raw), [&](SceneObject&) { ++actions; }), nullptr) << raw;
    EXPECT_EQ(pools->GetPooledElement(static_cast<Type>(raw)), nullptr) << raw;
  }
  EXPECT_EQ(actions, 0);
  EXPECT_TRUE(log.Lines().empty()) << "an ordinary refusal is silent";
}

TEST_F(PoolControllerTest, DisableAllGivesEveryCopyBackAndKeepsTheCursor) {
  SceneObject* first = pools->GetPooledElement(Type::Ball);
  SceneObject* second = pools->GetPooledElement(Type::Ball);
  ASSERT_EQ(ActiveBalls(), 2);
  pools->DisableAllPooledElements(Type::Ball);
  EXPECT_EQ(ActiveBalls(), 0);
  // The first two requests took slots 1 and 2. A cursor reset by the give-back would hand out slot
  // 1 again, whereas a kept one gives slot 0 and then slot 1, the first copy.
  SceneObject* next = pools->GetPooledElement(Type::Ball);
  EXPECT_NE(next, first);
  EXPECT_NE(next, second) << "slot 0, after the cursor at slot 2";
  EXPECT_EQ(pools->GetPooledElement(Type::Ball), first);
}

TEST_F(PoolControllerTest, NoCopyIsMadeOrDestroyedAfterTheCreationStep) {
  const Census afterCreation = census;
  for (int frame = 0; frame < 30; ++frame) {
    for (int k = 0; k < 5; ++k) {
      if (SceneObject* copy = pools->GetPooledElement(static_cast<Type>(k))) {
        // Copies taken on odd frames are kept, so a pool of two is empty after frame 3 and later
        // requests get null. The balls come back every seventh frame, so the run covers full,
        // empty and refilled pools.
        if (frame % 2 == 0) copy->SetActive(false);
      }
    }
    if (frame % 7 == 0) pools->DisableAllPooledElements(Type::Ball);
    engine.Tick(0.02f);
  }
  EXPECT_EQ(census.made, afterCreation.made);
  EXPECT_EQ(census.destroyed, afterCreation.destroyed);
  EXPECT_EQ(census.destroyed, 0);
}

TEST_F(PoolControllerTest, InstanceGivesNothingOnceThePoolComponentWasDisabled) {
  // Disabling withdraws the shared instance only. A caller that still holds the component can go
  // on using it.
  pools->SetEnabled(false);
  EXPECT_EQ(PoolController::Instance(), nullptr);
  EXPECT_EQ(pools->GetPooledElement(Type::Ball)->Name(), "Ball") << "the component itself still hands out";
}

TEST(PoolControllerAuthoring, AnEntryWithoutATemplateOrWithANegativeAmountKeepsAnEmptyPool) {
  testing_support::QuietCapture log;
  Engine engine;
  auto ball = SceneObject::CreateDetached("Ball");
  auto popup = SceneObject::CreateDetached("Popup");
  auto detached = SceneObject::CreateDetached("Pools");
  PoolController& pools = detached->AddComponent<PoolController>();
  pools.itemsToPool.resize(3);
  pools.itemsToPool[0].pooledAmount = 2;  // no template
  // This entry has a template, so the negative amount alone is what empties its pool.
  pools.itemsToPool[1].pooledObject = ball.get();
  pools.itemsToPool[1].pooledAmount = -1;
  pools.itemsToPool[2].pooledObject = popup.get();
  pools.itemsToPool[2].pooledAmount = 2;
  engine.ActiveScene().AddRoot(std::move(detached));

  ASSERT_EQ(pools.PoolCount(), 3);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].text,
            "PoolController: itemsToPool[0] on \"Pools\" has no pooledObject; its pool stays empty");
  EXPECT_EQ(log.Lines()[1].text,
            "PoolController: itemsToPool[1] on \"Pools\" has a negative pooledAmount (-1); its pool stays empty");
  EXPECT_EQ(pools.GetPooledElement(Type::Ball), nullptr);
  // This type has the value 2 and must reach the third entry. Dropping the two faulty entries
  // instead of keeping them empty would shift it out of range.
  SceneObject* copy = pools.GetPooledElement(Type::EliteMoneyPopup);
  ASSERT_NE(copy, nullptr) << "later pools keep their type";
  EXPECT_EQ(copy->Name(), "Popup");
  EXPECT_EQ(copy->Parent(), nullptr) << "no parent: made at the scene root";
}

TEST(PoolControllerAuthoring, AnInstantiatedPoolMakesItsCopiesUnderItsOwnCopyOfTheParent) {
  Engine engine;
  auto ball = SceneObject::CreateDetached("Ball");
  auto poolsTemplate = SceneObject::CreateDetached("Pools");
  SceneObject& templateBalls = poolsTemplate->CreateChild("Balls");
  PoolController& authored = poolsTemplate->AddComponent<PoolController>();
  PoolController::PoolItem item;
  item.pooledObject = ball.get();
  item.pooledAmount = 2;
  // Points into the template's own hierarchy. Instantiating has to redirect it to the matching
  // child of the copy, or the balls would end up under the template.
  item.parent = &templateBalls.GetTransform();
  authored.itemsToPool.push_back(item);

  SceneObject& live = engine.Instantiate(*poolsTemplate);
  EXPECT_EQ(live.FindChildByPath("Balls")->Children().size(), 2u);
  EXPECT_TRUE(templateBalls.Children().empty()) << "the template is left as it was";
  EXPECT_EQ(PoolController::Instance(), live.GetComponent<PoolController>());
}

namespace {

/// A component no pooled copy carries.
class AbsentPart : public engine::Component {
  ENGINE_COMPONENT(AbsentPart)
};

}  // namespace

TEST_F(PoolControllerTest, APooledComponentIsTheHandedOutCopysOwn) {
  PooledProbe* probe = pools->GetPooledComponent<PooledProbe>(Type::MissPopup, *pools, "miss popup");
  ASSERT_NE(probe, nullptr);
  EXPECT_TRUE(probe->Object().ActiveSelf());
  EXPECT_EQ(probe->Object().Parent(), &Children("Popups"));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the rest of the name open.
  EXPECT_EQ(probe->Object().Name().rfind("MissPopup", 0), 0u) << probe->Object().Name();
}

TEST_F(PoolControllerTest, ACopyWithoutThePooledComponentGoesBackWithAnErrorNamingBoth) {
  testing_support::QuietCapture log;
  EXPECT_EQ(pools->GetPooledComponent<AbsentPart>(Type::MissPopup, *pools, "miss popup"), nullptr);
  // The copy had already been taken when the component turned out to be missing. Giving it back
  // keeps repeated calls from draining the pool.
  for (const auto& copy : Children("Popups").Children()) EXPECT_FALSE(copy->ActiveSelf()) << copy->Name();
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string& line = log.Lines().front().text;
  // The text stops inside the quoted path, so whatever follows the template's name in the copy's
  // name does not matter.
  EXPECT_EQ(line.rfind("PoolController on \"Pools\": the miss popup \"Pools/Popups/MissPopup", 0), 0u) << line;
  EXPECT_TRUE(line.ends_with("\" has no AbsentPart component")) << line;
}
