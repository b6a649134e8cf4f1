/*
 * Reads the back buffer of the current GL context into memory, turns it upright and opaque, and
 * encodes it as a PNG with stb_image_write, whose implementation is compiled in here with static
 * linkage.
 */
#include "app/window/Screenshot.h"

#include <cstring>
#include <vector>

#include <GL/glew.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace app {

bool WriteScreenshot(const std::string& file, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "screenshot " + file + ": the window has no pixels to save";
    return false;
  }
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<unsigned char> pixels(row * static_cast<size_t>(height));
  glReadBuffer(GL_BACK);
  // Rows arrive without padding, so each starts exactly `row` bytes after the one before, as the
  // copy below assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows run from the bottom, PNG's from the top; the picture is opaque whatever alpha
  // blending left in the frame.
  std::vector<unsigned char> image(pixels.size());
  for (int y = 0; y < height; ++y) {
    // For a height of 3, image row 0 comes from GL row 2 and image row 2 from GL row 0.
    std::memcpy(&image[static_cast<size_t>(y) * row], &pixels[static_cast<size_t>(height - 1 - y) * row], row);
    // Alpha is the fourth byte of each pixel: offsets 3, 7, 11 and so on.
    for (size_t x = 3; x < row; x += 4) image[static_cast<size_t>(y) * row + x] = 255;
  }
  if (!stbi_write_png(file.c_str(), width, height, 4, image.data(), static_cast<int>(row))) {
    error = "screenshot " + file + ": the file cannot be written";
    return false;
  }
  return true;
}

}  // namespace app
