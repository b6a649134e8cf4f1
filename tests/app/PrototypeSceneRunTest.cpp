// The shipped prototype scene played as `kickchain run --scene prototype --key ...` plays it:
// Space steps through the script three times, the third step hands over to the timer, and the
// timer plays the rest by itself.

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/RunOptions.h"
#include "platform/content/ContentSource.h"
#include "platform/content/ContentValidation.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Shape.h"
#include "platform/ui/UiText.h"
#include "tests/support/ShippedContentFixture.h"

namespace {

// Plays the prototype scene headless in fixed 1/60 s frames, with Space presses given as timed
// keys, and judges the run mainly by when each log line appears. TimedLog stamps every line with
// the game time, and the tests look lines up by prefix and compare the times with the script's
// schedule. The validation cases never run the game: they check in-memory copies of the content
// with one text swapped. The failure test writes a real copy to disk, because a run takes its
// content as a directory path. The tolerance is far below one frame (about 0.0167 s), so a step
// that comes a single frame late fails.
constexpr double kTolerance = 1e-3;

/// Every log line with the game time at which it was written.
class TimedLog : public engine::LogSink {
 public:
  // The echo setting is saved before it is switched off, so the destructor can put back what was
  // there before.
  TimedLog() : echo_(engine::Log::EchoesToStderr()) {
    engine::Log::SetEchoToStderr(false);
    engine::Log::AddSink(this);
  }
  // The log holds a raw pointer to this sink, so it must be taken out before the object goes away.
  ~TimedLog() override {
    engine::Log::RemoveSink(this);
    engine::Log::SetEchoToStderr(echo_);
  }
  void Write(const engine::LogLine& line) override {
    // A line written while no engine is current gets time -1, which matches none of the expected
    // times.
    lines.push_back({engine::Engine::HasCurrent() ? engine::Engine::Current().GameTime() : -1, line});
  }
  /// The game times of the lines that start with `prefix`.
  std::vector<double> TimesOf(const std::string& prefix) const {
    std::vector<double> times;
    for (const auto& [time, line] : lines)
      if (line.text.rfind(prefix, 0) == 0) times.push_back(time);
    return times;
  }

  std::vector<std::pair<double, engine::LogLine>> lines;

 private:
  bool echo_;
};

/// The shipped content in memory, with `replace` applied to the texts of the files it names.
std::shared_ptr<engine::MemorySource> ShippedContentWith(
    const std::map<std::string, std::pair<std::string, std::string>>& replace) {
  // Only the first occurrence of the text in a file is swapped, so the text must be long enough to
  // pick out the intended place.
  auto source = std::make_shared<engine::MemorySource>();
  const std::filesystem::path root = testing_support::ShippedContentDir();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // Relative with forward slashes, the form in which `replace` names its files.
    const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    if (auto it = replace.find(path); it != replace.end()) {
      const size_t at = content.find(it->second.first);
      EXPECT_NE(at, std::string::npos) << path << " has no " << it->second.first;
      // The expectation above does not stop the function, and replacing at npos would throw.
      if (at != std::string::npos) content.replace(at, it->second.first.size(), it->second.second);
    }
    source->Add(path, content);
  }
  return source;
}

// Goes through the parser for timed keys instead of filling the struct by hand: 4.5 becomes the
// text "4.500000:Space".
app::TimedKey Space(double time) {
  app::TimedKey key;
  std::string error;
  EXPECT_TRUE(app::ParseTimedKey(std::to_string(time) + ":Space", key, error)) << error;
  return key;
}

class PrototypeSceneRunTest : public ::testing::Test {
 protected:
  PrototypeSceneRunTest() {
    options.contentDir = testing_support::ShippedContentDir();
    options.scene = "prototype";
    options.player = app::PlayerKind::Idle;
    // Three presses step the script; the fourth comes after the timer took over and plays nothing.
    options.keys = {Space(1), Space(2), Space(3), Space(4.5)};
  }
  // The small slack keeps rounding in the summed frame times from adding a frame: 1.9 s is 114
  // frames, even if the sum falls a hair short. A time already passed plays nothing, so calls must
  // go forward in time.
  void PlayUntil(app::GameRun& run, double time) {
    while (run.GameTime() + 1e-6 < time) run.Frame(1.0f / 60.0f);
  }
  engine::SceneObject& Find(app::GameRun& run, const char* path) {
    engine::SceneObject* object = run.Engine().ActiveScene().Find(path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
  }

  // Outlives the run, which is local to the test body, so it also catches lines written while the
  // run shuts down.
  TimedLog log;
  app::RunOptions options;
};

}  // namespace

TEST_F(PrototypeSceneRunTest, KeysStepTheScriptAndTheTimerPlaysTheRestByGameTime) {
  app::GameRun run(options);
  std::string error;
  ASSERT_TRUE(run.Start(error)) << error;
  engine::SceneObject& cube = Find(run, "Cube");
  engine::SceneObject& ball = Find(run, "Ball/Body");
  const engine::UiText* caption = Find(run, "Canvas/Caption").GetComponent<engine::UiText>();
  ASSERT_NE(caption, nullptr);
  EXPECT_FALSE(ball.ActiveSelf());

  // Stops just before the press at 2 s, which leaves step 1 0.9 s to finish its move.
  PlayUntil(run, 1.9);
  EXPECT_NEAR(cube.GetTransform().Position().x, 0, 1e-4) << "step 1 moved the cube to the middle";
  EXPECT_EQ(caption->text, "Step 1: the kicker steps forward");
  PlayUntil(run, 2.9);
  const engine::Color gold = cube.GetComponent<engine::Shape>()->color;
  EXPECT_NEAR(gold.r, 0xf0 / 255.0, 1e-3) << "step 2 turned the kicker's shorts gold";
  EXPECT_NEAR(gold.g, 0xc4 / 255.0, 1e-3);
  EXPECT_NEAR(gold.b, 0x19 / 255.0, 1e-3);
  EXPECT_TRUE(ball.ActiveSelf()) << "step 2 shows the ball";
  // Step 5 is due at 7 s; the 5 s after it would reveal a timer that repeats a step.
  PlayUntil(run, 12);

  // Steps 1 to 3 follow their presses. The timer takes over at 4 s, so step 4 comes one tick later
  // at 5 s, and step 5 after tick plus delay, 5 + 1 + 1 = 7 s.
  const std::pair<const char*, std::vector<double>> expected[] = {
      {"Step 1:", {1}},
      {"Step 2:", {2}},
      {"Step 3:", {3}},
      {"Injected text: hello from the arguments asset, injected number: 3", {3.5}},
      {"Trigger at Prototyper was switched from space_trigger to timer_trigger", {4}},
      // The timer's first wait is its tick alone; the next adds step 4's longest delay (1 s).
      {"Step 4:", {5}},
      {"Step 5:", {7}},
  };
  for (const auto& [line, times] : expected) {
    const std::vector<double> seen = log.TimesOf(line);
    ASSERT_EQ(seen.size(), times.size()) << line;
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(seen[i], times[i], kTolerance) << line;
  }
  // The loop above found each of the five steps once, so a total of five rules out any other step
  // line.
  EXPECT_EQ(log.TimesOf("Step ").size(), 5u) << "the press at 4.5 s and the timer's later firings play nothing";
  for (const auto& [time, line] : log.lines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  EXPECT_FALSE(ball.ActiveSelf()) << "step 5 hid the ball again";
  EXPECT_NEAR(cube.GetTransform().Position().x, -1.2, 1e-4) << "step 4 brought the cube back";
  EXPECT_EQ(caption->text, "The end");
}

TEST(PrototypeSceneValidation, APrototyperWithoutATriggerAndABlockCallingWhatIsNotThereAreRefusedWithTheirPlace) {
  engine::TypeRegistry types;
  app::RegisterContentTypes(types);
  // The unedited copy must pass first, so that an error below can only come from the edit.
  EXPECT_TRUE(engine::ValidateContent(types, *ShippedContentWith({})).Ok()) << "the shipped prototype scene is valid";

  struct Case {
    std::string from, to, expected;
  };
  // Indices in the expected places count from 0: actionBlocks/3 is the block of step 4.
  const Case cases[] = {
      {R"("visualActionTrigger": {"asset": "assets/prototyping/space_trigger.json"},)", "",
       "/objects/2/components/0: missing required reference \"visualActionTrigger\" of VisualPrototyper"},
      {R"({"object": "Canvas/Caption", "component": "D_PrototypeActor", "operation": "SetText", "argument": "Step 4: shake"})",
       R"({"object": "Canvas/Captio", "component": "D_PrototypeActor", "operation": "SetText", "argument": "Step 4: shake"})",
       "/objects/2/components/0/actionBlocks/3/actionBlock/0/action/1/object: no object \"Canvas/Captio\" in this "
       "file"},
      {R"("operation": "LogInjectedArgs"})", R"("operation": "LogInjectedArg"})",
       "/objects/2/components/0/actionBlocks/2/actionBlock/1/action/0/operation: D_ArgsDebugger has no operation "
       "\"LogInjectedArg\""},
      {R"("triggerButtonCode": "Space")", R"("triggerButtonCode": "Spacebar")", "triggerButtonCode"},
  };
  for (const Case& c : cases) {
    // The expected text also picks the file to edit: the bare field name stands for the trigger
    // asset, all other cases edit the scene.
    const std::string file =
        c.expected == "triggerButtonCode" ? "assets/prototyping/space_trigger.json" : "scenes/prototype.json";
    const engine::ValidationReport report =
        engine::ValidateContent(types, *ShippedContentWith({{file, {c.from, c.to}}}));
    // Exactly one error: a single mistake must not set off follow-up errors. Stopping here also
    // guards errors[0] below.
    ASSERT_EQ(report.errors.size(), 1u) << c.expected << "\n" << report.Text();
    EXPECT_EQ(report.errors[0].file, file);
    EXPECT_NE(report.errors[0].ToString().find(c.expected), std::string::npos) << report.errors[0].ToString();
  }
}

TEST(PrototypeSceneFailure, AnActionWhoseCallThrowsIsReportedWithItsPlaceAndTheScriptGoesOn) {
  // The arguments in the wrong order: the debugger's read of a text at index 0 finds a number.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kickchain_prototype_" + std::to_string(getpid()));
  // The process id keeps parallel runs apart, but a run that stopped early may leave its directory
  // behind, and copying onto existing files would fail.
  std::filesystem::remove_all(dir);
  std::filesystem::copy(testing_support::ShippedContentDir(), dir, std::filesystem::copy_options::recursive);
  {
    // The inner block closes the stream, so the file is fully written before the run reads it.
    std::ofstream args(dir / "assets/prototyping/greeting_args.json");
    args << R"({"type": "VisualActionArgs", "args": [{"asset": {"type": "VisualActionIntArgument", "intValue": 3}},
                                                  {"asset": {"type": "VisualActionStringArgument", "stringValue": "hi"}}]})";
  }
  TimedLog log;
  app::RunOptions options;
  options.contentDir = dir.string();
  options.scene = "prototype";
  options.player = app::PlayerKind::Idle;
  options.keys = {Space(1), Space(2), Space(3)};
  {
    // The run ends with this block, before its content directory is deleted. Stopping at 6 s takes
    // in step 4, due at 5 s, but not step 5 at 7 s.
    app::GameRun run(options);
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    while (run.GameTime() < 6) run.Frame(1.0f / 60.0f);
  }
  std::filesystem::remove_all(dir);
  // Block index 2 is step 3, so the failure is due at the third press, 3 s.
  const std::vector<double> failures = log.TimesOf(
      "Visual action Prototyper VisualPrototyper actionBlocks[2].actionBlock[0] (\"say which step this is, hand the "
      "debugger its arguments\") failed: VisualActionArgs \"greeting_args\": asked for argument 0 as String, but it "
      "holds Int (VisualActionIntArgument \"greeting_args#/args/0/asset\")");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NEAR(failures[0], 3, kTolerance);
  EXPECT_EQ(log.TimesOf("No arguments were injected").size(), 1u) << "the next action still ran";
  EXPECT_EQ(log.TimesOf("Trigger at Prototyper was switched").size(), 1u);
  ASSERT_EQ(log.TimesOf("Step 4:").size(), 1u) << "the script went on";
  // The same time as in the run without a failure: the failed action does not delay the handover
  // to the timer.
  EXPECT_NEAR(log.TimesOf("Step 4:")[0], 5, kTolerance);
}
