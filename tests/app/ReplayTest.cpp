// Recorded plays replayed headless: a recording made by `run` replays to the same states and
// summary, from an empty store and from a save; an edited recording is refused at the frame the
// edit shows; other content is refused unless it is the same bytes.

#include "app/ReplayCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/PlayRecording.h"
#include "app/RunCommand.h"
#include "platform/camera/Screen.h"
#include "platform/core/UniformRandom.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/ShippedContentFixture.h"
#include "tests/support/TestLog.h"

namespace {

namespace fs = std::filesystem;

// Returns the bytes unchanged, since binary mode translates no line ends. A file that cannot be
// opened gives an empty string and no error, so a missing recording only shows up later, when its
// text is searched or parsed.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits at each newline and drops it. A final newline adds no empty last line, so
// Joined(Lines(text)) gives back the same text whenever that text ends in a newline.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The reverse of Lines: puts a newline after every line, the last one included, so an edited list
// of lines becomes a recording's text again.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The frame number of a body line ("frame N ...").
int64_t FrameOf(const std::string& line) { return std::stoll(line.substr(6, line.find(' ', 6) - 6)); }

// Makes a recording with Record and plays it back with Replay. The two share only the recording's
// text, so a test can edit that text in between. Each test gets an empty folder and its own
// preference file.
class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    // Whatever an earlier process with the same id left behind is removed before the folder is
    // made.
    folder = fs::temp_directory_path() / ("kc_replay_test_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Forty seconds of the automatic player with a tap, a key and a designer call of the command
  // line's, recorded; returns the recording's text.
  std::string Record(bool fresh) {
    // The seed is fixed and the three inputs come at 3, 5 and 6 seconds, so at 60 frames a second
    // the tests can look for them at frames 180, 300 and 360 of the recording.
    app::RunOptions options;
    options.contentDir = testing_support::ShippedContentDir();
    options.prefsFile = prefs.Path().string();
    options.fresh = fresh;
    options.seconds = 40;
    options.seed = 7;
    options.quiet = true;
    options.taps = {5};
    app::TimedKey key;
    std::string error;
    EXPECT_TRUE(app::ParseTimedKey("3:Space", key, error)) << error;
    options.keys.push_back(key);
    app::TimedCall call;
    EXPECT_TRUE(app::ParseTimedCall("6:GameStatsController:GameStatsController.AddGoldTest", call, error)) << error;
    options.calls.push_back(call);
    options.recordFile = (folder / "play.kcrec").string();
    // The recording file is read only after the run has returned. The checks in this method are
    // EXPECT because gtest's ASSERT macros return nothing and do not compile in a method that
    // returns a string.
    EXPECT_EQ(testing_support::RunHeadlessCaptured(options).exitCode, 0);
    return ReadText(options.recordFile);
  }

  // Parses the text and replays it against `contentDir`. A text that does not parse fails the test
  // here but does not stop it, so look at the parse error first when a replay result fails as
  // well.
  app::ReplayResult Replay(const std::string& text, const std::string& contentDir) {
    app::Recording recording;
    std::string error;
    EXPECT_TRUE(app::ReadRecording(text, "play.kcrec", recording, error)) << error;
    return app::Replay(recording, contentDir);
  }

  testing_support::QuietCapture log;
  testing_support::TemporaryPrefsFile prefs{"kickchain_replay"};
  fs::path folder;
};

TEST_F(ReplayTest, ARecordedRunReplaysToTheSameStatesAndSummaryFreshOrFromASave) {
  for (bool fresh : {true, false}) {
    SCOPED_TRACE(fresh ? "fresh" : "from a save");
    // The save is written before Record starts and the store goes out of scope at the end of this
    // block, so the run then opens the same file by its path.
    if (!fresh) {
      auto store = engine::PreferenceStore::Open(prefs.Path());
      store->SetInt("GoldCount", 40);
      store->SetInt("ForceMultiplier", 2);
      store->SetInt("CurrentLevel", 1);
    }
    const std::string text = Record(fresh);
    // The header carries the save the play started from, with the keys in the order they were set
    // above, or "none" for a fresh run. The replay is given no preference file, only this text and
    // the content.
    EXPECT_NE(text.find(fresh ? "\nsave: none\n" : "\nsave: GoldCount=40 ForceMultiplier=2 CurrentLevel=1\n"),
              std::string::npos)
        << text.substr(0, 300);
    EXPECT_NE(text.find("\nframe 300 tap 270 480\n"), std::string::npos) << "the command line's tap at 5 s";
    // 3 s at 60 frames a second is frame 180. The key goes up one frame later, so a key of the
    // command line is held for a single frame.
    EXPECT_NE(text.find("\nframe 180 key down Space\nframe 181 key up Space\n"), std::string::npos);
    EXPECT_NE(text.find("\nframe 360 call GameStatsController GameStatsController.AddGoldTest\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(text, std::regex("\nframe [0-9]+ tap [0-9.]+ [0-9.]+\n")));
    const app::ReplayResult result = Replay(text, testing_support::ShippedContentDir());
    EXPECT_EQ(result.exitCode, 0) << result.message;
    // States come every two seconds, which is frame 120, 240 and so on, so 40 seconds give 20. The
    // last frame, 2400, is itself a multiple of 120 and adds no extra state.
    EXPECT_EQ(result.statesMatched, 40 / app::kStateIntervalSeconds);
    EXPECT_EQ(result.firstDifferentFrame, 0);
  }
}

TEST_F(ReplayTest, AnEditedRecordingOrOtherContentIsRefusedNamingTheFrameOrTheContent) {
  const std::string text = Record(true);
  const std::vector<std::string> lines = Lines(text);

  // A tap of the automatic player's on an upgrade button (off the pitch's centre), moved to a corner.
  std::vector<std::string> tapMoved = lines;
  // Zero means "not found yet" for both, which works because recorded frames are numbered from 1.
  int64_t tapFrame = 0, stateAfterTap = 0;
  // The first tap away from 270 480 is moved, then the first state line after it is noted. A
  // replay is compared with the recording only at state lines, so the moved tap shows at that
  // later frame and not at the frame of the tap itself.
  for (std::string& line : tapMoved) {
    if (tapFrame == 0 && std::regex_match(line, std::regex("frame [0-9]+ tap .*")) &&
        line.find(" tap 270 480") == std::string::npos) {
      // The frame number is taken before the line is overwritten, so the tap keeps its time and
      // only its position changes.
      tapFrame = FrameOf(line);
      line = "frame " + std::to_string(tapFrame) + " tap 1 1";
    } else if (tapFrame > 0 && stateAfterTap == 0 && line.find(" state ") != std::string::npos) {
      stateAfterTap = FrameOf(line);
    }
  }
  // Without this check, a recording with no such tap would leave the expected frame at 0, which is
  // the value that stands for no difference.
  ASSERT_GT(stateAfterTap, 0) << "the automatic player tapped an upgrade";

  // The gold of the fifth state line, one more.
  std::vector<std::string> goldEdited = lines;
  // Used twice: it counts state lines up to the fifth, then holds that line's frame number. Lines
  // without a state are skipped before the increment, so they are not counted.
  int64_t goldFrame = 0;
  std::string goldRecorded, goldReplayed;
  for (std::string& line : goldEdited) {
    std::smatch gold;
    if (line.find(" state ") == std::string::npos || ++goldFrame < 5) continue;
    ASSERT_TRUE(std::regex_search(line, gold, std::regex(" gold=([0-9]+) ")));
    // The number is copied out before the line is replaced, because the match refers to the
    // characters of `line`. The replay still produces this original number, while the edited line
    // claims one more: 12 would be recorded as 13 and replayed as 12.
    goldReplayed = gold[1];
    goldRecorded = std::to_string(std::stoi(goldReplayed) + 1);
    line = gold.prefix().str() + " gold=" + goldRecorded + " " + gold.suffix().str();
    goldFrame = FrameOf(line);
    break;
  }

  // The content copied as it is, and a copy with one authored value changed.
  const fs::path same = folder / "same", other = folder / "other";
  fs::copy(testing_support::ShippedContentDir(), same, fs::copy_options::recursive);
  fs::copy(testing_support::ShippedContentDir(), other, fs::copy_options::recursive);
  const fs::path level = other / "templates" / "level_1.json";
  std::string authored = ReadText(level);
  // Has to hold before the replace below, since std::string::replace throws when find has returned
  // npos. The 22 there is the length of the searched text, from its opening quote through the 18.
  ASSERT_NE(authored.find("\"scoreRequirement\": 18"), std::string::npos);
  authored.replace(authored.find("\"scoreRequirement\": 18"), 22, "\"scoreRequirement\": 19");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // any replay reads the file.
  std::ofstream(level, std::ios::binary) << authored;

  // Exit code 1 is a play that came out differently, with the frame where it was noticed; 2 is
  // content that does not match, with no frame; 0 is a full match. The message is compared as a
  // part of the whole, and 2400 frames are 40 seconds at 60 a second.
  const struct {
    const char* what;
    std::string text;
    std::string content;
    int exitCode;
    int64_t frame;
    std::string message;
  } cases[] = {
      {"a tap moved", Joined(tapMoved), testing_support::ShippedContentDir(), 1, stateAfterTap,
       "frame " + std::to_string(stateAfterTap) + " ("},
      {"the gold of a state line", Joined(goldEdited), testing_support::ShippedContentDir(), 1, goldFrame,
       "gold " + goldRecorded + " recorded, " + goldReplayed + " replayed"},
      {"other content", text, other.string(), 2, 0, "the recording was made with other content (fnv1a64:"},
      {"a copy of the same content", text, same.string(), 0, 0, "replay matches: 2400 frames"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const app::ReplayResult result = Replay(c.text, c.content);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.message;
    EXPECT_EQ(result.firstDifferentFrame, c.frame) << result.message;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
  }
}

TEST_F(ReplayTest, ARecordingWithAFrameLimitEndsThereWhileThePlayGoesOn) {
  app::RunOptions options;
  options.contentDir = testing_support::ShippedContentDir();
  options.fresh = true;
  options.seed = 2;
  options.quiet = true;
  options.record = true;  // in memory, as the page keeps it
  options.recordFrameLimit = 150;
  // GameRun is driven directly here, so the test itself provides the active store and seeds the
  // generator with the seed in the options. Both are done before the run is built, and the store
  // outlives it.
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();
  engine::PreferenceStore::SetActive(store.get());
  engine::UniformRandom::Seed(options.seed);
  std::string text;
  {
    app::GameRun run(options);
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    for (int frame = 0; frame < 300; ++frame) run.Frame(1.0f / 60.0f);
    // The limit alone ended the recording; unlike the turned screen test, nothing calls
    // FinishRecording.
    EXPECT_FALSE(run.IsRecording());
    EXPECT_EQ(run.Engine().FrameCount(), 300) << "the play went on";
    text = run.RecordingText();
  }
  // The run is already destroyed here, so it had an active store for its whole life. The pointer
  // is cleared before the store goes away at the end of the test.
  engine::PreferenceStore::SetActive(nullptr);
  // 150 is not a multiple of the 120 frames between states, so this state is there because the
  // recording ends at that frame. That gives the two matched states below.
  EXPECT_NE(text.find("\nframe 150 state "), std::string::npos);
  EXPECT_NE(text.find("\nend frame 150\n"), std::string::npos);
  EXPECT_EQ(text.find("\nframe 151 "), std::string::npos);
  const app::ReplayResult result = Replay(text, testing_support::ShippedContentDir());
  EXPECT_EQ(result.exitCode, 0) << result.message;
  EXPECT_EQ(result.statesMatched, 2) << "frames 120 and 150";
}

TEST_F(ReplayTest, AScreenTurnedMidPlayIsRecordedAndItsTapsReplayOnTheTurnedScreen) {
  app::RunOptions options;
  options.contentDir = testing_support::ShippedContentDir();
  options.fresh = true;
  options.seed = 4;
  options.quiet = true;
  options.record = true;
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();
  engine::PreferenceStore::SetActive(store.get());
  engine::UniformRandom::Seed(options.seed);
  std::string text;
  {
    app::GameRun run(options);  // the automatic player taps the buttons where the layout puts them
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    for (int frame = 0; frame < 2400; ++frame) {
      // The size changes before the frame with index 600 is played. Frames are recorded from 1, so
      // the change belongs to frame 601, which is the number searched for below.
      if (frame == 600) engine::Screen::SetSize(run.Engine(), 1280, 720);  // the phone turned
      run.Frame(1.0f / 60.0f);
    }
    // No frame limit is set, so the recording is ended by hand. ReadRecording refuses a text that
    // has no "end frame N" line.
    ASSERT_TRUE(run.FinishRecording(error)) << error;
    text = run.RecordingText();
  }
  engine::PreferenceStore::SetActive(nullptr);
  const std::string turn = "\nframe 601 size 1280 720\n";
  ASSERT_NE(text.find(turn), std::string::npos) << text.substr(0, 400);
  EXPECT_EQ(Replay(text, testing_support::ShippedContentDir()).exitCode, 0);
  // Without the turn the same taps land elsewhere on the upright screen.
  std::string unturned = text;
  // `turn` holds the newlines on both sides of its line, so one is put back; otherwise the lines
  // before and after it would run together.
  unturned.replace(unturned.find(turn), turn.size(), "\n");
  const app::ReplayResult result = Replay(unturned, testing_support::ShippedContentDir());
  EXPECT_EQ(result.exitCode, 1) << result.message;
  // The state of frame 600 comes before the turn and still matches, so the first difference can
  // only be at a later state.
  EXPECT_GT(result.firstDifferentFrame, 600) << result.message;
}

TEST_F(ReplayTest, AMalformedRecordingIsRefusedNamingItsLine) {
  const std::string header =
      "kickchain recording 1\nprogram: kickchain 0 desktop\ncontent: fnv1a64:0\nscene: main\nseed: 1\nfps: 60\n"
      "save: none\n";
  const struct {
    const char* what;
    std::string text;
    int line;
    std::string problem;
  } cases[] = {
      {"another format", "kickchain recording 2\n", 1, "format \"2\"; this program reads format 1"},
      {"not a recording", "hello\n", 1, "not a kickchain recording"},
      {"no seed", "kickchain recording 1\nprogram: x\ncontent: y\nscene: main\nfps: 60\nsave: none\nend frame 1\n", 7,
       "the header has no \"seed:\" line"},
      {"a bad tap", header + "frame 3 tap 1\nend frame 3\n", 8, "expected \"frame N tap X Y\""},
      {"an unknown key", header + "frame 3 key down Shift\nend frame 3\n", 8, "expected \"frame N key down|up KEY\""},
      {"frames going back", header + "frame 3 tap 1 2\nframe 2 tap 1 2\nend frame 3\n", 9,
       "frame 2 comes after frame 3"},
      {"an input after its frame's state",
       header + "frame 2 state 0 gold=0 level=0 force=0 accuracy=0 partner=0 goals=0 misses=0 saves=0 bodies=\n"
                "frame 2 tap 1 2\nend frame 2\n",
       9, "an input or size of frame 2 comes after a state or call of that frame"},
      {"cut short", header + "frame 3 tap 1 2\n", 8, "the recording has no \"end frame N\" line"},
  };
  for (const auto& c : cases) {
    app::Recording recording;
    std::string error;
    EXPECT_FALSE(app::ReadRecording(c.text, "r.kcrec", recording, error)) << c.what;
    // rfind with position 0 tests for a prefix: the error has to begin with the file name, the
    // line and the problem, and may go on after that.
    EXPECT_EQ(error.rfind("recording r.kcrec line " + std::to_string(c.line) + ": " + c.problem, 0), 0u)
        << c.what << ": " << error;
  }
}

}  // namespace

namespace {

// The content digest covers what the loader reads (scenes, templates, assets) and nothing beside
// it: the page packs only those folders, and a recording made there must match the desktop's.
TEST(ContentDigestTest, CoversTheFilesTheLoaderReadsAndNothingBesideThem) {
  const fs::path dir = fs::temp_directory_path() / ("kc_digest_" + std::to_string(getpid()));
  fs::remove_all(dir);
  // Creates the folders on the way and replaces the file if it exists. The stream closes at the
  // end of the statement, so the digest that follows reads the complete text.
  auto write = [&](const std::string& file, const std::string& text) {
    fs::create_directories((dir / file).parent_path());
    std::ofstream(dir / file, std::ios::trunc) << text;
  };
  write("scenes/main.json", R"({"objects": []})");
  write("templates/t.json", R"({"name": "T"})");
  write("assets/a.json", R"({"type": "KickData"})");
  std::string error;
  const std::string first = app::ContentDigest(dir.string(), error);
  ASSERT_FALSE(first.empty()) << error;
  write("schema/objects.schema.json", "{}");  // the editors' schema and settings
  write(".vscode/settings.json", "{}");
  write("FORMAT.md", "notes");
  EXPECT_EQ(app::ContentDigest(dir.string(), error), first);
  write("templates/t.json", R"({"name": "U"})");
  EXPECT_NE(app::ContentDigest(dir.string(), error), first);
  // The template gets its first text back before the new file is added, so only the added file can
  // make the digest differ. It lies in a subfolder, so this also shows that subfolders are
  // covered.
  write("templates/t.json", R"({"name": "T"})");
  write("templates/more/u.json", R"({"name": "T"})");
  EXPECT_NE(app::ContentDigest(dir.string(), error), first) << "a file added";
  // An empty digest means failure, with the reason in `error`; the same convention lets the first
  // digest be checked with empty().
  EXPECT_EQ(app::ContentDigest((dir / "missing").string(), error), "");
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
