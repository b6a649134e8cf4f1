#pragma once
// The desktop window of `kickchain play`: opens an SDL window with an OpenGL context, runs the
// engine's frames in fixed steps that keep up with real time, draws the scene's shapes
// through the main camera, the UI canvas over them, a flash on each haptic pulse, the inspector
// (F1) and the sounds, and turns mouse clicks and keys into the engine's pointer taps and key events.

#include <functional>
#include <memory>
#include <string>

#include "app/window/DrawCounts.h"
#include "platform/audio/Audio.h"
#include "platform/input/Key.h"

namespace engine {
class Engine;
}

namespace app {

class GameRun;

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
  /// Frames to run, one tick each; 0 runs until the window is closed, ticking as often as the
  /// real time since the last frame allows.
  int frames = 0;
  /// A PNG of the last frame is written here when not empty (needs `frames`).
  std::string screenshotFile;
  /// Seconds every tick lasts: always the same step, so that a recorded play replays alike.
  float fixedDelta = 1.0f / 60.0f;
  /// The most real time one display frame makes up for (a stall or a dragged window would
  /// otherwise bring a burst of ticks).
  float maxDelta = 0.1f;
  /// The game whose frames run (its inputs, automatic player and recording); none ticks the
  /// engine alone.
  GameRun* game = nullptr;
  /// Asked before each frame which game the frame runs (`game` at first): a different one replaces
  /// it from that frame on (the one before may be gone already); nullptr ends the run. Unset:
  /// always `game`.
  std::function<GameRun*()> nextGame;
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
  /// Text shown over the game, one line a '\n', until replaced; empty shows nothing.
  void SetNotice(std::string text);
  /// What the scene and its canvas cost the last frame drawn (the inspector not included).
  const DrawCounts& LastDrawCounts() const;

  /// Draws the current state of `engine`'s scene into the frame being made (the engine's
  /// drawing stage calls it).
  void Render(engine::Engine& engine);

 private:
  struct State;
  bool PumpEvents(engine::Engine& engine);
  void HandleKey(engine::Engine& engine, int32_t keycode, bool down, bool repeat);
  void DrawOverlay(engine::Engine& engine, int width, int height);
  void DrawNotice(int width, int height);

  std::unique_ptr<State> state_;
};

}  // namespace app
