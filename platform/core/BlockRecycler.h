#pragma once
// Heap blocks kept by size once freed and handed out again, for libraries that free and make again
// the same blocks in steady play (Bullet's proxies and solver arrays, SQLite's pages and values):
// once the most ever live at once has been reached, they make no heap calls. Blocks come from
// operator new a 16 KiB slab at a time, so allocation counters see them and a new peak seldom goes
// to the heap; kept blocks are bounded by that peak and a slab per size class. Thread-safe. Under AddressSanitizer
// freed blocks go back to the heap, so that a use after free still shows.
#include <cstddef>

namespace engine {

namespace block_recycler {

/// Whether freed blocks are kept; not under AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kKeepsFreedBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kKeepsFreedBlocks = false;
#else
inline constexpr bool kKeepsFreedBlocks = true;
#endif
#else
inline constexpr bool kKeepsFreedBlocks = true;
#endif

/// A block of at least `size` bytes, aligned to 16; null only when the heap is exhausted.
void* Allocate(std::size_t size) noexcept;

/// Gives back a block from Allocate or Resize; null is ignored.
void Free(void* block) noexcept;

/// The block grown or shrunk to `size` bytes with its content kept up to the smaller size: the same
/// block when it already has room, else a new one (and the old given back). A null block allocates.
/// Null when the heap is exhausted, the old block then untouched.
void* Resize(void* block, std::size_t size) noexcept;

/// The bytes a block from Allocate can hold (at least what was asked).
std::size_t UsableSize(const void* block) noexcept;

/// What Allocate(size) would give room for.
std::size_t RoundUp(std::size_t size) noexcept;

}  // namespace block_recycler

}  // namespace engine
