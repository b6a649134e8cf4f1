#pragma once
// A parsed JSON file that remembers where each value starts, for error messages. Private to
// the content loader; the parser behind it stays in the .cpp.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::content_detail {

struct JsonMember;

/// One JSON value. Object members keep their order in the file.
struct JsonNode {
  enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  /// Numbers: the value, and whether it was written as a whole number that fits int64.
  double number = 0;
  bool isInteger = false;
  int64_t integer = 0;
  std::string text;
  std::vector<JsonNode> items;
  std::vector<JsonMember> members;
  /// Byte offset of the value's first character, and one past its last.
  size_t offset = 0;
  size_t end = 0;

  bool IsObject() const { return kind == Kind::Object; }
  bool IsArray() const { return kind == Kind::Array; }
  bool IsString() const { return kind == Kind::String; }
  bool IsNumber() const { return kind == Kind::Number; }
  bool IsNull() const { return kind == Kind::Null; }
  /// The member `key` of an object, or nullptr.
  const JsonNode* Find(std::string_view key) const;
};

struct JsonMember {
  std::string key;
  /// Byte offset of the key's opening quote.
  size_t keyOffset = 0;
  JsonNode value;
};

/// "a string", "an array", ... for messages.
std::string_view Describe(JsonNode::Kind kind);

/// A problem found while parsing: where, and what.
struct JsonProblem {
  size_t offset = 0;
  std::string pointer;
  std::string message;
};

class JsonDocument {
 public:
  /// Deepest nesting of arrays and objects accepted; deeper files are refused, not recursed into.
  static constexpr int kMaxDepth = 128;

  /// Parses `text`. Malformed JSON leaves `Ok()` false with one problem; duplicate keys are
  /// problems too but keep the document usable (the first value counts).
  static JsonDocument Parse(std::string text);

  bool Ok() const { return ok_; }
  const JsonNode& Root() const { return root_; }
  const std::vector<JsonProblem>& Problems() const { return problems_; }
  /// 1-based line and column (in bytes) of byte `offset`.
  void LineColumn(size_t offset, int& line, int& column) const;
  /// The value at JSON pointer `pointer`, or the deepest value on its way that exists (a field
  /// left out points at its owner). `walked`, when given, receives how much of the pointer led
  /// to that value.
  const JsonNode& Deepest(std::string_view pointer, size_t* walked = nullptr) const;
  /// The text parsed.
  const std::string& Text() const { return text_; }

 private:
  friend class DocumentBuilder;

  std::string text_;
  std::vector<size_t> lineStarts_;
  JsonNode root_;
  std::vector<JsonProblem> problems_;
  bool ok_ = false;
};

/// Appends `key` to a JSON pointer, escaping "~" and "/".
void AppendPointer(std::string& pointer, std::string_view key);
void AppendPointer(std::string& pointer, size_t index);

}  // namespace engine::content_detail
