#pragma once
// `kickchain play`: the game in a desktop window. This header is free of window-system
// headers, so the command line can include it whether or not the window is built.

#include <string>
#include <vector>

#include "platform/content/ContentOverride.h"

namespace app {

class LivePlay;
class Window;

/// What `kickchain play` was asked to do besides its content and preference file.
struct WindowOptions {
  /// The scene played: the name of a file under scenes/ ("main", "prototype").
  std::string scene = "main";
  /// Plays the content's prototype scene from an empty preference store kept in memory.
  bool demo = false;
  /// Plays from an empty store kept in memory: no save is read or written.
  bool fresh = false;
  /// Opens the inspector at start (F1 toggles it).
  bool inspector = false;
  /// Frames to run before quitting; 0 runs until the window is closed.
  int frames = 0;
  /// A PNG of the last of `frames` frames is written here when not empty.
  std::string screenshotFile;
  /// The window's size in pixels; the screenshot has this size too.
  int width = 540;
  int height = 960;
  /// Authored values replaced (--set), checked like the content.
  std::vector<engine::ContentOverride> overrides;
};

/// Opens the window on the scene `options.scene` of the content in `contentDir` with the preference file
/// `prefsFile` (empty: the user's data directory) and plays until it closes. Returns the exit
/// code: 0 done, 2 bad options or content, 1 when no window can be opened or the screenshot fails.
int RunWindow(const std::string& contentDir, const std::string& prefsFile, const WindowOptions& options = {});

/// Rebuilds `live` from its content after a change; content that does not play leaves the game
/// running and its errors shown over it in `window` until a later change plays.
void ReloadContent(LivePlay& live, Window& window);

}  // namespace app
