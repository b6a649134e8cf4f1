#pragma once
// A recording of one play (`--record FILE`, and the page's own): what went into the game, frame
// by frame, and digests of what came out, so that `kickchain replay` can play it again headless
// and say whether, and from which frame on, the game went another way. The text format is
// described in README.md ("Recording and replaying a play").

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/RunCommand.h"
#include "platform/input/Input.h"

namespace engine {
class Engine;
}

namespace app {

/// The first line of every recording; the number is the format's version.
inline constexpr const char* kRecordingFirstLine = "kickchain recording 1";

/// Game seconds between two state lines of a recording.
inline constexpr int kStateIntervalSeconds = 2;

/// What a play starts from, as a recording's header keeps it.
struct RecordingHeader {
  /// The program and its build, such as "kickchain 0.1.0 desktop".
  std::string program;
  /// ContentDigest of the content played.
  std::string contentDigest;
  std::string scene;
  uint32_t seed = 0;
  int fps = 60;
  /// The saved keys the play started with (absent keys are not listed), in the store's key order.
  std::vector<std::pair<std::string, int32_t>> save;
};

/// The game state after a frame, as a state line keeps it.
struct StateSnapshot {
  int64_t frame = 0;
  /// Over everything below, and each body's position, rotation and velocities bit for bit.
  uint64_t digest = 0;
  int32_t gold = 0;
  int32_t levelIndex = 0;
  int32_t forceLevel = 0;
  int32_t accuracyLevel = 0;
  int32_t partnerLevel = 0;
  int32_t goals = 0;
  int32_t misses = 0;
  int32_t saves = 0;
  /// A 32-bit digest of each active rigid body (balls, players, ragdoll parts), in scene order.
  std::vector<uint32_t> bodies;
};

/// One line of a recording after its header.
struct RecordedLine {
  enum class Kind { Size, Input, Call, State };
  Kind kind = Kind::Input;
  int64_t frame = 0;
  int lineNumber = 0;                                ///< in the file, for messages
  int width = 0, height = 0;                         ///< Size
  engine::InputEvent input;                          ///< Input
  std::string objectPath, componentType, operation;  ///< Call
  StateSnapshot state;                               ///< State
  /// Whether the line takes effect before its frame's tick (sizes and inputs) or after it.
  bool BeforeTick() const { return kind == Kind::Size || kind == Kind::Input; }
};

/// A recording read back.
struct Recording {
  RecordingHeader header;
  std::vector<RecordedLine> lines;  ///< in file order: frames never go back
  int64_t endFrame = 0;
  /// The summary at the end, "key" and value text, in order.
  std::vector<std::pair<std::string, std::string>> summary;
};

/// "kickchain VERSION BUILD": this program, as recordings name it.
std::string ProgramName();

/// "fnv1a64:" and 16 hex digits: a digest of every .json file below `contentDir`, taken in the
/// order of their paths (relative, "/" between names), each path then its bytes. Empty, with
/// `error` set, when the folder cannot be read.
std::string ContentDigest(const std::string& contentDir, std::string& error);

/// The summary as a recording keeps it (every figure of the run's summary but wall seconds).
std::vector<std::pair<std::string, std::string>> SummaryEntries(const RunSummary& summary);

/// Reads a recording's text; `name` names it in messages. False with `error` naming the line and
/// what is wrong with it.
bool ReadRecording(const std::string& text, const std::string& name, Recording& recording, std::string& error);

/// Writes a recording as a play goes. Inputs are noted as the engine's frame applies them (it is
/// the engine's input listener), the rest by the caller at the points its comment names. The text
/// grows in one buffer reserved up front; with a file it goes out there whenever the buffer fills.
class PlayRecorder final : public engine::InputListener {
 public:
  PlayRecorder(engine::Engine& engine, const RecordingHeader& header);
  ~PlayRecorder() override;
  PlayRecorder(const PlayRecorder&) = delete;
  PlayRecorder& operator=(const PlayRecorder&) = delete;

  /// Sends the text to `path` from now on; false with `error` when the file cannot be made.
  bool WriteTo(const std::string& path, std::string& error);

  void OnInputApplied(const engine::InputEvent& event) override;
  /// Before a frame's tick: the screen size it plays at, kept when it changed.
  void NoteSize(int width, int height);
  /// After a frame's tick: a designer button that ran.
  void NoteCall(const std::string& objectPath, const std::string& componentType, const std::string& operation);
  /// After a frame's tick: the state it left.
  void NoteState(const StateSnapshot& state);
  /// Ends the recording with the last state (noted unless it was just), the end frame and the
  /// summary; nothing is noted after. With a file, writes the rest; false with `error` on failure.
  bool Finish(const StateSnapshot& last, const RunSummary& summary, std::string& error);
  bool Finished() const { return finished_; }
  /// The text so far with the ending Finish would give it now (the recording goes on); for a
  /// recording kept in memory (with a file, what was written out is not in it).
  std::string TextEndingWith(const StateSnapshot& last, const RunSummary& summary) const;

 private:
  void BeginLine(int64_t frame, const char* what);
  void AppendEnding(std::string& out, const StateSnapshot& last, const RunSummary& summary) const;
  void FlushIfFull();
  bool Flush(std::string& error);

  engine::Engine& engine_;
  std::string text_;
  std::FILE* file_ = nullptr;
  std::string path_;
  bool writeFailed_ = false;
  bool finished_ = false;
  int lastWidth_ = 0, lastHeight_ = 0;
  int64_t lastStateFrame_ = -1;
};

/// Appends a state line's text ("frame N state DIGEST gold=... bodies=...") to `out`.
void AppendStateLine(std::string& out, const StateSnapshot& state);

}  // namespace app
