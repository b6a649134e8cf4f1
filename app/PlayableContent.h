#pragma once
// The one way `run` and `play` load content: the scene is built and every playability check
// runs on it before anything comes alive, so what `validate` refuses is refused here too.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentLoader.h"
#include "platform/content/ContentOverride.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Scene.h"

namespace app {

/// The content folder `contentDir` with `overrides` (--set) written in: what every command reads.
std::shared_ptr<const engine::ContentSource> ContentOf(const std::string& contentDir,
                                                       const std::vector<engine::ContentOverride>& overrides);

/// Builds the scene at `scenePath` of the loader's content (named `contentDir` in messages) and
/// reviews it. Warnings go to stderr at once with `printWarnings`, whatever else is printed or
/// not. On errors returns nullptr and sets `error` to a heading line and every error, one a line.
std::unique_ptr<engine::Scene> LoadPlayableScene(const engine::TypeRegistry& types, engine::ContentLoader& loader,
                                                 const std::string& contentDir, std::string_view scenePath,
                                                 std::string& error, bool printWarnings = true);

}  // namespace app
