#pragma once
// `kickchain validate`: checks a content folder and prints what it holds or every error.

#include <string>

namespace app {

/// Prints `ok` and the counts (exit 0), or every error to stderr (exit 2).
int ValidateContentFolder(const std::string& contentDir);

}  // namespace app
