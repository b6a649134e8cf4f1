/*
 * Loads JSON scenes, templates and assets from in-memory files through ContentLoader and checks
 * the objects, shared assets and errors that come out. MakeLoader supplies a common set of files
 * that refer to one another: the main scene uses both assets and the crate template, and the rig
 * template nests the crate. Tests look objects up by path and compare references by address. Some
 * then hand the scene or template to an Engine to see hooks and wired calls run. Two generators
 * build template chains and fan-outs that reach the depth and object limits.
 */
#include "platform/content/ContentLoader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "tests/platform/content/ContentTestSupport.h"
#include "tests/platform/content/TestTypes.h"
#include "tests/support/TestLog.h"

using namespace engine;
using namespace content_test;

namespace {

// JSON has no number for infinity, so that tangent is written as a string. It turns the falloff
// into a step: halfway between the keys the value is still 1.
const char* kStrongTuning = R"({"type": "Tuning", "strength": 4, "steps": [3, 5, 8],
  "falloff": [{"time": 0, "value": 1, "outTangent": -1}, {"time": 1, "value": 0, "inTangent": "-Infinity"}]})";

// Refers to the strong tuning twice by file and holds another Tuning inline, so a shared instance
// can be told from a separate one.
const char* kNote = R"({"type": "Note", "text": "hello", "tuning": {"asset": "assets/strong.json"},
  "attachments": [{"asset": "assets/strong.json"}, {"asset": {"type": "Tuning", "strength": 9}}],
  "prefab": {"template": "templates/crate.json"},
  "onRead": [{"scene": "Target", "component": "Counter", "operation": "Hit"}]})";

// The marker is on the root and the counter on the child, so references to the template's root and
// paths into a copy of it reach different components.
const char* kCrate = R"({"name": "Crate", "components": [{"type": "BoxMarker"}],
  "children": [{"name": "Lid", "components": [{"type": "Counter"}]}]})";

// Holder sets the fields that are checked one by one, while Plain sets only "enabled" and so shows
// the defaults. Holder's references also cover a nested object, Target/Tip, and Holder itself.
const char* kMainScene = R"({"objects": [
  {"name": "Target", "layer": 5, "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [{"type": "Counter", "hits": 3}, {"type": "BallMarker"}],
   "children": [{"name": "Tip", "active": false}]},
  {"name": "Holder", "components": [{"type": "Probe",
    "flag": false, "count": -12, "speed": 0.25, "label": "hi", "mood": "Calm", "size": [5, 6], "offset": [7, 8, 9],
    "tint": "#ff000080", "weights": [0.5, 1.5], "grid": [[1], [2, 3]],
    "curve": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1}, {"time": 2, "value": 2, "inTangent": 1, "outTangent": 1}],
    "other": {"object": "Target/Tip"}, "anchor": {"object": "Target"}, "counter": {"component": "Target"},
    "marker": {"component": "Target", "type": "BallMarker"},
    "tuning": {"asset": "assets/strong.json"}, "tunings": [{"asset": "assets/strong.json"}, null],
    "note": {"asset": "assets/note.json"},
    "waypoint": {"label": "w1", "offset": [1, 0, 0], "marker": {"object": "Target/Tip"}, "extras": [{"object": "Holder"}]},
    "route": [{"label": "r0"}, {"label": "r1", "marker": {"object": "Target"}}],
    "panel": {"self": {"object": "Target"}, "corner": {"label": "c"}},
    "prefab": {"template": "templates/crate.json"},
    "onPoke": [{"object": "Target", "component": "Counter", "operation": "Add", "argument": 2},
               {"scene": "Target", "component": "Counter", "operation": "Say", "argument": "hey"}]}]},
  {"name": "Plain", "components": [{"type": "Probe", "enabled": false}]}
]})";

// A template whose component refers to objects and components inside it and to another template.
const char* kRig = R"({"name": "Rig", "children": [
  {"name": "Body", "components": [{"type": "Counter"}, {"type": "BoxMarker"}]},
  {"name": "Crate", "template": "templates/crate.json", "transform": {"position": [0, 1, 0]}},
  {"name": "Brain", "components": [{"type": "Probe",
    "other": {"object": "Rig/Body"}, "anchor": {"object": "Rig/Crate/Lid"}, "counter": {"component": "Rig/Crate/Lid"},
    "marker": {"component": "Rig/Body"}, "prefab": {"template": "templates/crate.json"},
    "waypoint": {"marker": {"object": "Rig"}, "extras": [{"object": "Rig/Body"}, {"object": "Rig/Brain"}]},
    "panel": {"self": {"object": "Rig/Crate"}},
    "onPoke": [{"object": "Rig/Body", "component": "Counter", "operation": "Hit"}]}]}
]})";

class LoadTest : public ::testing::Test {
 protected:
  LoadTest() { RegisterTestTypes(types); }

  // Each call gives a loader with a source and a library of its own, so two loaders share no asset
  // instances. Files in `extra` come after the common ones.
  ContentLoader MakeLoader(FileList extra = {}) {
    FileList files = {{"assets/strong.json", kStrongTuning},
                      {"assets/note.json", kNote},
                      {"templates/crate.json", kCrate},
                      {"templates/rig.json", kRig},
                      {"scenes/main.json", kMainScene}};
    for (auto& file : extra) files.push_back(file);
    return ContentLoader(types, Source(files));
  }

  // ASSERT macros work only in functions returning void, so a failed load is recorded here and the
  // null scene is still handed back to the caller.
  std::unique_ptr<Scene> LoadMain(ContentLoader& loader) {
    auto result = loader.LoadScene("scenes/main.json");
    EXPECT_TRUE(result.Ok()) << ToText(result.errors);
    return std::move(result.value);
  }

  testing_support::QuietCapture log;
  TypeRegistry types;
};

// The object must exist and carry a Probe. The check puts the path into the test output before the
// object is used.
Probe& ProbeOn(const Scene& scene, std::string_view path) {
  SceneObject* object = scene.Find(path);
  EXPECT_NE(object, nullptr) << path;
  return *object->GetComponent<Probe>();
}

}  // namespace

TEST_F(LoadTest, EveryFieldKindReachesTheLiveComponent) {
  ContentLoader loader = MakeLoader();
  std::unique_ptr<Scene> scene = LoadMain(loader);
  ASSERT_TRUE(scene);
  // The name comes from the file: "scenes/main.json" gives "main", without folder or ending.
  EXPECT_EQ(scene->Name(), "main");
  SceneObject& target = *scene->Find("Target");
  SceneObject& tip = *scene->Find("Target/Tip");
  Probe& p = ProbeOn(*scene, "Holder");

  EXPECT_FALSE(p.flag);
  EXPECT_EQ(p.count, -12);
  EXPECT_FLOAT_EQ(p.speed, 0.25f);
  EXPECT_EQ(p.label, "hi");
  EXPECT_EQ(p.mood, Mood::Calm);
  EXPECT_EQ(p.size, Vector2(5, 6));
  EXPECT_EQ(p.offset, Vector3(7, 8, 9));
  // The last pair of "#ff000080" is alpha: hexadecimal 80 is 128, hence 128/255.
  EXPECT_EQ(p.tint, (Color{1, 0, 0, 128.0f / 255.0f}));
  // Both keys have tangents of 1 and lie on the line from (0, 0) to (2, 2), so the value at 1 is
  // 1.
  EXPECT_FLOAT_EQ(p.curve.Evaluate(1), 1);
  EXPECT_EQ(p.weights, (std::vector<float>{0.5f, 1.5f})) << "a list replaces the default list";
  EXPECT_EQ(p.grid, (std::vector<std::vector<int32_t>>{{1}, {2, 3}}));

  EXPECT_EQ(p.other.Get(), &tip);
  // The JSON names an object for both `other` and `anchor`; the field's own type decides whether
  // the object or its transform is stored.
  EXPECT_EQ(p.anchor.Get(), &target.GetTransform());
  EXPECT_EQ(p.counter.Get(), target.GetComponent<Counter>());
  EXPECT_EQ(p.marker.Get(), target.GetComponent<BallMarker>()) << "a reference to a base class";
  EXPECT_EQ(p.waypoint.label, "w1");
  EXPECT_EQ(p.waypoint.offset, Vector3(1, 0, 0));
  EXPECT_EQ(p.waypoint.marker.Get(), &tip.GetTransform());
  ASSERT_EQ(p.waypoint.extras.size(), 1u);
  EXPECT_EQ(p.waypoint.extras[0].Get(), scene->Find("Holder"));
  ASSERT_EQ(p.route.size(), 2u);
  EXPECT_EQ(p.route[0].label, "r0");
  EXPECT_TRUE(p.route[0].marker.IsEmpty());
  EXPECT_EQ(p.route[1].marker.Get(), &target.GetTransform());
  EXPECT_EQ(p.panel.self.Get(), &target);
  EXPECT_EQ(p.panel.corner.label, "c");
  EXPECT_EQ(p.panel.order, 4) << "a record field left out keeps its default";
  EXPECT_EQ(p.prefab, loader.Library().FindTemplate("templates/crate.json"));
  EXPECT_EQ(p.prefab->Name(), "Crate");

  EXPECT_EQ(target.Layer(), 5);
  EXPECT_TRUE(ApproximatelyEqual(target.GetTransform().LocalPosition(), Vector3(1, 2, 3)));
  EXPECT_TRUE(ApproximatelyEqual(target.GetTransform().LocalEulerAngles(), Vector3(0, 90, 0)));
  EXPECT_TRUE(ApproximatelyEqual(target.GetTransform().LocalScale(), Vector3(2, 2, 2)));
  EXPECT_FALSE(tip.ActiveSelf());
  EXPECT_EQ(target.GetComponent<Counter>()->hits, 3);

  ASSERT_TRUE(p.tuning);
  EXPECT_FLOAT_EQ(p.tuning->strength, 4);
  EXPECT_EQ(p.tuning->steps, (std::vector<int32_t>{3, 5, 8}));
  EXPECT_FLOAT_EQ(p.tuning->falloff.Evaluate(0.5f), 1) << "an infinite tangent makes a step";
  ASSERT_EQ(p.tunings.size(), 2u);
  // A null in a list of assets keeps its place as an empty pointer instead of being dropped, which
  // is why the size above is 2.
  EXPECT_EQ(p.tunings[1], nullptr);
}

TEST_F(LoadTest, LeftOutFieldsKeepTheirConstructionValues) {
  ContentLoader loader = MakeLoader();
  std::unique_ptr<Scene> scene = LoadMain(loader);
  const Probe& plain = ProbeOn(*scene, "Plain");
  // Comparing with a freshly built Probe instead of literals keeps this test right when a default
  // value changes.
  const Probe fresh;
  EXPECT_EQ(plain.flag, fresh.flag);
  EXPECT_EQ(plain.count, fresh.count);
  EXPECT_EQ(plain.speed, fresh.speed);
  EXPECT_EQ(plain.label, fresh.label);
  EXPECT_EQ(plain.mood, fresh.mood);
  EXPECT_EQ(plain.size, fresh.size);
  EXPECT_EQ(plain.offset, fresh.offset);
  EXPECT_EQ(plain.tint, fresh.tint);
  EXPECT_EQ(plain.weights, fresh.weights);
  EXPECT_EQ(plain.waypoint.label, fresh.waypoint.label);
  EXPECT_TRUE(plain.other.IsEmpty());
  EXPECT_EQ(plain.tuning, nullptr);
  EXPECT_TRUE(plain.onPoke.Empty());
  EXPECT_FALSE(plain.Enabled()) << "\"enabled\": false";
  const SceneObject& object = *scene->Find("Plain");
  EXPECT_TRUE(object.ActiveSelf());
  EXPECT_EQ(object.Layer(), 0);
}

TEST_F(LoadTest, DataAssetIsOneSharedInstancePerFile) {
  ContentLoader loader = MakeLoader();
  std::unique_ptr<Scene> scene = LoadMain(loader);
  Probe& p = ProbeOn(*scene, "Holder");
  // The test did not ask for this asset by itself; loading the scene put it into the library along
  // with the other files the scene refers to.
  std::shared_ptr<Tuning> strong = loader.Library().Find<Tuning>("assets/strong.json");
  ASSERT_TRUE(strong);
  EXPECT_EQ(strong->Name(), "strong");
  EXPECT_EQ(p.tuning, strong);
  EXPECT_EQ(p.tunings[0], strong);
  ASSERT_TRUE(p.note);
  EXPECT_EQ(p.note->text, "hello");
  EXPECT_EQ(p.note->tuning, strong) << "an asset refers to the same instance";
  ASSERT_EQ(p.note->attachments.size(), 2u);
  EXPECT_EQ(p.note->attachments[0], strong);
  // The list can hold other asset types, hence the cast. An inline asset has no file to be shared
  // by, so it is an instance of its own.
  auto inlineTuning = std::dynamic_pointer_cast<Tuning>(p.note->attachments[1]);
  ASSERT_TRUE(inlineTuning) << "an inline asset";
  EXPECT_NE(inlineTuning, strong);
  EXPECT_FLOAT_EQ(inlineTuning->strength, 9);
  EXPECT_EQ(p.note->prefab, loader.Library().FindTemplate("templates/crate.json"));
  EXPECT_EQ(loader.LoadAsset("assets/strong.json").value, strong) << "loading again gives the same instance";
  // The file is valid and already loaded at this point, so what fails is the type asked for, not
  // the content.
  auto typed = loader.LoadAssetAs<Note>("assets/strong.json");
  EXPECT_FALSE(typed.Ok()) << "a Tuning asked for as a Note";
}

TEST_F(LoadTest, RunTimeStateOfAnAssetIsSeparateFromItsAuthoredFields) {
  ContentLoader loader = MakeLoader();
  std::shared_ptr<Tuning> strong = loader.LoadAssetAs<Tuning>("assets/strong.json").value;
  ASSERT_TRUE(strong);
  // State is changed before the scene loads, so a load that rebuilt or reset the asset would show
  // up as 0 draws instead of 2.
  strong->Draw();
  strong->Draw();
  strong->subscribers.push_back(1);
  std::unique_ptr<Scene> scene = LoadMain(loader);
  Probe& p = ProbeOn(*scene, "Holder");
  EXPECT_EQ(p.tuning->draws, 2) << "a later load shares the instance and leaves its state alone";
  EXPECT_FLOAT_EQ(p.tuning->strength, 4);

  // A second loader starts with an empty library and reads the file again. `strong` is still held,
  // so the two instances are alive together and must differ in address.
  ContentLoader other = MakeLoader();
  std::shared_ptr<Tuning> reloaded = other.LoadAssetAs<Tuning>("assets/strong.json").value;
  ASSERT_TRUE(reloaded);
  EXPECT_NE(reloaded, strong);
  EXPECT_EQ(reloaded->draws, 0) << "run-time state is not stored with the asset";
  EXPECT_TRUE(reloaded->subscribers.empty());
  EXPECT_FLOAT_EQ(reloaded->strength, 4);
}

TEST_F(LoadTest, SceneObjectsComeAliveWithTheirFieldsAlreadySet) {
  ContentLoader loader = MakeLoader();
  std::unique_ptr<Scene> scene = LoadMain(loader);
  Probe& holder = ProbeOn(*scene, "Holder");
  // -1 is the value the field has while no create hook has stored anything in it.
  EXPECT_EQ(holder.countAtCreate, -1) << "no hook runs before the engine loads the scene";
  Engine engine;
  engine.LoadScene(std::move(scene));
  // The hook sees the count from the JSON. Had it run before the fields were set, it would have
  // stored the default instead. The reference to the probe stays valid because the scene's objects
  // are handed over, not copied.
  EXPECT_EQ(holder.countAtCreate, -12);
  // Makes both wired calls, one naming its target by "object" and one by "scene": Add passes the
  // number 2 and Say the text "hey".
  holder.onPoke.Invoke();
  Counter& counter = *engine.ActiveScene().Find("Target")->GetComponent<Counter>();
  EXPECT_EQ(counter.lastInt, 2);
  EXPECT_EQ(counter.lastText, "hey");
  EXPECT_EQ(log.CountPrefix("Wired call"), 0);
}

TEST_F(LoadTest, InstantiatedTemplatePointsIntoItsOwnCopy) {
  ContentLoader loader = MakeLoader();
  auto rig = loader.LoadTemplate("templates/rig.json");
  ASSERT_TRUE(rig.Ok()) << ToText(rig.errors);
  Engine engine;
  // Both copies exist before either is checked, so a reference that landed in the wrong copy would
  // be noticed.
  SceneObject& first = engine.Instantiate(*rig.value);
  SceneObject& second = engine.Instantiate(*rig.value);
  for (SceneObject* copy : {&first, &second}) {
    SCOPED_TRACE(copy == &first ? "first copy" : "second copy");
    // These paths start below the copy's root, while those in the JSON start with the root's own
    // name: "Rig/Body" there is "Body" here.
    SceneObject& body = *copy->FindChildByPath("Body");
    SceneObject& lid = *copy->FindChildByPath("Crate/Lid");
    Probe& p = *copy->FindChildByPath("Brain")->GetComponent<Probe>();
    EXPECT_EQ(p.other.Get(), &body);
    EXPECT_EQ(p.anchor.Get(), &lid.GetTransform());
    EXPECT_EQ(p.counter.Get(), lid.GetComponent<Counter>());
    // The rig's JSON gives no "type" for this reference, unlike the main scene; the one marker on
    // Body is found through the base class.
    EXPECT_EQ(p.marker.Get(), body.GetComponent<BoxMarker>());
    EXPECT_EQ(p.waypoint.marker.Get(), &copy->GetTransform());
    ASSERT_EQ(p.waypoint.extras.size(), 2u);
    EXPECT_EQ(p.waypoint.extras[0].Get(), &body);
    EXPECT_EQ(p.waypoint.extras[1].Get(), copy->FindChildByPath("Brain"));
    EXPECT_EQ(p.panel.self.Get(), copy->FindChildByPath("Crate"));
    EXPECT_EQ(p.prefab, loader.Library().FindTemplate("templates/crate.json")) << "a reference out of the copy stays";
    p.onPoke.Invoke();
    // Each copy is poked once, so a counter shared by both would read 2 on the second round.
    EXPECT_EQ(body.GetComponent<Counter>()->hits, 1) << "the wired call reaches the copy's own counter";
  }
  // The template itself must stay as loaded: pokes in the copies leave its own counter at 0.
  const SceneObject& original = *rig.value;
  EXPECT_EQ(original.FindChildByPath("Body")->GetComponent<Counter>()->hits, 0);
  EXPECT_TRUE(ApproximatelyEqual(first.FindChildByPath("Crate")->GetTransform().LocalPosition(), Vector3(0, 1, 0)))
      << "the instance's transform overrides the nested template's";
}

TEST_F(LoadTest, TemplateInstancesInASceneAreSeparateCopiesReachableByPath) {
  ContentLoader loader = MakeLoader({{"scenes/pair.json", R"({"objects": [
    {"name": "Left", "template": "templates/rig.json"},
    {"name": "Right", "template": "templates/rig.json", "active": false, "layer": 3},
    {"name": "Watcher", "components": [{"type": "Probe",
      "counter": {"component": "Right/Body"}, "other": {"object": "Left/Crate/Lid"}}]}]})"}});
  auto result = loader.LoadScene("scenes/pair.json");
  ASSERT_TRUE(result.Ok()) << ToText(result.errors);
  Scene& scene = *result.value;
  SceneObject& left = *scene.Find("Left");
  SceneObject& right = *scene.Find("Right");
  // Members written beside "template" apply to the root of this one copy, while Left is made from
  // the same file.
  EXPECT_FALSE(right.ActiveSelf());
  EXPECT_EQ(right.Layer(), 3);
  Probe& leftBrain = *left.FindChildByPath("Brain")->GetComponent<Probe>();
  Probe& rightBrain = *right.FindChildByPath("Brain")->GetComponent<Probe>();
  EXPECT_EQ(leftBrain.other.Get(), left.FindChildByPath("Body"));
  EXPECT_EQ(rightBrain.other.Get(), right.FindChildByPath("Body"));
  // The watcher's paths lead to objects that are written only in the template files, so they can
  // resolve only against the copies. That Right is inactive does not hide it from the lookup.
  Probe& watcher = ProbeOn(scene, "Watcher");
  EXPECT_EQ(watcher.counter.Get(), right.FindChildByPath("Body")->GetComponent<Counter>());
  EXPECT_EQ(watcher.other.Get(), left.FindChildByPath("Crate/Lid"));
}

TEST_F(LoadTest, AFailedLoadBuildsNothingAndALaterGoodLoadWorks) {
  // Only "count" is wrong here. The asset and the template are good, so an empty library
  // afterwards shows that a failed load keeps nothing, not even its valid dependencies. The source
  // is held in a variable because the test changes it later.
  auto source = Source({{"assets/strong.json", kStrongTuning},
                        {"templates/crate.json", kCrate},
                        {"scenes/main.json", R"({"objects": [{"name": "A", "components": [
                          {"type": "Probe", "tuning": {"asset": "assets/strong.json"}, "prefab": {"template": "templates/crate.json"},
                           "count": "many"}]}]})"}});
  ContentLoader loader(types, source);
  auto failed = loader.LoadScene("scenes/main.json");
  EXPECT_FALSE(failed.Ok());
  EXPECT_EQ(failed.value, nullptr);
  EXPECT_TRUE(loader.Library().AssetPaths().empty());
  EXPECT_TRUE(loader.Library().TemplatePaths().empty());

  // Adding under the same path replaces the scene text. The loader must read it again and not hold
  // on to the earlier failure.
  source->Add("scenes/main.json", R"({"objects": [{"name": "A", "components": [
    {"type": "Probe", "tuning": {"asset": "assets/strong.json"}, "prefab": {"template": "templates/crate.json"}}]}]})");
  auto loaded = loader.LoadScene("scenes/main.json");
  ASSERT_TRUE(loaded.Ok()) << ToText(loaded.errors);
  EXPECT_EQ(loader.Library().AssetPaths(), (std::vector<std::string>{"assets/strong.json"}));
  EXPECT_EQ(loader.Library().TemplatePaths(), (std::vector<std::string>{"templates/crate.json"}));
}

TEST_F(LoadTest, TemplateReferencesReachTheRootItsTransformAndItsComponents) {
  // All three fields use the same "template" form. The field's type decides what it reaches: a
  // component on the template's root, the root's transform, or the root itself.
  ContentLoader loader = MakeLoader({{"scenes/refs.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe",
    "marker": {"template": "templates/crate.json"}, "anchor": {"template": "templates/crate.json"},
    "other": {"template": "templates/rig.json"}}]}]})"}});
  auto result = loader.LoadScene("scenes/refs.json");
  ASSERT_TRUE(result.Ok()) << ToText(result.errors);
  const Probe& p = ProbeOn(*result.value, "A");
  // This is the template's own root, not a copy, so the fields can be compared with it by address.
  SceneObject* crate = loader.Library().FindTemplate("templates/crate.json").Get();
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(p.marker.Get(), crate->GetComponent<BoxMarker>());
  EXPECT_EQ(p.anchor.Get(), &crate->GetTransform());
  EXPECT_EQ(p.other, loader.Library().FindTemplate("templates/rig.json"));
}

namespace {

/// "templates/t07.json".
std::string ChainFile(int index) {
  // One zero goes before a single digit: 7 gives "07", while 12 stays as it is.
  std::string number = std::to_string(index);
  return "templates/t" + std::string(number.size() < 2 ? 1 : 0, '0') + number + ".json";
}

/// A scene holding an instance of t00, where each template "T<i>" is the only child of the one
/// before, `templates` in all, and a probe whose "other" names the innermost object by its path.
FileList TemplateChain(int templates) {
  std::string innermost;
  FileList files;
  for (int i = 0; i < templates; ++i) {
    // The last template gets no children, which ends the chain.
    std::string children = i + 1 < templates ? R"(, "children": [{"template": ")" + ChainFile(i + 1) + "\"}]" : "";
    files.push_back({ChainFile(i), R"({"name": "T)" + std::to_string(i) + "\"" + children + "}"});
    // Instances are written without a name and take their template's, so three templates give the
    // path "T0/T1/T2".
    innermost += (i ? "/T" : "T") + std::to_string(i);
  }
  files.push_back({"scenes/chain.json", R"({"objects": [{"template": "templates/t00.json"}, {"name": "Watcher",
    "components": [{"type": "Probe", "other": {"object": ")" +
                                            innermost + "\"}}]}]}"});
  return files;
}

}  // namespace

TEST_F(LoadTest, TemplatesNestUpToTheDepthLimitAndPastItAreRefusedNamingTheChain) {
  // The chain has 34 names, the scene and t00 to t32. The message shows the first three and the
  // last three, and counts the 28 between, t02 to t29.
  const std::string tooDeep =
      "templates nest more than 32 deep: scenes/chain.json -> templates/t00.json -> templates/t01.json -> "
      "(28 more) -> templates/t30.json -> templates/t31.json -> templates/t32.json";
  struct Case {
    const char* name;
    int templates;
    /// A template loaded on its own first: its depth, already known, counts the same.
    const char* loadedBefore;
    /// The file of the refusal, or nullptr when the scene loads.
    const char* refusedIn;
  };
  // The refusal belongs to the file whose reference goes too deep. Normally that is t31, which
  // holds the 33rd template. When t01 was loaded before, its 32 levels are within the limit and
  // accepted, so the reference from t00 to t01 is the one that passes it.
  for (const Case& c :
       {Case{"at the limit", 32, nullptr, nullptr}, Case{"one past it", 33, nullptr, "templates/t31.json"},
        Case{"one past it, the inner 32 known", 33, "templates/t01.json", "templates/t00.json"}}) {
    SCOPED_TRACE(c.name);
    ContentLoader loader(types, Source(TemplateChain(c.templates)));
    if (c.loadedBefore) {
      ASSERT_TRUE(loader.LoadTemplate(c.loadedBefore).Ok());
    }
    auto result = loader.LoadScene("scenes/chain.json");
    if (c.refusedIn) {
      // The files further up the chain must not add errors of their own for the same refusal.
      ASSERT_EQ(result.errors.size(), 1u) << ToText(result.errors);
      EXPECT_EQ(result.errors[0].file, c.refusedIn);
      EXPECT_EQ(result.errors[0].pointer, "/children/0/template");
      EXPECT_EQ(result.errors[0].message, tooDeep);
      EXPECT_EQ(result.value, nullptr);
      continue;
    }
    ASSERT_TRUE(result.Ok()) << ToText(result.errors);
    const SceneObject* object = result.value->Find("T0");
    // T0 counts as depth 1, so 31 steps lead to the innermost object. A level without exactly one
    // child gives null, which ends the walk and fails the check below.
    for (int depth = 1; object && depth < c.templates; ++depth)
      object = object->Children().size() == 1 ? object->Children()[0].get() : nullptr;
    ASSERT_NE(object, nullptr);
    // The name can be fixed because only the case with 32 templates gets this far.
    EXPECT_EQ(object->Name(), "T31");
    EXPECT_TRUE(object->Children().empty());
    EXPECT_EQ(ProbeOn(*result.value, "Watcher").other.Get(), object) << "the path through every instance resolves";
  }
}

namespace {

/// A scene holding an instance of t00, where each template "T<i>" holds two instances of the
/// next: `templates` files make 2^templates - 1 objects.
FileList TemplateFanOut(int templates) {
  FileList files;
  for (int i = 0; i < templates; ++i) {
    // An empty name marks the last file, which has no children. The others name their two
    // instances "A" and "B", so siblings made from one template have different paths. Three files
    // make 1 + 2 + 4 = 7 objects.
    std::string next = i + 1 < templates ? ChainFile(i + 1) : "";
    std::string children = next.empty() ? ""
                                        : R"(, "children": [{"template": ")" + next +
                                              R"(", "name": "A"}, {"template": ")" + next + R"(", "name": "B"}])";
    files.push_back({ChainFile(i), R"({"name": "T)" + std::to_string(i) + "\"" + children + "}"});
  }
  files.push_back({"scenes/fan.json", R"({"objects": [{"template": "templates/t00.json"}]})"});
  return files;
}

// Counts the object itself as well, so a leaf gives 1.
size_t CountObjects(const SceneObject& object) {
  size_t count = 1;
  for (const auto& child : object.Children()) count += CountObjects(*child);
  return count;
}

}  // namespace

TEST_F(LoadTest, TemplatesThatMultiplyPastTheObjectLimitAreRefusedBeforeAnythingIsMade) {
  {
    ContentLoader loader(types, Source(TemplateFanOut(12)));
    auto result = loader.LoadScene("scenes/fan.json");
    ASSERT_TRUE(result.Ok()) << ToText(result.errors);
    const SceneObject* root = result.value->Find("T0");
    ASSERT_NE(root, nullptr);
    // Twelve levels that double make 2^12 - 1 objects, far below the limit, so fan-out alone is
    // not refused.
    EXPECT_EQ(CountObjects(*root), 4095u);
  }
  // 30 files would make over a billion objects. The first file whose copies pass the limit is
  // t13 (height 17: 65,536 objects with its first instance, 131,071 with its second); each file
  // above it, counting the refused copy as far as it went, passes it too.
  ContentLoader loader(types, Source(TemplateFanOut(30)));
  auto result = loader.LoadScene("scenes/fan.json");
  EXPECT_EQ(result.value, nullptr);
  // One error for each file from t00 to t13. The files from t14 on stay silent, as t14 makes
  // 65,535 objects and those below it fewer.
  ASSERT_EQ(result.errors.size(), 14u) << ToText(result.errors);
  for (const auto& error : result.errors) {
    // In each refused file the first copy still fits, and it is the second that passes the limit.
    EXPECT_EQ(error.pointer, "/children/1/template");
    EXPECT_NE(error.message.find("objects, more than 100000"), std::string::npos) << error.message;
  }
  // Searched by file name, so the test does not depend on the order of the errors.
  const auto first = std::find_if(result.errors.begin(), result.errors.end(),
                                  [](const ContentError& e) { return e.file == "templates/t13.json"; });
  ASSERT_NE(first, result.errors.end()) << ToText(result.errors);
  // The total is t13's own object plus two copies of 65,535 each.
  EXPECT_EQ(first->message,
            "with this copy of \"templates/t14.json\" the file would make 131071 objects, more than 100000 "
            "(templates holding several instances of each other multiply)");
}
