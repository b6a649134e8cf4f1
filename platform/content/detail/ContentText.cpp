/*
 * Builds the wording used by the content checks and judges whether a path string may name a
 * content file. The functions keep no state and read no files: they take strings, type information
 * or parsed nodes and return new text or fixed phrases. An unknown name goes through Unknown,
 * which asks Suggest for the nearest known name by edit distance and otherwise falls back to a
 * joined list. PathProblem and Suggest use an empty string for "nothing to say", so callers must
 * test for it.
 */
#include "platform/content/detail/ContentText.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/core/Format.h"

namespace engine::content_detail {

namespace {

// Counts the single-character inserts, removals and replacements that turn `a` into `b`, ignoring
// case: "sped" to "speed" is 1, "Speed" to "speed" is 0. One row of the usual table is enough,
// since each cell needs only its left, upper and upper-left neighbours.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Saved before the cell is overwritten, because the next column needs this old value as its
      // diagonal.
      size_t above = row[j];
      bool same =
          std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// The text goes in unescaped, so the result is meant for reading, not for parsing.
std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string ChainText(const std::vector<std::string>& paths) {
  constexpr size_t kEnds = 3;  // files kept at each end of a long chain
  std::string text;
  for (size_t i = 0; i < paths.size(); ++i) {
    // Up to 8 paths are written in full. With 9, indexes 3 to 5 are cut, and index 3 alone writes
    // "(3 more)" in their place.
    const bool cut = paths.size() > 2 * kEnds + 2 && i >= kEnds && i < paths.size() - kEnds;
    if (cut && i != kEnds) continue;
    text += (i == 0 ? "" : " -> ") + (cut ? "(" + std::to_string(paths.size() - 2 * kEnds) + " more)" : paths[i]);
  }
  return text;
}

std::string Stem(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // A name that is just ".json" stays whole, so the stem does not become empty.
  if (name.size() > 5 && name.substr(name.size() - 5) == ".json") name.remove_suffix(5);
  return std::string(name);
}

// Why `path` is not a content path of a file under `folder`, or "" when it is one.
std::string PathProblem(std::string_view path, std::string_view folder) {
  std::string example = Quote(std::string(folder) + "/name.json");
  std::string prefix = std::string(folder) + "/";
  // A search allowed to match only at position 0, which makes it a "starts with" test.
  if (path.rfind(prefix, 0) != 0)
    return "expected a path under " + prefix + " like " + example + ", got " + Quote(path);
  if (path.size() <= 5 || path.substr(path.size() - 5) != ".json")
    return Quote(path) + " does not name a .json file (expected a path like " + example + ")";
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // The prefix and suffix tests alone would let "templates/../x.json" pass. Empty and "." parts
    // would give one file several spellings, while sessions find files by their path string.
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos)
      return Quote(path) + " is not a plain content path (empty, \".\" or \"..\" parts, or \"\\\")";
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return "";
}

// `unknown field "sped" of Probe (did you mean "speed"?)`, or the list of names when none is
// close (when `listLabel` is given).
std::string Unknown(std::string_view what, std::string_view name, std::string_view owner,
                    const std::vector<std::string>& names, std::string_view listLabel) {
  // `owner` is appended as it is, so it must bring its own leading space, as in " of Probe".
  std::string text = "unknown " + std::string(what) + " " + Quote(name) + std::string(owner);
  std::string guess = Suggest(name, names);
  if (!guess.empty()) return text + " (did you mean " + Quote(guess) + "?)";
  if (!listLabel.empty() && !names.empty()) return text + " (" + std::string(listLabel) + ": " + Join(names) + ")";
  return text;
}

std::vector<std::string> FieldNames(const TypeInfo& type) {
  std::vector<std::string> names;
  for (const FieldInfo& field : type.fields) names.push_back(field.name);
  return names;
}

std::string NumberText(const JsonNode& node) {
  // Integers are printed from the integer value, so large ones keep all their digits.
  return node.isInteger ? std::to_string(node.integer) : ToText(node.number);
}

std::string_view ArgumentDescription(WiredArgumentKind kind) {
  switch (kind) {
    case WiredArgumentKind::Float:
      return "a number";
    case WiredArgumentKind::Int:
      return "a whole number";
    case WiredArgumentKind::Bool:
      return "true or false";
    case WiredArgumentKind::String:
      return "a string";
    case WiredArgumentKind::Asset:
      return "an asset {\"asset\": ...}";
    case WiredArgumentKind::None:
      break;
  }
  return "no";
}

std::string_view ReferenceForm(ValueKind kind) {
  switch (kind) {
    case ValueKind::ComponentRef:
      return "a component reference {\"component\": \"Root/Child\", \"type\": name} or {\"template\": path}";
    case ValueKind::AssetRef:
      return "an asset reference {\"asset\": \"assets/name.json\"}";
    default:
      return "an object reference {\"object\": \"Root/Child\"} or {\"template\": path}";
  }
}

std::string Suggest(std::string_view name, const std::vector<std::string>& candidates) {
  std::string best;
  size_t bestDistance = std::numeric_limits<size_t>::max();
  for (const std::string& candidate : candidates) {
    size_t distance = EditDistance(name, candidate);
    // Strictly less, so the earliest of equally close candidates wins.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
    }
  }
  // One edit is allowed per three characters, and at least one: a 4-letter name allows 1, a
  // 9-letter name 3. The distance must also be below the name's length, or "x" would be
  // "corrected" to "y" with nothing in common. That test also yields "" for an empty name, and an
  // empty candidate list leaves the distance far above the limit.
  size_t allowed = std::max<size_t>(1, name.size() / 3);
  return bestDistance <= allowed && bestDistance < name.size() ? best : "";
}

}  // namespace engine::content_detail
