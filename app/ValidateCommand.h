#pragma once
// `kickchain validate` and `kickchain types`: the content check and the reference of its types.

#include <string>

namespace app {

/// Prints `ok` and the counts (exit 0), or every error to stderr (exit 2).
int ValidateContentFolder(const std::string& contentDir);

/// `kickchain types`: prints the reference of every type content may name (exit 0).
int PrintTypes();

}  // namespace app
