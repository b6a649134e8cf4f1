#pragma once
// What one frame cost the GPU in the renderers' own terms, counted as they draw: for the page's
// state, the desktop's tests and anyone sizing a scene for phones.

namespace app {

struct DrawCounts {
  /// Triangles submitted, instances included.
  long long triangles = 0;
  /// Draw calls made.
  int drawCalls = 0;

  /// Notes one draw call of `count` triangles.
  void Add(long long count) {
    triangles += count;
    ++drawCalls;
  }
};

}  // namespace app
