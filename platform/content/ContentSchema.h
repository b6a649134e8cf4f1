#pragma once
// JSON Schema (draft 2020-12) of the content files, written from the registry itself, so an
// editor that reads JSON Schema completes field names, shows each field's kind and starting
// value and underlines a wrong kind as the designer types. `kickchain schema` writes them.
//
// The schema knows the shapes of files: objects, transforms, template instances, components and
// assets with their fields, values, references and wired calls. What needs the other files
// (that a path leads somewhere, that a level can be played) stays with `kickchain validate`.

#include <string>
#include <vector>

namespace engine {

class TypeRegistry;

/// One schema document: its file name below the schema folder, and its text.
struct SchemaDocument {
  std::string path;
  std::string text;
};

/// The schema of scenes and templates ("objects.schema.json"), of any data asset
/// ("asset.schema.json", by its "type") and of each data asset type
/// ("assets/TYPE.schema.json"). Each document is self-contained: the definitions it uses are in
/// its own "$defs".
std::vector<SchemaDocument> MakeContentSchemas(const TypeRegistry& registry);

}  // namespace engine
