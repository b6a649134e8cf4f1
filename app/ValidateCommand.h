#pragma once
// `kickchain validate` and `kickchain types`: the content check and the reference of its types.

#include <string>
#include <vector>

#include "platform/content/ContentOverride.h"

namespace app {

/// Prints `ok` and the counts (exit 0), or every error to stderr (exit 2), of the content with
/// `overrides` (--set) written in.
int ValidateContentFolder(const std::string& contentDir, const std::vector<engine::ContentOverride>& overrides = {});

/// `kickchain types`: prints the reference of every type content may name (exit 0).
int PrintTypes();

}  // namespace app
