/*
 * Writes a play as lines of text and reads such text back into a Recording. PlayRecorder gathers
 * the lines in one buffer: the header on construction, then inputs, sizes, calls and states as
 * they happen, then an ending. With a file open, the buffer is written out and emptied whenever it
 * has grown enough, and once more at the end; without one it stays in memory. ReadRecording takes
 * the lines in the same order, header, body, end, summaries, and stops at the first that does not
 * fit. Writer and reader share no table of the format, so a change to one needs the matching
 * change in the other.
 */
#include "app/PlayRecording.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/content/ContentSource.h"
#include "platform/core/Digest.h"
#include "platform/core/Engine.h"

#ifndef KC_VERSION
#define KC_VERSION "0"
#endif

namespace app {

namespace {

// The text buffer's room: hours of taps and states at their usual rate before it must grow.
constexpr size_t kReservedBytes = 1 << 20;
// With a file, the buffer is written out once it holds this much.
constexpr size_t kFlushBytes = kReservedBytes / 2;

#ifdef __EMSCRIPTEN__
constexpr const char* kBuild = "web";
#else
constexpr const char* kBuild = "desktop";
#endif

// The words are views into `line`, so they hold only while that text lives unchanged. Spaces in a
// row, or at either end, make no empty words: " a  b" gives "a" and "b".
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    // The last word has no space after it: find gives npos, and the minimum turns that into the
    // end of the line.
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// The whole text must be the number: "12x", "", " 7" and "+7" are refused, as is a value too large
// for Int, or a minus sign when Int is unsigned. A refused text may still have changed `value`
// ("12x" leaves 12), so callers must not use it after false.
template <class Int>
bool ReadInt(std::string_view text, Int& value, int base = 10) {
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return failure == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A float as recordings write it (the shortest text that reads back as the same float).
bool ReadFloat(std::string_view text, float& value) {
  // strtof needs a terminated string, which a view into a line is not.
  const std::string copy(text);
  char* end = nullptr;
  // strtof reports a number out of range only through errno and never clears it, so an old error
  // would otherwise refuse a good number.
  errno = 0;
  value = std::strtof(copy.c_str(), &end);
  return !copy.empty() && end == copy.c_str() + copy.size() && errno == 0;
}

// "name=value" with the expected name.
bool ReadField(std::string_view word, std::string_view name, int32_t& value) {
  // The length test comes first so that reading the character after the name stays inside the
  // word.
  return word.size() > name.size() && word.substr(0, name.size()) == name && word[name.size()] == '=' &&
         ReadInt(word.substr(name.size() + 1), value);
}

// Reads "STATE DIGEST gold=.. level=.. ..." from the words after "frame N".
bool ReadState(const std::vector<std::string_view>& words, StateSnapshot& state) {
  // Thirteen words: "frame", N, "state" and the digest, then eight fields from word 4, then the
  // bodies as word 12. A state with no bodies still has the word "bodies=", so the count holds.
  if (words.size() != 13 || !ReadInt(words[3], state.digest, 16)) return false;
  const struct {
    const char* name;
    int32_t* value;
  } fields[] = {{"gold", &state.gold},
                {"level", &state.levelIndex},
                {"force", &state.forceLevel},
                {"accuracy", &state.accuracyLevel},
                {"partner", &state.partnerLevel},
                {"goals", &state.goals},
                {"misses", &state.misses},
                {"saves", &state.saves}};
  // Fields are read by position, so they must stand in the order AppendStateLine writes them.
  for (size_t i = 0; i < std::size(fields); ++i)
    if (!ReadField(words[4 + i], fields[i].name, *fields[i].value)) return false;
  std::string_view bodies = words[12];
  if (bodies.substr(0, 7) != "bodies=") return false;
  bodies.remove_prefix(7);
  state.bodies.clear();
  // "0000000a,0000000b" gives 10 and 11. An empty piece between two commas fails in ReadInt; after
  // the last digest the minimum keeps the removal within the text, which leaves it empty and ends
  // the loop.
  while (!bodies.empty()) {
    const size_t comma = std::min(bodies.find(','), bodies.size());
    uint32_t body = 0;
    if (!ReadInt(bodies.substr(0, comma), body, 16)) return false;
    state.bodies.push_back(body);
    bodies.remove_prefix(std::min(comma + 1, bodies.size()));
  }
  return true;
}

// Reads the words of a body line ("frame N ..."); false with `problem` when it is not one.
bool ReadBodyLine(const std::vector<std::string_view>& words, const std::string& line, RecordedLine& out,
                  std::string& problem) {
  if (words.size() < 3 || !ReadInt(words[1], out.frame) || out.frame < 1) {
    problem = "expected \"frame N WHAT ...\" with N from 1";
    return false;
  }
  const std::string_view what = words[2];
  if (what == "tap") {
    out.kind = RecordedLine::Kind::Input;
    out.input.kind = engine::InputEvent::Kind::Tap;
    if (words.size() == 5 && ReadFloat(words[3], out.input.position.x) && ReadFloat(words[4], out.input.position.y))
      return true;
    problem = "expected \"frame N tap X Y\"";
    return false;
  }
  if (what == "key") {
    out.kind = RecordedLine::Kind::Input;
    // The key name is looked up only when there are five words, so the tests of words[3] and
    // words[4] never reach past the end.
    const std::optional<engine::Key> key =
        words.size() == 5 ? engine::KeyFromName(words[4]) : std::optional<engine::Key>();
    if (key && *key != engine::Key::None && (words[3] == "down" || words[3] == "up")) {
      out.input.kind = words[3] == "down" ? engine::InputEvent::Kind::KeyDown : engine::InputEvent::Kind::KeyUp;
      out.input.key = *key;
      return true;
    }
    problem = "expected \"frame N key down|up KEY\" with a key name such as Space";
    return false;
  }
  if (what == "size") {
    out.kind = RecordedLine::Kind::Size;
    if (words.size() == 5 && ReadInt(words[3], out.width) && ReadInt(words[4], out.height) && out.width > 0 &&
        out.height > 0)
      return true;
    problem = "expected \"frame N size WIDTH HEIGHT\" in pixels";
    return false;
  }
  if (what == "call") {
    // The object's path may hold spaces: the button is the last word, the path all before it.
    out.kind = RecordedLine::Kind::Call;
    // In "frame 12 call Stand/Left Wing Gate.Open", " call " is found at 8, so the path starts at
    // 14 and runs to the last space at 29: "Stand/Left Wing". The button splits at its first dot
    // into "Gate" and "Open". On a line too short for this the positions mean nothing, so they are
    // used to cut the path only after the word count is checked.
    const size_t pathStart = line.find(" call ") + 6;
    const size_t lastSpace = line.rfind(' ');
    const std::string button = line.substr(lastSpace + 1);
    const size_t dot = button.find('.');
    if (words.size() >= 5 && lastSpace > pathStart && dot != std::string::npos && dot > 0 && dot + 1 < button.size()) {
      out.objectPath = line.substr(pathStart, lastSpace - pathStart);
      out.componentType = button.substr(0, dot);
      out.operation = button.substr(dot + 1);
      return true;
    }
    problem = "expected \"frame N call OBJECT Component.Operation\"";
    return false;
  }
  if (what == "state") {
    out.kind = RecordedLine::Kind::State;
    out.state.frame = out.frame;
    if (ReadState(words, out.state)) return true;
    problem =
        "expected \"frame N state DIGEST gold=G level=L force=F accuracy=A partner=P goals=G misses=M saves=S "
        "bodies=D,...\"";
    return false;
  }
  problem = "\"" + std::string(what) + "\" is not something a recording holds (tap, key, size, call, state)";
  return false;
}

// Returns true with `problem` empty, or false with it set. A key given twice is not refused: the
// later line replaces the earlier value.
bool ReadHeaderLine(std::string_view key, std::string_view value, RecordingHeader& header, std::string& problem) {
  if (key == "program") {
    header.program = value;
  } else if (key == "content") {
    header.contentDigest = value;
  } else if (key == "scene") {
    header.scene = value;
  } else if (key == "seed") {
    if (!ReadInt(value, header.seed)) problem = "the seed is not a whole number from 0 to 4294967295";
  } else if (key == "fps") {
    if (!ReadInt(value, header.fps) || header.fps < 1 || header.fps > 1000)
      problem = "the frame rate is not a whole number from 1 to 1000";
  } else if (key == "save") {
    header.save.clear();
    // An empty list is what the recorder writes as "none", so the two read back alike.
    if (value == "none") return true;
    for (std::string_view word : Words(value)) {
      const size_t equals = word.find('=');
      int32_t number = 0;
      // The key ends at the first equals sign and must not be empty; "A=B=3" fails because "B=3"
      // is not a number.
      if (equals == std::string_view::npos || equals == 0 || !ReadInt(word.substr(equals + 1), number)) {
        problem = "expected \"save: none\" or \"save: KEY=VALUE ...\" with whole numbers";
        return false;
      }
      header.save.emplace_back(std::string(word.substr(0, equals)), number);
    }
  } else {
    problem = "\"" + std::string(key) + "\" is not a header line (program, content, scene, seed, fps, save)";
  }
  return problem.empty();
}

}  // namespace

std::string ProgramName() { return std::string("kickchain ") + KC_VERSION + " " + kBuild; }

// Returns "" with `error` set when the folder or one of its files cannot be read, so a digest
// never stands for part of the content.
std::string ContentDigest(const std::string& contentDir, std::string& error) {
  // The files the loader reads, as it lists them: the page packs only these, and the editors'
  // schema or settings beside them are no part of what is played.
  const engine::DirectorySource source{std::filesystem::path(contentDir)};
  if (!source.Exists()) {
    error = "content \"" + contentDir + "\" cannot be read: no such folder";
    return "";
  }
  std::vector<std::string> files;
  for (const char* folder : {"scenes", "templates", "assets"})
    for (std::string& file : source.List(folder)) files.push_back(std::move(file));
  // The digest depends on the order of what is added, so sorting by path makes it independent of
  // the order the folders are listed in.
  std::sort(files.begin(), files.end());
  engine::Digest digest;
  for (const std::string& file : files) {
    const std::optional<std::string> bytes = source.Read(file);
    if (!bytes) {
      error = "content \"" + contentDir + "\": " + file + " cannot be read";
      return "";
    }
    // The path goes in along with the bytes, so renaming a file changes the digest just as editing
    // it does.
    digest.Add(file);
    digest.Add(*bytes);
  }
  return fmt::format("fnv1a64:{:016x}", digest.Value());
}

// These names and this order become the "summary KEY: VALUE" lines. A name must not hold ": ",
// since the reader cuts the line at the first one. Wall time has no entry, as it would differ
// between two plays of the same recording.
std::vector<std::pair<std::string, std::string>> SummaryEntries(const RunSummary& s) {
  return {{"game seconds", fmt::format("{}", s.gameSeconds)},
          {"levels won", std::to_string(s.levelsWon)},
          {"goals", std::to_string(s.goals)},
          {"misses", std::to_string(s.misses)},
          {"saves", std::to_string(s.saves)},
          {"balls", std::to_string(s.balls)},
          {"balls in flight", std::to_string(s.ballsInFlight)},
          {"gold", std::to_string(s.gold)},
          {"level index", std::to_string(s.levelIndex)},
          {"force level", std::to_string(s.forceLevel)},
          {"accuracy level", std::to_string(s.accuracyLevel)},
          {"partner level", std::to_string(s.partnerLevel)}};
}

// The counterpart of ReadState. Digests are padded with zeros to a fixed width, 16 digits for the
// state and 8 for each body, so equal states give equal text.
void AppendStateLine(std::string& out, const StateSnapshot& s) {
  fmt::format_to(std::back_inserter(out),
                 "frame {} state {:016x} gold={} level={} force={} accuracy={} partner={} goals={} misses={} "
                 "saves={} bodies=",
                 s.frame, s.digest, s.gold, s.levelIndex, s.forceLevel, s.accuracyLevel, s.partnerLevel, s.goals,
                 s.misses, s.saves);
  for (size_t i = 0; i < s.bodies.size(); ++i) {
    if (i > 0) out += ',';
    fmt::format_to(std::back_inserter(out), "{:08x}", s.bodies[i]);
  }
  out += '\n';
}

// `recording` is cleared first and filled line by line, so after a false it may hold the part read
// before the bad line.
bool ReadRecording(const std::string& text, const std::string& name, Recording& recording, std::string& error) {
  recording = Recording();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Takes `number` by reference, so the message names the line being read at the moment of
  // failure. It returns false so that callers can return it directly.
  auto fail = [&](const std::string& problem) {
    error = "recording " + name + " line " + std::to_string(number) + ": " + problem;
    return false;
  };
  if (!std::getline(in, line)) return fail("the recording is empty");
  ++number;
  if (line != kRecordingFirstLine) {
    // rfind from position 0 tests only whether the line begins with the text. That text is 20
    // characters long, so the rest is the format's own name.
    if (line.rfind("kickchain recording ", 0) == 0)
      return fail("format \"" + line.substr(20) + "\"; this program reads format 1");
    return fail("not a kickchain recording (it does not start with \"" + std::string(kRecordingFirstLine) + "\")");
  }
  bool inBody = false, ended = false;
  std::vector<std::string> seen;
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the carriage return of a Windows line ending in place, where it would become
    // part of the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // These views point into `line` and are good until the next getline.
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    if (ended) {
      // "summary levels won: 3" gives the key "levels won" and the value "3"; 8 is the length of
      // "summary ".
      const size_t colon = line.find(": ");
      if (line.rfind("summary ", 0) != 0 || colon == std::string::npos)
        return fail("after \"end frame N\" only \"summary KEY: VALUE\" lines may follow");
      recording.summary.emplace_back(line.substr(8, colon - 8), line.substr(colon + 2));
      continue;
    }
    // Checked once, at the first body or end line. From then on a header line is refused, so the
    // header is complete before any frame is read.
    if ((words[0] == "end" || words[0] == "frame") && !inBody) {
      for (const char* key : {"program", "content", "scene", "seed", "fps", "save"})
        if (std::find(seen.begin(), seen.end(), key) == seen.end())
          return fail(std::string("the header has no \"") + key + ":\" line");
      inBody = true;
    }
    if (words[0] == "end") {
      if (words.size() != 3 || words[1] != "frame" || !ReadInt(words[2], recording.endFrame) || recording.endFrame < 1)
        return fail("expected \"end frame N\"");
      // The lines are already in frame order, so the last one has the highest frame.
      if (!recording.lines.empty() && recording.lines.back().frame > recording.endFrame)
        return fail("the end frame comes before the frame of the line above it");
      ended = true;
      continue;
    }
    if (words[0] == "frame") {
      RecordedLine body;
      std::string problem;
      if (!ReadBodyLine(words, line, body, problem)) return fail(problem);
      body.lineNumber = number;
      if (!recording.lines.empty()) {
        const RecordedLine& before = recording.lines.back();
        if (body.frame < before.frame)
          return fail("frame " + std::to_string(body.frame) + " comes after frame " + std::to_string(before.frame) +
                      ": lines keep the order they happened in");
        // Within a frame, what happens before the tick must come first. "frame 7 tap", "frame 7
        // state", "frame 7 call" is accepted; a tap of frame 7 after that state is refused.
        if (body.frame == before.frame && body.BeforeTick() && !before.BeforeTick())
          return fail("an input or size of frame " + std::to_string(body.frame) +
                      " comes after a state or call of that frame: lines keep the order they happened in");
      }
      recording.lines.push_back(std::move(body));
      continue;
    }
    const size_t colon = line.find(": ");
    if (inBody || colon == std::string::npos) return fail("expected \"frame N ...\" or \"end frame N\"");
    std::string problem;
    if (!ReadHeaderLine(line.substr(0, colon), std::string_view(line).substr(colon + 2), recording.header, problem))
      return fail(problem);
    seen.push_back(line.substr(0, colon));
  }
  if (!ended) return fail("the recording has no \"end frame N\" line: it was cut short");
  return true;
}

// The engine is kept by reference for its frame count. GameRun destroys the engine before the
// recorder, so the destructor must not use it.
PlayRecorder::PlayRecorder(engine::Engine& engine, const RecordingHeader& header) : engine_(engine) {
  text_.reserve(kReservedBytes);
  fmt::format_to(std::back_inserter(text_),
                 "{}\nprogram: {}\ncontent: {}\nscene: {}\nseed: {}\nfps: {}\nsave:", kRecordingFirstLine,
                 header.program, header.contentDigest, header.scene, header.seed, header.fps);
  // The "save:" above has no space after it because both ways of going on begin with one.
  if (header.save.empty()) text_ += " none";
  for (const auto& [key, value] : header.save) fmt::format_to(std::back_inserter(text_), " {}={}", key, value);
  text_ += '\n';
}

// Closes the file without writing what is still in the buffer; Finish has to run first for the
// ending to reach it.
PlayRecorder::~PlayRecorder() {
  if (file_) std::fclose(file_);
}

// Call this before play begins. The header gathered so far is written at once, so a file that
// cannot be opened is told at the start. Binary mode keeps line ends as they are on every
// platform.
bool PlayRecorder::WriteTo(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "--record " + path + ": the file cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  path_ = path;
  return Flush(error);
}

// Leaves the line open: the caller adds the rest and the line end.
void PlayRecorder::BeginLine(int64_t frame, const char* what) {
  fmt::format_to(std::back_inserter(text_), "frame {} {}", frame, what);
}

void PlayRecorder::OnInputApplied(const engine::InputEvent& event) {
  if (finished_) return;
  // Pointer moves without a tap are left out: nothing the game plays follows the pointer, and
  // a moving mouse would make a line every frame.
  switch (event.kind) {
    case engine::InputEvent::Kind::Tap:
      BeginLine(engine_.FrameCount(), "tap");
      // Plain {} writes the shortest text that gives the same float again, so ReadFloat gets back
      // the exact position.
      fmt::format_to(std::back_inserter(text_), " {} {}\n", event.position.x, event.position.y);
      break;
    case engine::InputEvent::Kind::KeyDown:
    case engine::InputEvent::Kind::KeyUp:
      BeginLine(engine_.FrameCount(), event.kind == engine::InputEvent::Kind::KeyDown ? "key down" : "key up");
      fmt::format_to(std::back_inserter(text_), " {}\n", engine::KeyName(event.key));
      break;
    case engine::InputEvent::Kind::PointerMove:
      return;
  }
  FlushIfFull();
}

void PlayRecorder::NoteSize(int width, int height) {
  // Called before each tick, but only a changed size makes a line.
  if (finished_ || (width == lastWidth_ && height == lastHeight_)) return;
  lastWidth_ = width;
  lastHeight_ = height;
  // The size is noted before the tick, when the count still stands at the frame before: with 41
  // frames played, it belongs to frame 42.
  BeginLine(engine_.FrameCount() + 1, "size");
  fmt::format_to(std::back_inserter(text_), " {} {}\n", width, height);
}

// Calls run after the tick, so the frame count is used as it stands. The path may hold spaces, but
// the component and operation must not, since the reader takes the last word as the button.
void PlayRecorder::NoteCall(const std::string& objectPath, const std::string& componentType,
                            const std::string& operation) {
  if (finished_) return;
  BeginLine(engine_.FrameCount(), "call");
  fmt::format_to(std::back_inserter(text_), " {} {}.{}\n", objectPath, componentType, operation);
}

void PlayRecorder::NoteState(const StateSnapshot& state) {
  if (finished_) return;
  AppendStateLine(text_, state);
  // Remembered so that AppendEnding does not write the same frame's state twice.
  lastStateFrame_ = state.frame;
  FlushIfFull();
}

// Writes to `out` rather than to the recorder's own text, so Finish can end the recording for good
// while TextEndingWith ends a copy and recording goes on. The state must come before the end line,
// after which the reader accepts nothing but summaries.
void PlayRecorder::AppendEnding(std::string& out, const StateSnapshot& last, const RunSummary& summary) const {
  if (last.frame != lastStateFrame_) AppendStateLine(out, last);
  fmt::format_to(std::back_inserter(out), "end frame {}\n", last.frame);
  for (const auto& [key, value] : SummaryEntries(summary))
    fmt::format_to(std::back_inserter(out), "summary {}: {}\n", key, value);
}

bool PlayRecorder::Finish(const StateSnapshot& last, const RunSummary& summary, std::string& error) {
  if (finished_) return true;
  AppendEnding(text_, last, summary);
  // Set before the flush, because Flush empties the C library's buffer only once the recording is
  // finished. From here on every note is ignored, and a second Finish returns true without
  // writing.
  finished_ = true;
  return Flush(error);
}

// Gives the whole recording only when there is no file, since each flush to a file empties the
// buffer.
std::string PlayRecorder::TextEndingWith(const StateSnapshot& last, const RunSummary& summary) const {
  std::string text = text_;
  if (!finished_) AppendEnding(text, last, summary);
  return text;
}

void PlayRecorder::FlushIfFull() {
  // Without a file the text just grows. With one, writing at half the reserved room (524288 of
  // 1048576 bytes) leaves space for further lines before the buffer must be enlarged.
  if (!file_ || text_.size() < kFlushBytes) return;
  std::string ignored;  // a failure is kept and told by Finish
  Flush(ignored);
}

bool PlayRecorder::Flush(std::string& error) {
  if (!file_) return true;
  // Once a write has failed, nothing more is written, so later lines cannot follow a gap in the
  // file. The failure is kept, and each later flush reports it again.
  if (!writeFailed_ && std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) writeFailed_ = true;
  // Emptied even after a failure, so a long play with a full disk does not keep filling memory.
  text_.clear();
  // fwrite may only have filled the C library's buffer, so an error of the disk itself can first
  // show here.
  if (finished_ && std::fflush(file_) != 0) writeFailed_ = true;
  if (writeFailed_) {
    error = "--record " + path_ + ": the recording could not be written in full";
    return false;
  }
  return true;
}

}  // namespace app
