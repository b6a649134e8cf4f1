#pragma once
// `kickchain play`: the game in a desktop window. This header is free of window-system
// headers, so the command line can include it whether or not the window is built.

#include <string>

#include "app/RunOptions.h"

namespace app {

class LivePlay;
class Window;

/// What `kickchain play` was asked to do besides the game (RunOptions).
struct WindowOptions {
  /// Plays the content's prototype scene from an empty preference store kept in memory.
  bool demo = false;
  /// Opens the inspector at start (F1 toggles it).
  bool inspector = false;
  /// Frames to run before quitting; 0 runs until the window is closed.
  int frames = 0;
  /// A PNG of the last of `frames` frames is written here when not empty.
  std::string screenshotFile;
  /// The window's size in pixels; the screenshot has this size too.
  int width = 540;
  int height = 960;
};

/// Opens the window on the game `game` describes (its content, overrides, scene, store, seed,
/// player, timed inputs and recording; its frame rate is the window's 60 frames a second) and
/// plays until it closes, stepping the game exactly as `kickchain run` does. Saved changes of the
/// content are checked and, when they play, rebuild the game at the same level with the same save
/// (not while recording: a recording keeps to the content it began with). Returns the exit code:
/// 0 done, 2 bad options or content, 1 when no window can be opened or the screenshot or
/// recording fails.
int RunWindow(const RunOptions& game, const WindowOptions& options = {});

/// Rebuilds `live` from its content after a change; content that does not play leaves the game
/// running and its errors shown over it in `window` until a later change plays.
void ReloadContent(LivePlay& live, Window& window);

}  // namespace app
