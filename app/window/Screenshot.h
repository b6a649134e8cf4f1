#pragma once
// Saving what the window shows.

#include <string>

namespace app {

/// Reads the `width` x `height` pixels of the frame just drawn (before it is shown) and writes
/// them to `file` as an opaque PNG; false with a message naming the file in `error` on failure.
bool WriteScreenshot(const std::string& file, int width, int height, std::string& error);

}  // namespace app
