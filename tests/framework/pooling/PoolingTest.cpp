/*
 * Exercises the pool base class and its singleton layer through a small test pool that creates
 * plain child objects. Pools are built while the component is being added, one for each entry in
 * sizes. A copy counts as idle while it is inactive, so handing out activates it and giving back
 * only deactivates it. Table-driven cases pin down the search order of the cursor, and the
 * remaining tests cover several pools, bad indices and the singleton's lifetime.
 */
#include "framework/pooling/PoolingObjectBase.h"
#include "framework/pooling/PoolingSingleton.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "tests/support/TestLog.h"

using D_Framework::PoolingSingleton;
using engine::Engine;
using engine::ObjectRef;
using engine::SceneObject;

namespace {

/// Pools of plain children of its own object, copy k of pool p named "p.k".
class TestPool : public PoolingSingleton<TestPool> {
  ENGINE_COMPONENT(TestPool)
  std::vector<int> sizes;

  TestPool() = default;
  explicit TestPool(std::vector<int> poolSizes) : sizes(std::move(poolSizes)) {}
  TestPool(const TestPool& other) : PoolingSingleton(other), sizes(other.sizes) {}

  using PoolingObjectBase::GetAllPooledObjects;
  using PoolingObjectBase::GetPooledObject;
  using PoolingObjectBase::ResetElements;

  /// The slot of `copy` in pool `index`, or -1 for nothing.
  int SlotOf(int index, const SceneObject* copy) {
    auto copies = GetAllPooledObjects(index);
    // The null test keeps an empty result from matching a slot whose own reference is empty.
    for (size_t slot = 0; slot < copies.size(); ++slot)
      if (copy != nullptr && copies[slot].Get() == copy) return static_cast<int>(slot);
    return -1;
  }
  /// Hands out a copy of pool 0 and tells its slot (-1: nothing).
  int Take() { return SlotOf(0, GetPooledObject(0)); }
  // Needs a valid slot. Nothing else has to be told about the return, since the search looks at
  // the active state.
  void GiveBack(int slot) { GetAllPooledObjects(0)[slot]->SetActive(false); }

 protected:
  void InitializePool() override {
    for (size_t pool = 0; pool < sizes.size(); ++pool) {
      std::vector<ObjectRef> copies;
      for (int k = 0; k < sizes[pool]; ++k) {
        SceneObject& copy = Object().CreateChild(engine::Format("{0}.{1}", pool, k));
        // Must be inactive before it joins the pool, or the search would take it for a copy
        // already in use.
        copy.SetActive(false);
        copies.emplace_back(&copy);
      }
      // Added even when the size is 0, so that a pool's index equals its index in sizes.
      AddPool(std::move(copies));
    }
  }
};

/// 't' takes a copy and expects the slot given by the next number (-1: nothing handed out);
/// 'b' gives the copy in that slot back.
struct CursorCase {
  const char* name;
  int poolSize;
  std::vector<std::pair<char, int>> steps;
};

// GoogleTest finds this through the type's namespace and prints the case's name in failure
// messages.
void PrintTo(const CursorCase& c, std::ostream* out) { *out << c.name; }

class PoolCursor : public ::testing::TestWithParam<CursorCase> {
 protected:
  Engine engine;
};

}  // namespace

// The cursor starts at slot 0. A search begins one slot after it, wraps round and stops before
// reaching the cursor's own slot; a hit moves the cursor there. A fresh pool of three therefore
// gives 1, 2, 0 and then nothing, and a pool of one never gives its only copy.
TEST_P(PoolCursor, HandsOutTheFirstIdleCopyAfterTheCursor) {
  const CursorCase& c = GetParam();
  TestPool& pool = engine.CreateObject("Pool").AddComponent<TestPool>(std::vector<int>{c.poolSize});
  for (size_t i = 0; i < c.steps.size(); ++i) {
    auto [op, slot] = c.steps[i];
    if (op == 't') {
      EXPECT_EQ(pool.Take(), slot) << "step " << i;
    } else {
      pool.GiveBack(slot);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pools, PoolCursor,
    ::testing::Values(
        CursorCase{"FreshPoolOfThree", 3, {{'t', 1}, {'t', 2}, {'t', 0}, {'t', -1}}},
        CursorCase{"GivenBackAtOnceIsNotNext", 3, {{'t', 1}, {'b', 1}, {'t', 2}, {'t', 0}, {'t', 1}}},
        CursorCase{"OnlyTheCopyUnderTheCursorIsIdle", 3, {{'t', 1}, {'t', 2}, {'t', 0}, {'b', 0}, {'t', -1}}},
        CursorCase{"ExhaustedPoolLeavesTheCursor", 3, {{'t', 1}, {'t', 2}, {'t', 0}, {'t', -1}, {'b', 2}, {'t', 2}}},
        CursorCase{"PoolOfOne", 1, {{'t', -1}, {'t', -1}}}, CursorCase{"PoolOfNone", 0, {{'t', -1}}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
class PoolingTest : public ::testing::Test {
 protected:
  Engine engine;
  // Initialized after the engine it is created in, so the order of these two members matters.
  TestPool& pool = engine.CreateObject("Pool").AddComponent<TestPool>(std::vector<int>{3, 2});
};
}  // namespace

TEST_F(PoolingTest, PoolsAreBuiltInTheCreationStepIdleAndSideBySide) {
  ASSERT_EQ(pool.PoolCount(), 2);
  ASSERT_EQ(pool.GetAllPooledObjects(0).size(), 3u);
  ASSERT_EQ(pool.GetAllPooledObjects(1).size(), 2u);
  for (int index : {0, 1})
    for (const ObjectRef& copy : pool.GetAllPooledObjects(index)) EXPECT_FALSE(copy->ActiveInHierarchy());
  // Equal addresses from two calls show that the list is a view and not a fresh copy.
  EXPECT_EQ(pool.GetAllPooledObjects(0).data(), pool.GetAllPooledObjects(0).data()) << "the pool's own list";

  SceneObject* fromSecond = pool.GetPooledObject(1);
  ASSERT_NE(fromSecond, nullptr);
  // Slot 1 comes first here too, because this pool's cursor also starts at slot 0.
  EXPECT_EQ(fromSecond->Name(), "1.1");
  EXPECT_TRUE(fromSecond->ActiveInHierarchy());
  EXPECT_EQ(pool.Take(), 1) << "each pool has its own cursor";
}

TEST_F(PoolingTest, ResetDeactivatesEveryCopyAndKeepsTheCursor) {
  EXPECT_EQ(pool.Take(), 1);
  EXPECT_EQ(pool.Take(), 2);
  // The cursor stands at 2, so the next search wraps to slot 0. Had the reset moved it back to the
  // start, slot 1 would come next.
  pool.ResetElements(0);
  for (const ObjectRef& copy : pool.GetAllPooledObjects(0)) EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_EQ(pool.Take(), 0) << "the lookup goes on after slot 2";
  EXPECT_EQ(pool.Take(), 1);
}

TEST_F(PoolingTest, AnIndexThatNamesNoPoolGivesNothingWithAnErrorLine) {
  // Each of the three calls below must add exactly one line.
  testing_support::QuietCapture log;
  EXPECT_EQ(pool.GetPooledObject(2), nullptr);
  pool.ResetElements(-1);
  EXPECT_TRUE(pool.GetAllPooledObjects(7).empty());
  ASSERT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(log.Lines()[0].text, "TestPool.GetPooledObject: no pool 2 on \"Pool\" (it has 2)");
  EXPECT_EQ(log.CountPrefix("TestPool.ResetElements: no pool -1"), 1);
}

TEST_F(PoolingTest, InstanceGivesNothingOnceThePoolWasDisabled) {
  EXPECT_EQ(TestPool::Instance(), &pool);
  EXPECT_TRUE(pool.Object().SurvivesSceneLoad());
  pool.SetEnabled(false);
  EXPECT_EQ(TestPool::Instance(), nullptr);
  // Disabling retires the singleton for good; enabling the component does not bring it back.
  pool.SetEnabled(true);
  EXPECT_EQ(TestPool::Instance(), nullptr) << "even enabled again";
  EXPECT_EQ(engine.ActiveScene().Roots().size(), 1u) << "the lookup created nothing";
}

TEST_F(PoolingTest, ASecondPoolComponentBuildsItsPoolsAndItsObjectIsDestroyed) {
  SceneObject& secondObject = engine.CreateObject("Second");
  TestPool& second = secondObject.AddComponent<TestPool>(std::vector<int>{4});
  EXPECT_EQ(second.PoolCount(), 1);
  EXPECT_EQ(second.GetAllPooledObjects(0).size(), 4u);
  // The duplicate has already built its four copies when it is turned away, and it stays in the
  // scene until the next tick.
  EXPECT_TRUE(secondObject.IsDestroyPending());
  engine.Tick(0.02f);
  EXPECT_EQ(engine.ActiveScene().Find("Second"), nullptr);
  EXPECT_EQ(TestPool::Instance(), &pool) << "the turned-away copy's end does not retire the pools";
}

TEST(PoolingSingletonLookup, InstanceMakesAnObjectNamedAfterTheClassWithNoPools) {
  // No pool component exists in this engine, so the lookup has to create one. The default
  // constructor leaves sizes empty, hence no pools.
  Engine engine;
  TestPool* made = TestPool::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Object().Name(), "TestPool");
  EXPECT_EQ(made->PoolCount(), 0);
  EXPECT_EQ(TestPool::Instance(), made);
}
