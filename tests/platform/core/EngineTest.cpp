/*
 * Drives an Engine through creating, copying, activating, destroying and replacing scene objects,
 * and checks the hooks, references, lookups and transforms that result. Test components append
 * their hooks to the global g_events, and a test usually sets up, clears that list, acts, and
 * compares the whole list, so both the order and the absence of hooks count. Many tests copy a
 * detached template tree into the engine with Instantiate. The matrix tests compare world values
 * bit for bit with the plain product of the local ones.
 */
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestLog.h"

using namespace engine;

namespace {

// Shared by every recording component in this file. A copied Recorder keeps its name, so events of
// a copy read like those of its template.
std::vector<std::string> g_events;

// Records every hook as "<name>.<Hook>".
class Recorder : public Component {
  ENGINE_COMPONENT(Recorder)
  std::string name;
  // The empty default lets a Recorder be made without a name, as the step hook test does.
  explicit Recorder(std::string n = "") : name(std::move(n)) {}
  void OnCreate() override { g_events.push_back(name + ".Create"); }
  void OnEnable() override { g_events.push_back(name + ".Enable"); }
  void OnFirstFrame() override { g_events.push_back(name + ".First"); }
  void OnDisable() override { g_events.push_back(name + ".Disable"); }
  void OnDestroy() override { g_events.push_back(name + ".Destroy"); }
};

using Events = std::vector<std::string>;

class EngineTest : public ::testing::Test {
 protected:
  // The list is global and outlives the fixture's engine, so events left by an earlier test have
  // to go first.
  void SetUp() override { g_events.clear(); }
  Engine engine;
};

// A template: root(a1, a2) -> child(b) -> grandchild(c)
std::unique_ptr<SceneObject> MakeTree() {
  // A detached tree belongs to the returned pointer and to no scene, so adding components to it
  // runs no hooks.
  auto root = SceneObject::CreateDetached("Root");
  root->AddComponent<Recorder>("a1");
  root->AddComponent<Recorder>("a2");
  SceneObject& child = root->CreateChild("Child");
  child.AddComponent<Recorder>("b");
  child.CreateChild("Grandchild").AddComponent<Recorder>("c");
  return root;
}

}  // namespace

TEST_F(EngineTest, InstantiationRunsCreateThenEnablePerComponentParentsFirst) {
  auto tmpl = MakeTree();
  EXPECT_TRUE(g_events.empty()) << "a template outside the scene runs no hooks";
  SceneObject& copy = engine.Instantiate(*tmpl);
  // A component is enabled before the next one on the same object is created, so a1's OnEnable
  // cannot count on a2's OnCreate having run.
  EXPECT_EQ(g_events, (Events{"a1.Create", "a1.Enable", "a2.Create", "a2.Enable", "b.Create", "b.Enable", "c.Create",
                              "c.Enable"}));
  g_events.clear();
  // OnFirstFrame is not part of instantiation; it waits for the first Tick and then follows the
  // same order, parents first.
  engine.Tick(0.02f);
  EXPECT_EQ(g_events, (Events{"a1.First", "a2.First", "b.First", "c.First"}));
  EXPECT_EQ(copy.Children().size(), 1u);
}

TEST_F(EngineTest, CreationOfAnInactiveSubtreeWaitsForFirstActivation) {
  auto tmpl = MakeTree();
  // The flag is set on the template, so the copy arrives with Child already inactive, and b and c
  // get no hook at all.
  tmpl->Children()[0]->SetActive(false);
  SceneObject& copy = engine.Instantiate(*tmpl);
  EXPECT_EQ(g_events, (Events{"a1.Create", "a1.Enable", "a2.Create", "a2.Enable"}));
  g_events.clear();
  SceneObject& child = *copy.Children()[0];
  child.SetActive(true);
  // Grandchild was active itself and was held back only by its parent, so activating Child creates
  // c as well.
  EXPECT_EQ(g_events, (Events{"b.Create", "b.Enable", "c.Create", "c.Enable"}));
  g_events.clear();
  child.SetActive(false);
  EXPECT_EQ(g_events, (Events{"b.Disable", "c.Disable"}));
  g_events.clear();
  child.SetActive(true);
  EXPECT_EQ(g_events, (Events{"b.Enable", "c.Enable"})) << "creation runs once";
}

TEST_F(EngineTest, DestructionIsDeferredToTheEndOfTheFrame) {
  auto tmpl = MakeTree();
  SceneObject& copy = engine.Instantiate(*tmpl);
  Handle<SceneObject> handle = copy.GetHandle();
  // This Tick gets the OnFirstFrame events out of the way, so that the cleared list receives only
  // what Destroy causes.
  engine.Tick(0.02f);
  g_events.clear();
  engine.Destroy(copy);
  EXPECT_TRUE(handle) << "still alive and findable until the frame ends";
  EXPECT_EQ(engine.ActiveScene().Find("Root/Child/Grandchild") != nullptr, true);
  EXPECT_TRUE(g_events.empty());
  engine.Tick(0.02f);
  EXPECT_FALSE(handle);
  // The whole tree is disabled before the first OnDestroy runs, so a component being destroyed
  // finds the rest of its tree already disabled.
  EXPECT_EQ(g_events, (Events{"a1.Disable", "a2.Disable", "b.Disable", "c.Disable", "a1.Destroy", "a2.Destroy",
                              "b.Destroy", "c.Destroy"}));
  EXPECT_EQ(engine.ActiveScene().Find("Root"), nullptr);
}

TEST_F(EngineTest, DestroyOnlyRunsForCreatedComponents) {
  auto tmpl = MakeTree();
  tmpl->Children()[0]->SetActive(false);
  SceneObject& copy = engine.Instantiate(*tmpl);
  engine.Tick(0.02f);
  g_events.clear();
  engine.Destroy(copy);
  engine.Tick(0.02f);
  // b and c were never activated, so they were never created and get neither OnDisable nor
  // OnDestroy.
  EXPECT_EQ(g_events, (Events{"a1.Disable", "a2.Disable", "a1.Destroy", "a2.Destroy"}));
}

namespace {
// Holds references into its own tree and outside it.
class Linker : public Component {
  ENGINE_COMPONENT(Linker)
  Handle<SceneObject> inside;
  Handle<Recorder> insideComponent;
  Handle<SceneObject> outside;
  // A copy starts with the template's handles. Each handle goes through the map, which redirects
  // those into the copied tree and leaves the others as they are, so the component need not know
  // which is which.
  void RemapReferences(const CloneMap& map) override {
    map.Remap(inside);
    map.Remap(insideComponent);
    map.Remap(outside);
  }
};
}  // namespace

TEST_F(EngineTest, InstantiatedReferencesPointIntoTheCopy) {
  SceneObject& external = engine.CreateObject("External");
  auto tmpl = MakeTree();
  Linker& link = tmpl->AddComponent<Linker>();
  SceneObject& tmplChild = *tmpl->Children()[0];
  link.inside = tmplChild.GetHandle();
  // A component handle is remapped too, not just object handles: the copy must refer to its own b.
  link.insideComponent = tmplChild.GetComponent<Recorder>();
  link.outside = external.GetHandle();
  SceneObject& copy = engine.Instantiate(*tmpl);
  Linker* copied = copy.GetComponent<Linker>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->inside.Get(), copy.Children()[0].get());
  EXPECT_EQ(copied->insideComponent.Get(), copy.Children()[0]->GetComponent<Recorder>());
  // External is not part of the template, so the copy keeps referring to the very same object.
  EXPECT_EQ(copied->outside.Get(), &external);
}

TEST_F(EngineTest, LookupsInChildrenParentsAndScene) {
  auto tmpl = MakeTree();
  SceneObject& copy = engine.Instantiate(*tmpl);
  SceneObject& grandchild = *copy.Children()[0]->Children()[0];
  // Both searches start at the object itself: a1 sits on the root, and c on Grandchild.
  EXPECT_EQ(copy.GetComponentInChildren<Recorder>()->name, "a1");
  EXPECT_EQ(grandchild.GetComponentInParent<Recorder>()->name, "c");
  // Grandchild's own flag stays set, but below an inactive Child it counts as inactive, so the
  // next search passes over c and b and reaches a1 on the root.
  copy.Children()[0]->SetActive(false);
  EXPECT_EQ(grandchild.GetComponentInParent<Recorder>()->name, "a1") << "inactive objects skipped";
  EXPECT_EQ(grandchild.GetComponentInParent<Recorder>(true)->name, "c");
  EXPECT_EQ(engine.ActiveScene().FindFirstActive<Recorder>()->name, "a1");
  std::vector<Recorder*> all;
  copy.GetComponentsInChildren(all, true);
  // With inactive objects included the search finds a1, a2, b and c.
  EXPECT_EQ(all.size(), 4u);
}

// Two final component types of one bare name, as two libraries of one program may have.
namespace first {
class Marker final : public Component {
  ENGINE_COMPONENT(Marker)
  int first = 1;
};
}  // namespace first
namespace second {
class Marker final : public Component {
  ENGINE_COMPONENT(Marker)
  double second = 2;
};
}  // namespace second

TEST_F(EngineTest, FinalTypesOfOneNameAreToldApartByTheirTypeTag) {
  SceneObject& object = engine.CreateObject("Both");
  // The second-namespace Marker is added first on purpose: a lookup by name alone would stop at it
  // when asked for the other type.
  second::Marker& secondMarker = object.AddComponent<second::Marker>();
  first::Marker& firstMarker = object.AddComponent<first::Marker>();
  ASSERT_EQ(firstMarker.TypeName(), secondMarker.TypeName()) << "the names collide; only the tag tells them apart";
  EXPECT_NE(firstMarker.TypeTag(), secondMarker.TypeTag());

  EXPECT_EQ(ComponentAs<first::Marker>(&secondMarker), nullptr);
  EXPECT_EQ(ComponentAs<second::Marker>(&firstMarker), nullptr);
  EXPECT_EQ(ComponentAs<first::Marker>(&firstMarker), &firstMarker);
  EXPECT_EQ(object.GetComponent<first::Marker>(), &firstMarker) << "not the second-namespace Marker listed before it";
  EXPECT_EQ(object.GetComponent<second::Marker>(), &secondMarker);
  EXPECT_EQ(engine.ActiveScene().FindFirstActive<first::Marker>(), &firstMarker);
  std::vector<second::Marker*> seconds;
  // Collecting must filter by tag as well; matching names would put both markers in the list.
  object.GetComponents(seconds);
  EXPECT_EQ(seconds, std::vector<second::Marker*>{&secondMarker});
}

TEST_F(EngineTest, SurvivorsOfASceneLoadKeepTheirState) {
  SceneObject& keeper = engine.CreateObject("Keeper");
  keeper.AddComponent<Recorder>("k");
  // The mark is set on the object, and without it Keeper would be torn down with the old scene as
  // Temporary is.
  keeper.SetSurvivesSceneLoad();
  engine.CreateObject("Temporary").AddComponent<Recorder>("t");
  // Drops the creation events of k and t, which ran at once because their objects are in the
  // active scene.
  g_events.clear();
  auto next = std::make_unique<Scene>("Next");
  // AddRoot takes over the detached object and returns a reference to it, so the component joins
  // an object that is already in the unloaded scene.
  next->AddRoot(SceneObject::CreateDetached("Arrival")).AddComponent<Recorder>("n");
  EXPECT_TRUE(g_events.empty()) << "an unloaded scene runs no hooks";
  engine.LoadScene(std::move(next));
  // The old scene is disabled and destroyed before the new one is created. Nothing is listed for
  // k: a survivor is neither disabled nor created again.
  EXPECT_EQ(g_events, (Events{"t.Disable", "t.Destroy", "n.Create", "n.Enable"}));
  EXPECT_NE(engine.ActiveScene().Find("Keeper"), nullptr);
  EXPECT_EQ(engine.ActiveScene().Find("Temporary"), nullptr);
}

TEST_F(EngineTest, TransformsComposeThroughTheHierarchy) {
  SceneObject& parent = engine.CreateObject("P");
  parent.GetTransform().SetLocalPosition({1, 2, 3});
  parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  SceneObject& child = parent.CreateChild("C");
  child.GetTransform().SetLocalPosition({0, 0, 1});
  // The child's (0, 0, 1) is scaled by 2 to (0, 0, 2), turned 90 degrees about y to (2, 0, 0),
  // then moved by (1, 2, 3) to (3, 2, 3).
  EXPECT_TRUE(ApproximatelyEqual(child.GetTransform().Position(), Vector3(3, 2, 3)));
  child.GetTransform().SetPosition({1, 2, 5});
  // The way back: (1, 2, 5) minus the parent's position is (0, 0, 2), turned by -90 degrees that
  // is (-2, 0, 0), and divided by the scale of 2 it is (-1, 0, 0).
  EXPECT_TRUE(ApproximatelyEqual(child.GetTransform().LocalPosition(), Vector3(-1, 0, 0)));
  // Leaving the parent keeps the world pose, so the inherited scale of 2 has to show in the child
  // on its own.
  child.GetTransform().SetParent(nullptr);
  EXPECT_TRUE(ApproximatelyEqual(child.GetTransform().Position(), Vector3(1, 2, 5)));
  EXPECT_TRUE(ApproximatelyEqual(child.GetTransform().LossyScale(), Vector3(2, 2, 2)));
}

TEST_F(EngineTest, WorldMatricesEqualTheFullProductOfTheLocalOnes) {
  struct Pose {
    Vector3 position, euler, scale;
  };
  // The poses run from the identity through a pure move and a turn at unit scale to uneven,
  // mirrored, flat and extreme scales. The flat axis has no inverse, which is fine here because
  // only local values are set.
  const Pose poses[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {{1.5f, -2.25f, 3.1f}, {0, 0, 0}, {1, 1, 1}},
      {{0.3f, 7, -1}, {10, 20, 30}, {1, 1, 1}},
      {{-4, 0.5f, 2}, {-45, 170, 3}, {0.5f, 2, 3.3f}},
      {{1e3f, -1e-3f, 0}, {90, 0, -90}, {-1, 1, 0}},
      {{2, 2, 2}, {33, -71, 12}, {1e-3f, 1e3f, 0.7f}},
  };
  // Scale applies first, then rotation, then translation, as column vectors are multiplied from
  // the right.
  auto full = [](const Pose& p) {
    return glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(FromEuler(p.euler)) *
           glm::scale(glm::mat4(1.0f), p.scale);
  };
  // Each of the 6 poses is used as parent of each, itself included, which makes 36 pairs.
  for (const Pose& outer : poses) {
    for (const Pose& inner : poses) {
      SceneObject& parent = engine.CreateObject("P");
      SceneObject& child = parent.CreateChild("C");
      for (auto [object, pose] : {std::pair{&parent, outer}, std::pair{&child, inner}}) {
        object->GetTransform().SetLocalPosition(pose.position);
        object->GetTransform().SetLocalEulerAngles(pose.euler);
        object->GetTransform().SetLocalScale(pose.scale);
      }
      // Exact: gameplay reads these values and must see the same bits as the plain product.
      EXPECT_EQ(parent.GetTransform().LocalToWorld(), full(outer));
      EXPECT_EQ(child.GetTransform().LocalToWorld(), full(outer) * full(inner));
      // Removes the pair right away, without a Tick, so that pairs do not pile up in the scene.
      engine.DestroyImmediate(parent);
    }
  }
}

TEST_F(EngineTest, AMovedPositionAloneKeepsTheWorldMatrixExact) {
  // A child whose own position is all that moved refreshes only its position column; any move of
  // the parent in the meantime, before or after, must still reach it in full.
  enum class Parent { Still, TurnsAfter, TurnsBefore, MovesAfterARead };
  auto full = [](const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
  };
  for (Parent order : {Parent::Still, Parent::TurnsAfter, Parent::TurnsBefore, Parent::MovesAfterARead}) {
    SceneObject& parent = engine.CreateObject("P");
    SceneObject& child = parent.CreateChild("C");
    Transform& above = parent.GetTransform();
    Transform& t = child.GetTransform();
    above.SetLocalPosition({0.3f, 7, -1});
    above.SetLocalEulerAngles({10, 20, 30});
    above.SetLocalScale({0.5f, 2, 3.3f});
    t.SetLocalEulerAngles({-45, 170, 3});
    // The read that follows brings the child's world matrix up to date, so that the later changes
    // start from a settled state.
    t.SetLocalPosition({1.5f, -2.25f, 3.1f});
    (void)t.LocalToWorld();
    // The parent turns while the child's matrix is already computed. If the child's own move then
    // refreshed the position column alone, the old turn would stay in the other columns.
    if (order == Parent::TurnsBefore) above.SetLocalEulerAngles({33, -71, 12});
    t.SetLocalPosition({-4, 0.5f, 2});
    if (order == Parent::TurnsAfter) above.SetLocalEulerAngles({33, -71, 12});
    // Here the child's move is read first, so the position-only refresh has happened once; then
    // child and parent both move again before the final read.
    if (order == Parent::MovesAfterARead) {
      (void)t.LocalToWorld();
      t.SetLocalPosition({2, 2, 2});
      above.SetLocalPosition({1e3f, -1e-3f, 0});
    }
    // The parent is a root, so its local matrix is also its world matrix and two factors are
    // enough.
    EXPECT_EQ(t.LocalToWorld(), full(above) * full(t)) << static_cast<int>(order);
    EXPECT_EQ(t.Rotation(), above.LocalRotation() * t.LocalRotation()) << static_cast<int>(order);
    engine.DestroyImmediate(parent);
  }
}

TEST_F(EngineTest, BelowAParentAtTheOriginWorldValuesAreLocalUntilItMoves) {
  auto full = [](const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
  };
  SceneObject& holder = engine.CreateObject("Holder");
  Transform& above = holder.GetTransform();
  Transform& t = holder.CreateChild("Ball").GetTransform();
  const Quaternion turned = FromEuler({-45, 170, 3});
  // Below an untouched parent a world value set must come back as the local one with the same
  // bits, hence the exact comparisons and the uneven numbers.
  t.SetPosition({1.5f, -2.25f, 3.1f});
  t.SetRotation(turned);
  EXPECT_EQ(t.LocalPosition(), Vector3(1.5f, -2.25f, 3.1f));
  EXPECT_EQ(t.LocalRotation(), turned);
  EXPECT_EQ(t.LocalToWorld(), full(t));

  // Each way the parent can stop being the identity reaches a child already read through it.
  const std::function<void()> moves[] = {
      [&] {
        above.SetLocalPosition({0.3f, 7, -1});
      },
      [&] {
        above.SetLocalEulerAngles({10, 20, 30});
      },
      [&] {
        above.SetLocalScale({0.5f, 2, 3.3f});
      },
      [&] {
        t.SetLocalPosition({-4, 0.5f, 2});  // the child's position alone, then the parent
        above.SetLocalPosition({2, 2, 2});
      },
  };
  // Each pass begins with the parent at the identity and the child read through it, makes one kind
  // of move, and ends by putting the parent back. The order of the moves therefore does not
  // matter.
  for (size_t i = 0; i < std::size(moves); ++i) {
    (void)t.LocalToWorld();
    moves[i]();
    // The fourth column of the matrix is the translation. Position is read before LocalToWorld so
    // that it cannot profit from a matrix refreshed by that call.
    EXPECT_EQ(t.Position(), Vector3((full(above) * full(t))[3])) << i << ": read before the matrix";
    EXPECT_EQ(t.LocalToWorld(), full(above) * full(t)) << i;
    EXPECT_EQ(t.Rotation(), above.LocalRotation() * t.LocalRotation()) << i;
    above.SetLocalPosition({0, 0, 0});
    // The arguments are w, x, y, z, so this is the rotation that turns nothing.
    above.SetLocalRotation(Quaternion(1, 0, 0, 0));
    above.SetLocalScale({1, 1, 1});
    // The last move also changed the child, but full reads its current local values, so the
    // comparison still holds.
    EXPECT_EQ(t.LocalToWorld(), full(t)) << i << ": back at the origin";
  }
}

TEST_F(EngineTest, EachCopyMapsOnlyTheTreeItCopies) {
  // The second template refers into the first; copies of the first must not capture that reference.
  auto first = MakeTree();
  auto second = MakeTree();
  Linker& link = second->AddComponent<Linker>();
  link.inside = second->Children()[0]->GetHandle();
  // This target lies in the first template, not in the tree the Linker is part of, so copying the
  // second tree must leave it alone.
  link.outside = first->Children()[0]->GetHandle();
  // Copies of the two templates alternate, so a mapping left over from copying the first would
  // redirect `outside` to that copy.
  for (int i = 0; i < 3; ++i) {
    engine.Instantiate(*first);
    SceneObject& copy = engine.Instantiate(*second);
    const Linker* copied = copy.GetComponent<Linker>();
    EXPECT_EQ(copied->inside.Get(), copy.Children()[0].get()) << "copy " << i;
    // The reference still leads to the template's own child, not to one of the copies made in this
    // loop.
    EXPECT_EQ(copied->outside.Get(), first->Children()[0].get()) << "copy " << i;
  }
}

TEST_F(EngineTest, DisablingAComponentRunsItsHooks) {
  SceneObject& o = engine.CreateObject("O");
  Recorder& r = o.AddComponent<Recorder>("r");
  // Adding r to an active object has already created and enabled it. The list below then shows
  // that switching it off and on does not create it again.
  g_events.clear();
  r.SetEnabled(false);
  r.SetEnabled(true);
  EXPECT_EQ(g_events, (Events{"r.Disable", "r.Enable"}));
}

namespace {

// Step hooks declared at different depths: the engine must find each of them.
class LateOnly : public Component {
  ENGINE_COMPONENT(LateOnly)
  void OnLateFrame() override { g_events.push_back("LateOnly.Late"); }
};

class StepBase : public Component {
 protected:
  // TypeName gives the name of the concrete class, so the event reads "StepsAndFrames.Step"
  // although the hook is declared here.
  void OnPhysicsStep() override { g_events.push_back(std::string(TypeName()) + ".Step"); }
};

// Declares one step hook itself and inherits the other, so the engine has to look beyond the
// class's own members.
class StepsAndFrames : public StepBase {
  ENGINE_COMPONENT(StepsAndFrames)
  void OnFrame() override { g_events.push_back("StepsAndFrames.Frame"); }
};

}  // namespace

TEST_F(EngineTest, StepHooksRunOnlyWhereATypeDeclaresThem) {
  // The result is a bit mask of step hooks; Recorder overrides several hooks, but none that run
  // every step.
  EXPECT_EQ(Recorder().OverriddenStepHooks(), 0u);
  EXPECT_EQ(LateOnly().OverriddenStepHooks(), unsigned(kHookLateFrame));
  EXPECT_EQ(StepsAndFrames().OverriddenStepHooks(), unsigned(kHookPhysicsStep | kHookFrame));

  SceneObject& object = engine.ActiveScene().CreateObject("Hooks");
  object.AddComponent<StepsAndFrames>();
  object.AddComponent<LateOnly>();
  g_events.clear();
  engine.Tick(0.02f);
  // One Tick of 0.02 runs a single physics step here, followed by the frame and the late frame
  // hooks.
  EXPECT_EQ(g_events, (Events{"StepsAndFrames.Step", "StepsAndFrames.Frame", "LateOnly.Late"}));

  // A disabled component is passed over.
  object.GetComponent<StepsAndFrames>()->SetEnabled(false);
  g_events.clear();
  engine.Tick(0.02f);
  EXPECT_EQ(g_events, (Events{"LateOnly.Late"}));
}
