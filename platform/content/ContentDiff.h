#pragma once
// The authored values in which two versions of the content differ, file by file and by JSON
// pointer, each value as its file writes it.

#include <string>
#include <vector>

#include "platform/content/ContentSource.h"

namespace engine {

/// One value that differs: written in one version and not the other, or written differently.
struct ContentDifference {
  std::string file;     ///< content path ("assets/upgrades/level1_force.json")
  std::string pointer;  ///< JSON pointer; empty for a whole file that only one version has
  std::string before;   ///< the value as the first version writes it; empty when it has none
  std::string after;    ///< the same for the second version
};

/// Every difference between the .json files under scenes/, templates/ and assets/ of `before`
/// and `after`, files in path order, values in the order the files write them. Objects compare
/// member by member whatever their order, lists element by element; a file that does not parse
/// in either version differs as a whole.
std::vector<ContentDifference> DiffContent(const ContentSource& before, const ContentSource& after);

}  // namespace engine
