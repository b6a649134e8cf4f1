/*
 * Turns content problems into text and puts them in reading order. Parts that are unknown or empty
 * are left out of the text together with their separators.
 */
#include "platform/content/ContentError.h"

#include <algorithm>
#include <tuple>

namespace engine {

std::string ContentError::ToString() const {
  std::string text = file;
  if (!file.empty() && line > 0) text += ":" + std::to_string(line) + ":" + std::to_string(column);
  if (!text.empty()) text += ": ";
  if (warning) text += "warning: ";
  if (!pointer.empty()) text += pointer + ": ";
  return text + message;
}

void SortByPlace(ContentErrors& errors) {
  // Problems without a file sort first, since an empty name precedes all others.
  std::stable_sort(errors.begin(), errors.end(), [](const ContentError& a, const ContentError& b) {
    return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
  });
}

std::string ToText(const ContentErrors& errors) {
  std::string text;
  for (const ContentError& error : errors) text += error.ToString() + "\n";
  return text;
}

}  // namespace engine
