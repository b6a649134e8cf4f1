/*
 * Builds a JsonNode tree from JSON text and records where each value lies, in bytes. Parse hands
 * nlohmann's SAX parser a pair of CountingIterators and a DocumentBuilder that share one
 * furthest-read pointer; value events carry no position, so the builder works out each token's
 * start from how far the parser has got. A stack of open containers tells where the next value
 * belongs. Afterwards Deepest follows a JSON pointer as far as the tree goes, and LineColumn finds
 * an offset's line by binary search.
 */
#include "platform/content/detail/JsonDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine::content_detail {

// Scans from the front, so while an object still holds a duplicate key the earliest member is
// found.
const JsonNode* JsonNode::Find(std::string_view key) const {
  for (const JsonMember& member : members)
    if (member.key == key) return &member.value;
  return nullptr;
}

std::string_view Describe(JsonNode::Kind kind) {
  switch (kind) {
    case JsonNode::Kind::Null:
      return "null";
    case JsonNode::Kind::Bool:
      return "a boolean";
    case JsonNode::Kind::Number:
      return "a number";
    case JsonNode::Kind::String:
      return "a string";
    case JsonNode::Kind::Array:
      return "a list";
    case JsonNode::Kind::Object:
      return "an object";
  }
  return "a value";
}

// Escapes character by character, so the tildes it adds are not escaped again: the key "a/b~c"
// appends "/a~1b~0c".
void AppendPointer(std::string& pointer, std::string_view key) {
  pointer += '/';
  for (char c : key) {
    if (c == '~')
      pointer += "~0";
    else if (c == '/')
      pointer += "~1";
    else
      pointer += c;
  }
}

const JsonNode& JsonDocument::Deepest(std::string_view pointer, size_t* walked) const {
  const JsonNode* node = &root_;
  const size_t whole = pointer.size();
  if (walked) *walked = 0;
  while (!pointer.empty() && pointer.front() == '/') {
    pointer.remove_prefix(1);
    const size_t end = pointer.find('/');
    std::string key(pointer.substr(0, end));
    pointer = end == std::string_view::npos ? std::string_view() : pointer.substr(end);
    // Stepping past each replaced character keeps it from being read as part of a new escape:
    // "~01" becomes "~1", not "/".
    for (size_t at = 0; (at = key.find('~', at)) != std::string::npos; ++at)
      key.replace(at, 2, key.compare(at, 2, "~1") == 0 ? "/" : "~");
    const JsonNode* next = nullptr;
    if (node->IsObject()) {
      next = node->Find(key);
    } else if (node->IsArray() && !key.empty() && key.find_first_not_of("0123456789") == std::string::npos) {
      // The digits check rules out signs and blanks, which strtoull would accept; a number too
      // large for it saturates and so fails the bounds test.
      const size_t index = std::strtoull(key.c_str(), nullptr, 10);
      if (index < node->items.size()) next = &node->items[index];
    }
    if (!next) break;
    node = next;
    // Updated only after a step succeeds: for "/a/b" where `a` exists but `b` does not, it stays
    // at 4 - 2 = 2, the length of "/a".
    if (walked) *walked = whole - pointer.size();
  }
  return *node;
}

void AppendPointer(std::string& pointer, size_t index) {
  pointer += '/';
  pointer += std::to_string(index);
}

namespace {

// Walks the text for the parser and tells how far it has read: token positions come from that.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    ++at_;
    // Copies of the iterator share this pointer, and a copy that lags behind must not move it
    // back.
    if (at_ > *furthest_) *furthest_ = at_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
  bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  const char** furthest_;
};

}  // namespace

// Builds the node tree from the parser's events.
class DocumentBuilder {
 public:
  using Json = nlohmann::json;

  // Takes the address of the text now, so text_ must already be filled and must not change while
  // parsing.
  DocumentBuilder(JsonDocument& document, const char** furthest)
      : document_(document), begin_(document.text_.data()), furthest_(furthest) {}

  bool null() { return Value(JsonNode{}); }
  bool boolean(bool value) {
    JsonNode node;
    node.kind = JsonNode::Kind::Bool;
    node.boolean = value;
    return Value(std::move(node));
  }
  bool number_integer(Json::number_integer_t value) {
    JsonNode node;
    node.kind = JsonNode::Kind::Number;
    node.number = static_cast<double>(value);
    node.isInteger = true;
    node.integer = value;
    return Value(std::move(node));
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    JsonNode node;
    node.kind = JsonNode::Kind::Number;
    node.number = static_cast<double>(value);
    // Whole numbers without a minus sign arrive here. 9223372036854775807 still fits int64; one
    // more leaves `isInteger` false and only the double set.
    if (value <= static_cast<Json::number_unsigned_t>(std::numeric_limits<int64_t>::max())) {
      node.isInteger = true;
      node.integer = static_cast<int64_t>(value);
    }
    return Value(std::move(node));
  }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    JsonNode node;
    node.kind = JsonNode::Kind::Number;
    node.number = value;
    return Value(std::move(node));
  }
  bool string(Json::string_t& value) {
    JsonNode node;
    node.kind = JsonNode::Kind::String;
    node.text = std::move(value);
    return Value(std::move(node));
  }
  bool binary(Json::binary_t&) { return Value(JsonNode{}); }

  bool start_object(std::size_t) { return Open(JsonNode::Kind::Object); }
  bool start_array(std::size_t) { return Open(JsonNode::Kind::Array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& key) {
    JsonNode& object = *open_.back();
    JsonMember member;
    member.keyOffset = TokenStart();
    Consumed();
    member.key = std::move(key);
    if (object.Find(member.key)) {
      std::string pointer = CurrentPointer(false);
      AppendPointer(pointer, member.key);
      document_.problems_.push_back({member.keyOffset, pointer, "duplicate key \"" + member.key + "\""});
      // The duplicate is still appended below, because its value needs a member to land in;
      // Close() removes it by this index.
      duplicates_.back().push_back(object.members.size());
    }
    object.members.push_back(std::move(member));
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& exception) {
    std::string what = exception.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    size_t column = what.find("column ");
    size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    // The parser counts the characters read, so position 2 means offset 1. At the end of the input
    // the count can run past the text, hence the clamp.
    size_t offset = position > 0 ? position - 1 : 0;
    offset = std::min(offset, document_.text_.size());
    document_.problems_.push_back({offset, CurrentPointer(), "malformed JSON: " + reason});
    failed_ = true;
    return false;
  }

  bool Failed() const { return failed_; }

 private:
  // Where the token just read begins: the parser has read up to its end (one character
  // further after a number), and only blanks, commas and colons lie between tokens.
  size_t TokenStart() const {
    const std::string& text = document_.text_;
    // In `[1,2]` the parser has already read the comma when it reports the 1, so lastEnd_ is 3,
    // where the 2 starts; in `[1, 2]` the blank at 3 is skipped and the start is 4.
    size_t i = lastEnd_;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == ',' || text[i] == ':'))
      ++i;
    return i;
  }
  void Consumed() { lastEnd_ = static_cast<size_t>(*furthest_ - begin_); }

  // The returned pointer stays valid while its node is open, because siblings that could make the
  // parent's vector reallocate are appended only after it closes. In an object, key() has already
  // added the member that waits for this value.
  JsonNode* Place(JsonNode&& node) {
    if (open_.empty()) {
      document_.root_ = std::move(node);
      return &document_.root_;
    }
    JsonNode& parent = *open_.back();
    if (parent.kind == JsonNode::Kind::Array) {
      parent.items.push_back(std::move(node));
      return &parent.items.back();
    }
    parent.members.back().value = std::move(node);
    return &parent.members.back().value;
  }

  bool Value(JsonNode&& node) {
    node.offset = TokenStart();
    Consumed();
    node.end = ScalarEnd(node.offset);
    Place(std::move(node));
    return true;
  }

  // Where the scalar that starts at `offset` ends: the parser may have read one character past
  // it (after a number), and every scalar ends in a letter, a digit or a quote.
  size_t ScalarEnd(size_t offset) const {
    const std::string& text = document_.text_;
    // In `[12 ]` the number starts at 1 and lastEnd_ is 4; the blank at 3 is dropped, which gives
    // an end of 3.
    size_t end = std::min(lastEnd_, text.size());
    while (end > offset + 1 && !std::isalnum(static_cast<unsigned char>(text[end - 1])) && text[end - 1] != '"') --end;
    return end;
  }

  bool Open(JsonNode::Kind kind) {
    size_t offset = TokenStart();
    Consumed();
    // open_ counts the containers around this one: the 128th opens at size 127, the 129th is
    // refused before it enters the tree. The limit also bounds the recursion that destroys nested
    // nodes.
    if (static_cast<int>(open_.size()) >= JsonDocument::kMaxDepth) {
      document_.problems_.push_back(
          {offset, CurrentPointer(), "nesting deeper than " + std::to_string(JsonDocument::kMaxDepth) + " levels"});
      failed_ = true;
      return false;
    }
    JsonNode node;
    node.kind = kind;
    node.offset = offset;
    open_.push_back(Place(std::move(node)));
    duplicates_.emplace_back();
    return true;
  }

  bool Close() {
    Consumed();
    JsonNode& closed = *open_.back();
    closed.end = lastEnd_;
    // Later duplicates were reported; the first value of a key counts.
    const std::vector<size_t>& duplicates = duplicates_.back();
    // Goes from the back, so that erasing one member leaves the remaining indices right: with
    // three members of the same name, 2 goes before 1.
    for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it)
      closed.members.erase(closed.members.begin() + static_cast<std::ptrdiff_t>(*it));
    duplicates_.pop_back();
    open_.pop_back();
    return true;
  }

  // The pointer of the value being read; `intoInner` adds the place inside the innermost
  // container (the element or member being read there).
  std::string CurrentPointer(bool intoInner = true) const {
    std::string pointer;
    // An outer array already holds the child being read, so that child's index is size - 1; the
    // innermost one has yet to receive its next element, whose index is size. An error at the x in
    // `[0, [5, x` gives "/1/1".
    for (size_t depth = 0; depth < open_.size(); ++depth) {
      const JsonNode& node = *open_[depth];
      bool inner = depth + 1 == open_.size();
      if (inner && !intoInner) break;
      if (node.kind == JsonNode::Kind::Array)
        AppendPointer(pointer, inner ? node.items.size() : node.items.size() - 1);
      else if (!node.members.empty())
        AppendPointer(pointer, node.members.back().key);
    }
    return pointer;
  }

  JsonDocument& document_;
  const char* begin_;
  const char** furthest_;
  size_t lastEnd_ = 0;
  // Pointers into the document's tree, outermost first; duplicates_ runs parallel to it, with one
  // list of member indices per open container.
  std::vector<JsonNode*> open_;
  std::vector<std::vector<size_t>> duplicates_;
  bool failed_ = false;
};

JsonDocument JsonDocument::Parse(std::string text) {
  JsonDocument document;
  document.text_ = std::move(text);
  document.lineStarts_.push_back(0);
  for (size_t i = 0; i < document.text_.size(); ++i)
    if (document.text_[i] == '\n') document.lineStarts_.push_back(i + 1);

  const char* begin = document.text_.data();
  const char* end = begin + document.text_.size();
  const char* furthest = begin;
  DocumentBuilder builder(document, &furthest);
  bool parsed = false;
  try {
    // The `true` refuses further content after the root value, the `false` refuses comments.
    parsed = nlohmann::json::sax_parse(CountingIterator(begin, &furthest), CountingIterator(end, &furthest), &builder,
                                       nlohmann::json::input_format_t::json, true, false);
  } catch (const std::exception& e) {
    // The parser reports through parse_error; anything else is treated alike.
    document.problems_.push_back({0, "", std::string("malformed JSON: ") + e.what()});
    parsed = false;
  }
  document.ok_ = parsed && !builder.Failed();
  // Makes sure that a failed parse has at least one problem to show; duplicate keys alone leave
  // ok_ true.
  if (!document.ok_ && document.problems_.empty())
    document.problems_.push_back({document.text_.size(), "", "malformed JSON"});
  return document;
}

void JsonDocument::LineColumn(size_t offset, int& line, int& column) const {
  auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  size_t index = static_cast<size_t>(after - lineStarts_.begin()) - 1;
  line = static_cast<int>(index + 1);
  column = static_cast<int>(offset - lineStarts_[index] + 1);
}

}  // namespace engine::content_detail
