#pragma once
// The designers' reference of every registered type, written from the registry itself (so it
// cannot drift from the code): `kickchain types` prints it.

#include <string>

namespace engine {

class TypeRegistry;
struct ValueType;

/// How a value of `type` is written, in the words of content/FORMAT.md's table of values
/// ("number", "list of 3D vector", "Ball component reference").
std::string DescribeValueKind(const TypeRegistry& registry, const ValueType& type);

/// Every component and asset type with its authored fields (name, kind, default), the
/// operations wired events may call and its designer buttons; then the records and choices
/// that fields use. One block per type, sorted by name within each category.
std::string DescribeRegisteredTypes(const TypeRegistry& registry);

}  // namespace engine
