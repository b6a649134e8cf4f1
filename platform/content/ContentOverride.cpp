/*
 * Changes single values of content files as they are read, leaving the stored files alone.
 * ParseContentOverride turns one option text into a ContentOverride, and WithOverrides wraps a
 * source with a list of them. Both Read and Problems of the wrapper go through Apply, which
 * splices the values into the file's text one after another; Read ignores overrides that fit
 * nowhere, while Problems reports them. A caller that needs to know about those must therefore ask
 * for Problems.
 */
#include "platform/content/ContentOverride.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/content/detail/ContentText.h"
#include "platform/content/detail/JsonDocument.h"

namespace engine {

namespace {

using content_detail::JsonDocument;
using content_detail::JsonNode;

constexpr const char* kForm = "expected FILE#/json/pointer=VALUE, such as assets/force.json#/elements/4/price=30";

// Why `file` names no content file, or "".
std::string FileProblem(std::string_view file) {
  for (const char* folder : {"scenes", "templates", "assets"})
    if (file.rfind(std::string(folder) + "/", 0) == 0) return content_detail::PathProblem(file, folder);
  return "expected a file under scenes/, templates/ or assets/, got " + content_detail::Quote(file);
}

// A pointer segment as the key it stands for ("~1" is "/", "~0" is "~").
std::string Unescape(std::string_view segment) {
  std::string key;
  for (size_t i = 0; i < segment.size(); ++i) {
    // One pass from left to right decodes each escape once: "~01" gives "~1", not "/". A "~" at
    // the end or before another character stays as it is.
    if (segment[i] == '~' && i + 1 < segment.size() && (segment[i + 1] == '0' || segment[i + 1] == '1')) {
      key += segment[i + 1] == '1' ? '/' : '~';
      ++i;
    } else {
      key += segment[i];
    }
  }
  return key;
}

// The pointer is the full one asked for, but line and column are those of the nearest value
// reached, counted in the text with earlier overrides already applied.
ContentError Problem(std::string_view file, const JsonDocument& document, const JsonNode& at, std::string pointer,
                     std::string message) {
  ContentError error{std::string(file), 0, 0, std::move(pointer), "--set: " + std::move(message)};
  document.LineColumn(at.offset, error.line, error.column);
  return error;
}

// Writes `override` into `text`; false with `problem` when its pointer leads nowhere.
bool Splice(std::string_view file, std::string& text, const ContentOverride& override, ContentError& problem) {
  const JsonDocument document = JsonDocument::Parse(text);
  if (!document.Ok()) return true;  // the loader names what is malformed
  // Counts the characters of the pointer that led to an existing value. For "/elements/4/price" on
  // a list of 3 elements it is 9, the length of "/elements", and the rest is "/4/price".
  size_t walked = 0;
  const JsonNode& node = document.Deepest(override.pointer, &walked);
  const std::string_view rest = std::string_view(override.pointer).substr(walked);
  if (rest.empty()) {
    // The node's offsets fit only the text that was parsed, so the document must not be used after
    // this edit; the next override parses the text anew.
    text.replace(node.offset, node.end - node.offset, override.value);
    return true;
  }
  const std::string_view segment = rest.substr(1);
  const std::string reached = walked == 0 ? "the file's top" : override.pointer.substr(0, walked);
  // Only the last segment may be missing. A further "/" would mean that a parent is missing too,
  // and parents are not created.
  if (node.IsObject() && segment.find('/') == std::string_view::npos) {
    // A member the object leaves out: written first, so the rest of the file keeps its lines.
    std::string member = nlohmann::json(Unescape(segment)).dump() + ": " + override.value;
    // Setting "/hard" to true turns {"a": 1} into {"hard": true, "a": 1}. An empty object gets no
    // comma, which would leave invalid JSON.
    if (!node.members.empty()) member += ", ";
    text.insert(node.offset + 1, member);
    return true;
  }
  std::string what = node.IsArray() ? "a list of " + std::to_string(node.items.size()) + " has no element " +
                                          content_detail::Quote(segment.substr(0, segment.find('/')))
                     : node.IsObject()
                         ? "no member " + content_detail::Quote(Unescape(segment.substr(0, segment.find('/'))))
                         : std::string(content_detail::Describe(node.kind)) + " has no members";
  problem = Problem(file, document, node, override.pointer,
                    "nothing at this pointer: " + what + " at " + reached + " (--set \"" + override.original + "\")");
  return false;
}

}  // namespace

bool ParseContentOverride(std::string_view text, ContentOverride& override, std::string& error) {
  const size_t hash = text.find('#');
  // The search for "=" starts at the "#", so a file name may contain one. The first "=" after it
  // ends the pointer, so the value may contain more of them but a key may not.
  const size_t equals = hash == std::string_view::npos ? std::string_view::npos : text.find('=', hash);
  // The pointer has to start with "/", so an override cannot replace a whole file through an empty
  // pointer.
  if (hash == std::string_view::npos || equals == std::string_view::npos || text.substr(hash + 1, 1) != "/") {
    error = "--set \"" + std::string(text) + "\": " + kForm;
    return false;
  }
  ContentOverride parsed{std::string(text.substr(0, hash)), std::string(text.substr(hash + 1, equals - hash - 1)),
                         std::string(text.substr(equals + 1)), std::string(text)};
  if (std::string problem = FileProblem(parsed.file); !problem.empty()) {
    error = "--set \"" + parsed.original + "\": " + problem;
    return false;
  }
  // The value is spliced in as raw text, so it must be JSON by itself or it would break the file
  // around it.
  const JsonDocument value = JsonDocument::Parse(parsed.value);
  if (!value.Ok()) {
    error = "--set \"" + parsed.original + "\": the value " + content_detail::Quote(parsed.value) + " is not JSON (" +
            value.Problems().front().message + "); a text is written in quotes: '\"easy\"'";
    return false;
  }
  // Assigned only after all checks, so a refused text leaves the caller's override untouched.
  override = std::move(parsed);
  return true;
}

OverrideSource::OverrideSource(std::shared_ptr<const ContentSource> base, std::vector<ContentOverride> overrides)
    : base_(std::move(base)), overrides_(std::move(overrides)) {}

std::optional<std::string> OverrideSource::Apply(std::string_view path, ContentErrors* problems) const {
  std::optional<std::string> text = base_->Read(path);
  if (!text) return text;
  for (const ContentOverride& override : overrides_) {
    ContentError problem;
    // Overrides run in list order on the text the earlier ones left, so the last one for a pointer
    // wins, and one may reach into a value just written. A failed Splice leaves the text unchanged
    // and the others still run.
    if (override.file == path && !Splice(path, *text, override, problem) && problems) problems->push_back(problem);
  }
  return text;
}

std::optional<std::string> OverrideSource::Read(std::string_view path) const { return Apply(path, nullptr); }

ContentErrors OverrideSource::Problems() const {
  ContentErrors problems;
  std::vector<std::string> checked;
  for (const ContentOverride& override : overrides_) {
    // One Apply covers all overrides of a file, so visiting the file again would report its
    // problems twice.
    if (std::find(checked.begin(), checked.end(), override.file) != checked.end()) continue;
    checked.push_back(override.file);
    if (!Apply(override.file, &problems))
      problems.push_back({override.file, 0, 0, override.pointer,
                          "--set: the content has no such file (--set \"" + override.original + "\")"});
  }
  return problems;
}

std::shared_ptr<const ContentSource> WithOverrides(std::shared_ptr<const ContentSource> base,
                                                   std::vector<ContentOverride> overrides) {
  // Without overrides the base is handed back unwrapped, so its reads and problems stay its own.
  if (overrides.empty()) return base;
  return std::make_shared<OverrideSource>(std::move(base), std::move(overrides));
}

}  // namespace engine
