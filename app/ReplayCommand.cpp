/*
 * Plays a recording a second time in a game without a window and reports the first point where the
 * outcome departs from it. RunReplay reads and parses the file and passes it to Replay, which
 * compares content digests, seeds the random numbers, fills a store in memory with the recorded
 * keys and steps the game frame by frame. Setting the result's message is what ends the frame
 * loop, so a later difference cannot replace the first one. The active preference store is shared
 * by the whole process: it is set before the game starts and cleared before Replay lets go of it.
 */
#include "app/ReplayCommand.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/GameRun.h"
#include "platform/camera/Screen.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/UniformRandom.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"

namespace app {

namespace {

constexpr int kExitMatched = 0;
constexpr int kExitDiffers = 1;
// ReplayResult starts out with this value, which is why the early returns in Replay set only a
// message.
constexpr int kExitBadInput = 2;
// Bodies named one by one in a difference; the rest are counted.
constexpr size_t kBodiesNamed = 3;

// What differs between a recorded state line and the replay's state at its frame; empty when
// nothing does.
std::string StateDifference(const StateSnapshot& recorded, const StateSnapshot& replayed, GameRun& game) {
  std::string differs;
  // Joins the findings with "; ", so `differs` stays empty exactly as long as nothing was added.
  auto add = [&differs](const std::string& text) { differs += (differs.empty() ? "" : "; ") + text; };
  const struct {
    const char* name;
    int32_t recorded, replayed;
  } values[] = {{"gold", recorded.gold, replayed.gold},
                {"level index", recorded.levelIndex, replayed.levelIndex},
                {"force level", recorded.forceLevel, replayed.forceLevel},
                {"accuracy level", recorded.accuracyLevel, replayed.accuracyLevel},
                {"partner level", recorded.partnerLevel, replayed.partnerLevel},
                {"goals", recorded.goals, replayed.goals},
                {"misses", recorded.misses, replayed.misses},
                {"saves", recorded.saves, replayed.saves}};
  for (const auto& value : values)
    if (value.recorded != value.replayed)
      add(engine::Format("{0} {1} recorded, {2} replayed", value.name, value.recorded, value.replayed));
  // Body digests are compared by index, which means something only while both lists are equally
  // long; with other counts, the counts themselves are the finding.
  if (recorded.bodies.size() != replayed.bodies.size()) {
    add(engine::Format("{0} bodies in play recorded, {1} replayed", recorded.bodies.size(), replayed.bodies.size()));
  } else {
    size_t named = 0, unnamed = 0;
    for (size_t i = 0; i < recorded.bodies.size(); ++i) {
      if (recorded.bodies[i] == replayed.bodies[i]) continue;
      // `named` goes up for each differing body, also past the limit. With five that differ, it
      // reads 0, 1 and 2 for the first three, which are named, and the other two end up in "and of
      // 2 more bodies".
      if (named++ < kBodiesNamed)
        add(engine::Format("the position, rotation or velocity of {0} (body {1} of {2})", game.ActiveBodyPath(i), i + 1,
                           recorded.bodies.size()));
      else
        ++unnamed;
    }
    if (unnamed > 0) add(engine::Format("and of {0} more bodies", unnamed));
  }
  // The last resort: the digest is worth a mention only when no listed value explains the
  // mismatch, since otherwise it would merely repeat that something differs.
  if (differs.empty() && recorded.digest != replayed.digest)
    add(engine::Format("the state digest ({0:016x} recorded, {1:016x} replayed), though every value listed matches",
                       recorded.digest, replayed.digest));
  return differs;
}

// Goes by the keys of the recording, in their order. A key the replay does not produce shows as
// "(none)"; one that only the replay has is not reported.
std::string SummaryDifference(const Recording& recording, const RunSummary& replayed) {
  std::string differs;
  const auto entries = SummaryEntries(replayed);
  for (const auto& [key, value] : recording.summary) {
    std::string mine = "(none)";
    for (const auto& entry : entries)
      if (entry.first == key) mine = entry.second;
    if (mine != value)
      differs += (differs.empty() ? "" : "; ") + key + " " + value + " recorded, " + mine + " replayed";
  }
  // With no entries the loop above compares nothing, and the empty result would pass for a match.
  if (recording.summary.empty()) differs = "the recording has no summary";
  return differs;
}

}  // namespace

ReplayResult Replay(const Recording& recording, const std::string& contentDir) {
  ReplayResult result;
  const RecordingHeader& header = recording.header;
  std::string error;
  const std::string digest = ContentDigest(contentDir, error);
  if (digest.empty()) {
    result.message = error;
    return result;
  }
  // Settled before anything is loaded: with other content the states could differ for reasons that
  // have nothing to do with how the game runs.
  if (digest != header.contentDigest) {
    result.message = "the recording was made with other content (" + header.contentDigest + ") than \"" + contentDir +
                     "\" (" + digest + "); --content DIR names the content it was made with";
    return result;
  }

  // Seeded before the game is built, as RunHeadless does, so that any number drawn while loading
  // or starting comes from the same place in the sequence.
  engine::UniformRandom::Seed(header.seed);
  RunOptions options;
  options.contentDir = contentDir;
  options.scene = header.scene;
  options.fps = header.fps;
  options.seed = header.seed;
  options.player = PlayerKind::Idle;  // every tap the player made is in the recording
  options.quiet = true;
  options.contentWarnings = false;
  std::unique_ptr<engine::PreferenceStore> prefs;  // outlives the game, which may save as it ends
  {
    // The block makes the game end before the store is detached below, so a save made on its way
    // out still finds an active store.
    GameRun game(options);
    if (!game.Load(error)) {
      result.message = error;
      return result;
    }
    // The recorded keys must be in the store before Start, so the game can begin from them. Being
    // in memory, it leaves the user's own preference file alone.
    prefs = engine::PreferenceStore::OpenInMemory();
    for (const auto& [key, value] : header.save) prefs->SetInt(key, value);
    engine::PreferenceStore::SetActive(prefs.get());
    if (!game.Start(error)) {
      // This return skips the detaching at the end, and the active pointer must not outlast
      // `prefs`, which goes away with this function.
      engine::PreferenceStore::SetActive(nullptr);
      result.message = error;
      return result;
    }
    engine::Engine& engine = game.Engine();
    engine::Input& input = engine.System<engine::Input>();
    const float frameDelta = 1.0f / static_cast<float>(header.fps);  // as `run` and the window step
    const std::vector<RecordedLine>& lines = recording.lines;
    StateSnapshot replayed;
    // Index of the first line not yet played. It only moves forward, so it relies on the lines
    // being in frame order: one that lagged behind would match no later frame and hold up all that
    // follow.
    size_t next = 0;
    for (int64_t frame = 1; frame <= recording.endFrame && result.message.empty(); ++frame) {
      // Stops at the first line that belongs after the tick. With an input, a call and a state all
      // at frame 120, the input goes in here, the frame runs, and the loop below takes the call
      // and then the state.
      for (; next < lines.size() && lines[next].frame == frame && lines[next].BeforeTick(); ++next) {
        if (lines[next].kind == RecordedLine::Kind::Size)
          engine::Screen::SetSize(engine, lines[next].width, lines[next].height);
        else
          input.Inject(lines[next].input);
      }
      game.Frame(frameDelta);
      for (; next < lines.size() && lines[next].frame == frame && result.message.empty(); ++next) {
        const RecordedLine& line = lines[next];
        if (line.kind == RecordedLine::Kind::Call) {
          // A call that cannot run counts as a difference and ends the replay, because the states
          // after it would lack its effect.
          if (!game.RunDesignerCall(line.objectPath, line.componentType, line.operation)) {
            result.exitCode = kExitDiffers;
            result.firstDifferentFrame = frame;
            result.message =
                engine::Format("frame {0} (line {1}): the recorded call {2} {3}.{4} cannot run here", frame,
                               line.lineNumber, line.objectPath, line.componentType, line.operation);
          }
          continue;
        }
        // Taken anew for each state line, after the calls listed before it in the same frame, so
        // their effects are part of the comparison.
        game.Snapshot(replayed);
        const std::string differs = StateDifference(line.state, replayed, game);
        if (differs.empty()) {
          ++result.statesMatched;
          continue;
        }
        result.exitCode = kExitDiffers;
        result.firstDifferentFrame = frame;
        result.message = engine::Format("frame {0} ({1:.3f} s of game time, line {2}): the state differs: {3}", frame,
                                        engine.GameTime(), line.lineNumber, differs);
      }
    }
    if (result.message.empty()) {
      // Reached only when every state line matched; it runs inside the block because the figures
      // come from the living game.
      const std::string differs = SummaryDifference(recording, game.Summary());
      if (differs.empty()) {
        result.exitCode = kExitMatched;
        result.message =
            engine::Format("replay matches: {0} frames ({1:.3f} s of game time), {2} states and the summary",
                           recording.endFrame, engine.GameTime(), result.statesMatched);
      } else {
        result.exitCode = kExitDiffers;
        // A summary does not tell when the figures parted, so the end frame stands in for the
        // first different one.
        result.firstDifferentFrame = recording.endFrame;
        result.message = engine::Format("the summary at the end (frame {0}) differs: {1}", recording.endFrame, differs);
      }
    }
  }
  engine::PreferenceStore::SetActive(nullptr);
  return result;
}

int RunReplay(const ReplayOptions& options) {
  engine::Log::SetEchoToStderr(options.log);
  std::ifstream in(options.file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A file that could not be opened has left the stream failed since its construction. An empty
  // file does not, and goes on to ReadRecording as empty text.
  if (!in) {
    std::fprintf(stderr, "kickchain replay: %s cannot be read\n", options.file.c_str());
    return kExitBadInput;
  }
  Recording recording;
  std::string error;
  if (!ReadRecording(text.str(), options.file, recording, error)) {
    std::fprintf(stderr, "kickchain replay: %s\n", error.c_str());
    return kExitBadInput;
  }
  // Another program name brings only a notice on stderr; the replay goes ahead and the comparison
  // decides the exit code.
  if (recording.header.program != ProgramName())
    std::fprintf(stderr, "kickchain replay: %s was recorded by %s; this is %s\n", options.file.c_str(),
                 recording.header.program.c_str(), ProgramName().c_str());
  const ReplayResult result = Replay(recording, options.contentDir);
  if (result.exitCode == kExitMatched) {
    std::printf("%s\n", result.message.c_str());
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "kickchain replay: %s: %s\n", options.file.c_str(), result.message.c_str());
  }
  return result.exitCode;
}

}  // namespace app
