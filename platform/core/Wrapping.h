#pragma once
// Marks arithmetic that wraps on purpose.

/// On a function whose unsigned arithmetic wraps modulo 2^n by design (hashes, noise), so that the
/// integer sanitizer, which reports every unsigned wrap, leaves that function alone. Unsigned wrap
/// is defined behaviour; signed overflow stays checked everywhere.
#if defined(__clang__)
#define KC_WRAPS __attribute__((no_sanitize("unsigned-integer-overflow", "unsigned-shift-base")))
#else
#define KC_WRAPS
#endif
