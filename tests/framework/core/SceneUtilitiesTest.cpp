/*
 * Checks the child lookups of Utilities on a small tree whose names repeat on purpose. The fixture
 * keeps pointers to particular nodes, because comparing names could not tell one Target or Shared
 * from another.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/Utilities.h"
#include "platform/core/Engine.h"

namespace Utilities = D_Framework::Utilities;
using engine::Engine;
using engine::SceneObject;
using engine::Transform;

namespace {

// Root
// ├── A
// │   ├── A1
// │   │   └── Target      (deep in the first child)
// │   └── Shared
// ├── Target              (a direct child further along)
// └── B
//     └── Shared
class SceneUtilitiesTest : public ::testing::Test {
 protected:
  SceneUtilitiesTest() {
    SceneObject& a = root.CreateChild("A");
    deepTarget = &a.CreateChild("A1").CreateChild("Target");
    firstShared = &a.CreateChild("Shared");
    directTarget = &root.CreateChild("Target");
    root.CreateChild("B").CreateChild("Shared");
  }
  Transform& Root() { return root.GetTransform(); }

  Engine engine;
  // Initialised from the engine, so it must stay declared after it; members are built in order of
  // declaration.
  SceneObject& root = engine.CreateObject("Root");
  SceneObject* deepTarget = nullptr;
  SceneObject* firstShared = nullptr;
  SceneObject* directTarget = nullptr;
};

}  // namespace

TEST_F(SceneUtilitiesTest, RecursiveFindChildSearchesDepthFirstInPreOrder) {
  // The visit goes A, A1, Target and stops there. A breadth-first search would reach the direct
  // child Target first.
  EXPECT_EQ(Utilities::RecursiveFindChild(Root(), "Target"), &deepTarget->GetTransform())
      << "a match deep in an earlier child wins over a later direct child";
  EXPECT_EQ(Utilities::RecursiveFindChild(Root(), "Shared"), &firstShared->GetTransform());
  EXPECT_EQ(Utilities::RecursiveFindChild(Root(), "A1")->Object().Name(), "A1");
  // The start node bears the searched name itself but has no children, so nothing matches.
  EXPECT_EQ(Utilities::RecursiveFindChild(directTarget->GetTransform(), "Target"), nullptr);
}

TEST_F(SceneUtilitiesTest, RecursiveFindChildNeverComparesTheParentAndIsCaseSensitive) {
  EXPECT_EQ(Utilities::RecursiveFindChild(Root(), "Root"), nullptr);
  EXPECT_EQ(Utilities::RecursiveFindChild(Root(), "target"), nullptr);
  EXPECT_EQ(Utilities::RecursiveFindChild(Root(), ""), nullptr);
  EXPECT_EQ(Utilities::RecursiveFindChild(deepTarget->GetTransform(), "Target"), nullptr) << "a leaf has no children";
}

TEST_F(SceneUtilitiesTest, GetChildrenGivesTheDirectChildrenInOrderAsANewListEachCall) {
  auto children = Utilities::GetChildren(Root());
  // 3 direct children out of 7 descendants: the list does not go deeper.
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0]->Object().Name(), "A");
  // The entries are handles around a transform, hence Get() for comparing addresses.
  EXPECT_EQ(children[1].Get(), &directTarget->GetTransform());
  EXPECT_EQ(children[2]->Object().Name(), "B");

  // Emptying this list must leave the tree alone, so the next call still finds 3 children.
  children.clear();
  EXPECT_EQ(Utilities::GetChildren(Root()).size(), 3u) << "the caller's list is its own";
  auto leafChildren = Utilities::GetChildren(deepTarget->GetTransform());
  EXPECT_TRUE(leafChildren.empty());
}
