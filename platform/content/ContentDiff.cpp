/*
 * Lists the places where two content versions disagree. DiffContent gathers the paths of both
 * versions, reads and parses each pair, and hands the two roots to a Differ, which walks them side
 * by side and appends to the caller's list. A value that one side lacks travels through the walk
 * as a null node and comes out as empty text.
 */
#include "platform/content/ContentDiff.h"

#include <algorithm>
#include <set>

#include "platform/content/detail/JsonDocument.h"

namespace engine {

namespace {

using content_detail::JsonDocument;
using content_detail::JsonNode;

// The value as its file writes it, on one line.
std::string Written(const JsonDocument& document, const JsonNode& node) {
  std::string text = document.Text().substr(node.offset, node.end - node.offset);
  std::string line;
  bool blank = false;
  // Each run of whitespace shrinks to one space and leading whitespace is dropped, so a list
  // spread over several lines reads as "[1, 2]".
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (space && !blank && !line.empty()) line += ' ';
    if (!space) line += c;
    blank = space;
  }
  return line;
}

// Both nodes must be of one kind, which Compare tests first; it sends no lists or objects here, so
// they need no case.
bool SameScalar(const JsonNode& a, const JsonNode& b) {
  switch (a.kind) {
    case JsonNode::Kind::Null:
      return true;
    case JsonNode::Kind::Bool:
      return a.boolean == b.boolean;
    case JsonNode::Kind::Number:
      return a.number == b.number;
    case JsonNode::Kind::String:
      return a.text == b.text;
    default:
      return false;
  }
}

class Differ {
 public:
  Differ(std::string file, const JsonDocument& a, const JsonDocument& b, std::vector<ContentDifference>& out)
      : file_(std::move(file)), a_(a), b_(b), out_(out) {}

  void Compare(const JsonNode* a, const JsonNode* b, const std::string& pointer) {
    if (!a || !b) {
      out_.push_back({file_, pointer, a ? Written(a_, *a) : "", b ? Written(b_, *b) : ""});
      return;
    }
    if (a->kind != b->kind || (!a->IsObject() && !a->IsArray() && !SameScalar(*a, *b))) {
      out_.push_back({file_, pointer, Written(a_, *a), Written(b_, *b)});
      return;
    }
    if (a->IsArray()) {
      // Running to the longer length reports surplus elements against null: at "/x", [1, 2]
      // against [1, 3, 4] gives "/x/1" from 2 to 3 and "/x/2" from nothing to 4. Elements pair by
      // index, so one inserted at the front shifts all that follow.
      for (size_t i = 0; i < std::max(a->items.size(), b->items.size()); ++i) {
        std::string at = pointer;
        content_detail::AppendPointer(at, i);
        Compare(i < a->items.size() ? &a->items[i] : nullptr, i < b->items.size() ? &b->items[i] : nullptr, at);
      }
    } else if (a->IsObject()) {
      for (const content_detail::JsonMember& member : a->members) {
        std::string at = pointer;
        content_detail::AppendPointer(at, member.key);
        Compare(&member.value, b->Find(member.key), at);
      }
      // Members that both sides have were compared above, so only those of b alone are left, and
      // they follow a's in the output.
      for (const content_detail::JsonMember& member : b->members) {
        if (a->Find(member.key)) continue;
        std::string at = pointer;
        content_detail::AppendPointer(at, member.key);
        Compare(nullptr, &member.value, at);
      }
    }
  }

 private:
  std::string file_;
  const JsonDocument& a_;
  const JsonDocument& b_;
  std::vector<ContentDifference>& out_;
};

}  // namespace

std::vector<ContentDifference> DiffContent(const ContentSource& before, const ContentSource& after) {
  std::set<std::string> files;
  for (const char* folder : {"scenes", "templates", "assets"}) {
    for (const std::string& path : before.List(folder)) files.insert(path);
    for (const std::string& path : after.List(folder)) files.insert(path);
  }
  std::vector<ContentDifference> differences;
  for (const std::string& file : files) {
    const std::optional<std::string> a = before.Read(file), b = after.Read(file);
    if (!a || !b) {
      differences.push_back({file, "", a ? "(the file)" : "", b ? "(the file)" : ""});
      continue;
    }
    // Equal text skips the parsing, so a file that is the same in both versions adds no entry,
    // even a malformed one.
    if (*a == *b) continue;
    const JsonDocument left = JsonDocument::Parse(*a), right = JsonDocument::Parse(*b);
    if (!left.Ok() || !right.Ok()) {
      differences.push_back(
          {file, "", left.Ok() ? "(the file)" : "(malformed JSON)", right.Ok() ? "(the file)" : "(malformed JSON)"});
      continue;
    }
    Differ(file, left, right, differences).Compare(&left.Root(), &right.Root(), "");
  }
  return differences;
}

}  // namespace engine
