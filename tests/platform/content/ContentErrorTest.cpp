// Broken content and the errors it gives: file, line:column, JSON pointer and message.

#include <gtest/gtest.h>

#include "platform/content/ContentLoader.h"
#include "tests/platform/content/ContentTestSupport.h"
#include "tests/platform/content/TestTypes.h"
#include "tests/support/TestLog.h"

using namespace engine;
using namespace content_test;

namespace {

/// One expected error; `at` is a piece of the file's text whose first occurrence is where the
/// error points (empty: no position).
struct Expect {
  // Path of the file the error is reported in, which need not be the scene: a fault inside an
  // asset or template names that asset or template. It must match a path in the case's file list
  // whenever a position is expected, since the text is searched there.
  std::string file;
  // Often longer than the faulty value, to skip an earlier match. In the dangling reference case,
  // "A" alone would find the object's name, so the piece is "A"} with the closing brace, which
  // first occurs at the reference.
  std::string at;
  // JSON pointer to the faulty place, with list items by index from 0, as in
  // /objects/0/components/1/mood. Empty means the top of the file, and the pointer is then left
  // out of the text.
  std::string pointer;
  // The full wording after the pointer, including any "did you mean" suggestion or list of valid
  // names, since the texts are compared whole.
  std::string message;
};

// One set of broken files and the complete list of errors that loading the scene must give.
struct Case {
  std::string name;
  // Pairs of path and text that form the whole content source for the case. The scene at kScene
  // has to be among them, because that is the file the test loads; a path mentioned in the scene
  // but absent here counts as a missing file.
  FileList files;
  // Complete and in reporting order: an extra, missing or swapped error fails the case.
  std::vector<Expect> errors;
};

// GoogleTest finds this by its name and argument types and uses it to print the parameter, so a
// failure shows the case's name instead of a dump of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The entry point shared by the cases; templates and assets are reached only through references
// from this scene.
const char* kScene = "scenes/s.json";

// A scene with one object "A" carrying `components`.
std::string SceneWith(const std::string& components, const std::string& more = "") {
  // Both arguments are raw JSON pieces. `components` goes inside the list brackets, with commas
  // between several components, and `more` follows the closed object "A", so it has to bring its
  // own leading comma. For example, X and ", Y" give {"objects": [{"name": "A", "components":
  // [X]}, Y]}.
  return R"({"objects": [{"name": "A", "components": [)" + components + "]}" + more + "]}";
}

// A valid Note with no fields set, used where the asset itself is fine and only its type is wrong
// for the reference.
const std::string kNoteAsset = R"({"type": "Note"})";
const std::string kTuningAsset = R"({"type": "Tuning"})";

// Builds the text an error should print as, in the form file:line:column: pointer: message,
// leaving out the position or the pointer when it is empty. Working the position out from the text
// keeps hand-counted columns out of the table, so a case can be edited without recounting.
std::string Expected(const FileList& files, const Expect& e) {
  std::string place;
  // Errors with no place in a text, such as a file that cannot be found, print the file name
  // alone.
  if (!e.at.empty()) {
    for (const auto& [path, text] : files) {
      // Only the named file is searched. The same piece may also stand in another file of the
      // case, as "templates/loop.json" does in the scene that uses that template.
      if (path != e.file) continue;
      size_t offset = text.find(e.at);
      EXPECT_NE(offset, std::string::npos) << e.at;
      int line = 1;
      size_t lineStart = 0;
      // Walks the text before the match, counting newlines and remembering where the current line
      // starts.
      for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
          ++line;
          lineStart = i + 1;
        }
      // Lines and columns both count from 1, and columns count bytes. In {"objs": []} the piece
      // "objs" with its quotes starts at offset 1 on the first line, which gives ":1:2".
      place = ":" + std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
    }
  }
  // For the unknown scene key this gives: scenes/s.json:1:2: /objs: unknown key "objs" (a scene
  // has "objects").
  return e.file + place + ": " + (e.pointer.empty() ? "" : e.pointer + ": ") + e.message;
}

// Pointer to the first component of the first object, which is where SceneWith puts the first
// component given to it. It is used for that place whatever the component's type, so the Linker
// cases use it too.
const std::string kProbe = "/objects/0/components/0";

// The table of broken content. The errors of a case stand in the order the loader must report
// them: within one file they follow the text, and across files they need not follow the
// references. In the "asset files" case the scene refers to t.json, u.json and then n.json, yet
// the errors are expected for n.json, t.json and u.json. Several cases hold many faults at once,
// which also checks that loading goes on after the first error and collects the rest.
std::vector<Case> Cases() {
  // Where an error points depends on its kind. An unknown key is marked at the key, a wrong value
  // at the value, and something missing at the opening brace of the object that lacks it; so a
  // left-out "target" marks the Linker component, while a null one marks the null. The range case
  // uses 3000000000, above the 32-bit limit of 2147483647, and 1e39, above the largest float of
  // about 3.4e38. A loop of templates or assets is reported in the file whose reference closes it,
  // with the chain of paths in the message.
  return {
      {"malformed JSON",
       {{kScene, "{\"objects\": [{\"name\": \"A\",}]}"}},
       {{kScene, "}]}", "/objects/0/name",
         "malformed JSON: syntax error while parsing object key - unexpected '}'; expected string literal"}}},
      {"not an object at the top",
       {{kScene, "[1]"}},
       {{kScene, "[1]", "", "expected a JSON object at the top of the file, got a list"}}},
      {"duplicate key",
       {{kScene, R"({"objects": [{"name": "A", "name": "B"}]})"}},
       {{kScene, R"("name": "B")", "/objects/0/name", "duplicate key \"name\""}}},
      {"objects not a list",
       {{kScene, R"({"objects": 3})"}},
       {{kScene, "3", "/objects", "expected a list of objects, got a number"}}},
      {"children not a list",
       {{kScene, R"({"objects": [{"name": "A", "children": {"name": "B"}}]})"}},
       {{kScene, R"({"name": "B"})", "/objects/0/children", "expected a list of objects, got an object"}}},
      {"unknown scene key",
       {{kScene, R"({"objs": []})"}},
       {{kScene, "\"objs\"", "/objs", "unknown key \"objs\" (a scene has \"objects\")"}}},
      {"unknown component type",
       {{kScene, SceneWith(R"({"type": "Probee"})")}},
       {{kScene, "\"Probee\"", kProbe + "/type", "unknown component type \"Probee\" (did you mean \"Probe\"?)"}}},
      {"asset type used as a component",
       {{kScene, SceneWith(R"({"type": "Tuning"})")}},
       {{kScene, "\"Tuning\"", kProbe + "/type", "\"Tuning\" is an asset type, not a component type"}}},
      {"unknown field, close to a known one",
       {{kScene, SceneWith(R"({"type": "Probe", "sped": 1})")}},
       {{kScene, "\"sped\"", kProbe + "/sped", "unknown field \"sped\" of Probe (did you mean \"speed\"?)"}}},
      {"unknown field, far from any",
       {{kScene, SceneWith(R"({"type": "Linker", "target": null, "chain": [], "zzzzzz": 1})")}},
       {{kScene, "null", kProbe + "/target", "required reference \"target\" is null"},
        {kScene, "\"zzzzzz\"", kProbe + "/zzzzzz", "unknown field \"zzzzzz\" of Linker (fields: target, chain)"}}},
      {"wrong value kinds and ranges",
       {{kScene, SceneWith(R"({"type": "Probe", "speed": "fast", "flag": 1, "count": 2.5, "label": 3,
          "size": [1, 2, 3], "tint": "#12345", "weights": [1, "x"], "route": [5], "enabled": "no"})")}},
       {{kScene, "\"fast\"", kProbe + "/speed", "expected a number, got a string"},
        {kScene, "1, \"count\"", kProbe + "/flag", "expected true or false, got a number"},
        {kScene, "2.5", kProbe + "/count", "expected a whole number, got 2.5"},
        {kScene, "3,\n", kProbe + "/label", "expected a string, got a number"},
        {kScene, "[1, 2, 3]", kProbe + "/size", "expected [x, y], got a list of 3 values"},
        {kScene, "\"#12345\"", kProbe + "/tint", "\"#12345\" is not a colour \"#rrggbb\" or \"#rrggbbaa\""},
        {kScene, "\"x\"", kProbe + "/weights/1", "expected a number, got a string"},
        {kScene, "5]", kProbe + "/route/0", "expected a Waypoint record {field: value, ...}, got a number"},
        {kScene, "\"no\"", kProbe + "/enabled", "expected true or false, got a string"}}},
      {"numbers out of range",
       {{kScene, SceneWith(R"({"type": "Probe", "count": 3000000000, "speed": 1e39, "offset": [0, -1e300, 0]})")}},
       {{kScene, "3000000000", kProbe + "/count", "whole number 3000000000 is out of range for a 32-bit integer"},
        {kScene, "1e39", kProbe + "/speed", "number 1e+39 is out of range for a 32-bit float"},
        {kScene, "-1e300", kProbe + "/offset/1", "number -1e+300 is out of range for a 32-bit float"}}},
      {"curve keys",
       {{kScene, SceneWith(R"({"type": "Probe", "curve": [{"time": 0}, {"time": 1, "value": 2, "slope": 1}, 7]})")}},
       {{kScene, "{\"time\": 0}", kProbe + "/curve/0", "a curve key needs \"time\" and \"value\""},
        {kScene, "\"slope\"", kProbe + "/curve/1/slope",
         "unknown key \"slope\" of a curve key (keys: time, value, inTangent, outTangent)"},
        {kScene, "7]", kProbe + "/curve/2",
         "expected a key {\"time\": t, \"value\": v, \"inTangent\": s, \"outTangent\": s}, got a number"}}},
      {"wrong enumeration names",
       {{kScene, SceneWith(R"({"type": "Probe", "mood": "Angri"}, {"type": "Probe", "mood": "Happy"})")}},
       {{kScene, "\"Angri\"", kProbe + "/mood", "\"Angri\" is not a Mood name (did you mean \"Angry\"?)"},
        {kScene, "\"Happy\"", "/objects/0/components/1/mood", "\"Happy\" is not a Mood name (names: Calm, Angry)"}}},
      {"dangling same-file references",
       {{kScene, SceneWith(R"({"type": "Probe", "other": {"object": "Nobody"}, "counter": {"component": "A"},
          "anchor": {"object": "A/"}, "marker": {"component": "A", "type": "BoxMarker"}})")}},
       {{kScene, "\"Nobody\"", kProbe + "/other/object", "no object \"Nobody\" in this file"},
        {kScene, "\"A\"}", kProbe + "/counter/component", "object \"A\" has no component that is a Counter"},
        {kScene, "\"A/\"", kProbe + "/anchor/object", "\"A/\" is not a path of object names like \"Root/Child\""},
        {kScene, "\"A\", \"type\"", kProbe + "/marker/component", "object \"A\" has no BoxMarker component"}}},
      {"a component of the wrong class",
       {{kScene,
         SceneWith(R"({"type": "Probe", "counter": {"component": "A", "type": "BoxMarker"}}, {"type": "BoxMarker"})")}},
       {{kScene, "\"BoxMarker\"}", kProbe + "/counter/type", "a BoxMarker is not a Counter"}}},
      {"reference shapes",
       {{kScene,
         SceneWith(
             R"({"type": "Probe", "other": {"component": "A"}, "counter": "A", "anchor": {"object": "A", "template": "templates/t.json"}})")}},
       {{kScene, "\"component\"", kProbe + "/other/component",
         "expected an object reference {\"object\": \"Root/Child\"} or {\"template\": path}: {\"component\": ...} "
         "refers to a component"},
        {kScene, "\"A\", \"anchor\"", kProbe + "/counter",
         "expected a component reference {\"component\": \"Root/Child\", \"type\": name} or {\"template\": path}, got "
         "a string"},
        {kScene, "{\"object\": \"A\", \"template\"", kProbe + "/anchor",
         "expected an object reference {\"object\": \"Root/Child\"} or {\"template\": path}, got an object"}}},
      {"ambiguous path",
       {{kScene, SceneWith(R"({"type": "Probe", "other": {"object": "A/B"}})", R"(, {"name": "A"})")}},
       {{kScene, "\"A/B\"", kProbe + "/other/object",
         "path \"A/B\" is ambiguous: more than one object named \"A\" there"}}},
      {"dangling files and wrong folders",
       {{kScene, SceneWith(R"({"type": "Probe", "prefab": {"template": "templates/none.json"},
          "tuning": {"asset": "assets/none.json"}, "note": {"asset": "templates/x.json"}})")}},
       {{kScene, "\"templates/none.json\"", kProbe + "/prefab/template", "no template file \"templates/none.json\""},
        {kScene, "\"assets/none.json\"", kProbe + "/tuning/asset", "no asset file \"assets/none.json\""},
        {kScene, "\"templates/x.json\"", kProbe + "/note/asset",
         "expected a path under assets/ like \"assets/name.json\", got \"templates/x.json\""}}},
      {"a template root without the component",
       {{kScene,
         SceneWith(
             R"({"type": "Probe", "counter": {"template": "templates/t.json"}, "marker": {"template": "templates/t.json", "type": "BallMarker"}})")},
        {"templates/t.json", R"({"name": "T", "components": [{"type": "BoxMarker"}]})"}},
       {{kScene, "\"templates/t.json\"}", kProbe + "/counter/template",
         "the root of template \"templates/t.json\" has no component that is a Counter"},
        {kScene, "\"templates/t.json\", \"type\"", kProbe + "/marker/template",
         "the root of template \"templates/t.json\" has no BallMarker component"}}},
      {"an asset of the wrong type",
       {{kScene,
         SceneWith(
             R"({"type": "Probe", "tuning": {"asset": "assets/note.json"}, "note": {"asset": {"type": "Tuning"}}})")},
        {"assets/note.json", kNoteAsset}},
       {{kScene, "\"assets/note.json\"", kProbe + "/tuning/asset",
         "asset \"assets/note.json\" is a Note, not a Tuning"},
        {kScene, "\"Tuning\"", kProbe + "/note/asset/type", "a Tuning is not a Note"}}},
      {"template that contains itself",
       {{kScene, R"({"objects": [{"template": "templates/loop.json"}]})"},
        {"templates/loop.json", R"({"name": "Loop", "children": [{"template": "templates/loop.json"}]})"}},
       {{"templates/loop.json", "\"templates/loop.json\"", "/children/0/template",
         "template \"templates/loop.json\" contains itself: templates/loop.json -> templates/loop.json"}}},
      {"template that contains itself through another",
       {{kScene, R"({"objects": [{"template": "templates/a.json"}]})"},
        {"templates/a.json", R"({"name": "A", "children": [{"template": "templates/b.json"}]})"},
        {"templates/b.json",
         R"({"name": "B", "children": [{"name": "Deep", "children": [{"template": "templates/a.json"}]}]})"}},
       {{"templates/b.json", "\"templates/a.json\"", "/children/0/children/0/template",
         "template \"templates/a.json\" contains itself: templates/a.json -> templates/b.json -> templates/a.json"}}},
      {"missing required references",
       {{kScene,
         SceneWith(
             R"({"type": "Linker"}, {"type": "Linker", "target": {"component": "A"}, "chain": [{"object": "A"}, null]}, {"type": "Counter"})")}},
       {{kScene, "{\"type\": \"Linker\"}", kProbe, "missing required reference \"target\" of Linker"},
        {kScene, "{\"type\": \"Linker\"}", kProbe, "missing required reference \"chain\" of Linker"},
        {kScene, "null", "/objects/0/components/1/chain/1", "required reference \"chain\" is null"}}},
      {"object structure",
       {{kScene, R"({"objects": [{"components": []}, {"name": "a/b", "layer": 40, "colour": 1,
          "transform": {"position": [1, 2], "spin": 0}}, {"name": "I", "template": "templates/t.json", "children": []}]})"},
        {"templates/t.json", R"({"name": "T"})"}},
       {{kScene, "{\"components\"", "/objects/0", "an object needs a \"name\""},
        {kScene, "\"a/b\"", "/objects/1/name", "an object name is a non-empty string without \"/\""},
        {kScene, "40", "/objects/1/layer", "layer 40 is outside 0 to 31"},
        {kScene, "\"colour\"", "/objects/1/colour",
         "unknown key \"colour\" of an object (keys: name, active, layer, transform, components, children)"},
        {kScene, "[1, 2]", "/objects/1/transform/position", "expected [x, y, z], got a list of 2 values"},
        {kScene, "\"spin\"", "/objects/1/transform/spin",
         "unknown key \"spin\" of a transform (keys: position, rotation, scale)"},
        {kScene, "\"children\"", "/objects/2/children",
         "a template instance takes only template, name, active, layer and transform"}}},
      {"asset files",
       {{kScene,
         SceneWith(
             R"({"type": "Probe", "tuning": {"asset": "assets/t.json"}, "tunings": [{"asset": "assets/u.json"}], "note": {"asset": "assets/n.json"}})")},
        {"assets/t.json", R"({"type": "Tuning", "draws": 3})"},
        {"assets/u.json", R"({"strength": 1})"},
        {"assets/n.json",
         R"({"type": "Note", "prefab": {"object": "X"}, "onRead": [{"object": "X", "component": "Counter", "operation": "Hit"}]})"}},
       {{"assets/n.json", "\"X\"", "/prefab/object",
         "a data asset cannot refer to objects of a scene; refer to a template with {\"template\": path}"},
        {"assets/n.json", "\"X\", \"component\"", "/onRead/0/object",
         "a data asset cannot refer to objects; use \"scene\" for an object of the scene"},
        {"assets/t.json", "\"draws\"", "/draws",
         "unknown field \"draws\" of Tuning (fields: strength, falloff, steps)"},
        {"assets/u.json", "{", "", "missing \"type\": the name of the asset's type"}}},
      {"assets that refer to each other",
       {{kScene, SceneWith(R"({"type": "Probe", "note": {"asset": "assets/a.json"}})")},
        {"assets/a.json", R"({"type": "Note", "attachments": [{"asset": "assets/b.json"}]})"},
        {"assets/b.json", R"({"type": "Note", "attachments": [{"asset": "assets/a.json"}]})"}},
       {{"assets/b.json", "\"assets/a.json\"", "/attachments/0/asset",
         "asset \"assets/a.json\" refers to itself: assets/a.json -> assets/b.json -> assets/a.json"}}},
      {"wired calls",
       {{kScene, SceneWith(R"({"type": "Probe", "onPoke": [
          {"object": "A", "component": "Counter", "operation": "Hitt"},
          {"object": "B", "component": "Counter", "operation": "Scale"},
          {"object": "B", "component": "Counter", "operation": "Hit", "argument": 1},
          {"object": "B", "component": "Counter", "operation": "Toggle", "argument": "yes"},
          {"object": "A", "component": "Counter", "operation": "Hit"},
          {"component": "Counter", "operation": "Hit"},
          {"scene": "B", "component": "Counter", "operation": "Use", "argument": {"asset": "assets/note.json"}},
          {"scene": "B", "component": "Countr", "operation": "Hit", "delay": 1}]})",
                           R"(, {"name": "B", "components": [{"type": "Counter"}]})")},
        {"assets/note.json", kNoteAsset}},
       {{kScene, "\"Hitt\"", kProbe + "/onPoke/0/operation",
         "Counter has no operation \"Hitt\" (did you mean \"Hit\"?)"},
        {kScene, "{\"object\": \"B\", \"component\": \"Counter\", \"operation\": \"Scale\"", kProbe + "/onPoke/1",
         "Counter.Scale needs a number argument"},
        {kScene, "1},", kProbe + "/onPoke/2/argument", "Counter.Hit takes no argument"},
        {kScene, "\"yes\"", kProbe + "/onPoke/3/argument", "expected true or false, got a string"},
        {kScene, "\"A\", \"component\": \"Counter\", \"operation\": \"Hit\"}", kProbe + "/onPoke/4/object",
         "object \"A\" has no Counter component"},
        {kScene, "{\"component\": \"Counter\", \"operation\": \"Hit\"}", kProbe + "/onPoke/5",
         "a call needs its target: \"object\" (a path in this file) or \"scene\" (a path in the scene)"},
        {kScene, "\"assets/note.json\"", kProbe + "/onPoke/6/argument/asset",
         "asset \"assets/note.json\" is a Note, not a Tuning"},
        {kScene, "\"Countr\"", kProbe + "/onPoke/7/component",
         "unknown component type \"Countr\" (did you mean \"Counter\"?)"},
        {kScene, "\"delay\"", kProbe + "/onPoke/7/delay",
         "unknown key \"delay\" of a call (keys: object, scene, component, operation, argument)"}}},
  };
}

// Runs its test once per Case, with a fresh registry and log capture each time.
class ContentErrorTest : public ::testing::TestWithParam<Case> {
 protected:
  // The cases name types such as Probe, Linker and Counter, which must be registered before a
  // loader sees them; otherwise each component would end in an unknown type error.
  ContentErrorTest() { RegisterTestTypes(types); }
  // Holds the log for the length of a test, since these loads are meant to fail.
  testing_support::QuietCapture log;
  // The loader in the test body is given this registry, and as a fixture member it outlives that
  // loader.
  TypeRegistry types;
};

// Turns the readable case name into a test name, which GoogleTest limits to letters, digits and
// underscores. "unknown field, far from any" becomes "unknown_field__far_from_any". Names have to
// stay different after this change, so two cases must not differ in punctuation alone.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  // The cast is needed because std::isalnum is undefined for negative values, which a plain char
  // can hold.
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace

// Loads the scene of one case and compares the complete error texts, then checks that the failed
// load left no trace in the loader's library.
TEST_P(ContentErrorTest, NamesFilePlaceAndWhatWasExpected) {
  const Case& c = GetParam();
  // A new loader per case starts with an empty library, which the last two checks depend on.
  ContentLoader loader(types, Source(c.files));
  auto result = loader.LoadScene(kScene);
  std::vector<std::string> expected;
  for (const Expect& e : c.errors) expected.push_back(Expected(c.files, e));
  // Comparing whole lists checks the number and order of the errors along with their wording.
  EXPECT_EQ(Texts(result.errors), expected);
  // A single error is enough to withhold the scene; no partly built one is returned.
  EXPECT_EQ(result.value, nullptr);
  // This also covers valid files used by a broken scene: in the wrong asset type case
  // assets/note.json is fine by itself, but must not appear in the library.
  EXPECT_TRUE(loader.Library().AssetPaths().empty()) << "nothing is built";
  // Likewise for templates, as with the well-formed templates/t.json whose root lacks the wanted
  // component.
  EXPECT_TRUE(loader.Library().TemplatePaths().empty());
}

// Adds one test per table entry, named by CaseName, so a new entry in Cases needs no other change.
INSTANTIATE_TEST_SUITE_P(BrokenFiles, ContentErrorTest, ::testing::ValuesIn(Cases()), CaseName);

// The depth limit has to stop the reader early: a parser that called itself once per level could
// exhaust the stack on input like this.
TEST(ContentErrors, DeepNestingIsRefusedWithoutRecursingIntoIt) {
  testing_support::QuietCapture log;
  TypeRegistry types;
  RegisterTestTypes(types);
  // The brackets are balanced, so the text is valid JSON and its depth, 100000 lists against a
  // limit of 128, is what gets it refused.
  std::string deep = R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  ContentLoader loader(types, Source({{kScene, deep}}));
  auto result = loader.LoadScene(kScene);
  // Has to be an ASSERT, since the next line reads errors[0]. Exactly one error is expected, not
  // one for each level beyond the limit.
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].message, "nesting deeper than 128 levels");
}

// Covers errors that come from outside any file's text: a file that is absent, a path that is not
// allowed and a faulty type registry. None of them has a line, column or pointer, so the texts go
// straight from the path to the message.
TEST(ContentErrors, MissingFileAndRegistryMistakesAreErrorsToo) {
  testing_support::QuietCapture log;
  TypeRegistry types;
  RegisterTestTypes(types);
  // An empty source, so any scene path that passes the path check leads to a missing file.
  ContentLoader loader(types, Source({}));
  EXPECT_EQ(Texts(loader.LoadScene("scenes/none.json").errors),
            (std::vector<std::string>{"scenes/none.json: no such file in memory"}));
  // The ".." part is refused by its form. The message differs from the one above, although this
  // file does not exist either.
  EXPECT_EQ(Texts(loader.LoadScene("scenes/../x.json").errors),
            (std::vector<std::string>{"scenes/../x.json: \"scenes/../x.json\" is not a plain content path (empty, "
                                      "\".\" or \"..\" parts, or \"\\\")"}));
  // RegisterTestTypes has already added Counter, so this second registration is recorded as a
  // problem. The loader was made earlier and still reports it, so it reads the registry at load
  // time and not just when constructed.
  types.AddComponentType<Counter>();
  // Same path as in the first check, but now the registry's problem is the only error: a faulty
  // registry stops the load before the missing file is reported.
  EXPECT_EQ(Texts(loader.LoadScene("scenes/none.json").errors),
            (std::vector<std::string>{"type registry: Counter: registered twice (again as \"Counter\")"}));
}
