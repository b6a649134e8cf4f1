/*
 * Turns the text of command-line options into checked values and finds scene files by name. The
 * functions that can refuse their input return false with a message that quotes it, and the window
 * size and timed key are handed out only once every part has passed. FindScene builds on
 * ScenePath: the name is checked as text first, then looked up on disk.
 */
#include "app/RunOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/content/detail/ContentText.h"

namespace app {

namespace {

// A whole number of pixels from `text`, all of it digits, 1 to kMaxWindowSide.
bool ParseSide(std::string_view text, int& side) {
  // Five characters always fit an int, so a long row of digits is refused here and not as an
  // overflow.
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "540px" fails the end test. It
  // does accept a minus sign, which the lower bound turns away.
  if (failure != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxWindowSide) return false;
  side = value;
  return true;
}

}  // namespace

int64_t FramesToPlay(double seconds, int fps) {
  // The small subtraction absorbs rounding in the product: 0.07 s at 100 fps comes out a hair
  // above 7, and ceil alone would give 8 frames. A real fraction still rounds up, as 0.01 s at 60
  // fps is 0.6 and gives 1.
  const double frames = std::ceil(seconds * fps - 1e-9);
  // A positive time too short to survive the subtraction still plays one frame; zero or less plays
  // none.
  return seconds > 0 ? std::max<int64_t>(1, static_cast<int64_t>(frames)) : 0;
}

bool ParseWindowSize(const std::string& text, int& width, int& height, std::string& error) {
  size_t cross = text.find_first_of("xX");
  int w = 0, h = 0;
  // The test for a missing cross must come first, since the substr calls need a real position.
  // "540x" leaves an empty height and "540x960x2" the height "960x2"; ParseSide refuses both.
  if (cross == std::string::npos || !ParseSide(std::string_view(text).substr(0, cross), w) ||
      !ParseSide(std::string_view(text).substr(cross + 1), h)) {
    error = "--size expects WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kMaxWindowSide) +
            " (such as 540x960), got \"" + text + "\"";
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool ParseTimedCall(const std::string& text, TimedCall& call, std::string& error) {
  call.original = text;
  return engine::ParseDesignerCall(text, call, error);
}

bool ParseTimedKey(const std::string& text, TimedKey& key, std::string& error) {
  const std::string prefix = "--key \"" + text + "\": ";
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    error = prefix + "expected TIME:KEY, such as 2.5:Space";
    return false;
  }
  const std::string timeText = text.substr(0, colon);
  char* end = nullptr;
  const double time = std::strtod(timeText.c_str(), &end);
  // An empty TIME needs its own test, because strtod then stops at the end of the text as it does
  // after a full number. The comparisons are negated so that "nan", which strtod accepts, fails
  // them; "inf" fails the upper bound.
  if (timeText.empty() || end != timeText.c_str() + timeText.size() || !(time >= 0) || !(time <= kMaxGameSeconds)) {
    error = prefix + "TIME \"" + timeText + "\" is not a number of game seconds from 0 up to 1e9";
    return false;
  }
  const std::string name = text.substr(colon + 1);
  const std::optional<engine::Key> found = engine::KeyFromName(name);
  if (!found || *found == engine::Key::None) {
    error = prefix + "no key named \"" + name +
            "\" (keys are named A to Z, Alpha0 to Alpha9, Space, Return, Escape, Tab, " +
            "Backspace, LeftArrow, RightArrow, UpArrow, DownArrow, LeftShift, RightShift, LeftControl, RightControl, "
            "F1 to F12)";
    return false;
  }
  key.time = time;
  key.key = *found;
  key.original = text;
  return true;
}

bool ScenePath(const std::string& scene, std::string& path, std::string& error) {
  std::string name = scene;
  // "main.json" and "main" mean the same scene. A bare ".json" is too short to be cut and is
  // refused below for its leading dot.
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
  // Without separators or a leading dot the name can only mean an entry directly in scenes/, not
  // "../main".
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.front() == '.') {
    error = "--scene \"" + scene + "\": expected the name of a scene file under scenes/, such as main or prototype";
    return false;
  }
  path = "scenes/" + name + ".json";
  return true;
}

bool FindScene(const std::string& contentDir, const std::string& scene, std::string& path, std::string& error) {
  if (!ScenePath(scene, path, error)) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  // A content folder that does not exist also passes: that is not the scene option's fault, and
  // loading the content reports it.
  if (!fs::is_directory(contentDir, ec) || fs::is_regular_file(fs::path(contentDir) / path, ec)) return true;
  // The main scene missing is the content's fault, not the option's: the loader names it as
  // validate does ("content/scenes/main.json: no such file in content").
  if (path == "scenes/" + std::string(kMainSceneName) + ".json") return true;
  std::vector<std::string> scenes;
  // The error code keeps an unreadable folder from throwing; the loop just ends, and the list
  // holds what was found so far.
  for (fs::directory_iterator it(fs::path(contentDir) / "scenes", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) scenes.push_back(it->path().stem().string());
  // A directory is listed in no particular order, so sorting keeps the message the same from one
  // machine to another.
  std::sort(scenes.begin(), scenes.end());
  error = "--scene \"" + scene + "\": content \"" + contentDir + "\" has no " + path;
  if (scenes.empty()) {
    error += " (it has no scenes at all)";
    return false;
  }
  // Compares the stem of the path, not the option's text, so a name given with ".json" is matched
  // against the other stems on equal terms.
  const std::string guess = engine::content_detail::Suggest(fs::path(path).stem().string(), scenes);
  error += " (" + (guess.empty() ? std::string() : "did you mean \"" + guess + "\"? ") +
           "the scenes there: " + engine::content_detail::Join(scenes) + ")";
  return false;
}

}  // namespace app
