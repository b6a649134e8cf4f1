#pragma once
// `kickchain schema`: writes the JSON Schema of the content for the designers' editors.

#include <string>

namespace app {

/// Writes every schema document below `outDir` (rewriting only those whose text changed) and
/// prints what it wrote; exit 0, or 1 when a file cannot be written.
int WriteSchemas(const std::string& outDir);

}  // namespace app
