/*
 * Wires calls on a Probe's onPoke event in scene JSON, invokes the event and checks what reached
 * the Counter targets. Load turns the JSON into the engine's active scene and hands back the
 * Probe, and the counters write to one shared journal so that order across objects can be
 * compared. Calls naming an "object" and calls naming a "scene" path are mixed to show how the two
 * differ when a target is missing or appears late. Calls that find no target show up as error
 * lines in the captured log.
 */
#include "platform/content/WiredEvent.h"

#include <gtest/gtest.h>

#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "tests/platform/content/ContentTestSupport.h"
#include "tests/platform/content/TestTypes.h"
#include "tests/support/TestLog.h"

using namespace engine;
using namespace content_test;

namespace {

class WiredEventTest : public ::testing::Test {
 protected:
  // Load passes this registry to the loader, so the test types have to be in it before a scene is
  // read.
  WiredEventTest() { RegisterTestTypes(types); }

  // Loads `calls` as the onPoke event of a Probe on "Caller", beside counters "B" and "C".
  Probe& Load(const std::string& calls) {
    std::string scene = R"({"objects": [
      {"name": "B", "components": [{"type": "Counter"}]},
      {"name": "C", "components": [{"type": "Counter"}]},
      {"name": "Plain"},
      {"name": "Caller", "components": [{"type": "Probe", "onPoke": )" +
                        calls + "}]}]}";
    ContentLoader loader(types,
                         Source({{"scenes/s.json", scene}, {"assets/t.json", R"({"type": "Tuning", "strength": 8})"}}));
    auto result = loader.LoadScene("scenes/s.json");
    EXPECT_TRUE(result.Ok()) << ToText(result.errors);
    // The loader ends with this function; holding the asset here gives a test the same instance to
    // compare with the argument a call received.
    tuning = loader.Library().Find<Tuning>("assets/t.json");
    engine.LoadScene(std::move(result.value));
    // The counters exist only once the engine holds the scene, so the journal is attached after
    // LoadScene.
    for (const char* name : {"B", "C"}) Find(name).journal = &journal;
    return *engine.ActiveScene().Find("Caller")->GetComponent<Probe>();
  }
  Counter& Find(std::string_view path) { return *engine.ActiveScene().Find(path)->GetComponent<Counter>(); }

  testing_support::QuietCapture log;
  TypeRegistry types;
  Engine engine;
  std::vector<std::string> journal;
  std::shared_ptr<Tuning> tuning;
};

}  // namespace

TEST_F(WiredEventTest, CallsRunInOrderWithTheirArguments) {
  Probe& caller = Load(R"([
    {"object": "C", "component": "Counter", "operation": "Say", "argument": "first"},
    {"object": "B", "component": "Counter", "operation": "Hit"},
    {"object": "B", "component": "Counter", "operation": "Scale", "argument": 2.5},
    {"object": "B", "component": "Counter", "operation": "Add", "argument": 3},
    {"object": "B", "component": "Counter", "operation": "Toggle", "argument": true},
    {"object": "B", "component": "Counter", "operation": "Use", "argument": {"asset": "assets/t.json"}},
    {"scene": "C", "component": "Counter", "operation": "Say", "argument": "last"}])");
  caller.onPoke.Invoke();
  // Add, Scale, Toggle and Use leave no journal entry, so their effect is checked through the
  // last* fields below.
  EXPECT_EQ(journal, (std::vector<std::string>{"C.Say first", "B.Hit", "C.Say last"}));
  Counter& b = Find("B");
  EXPECT_EQ(b.hits, 1);
  EXPECT_FLOAT_EQ(b.lastNumber, 2.5f);
  EXPECT_EQ(b.lastInt, 3);
  EXPECT_TRUE(b.lastFlag);
  EXPECT_EQ(b.lastTuning, tuning.get()) << "the shared asset is the argument";
  caller.onPoke.Invoke();
  // Add accumulates: 0 + 3 after the first Invoke, 3 + 3 after the second.
  EXPECT_EQ(b.lastInt, 6);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(WiredEventTest, AMissingTargetWritesAnErrorLineAndTheOtherCallsStillRun) {
  Probe& caller = Load(R"([
    {"object": "B", "component": "Counter", "operation": "Hit"},
    {"scene": "Nowhere", "component": "Counter", "operation": "Hit"},
    {"scene": "Plain", "component": "Counter", "operation": "Hit"},
    {"object": "C", "component": "Counter", "operation": "Hit"}])");
  // Destroy takes effect at the end of the frame, so the Tick is needed before B counts as gone.
  engine.Destroy(*engine.ActiveScene().Find("B"));
  engine.Tick(0.02f);
  caller.onPoke.Invoke();
  // Three of the four calls fail, each for its own reason, and the last one still reaches C.
  EXPECT_EQ(journal, (std::vector<std::string>{"C.Hit"}));
  EXPECT_EQ(log.Count(LogLevel::Error, "Wired call Counter.Hit: the target object is gone"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Wired call Counter.Hit: no object \"Nowhere\" in the scene"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Wired call Counter.Hit: object \"Plain\" has no Counter"), 1);
}

TEST_F(WiredEventTest, SceneTargetsAreLookedUpWhenTheCallRuns) {
  Probe& caller = Load(R"([{"scene": "Late/Child", "component": "Counter", "operation": "Add", "argument": 4}])");
  // The path leads nowhere yet, so this Invoke adds nothing; that is why lastInt is 4 and not 8
  // after the next one.
  caller.onPoke.Invoke();
  EXPECT_EQ(log.Count(LogLevel::Error, "Wired call Counter.Add: no object \"Late/Child\" in the scene"), 1);
  SceneObject& late = engine.CreateObject("Late");
  Counter& counter = late.CreateChild("Child").AddComponent<Counter>();
  caller.onPoke.Invoke();
  EXPECT_EQ(counter.lastInt, 4);
}

TEST_F(WiredEventTest, ListenersRunAfterTheCallsAndAreNotCopied) {
  Probe& caller = Load(R"([{"object": "B", "component": "Counter", "operation": "Hit"}])");
  caller.onPoke.AddListener([&] { journal.push_back("listener"); });
  // The copy is made after the listener was added, so it would carry the listener along if copying
  // included listeners.
  WiredEvent copy = caller.onPoke;
  caller.onPoke.Invoke();
  EXPECT_EQ(journal, (std::vector<std::string>{"B.Hit", "listener"}));
  journal.clear();
  copy.Invoke();
  EXPECT_EQ(journal, (std::vector<std::string>{"B.Hit"}));
}

TEST_F(WiredEventTest, TheCallObserverSeesEachCallThatRunsBeforeItRuns) {
  Probe& caller = Load(R"([
    {"object": "B", "component": "Counter", "operation": "Add", "argument": 2},
    {"scene": "Nowhere", "component": "Counter", "operation": "Hit"},
    {"scene": "C", "component": "Counter", "operation": "Hit"}])");
  std::vector<std::string> seen;
  // The observer is set on the class, not on one event, and it captures the local `seen` by
  // reference.
  WiredEvent::SetCallObserver([&](const WiredCall& call, const Component& target) {
    const auto* counter = dynamic_cast<const Counter*>(&target);
    // A count of 0 for C's Hit shows that the observer ran first; after the call it would be 1.
    seen.push_back(target.Object().Path() + " " + call.operation->name +
                   " hits=" + std::to_string(counter ? counter->hits : -1));
  });
  caller.onPoke.Invoke();
  EXPECT_EQ(seen, (std::vector<std::string>{"B Add hits=0", "C Hit hits=0"}))
      << "a call that finds no target is not seen";
  // An empty function removes the observer, which must not stay behind once `seen` goes out of
  // scope.
  WiredEvent::SetCallObserver({});
  caller.onPoke.Invoke();
  EXPECT_EQ(seen.size(), 2u);
}
