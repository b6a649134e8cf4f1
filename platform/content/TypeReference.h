#pragma once
// The designers' reference of every registered type, written from the registry itself (so it
// cannot drift from the code): `kickchain types` prints it.

#include <string>

namespace engine {

class TypeRegistry;

/// Every component and asset type with its authored fields (name, kind, default), the
/// operations wired events may call and its designer buttons; then the records and choices
/// that fields use. One block per type, sorted by name within each category.
std::string DescribeRegisteredTypes(const TypeRegistry& registry);

}  // namespace engine
