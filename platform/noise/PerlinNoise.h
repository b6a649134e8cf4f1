#pragma once
// Two-dimensional Perlin noise for effects that want smooth pseudo-random motion (camera shake).

namespace engine {

/// Perlin noise at (x, y) mapped onto [0, 1]: 0.5 at every integer lattice point, changing
/// smoothly in between, the same for the same arguments in every run. The field repeats every
/// 256 units on both axes. Non-finite coordinates give 0.5 and an error line.
float PerlinNoise(float x, float y);

}  // namespace engine
