#include "platform/noise/PerlinNoise.h"

#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>

namespace engine {

namespace {
// The noise lattice repeats every 256 cells. Folding the coordinates into one period first keeps
// the float-to-integer conversion inside the noise in range for any finite input, and fmod is
// exact, so the folded point lies at the same place within its cell.
constexpr float kPeriod = 256.0f;
}  // namespace

float PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Log::Error(Format("PerlinNoise: coordinates must be finite numbers, got ({0}, {1})", x, y));
    return 0.5f;
  }
  float noise = stb_perlin_noise3(std::fmod(x, kPeriod), std::fmod(y, kPeriod), 0.0f, 0, 0, 0);
  return Clamp01(0.5f + 0.5f * noise);
}

}  // namespace engine
