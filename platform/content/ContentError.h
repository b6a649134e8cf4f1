#pragma once
// One problem found in content: which file, where in it, and what was expected.

#include <string>
#include <vector>

namespace engine {

struct ContentError {
  /// The content path of the file ("scenes/main.json"); empty when no file is involved.
  std::string file;
  /// 1-based line and column (in bytes) of the value in the file; 0 when unknown.
  int line = 0;
  int column = 0;
  /// JSON pointer to the value ("/objects/2/components/0/speed"); empty for the whole file.
  std::string pointer;
  /// What is wrong and what was expected.
  std::string message;
  /// A warning: the content plays, but likely not as meant. Never refuses content.
  bool warning = false;

  /// "scenes/main.json:3:14: /objects/0/name: expected a string, got a number"; a warning reads
  /// "scenes/main.json:3:14: warning: /objects/0/name: ...".
  std::string ToString() const;
  bool operator==(const ContentError&) const = default;
};

using ContentErrors = std::vector<ContentError>;

/// Orders errors file by file, then by line and column; errors of one place keep their order.
void SortByPlace(ContentErrors& errors);

/// Every error as ToString() gives it, one a line.
std::string ToText(const ContentErrors& errors);

}  // namespace engine
