/*
 * Checks the path from a "TIME:OBJECT:Component.Operation" text to a call on a live component.
 * ParseDesignerCall turns the text into a request, BindDesignerCall resolves names against the
 * type registry and the active scene, and Run makes the call; RunDesignerCall takes a request
 * through binding and running in one step and reports failure in the log. Parsing needs no engine,
 * so its test stands alone. The other tests share a fixture whose scene has a BoxMarker on Root
 * and a Counter on Root/Child.
 */
#include "platform/content/DesignerCall.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "tests/platform/content/TestTypes.h"
#include "tests/support/TestLog.h"

using namespace engine;
using namespace content_test;

namespace {

// `ok` picks which half is compared: the request for a good text, the exact error for a bad one.
// The other half stays empty.
struct ParseCase {
  std::string text;
  bool ok;
  DesignerCallRequest request;  // when ok
  std::string error;            // when not
};

class DesignerCallTest : public ::testing::Test {
 protected:
  DesignerCallTest() {
    RegisterTestTypes(types);
    SceneObject& root = engine.CreateObject("Root");
    counter = &root.CreateChild("Child").AddComponent<Counter>();
    root.AddComponent<BoxMarker>();
  }
  // Declared first, so it is built before the registry and the engine and outlives both; what they
  // log in set-up and teardown falls within its life.
  testing_support::QuietCapture log;
  TypeRegistry types;
  Engine engine;
  // Points into the engine's scene without owning anything, so it must not be read once Root/Child
  // is destroyed.
  Counter* counter = nullptr;
};

}  // namespace

TEST(DesignerCallParse, ReadsTimeObjectComponentAndOperation) {
  // The "odd:name" case fixes how colons split: the time ends at the first one and the component
  // starts after the last one, so an object path may hold colons itself. A time of 0 is accepted.
  const std::vector<ParseCase> cases = {
      {"12.5:LevelController:LevelController.WinLevel",
       true,
       {12.5, "LevelController", "LevelController", "WinLevel"},
       ""},
      {"0:Root/Child:Counter.Reset", true, {0, "Root/Child", "Counter", "Reset"}, ""},
      {"3:odd:name:Counter.TryHit", true, {3, "odd:name", "Counter", "TryHit"}, ""},
      {"12.5:LevelController", false, {}, "--call \"12.5:LevelController\": expected TIME:OBJECT:Component.Operation"},
      {"abc:A:B.C", false, {}, "--call \"abc:A:B.C\": TIME \"abc\" is not a non-negative number of seconds"},
      {"-1:A:B.C", false, {}, "--call \"-1:A:B.C\": TIME \"-1\" is not a non-negative number of seconds"},
      {"1::B.C", false, {}, "--call \"1::B.C\": OBJECT is empty"},
      {"1:A:BC", false, {}, "--call \"1:A:BC\": expected Component.Operation after the object, got \"BC\""},
      {"1:A:B.", false, {}, "--call \"1:A:B.\": expected Component.Operation after the object, got \"B.\""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    DesignerCallRequest request;
    std::string error;
    // A wrong outcome ends the whole test here, since comparing the request or the error would
    // then mean nothing.
    ASSERT_EQ(ParseDesignerCall(c.text, request, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(request.time, c.request.time);
      EXPECT_EQ(request.objectPath, c.request.objectPath);
      EXPECT_EQ(request.componentType, c.request.componentType);
      EXPECT_EQ(request.operation, c.request.operation);
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
}

TEST_F(DesignerCallTest, UnknownThingsAreClearErrorsBeforeAnythingRuns) {
  struct Case {
    std::string object, type, operation, error;
  };
  // Near misses such as "Rset" get a suggestion, while "Explode" gets the list of buttons. "Hit"
  // is refused although content can wire it as an event operation: being callable does not make an
  // operation a button.
  const std::vector<Case> cases = {
      {"Root/Child", "Countr", "Reset", "unknown component type \"Countr\" (did you mean \"Counter\"?)"},
      {"Root/Child", "Tuning", "Reset", "\"Tuning\" is an asset type; designer buttons belong to components"},
      {"Root/Child", "Counter", "Rset", "Counter has no designer button \"Rset\" (did you mean \"Reset\"?)"},
      {"Root/Child", "Counter", "Explode", "Counter has no designer button \"Explode\" (buttons: TryHit, Reset)"},
      {"Root/Child", "Counter", "Hit", "Counter has no designer button \"Hit\" (buttons: TryHit, Reset)"},
      {"Root", "BoxMarker", "Spin", "BoxMarker has no designer button \"Spin\" (BoxMarker has no designer buttons)"},
      {"Root/Kid", "Counter", "Reset", "no object \"Root/Kid\" in the scene"},
      {"Root", "Counter", "Reset", "object \"Root\" has no Counter component"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object + " " + c.type + "." + c.operation);
    DesignerCall call;
    std::string error;
    EXPECT_FALSE(BindDesignerCall(types, engine.ActiveScene(), c.object, c.type, c.operation, call, error));
    EXPECT_EQ(error, c.error);
  }
  // Here the caller gets no error string, so the binding error must show up in the log, after a
  // prefix naming the button.
  EXPECT_FALSE(RunDesignerCall(types, engine.ActiveScene(), {1, "Root", "Counter", "Reset"}));
  EXPECT_EQ(log.Count(LogLevel::Error, "Designer button Counter.Reset: object \"Root\" has no Counter component"), 1);
  EXPECT_EQ(counter->hits, 0);
}

TEST_F(DesignerCallTest, ABoundButtonRunsOnTheLiveComponentUntilItIsGone) {
  DesignerCall hit;
  DesignerCall reset;
  std::string error;
  ASSERT_TRUE(BindDesignerCall(types, engine.ActiveScene(), "Root/Child", "Counter", "TryHit", hit, error)) << error;
  ASSERT_TRUE(BindDesignerCall(types, engine.ActiveScene(), "Root/Child", "Counter", "Reset", reset, error)) << error;
  EXPECT_TRUE(hit.Run());
  EXPECT_TRUE(hit.Run());
  EXPECT_EQ(counter->hits, 2);
  EXPECT_TRUE(reset.Run()) << "a private operation registered as a button";
  EXPECT_EQ(counter->hits, 0);
  EXPECT_TRUE(RunDesignerCall(types, engine.ActiveScene(), {0, "Root/Child", "Counter", "TryHit"}));
  EXPECT_EQ(counter->hits, 1);

  // The tick lets the destruction finish. `hit` is still bound to the old component and must
  // neither keep it alive nor call into it, but return false and log.
  engine.Destroy(*engine.ActiveScene().Find("Root/Child"));
  engine.Tick(0.02f);
  EXPECT_FALSE(hit.Run());
  EXPECT_EQ(log.Count(LogLevel::Error, "Designer button Counter.TryHit on \"Root/Child\": the component is gone"), 1);
}
