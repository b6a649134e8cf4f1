#pragma once
// Counts every block the C heap hands out in this program: malloc, calloc, realloc, the aligned
// allocations and so also operator new, which takes its memory from malloc. Libraries' own
// allocations (SQLite, Bullet, the standard library) go through the same functions and count.
// Linked only into programs of builds without sanitizers: the address sanitizer owns malloc there.
#include <cstdint>

namespace bench {

/// Blocks taken from the C heap since the process started (frees are not subtracted).
uint64_t MallocCount();

}  // namespace bench
