#pragma once
// The pixel surface the game is drawn on. Headless runs keep a fixed portrait size; the window
// sets its drawable size. Pointer positions, camera projections and the canvas all use it.

#include "platform/core/Math.h"

namespace engine {

class Engine;

class Screen {
 public:
  /// Width in pixels of the surface of headless runs and tests.
  static constexpr int kHeadlessWidth = 540;
  /// Height in pixels of the surface of headless runs and tests.
  static constexpr int kHeadlessHeight = 960;

  /// Width in pixels of the running engine's surface.
  static int Width();
  /// Height in pixels of the running engine's surface.
  static int Height();
  /// Width and height in pixels, as floats.
  static Vector2 Size();
  /// Sets the surface size of the running engine; a size that is not positive is refused
  /// with an error line and the size stays as it was.
  static bool SetSize(int width, int height);

  /// Width in pixels of `engine`'s surface.
  static int Width(Engine& engine);
  /// Height in pixels of `engine`'s surface.
  static int Height(Engine& engine);
  /// Sets `engine`'s surface size, refusing sizes that are not positive.
  static bool SetSize(Engine& engine, int width, int height);
};

}  // namespace engine
