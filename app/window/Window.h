#pragma once
// The desktop window of `kickchain play`: opens an SDL window with an OpenGL context, runs the
// engine's frames at the display's rate with the real frame time, draws the scene's shapes
// through the main camera, the UI canvas over them, a flash on each haptic pulse, the
// inspector (F1) and the sounds, and turns mouse clicks and keys into the engine's pointer taps and key events.

#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/input/Key.h"

namespace engine {
class Engine;
}

namespace app {

/// How the window opens.
struct WindowSettings {
  /// Size in screen points; portrait like a phone.
  int width = 540;
  int height = 960;
  std::string title = "kickchain";
  /// Whether the inspector shows from the start (F1 toggles it).
  bool inspectorOpen = false;
};

/// How many frames run, and how long each is.
struct FrameSettings {
  /// Frames to run; 0 runs until the window is closed.
  int frames = 0;
  /// A PNG of the last frame is written here when not empty (needs `frames`).
  std::string screenshotFile;
  /// Seconds every frame lasts; 0 uses the real time since the last frame.
  float fixedDelta = 0;
  /// The longest real frame time passed to the engine (a stall or a dragged window would
  /// otherwise make one huge step).
  float maxDelta = 0.1f;
};

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window and its GL context; false with a message in `error` when there is no
  /// display or no usable OpenGL 3.3.
  bool Open(const WindowSettings& settings, std::string& error);
  /// Runs frames of `engine` as `frames` says; false with a message in `error` when the
  /// screenshot cannot be written.
  bool Run(engine::Engine& engine, const FrameSettings& frames, std::string& error);

  /// Queues a left click at the window point (x, y), counted from the top-left corner, as the
  /// window system delivers one: it takes effect at the start of the next frame that runs.
  void SimulateClick(int x, int y);
  /// Queues a press and release of `key` the same way.
  void SimulateKeyPress(engine::Key key);
  /// Sounds of `sound` started on the window's audio device (none without a device).
  int SoundsStarted(engine::Sound sound) const;
  /// Whether the inspector panel shows.
  bool InspectorOpen() const;

  /// Draws the current state of `engine`'s scene into the frame being made (the engine's
  /// drawing stage calls it).
  void Render(engine::Engine& engine);

 private:
  struct State;
  bool PumpEvents(engine::Engine& engine);
  void HandleKey(engine::Engine& engine, int32_t keycode, bool down, bool repeat);
  void DrawOverlay(engine::Engine& engine, int width, int height);

  std::unique_ptr<State> state_;
};

}  // namespace app
