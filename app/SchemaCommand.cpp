/*
 * Builds the content's schema documents from the registered types and brings a folder in line with
 * them. Each document is compared with the file on disk and written only when the bytes differ, so
 * a second run with the same types rewrites nothing. The first write that fails ends the command
 * with exit 1, and documents written before it stay in place.
 */
#include "app/SchemaCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/GameRun.h"
#include "platform/content/ContentSchema.h"
#include "platform/content/TypeRegistry.h"

namespace app {

namespace {

// A file that cannot be opened counts as different, so a missing schema gets written.
bool SameText(const std::filesystem::path& file, const std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream held;
  held << in.rdbuf();
  return held.str() == text;
}

/// Writes `text` to `file` through a temporary file, so an editor never reads half a schema.
bool WriteText(const std::filesystem::path& file, const std::string& text, std::string& problem) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    problem = "cannot make folder \"" + file.parent_path().string() + "\": " + ec.message();
    return false;
  }
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    // The inner scope closes the stream before the rename. The flush brings buffered write errors
    // to light while the old schema is still in place.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      problem = "cannot write \"" + temporary.string() + "\"";
      return false;
    }
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) problem = "cannot write \"" + file.string() + "\": " + ec.message();
  return !ec;
}

}  // namespace

int WriteSchemas(const std::string& outDir) {
  engine::TypeRegistry types;
  RegisterContentTypes(types);
  int changed = 0;
  const std::vector<engine::SchemaDocument> documents = engine::MakeContentSchemas(types);
  for (const engine::SchemaDocument& document : documents) {
    const std::filesystem::path file = std::filesystem::path(outDir) / document.path;
    if (SameText(file, document.text)) continue;
    std::string problem;
    if (!WriteText(file, document.text, problem)) {
      std::fprintf(stderr, "kickchain schema: %s\n", problem.c_str());
      return 1;
    }
    ++changed;
  }
  std::printf("schema: %zu documents in %s (%d written, %zu unchanged)\n", documents.size(), outDir.c_str(), changed,
              documents.size() - static_cast<size_t>(changed));
  return 0;
}

}  // namespace app
