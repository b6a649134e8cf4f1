/*
 * Keeps the surface size separately for each engine and hands it out in pixels. The overloads
 * without an engine forward to the current one. Both sides are checked before either is written,
 * so a refused size never leaves a half-changed state.
 */
#include "platform/camera/Screen.h"

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
// Starts at the headless size, which therefore holds until SetSize succeeds.
struct ScreenState {
  int width = Screen::kHeadlessWidth;
  int height = Screen::kHeadlessHeight;
};
}  // namespace

int Screen::Width(Engine& engine) { return engine.Local<ScreenState>().width; }
int Screen::Height(Engine& engine) { return engine.Local<ScreenState>().height; }

bool Screen::SetSize(Engine& engine, int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error(Format("Screen.SetSize: the size must be positive, got {0} x {1}", width, height));
    return false;
  }
  ScreenState& state = engine.Local<ScreenState>();
  state.width = width;
  state.height = height;
  return true;
}

// Without a running engine the headless size is the answer, so callers always get a usable width.
int Screen::Width() { return Engine::HasCurrent() ? Width(Engine::Current()) : kHeadlessWidth; }
int Screen::Height() { return Engine::HasCurrent() ? Height(Engine::Current()) : kHeadlessHeight; }
Vector2 Screen::Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }

bool Screen::SetSize(int width, int height) {
  // Unlike the getters, this has no fallback: without an engine there is no state to write to, so
  // the call fails.
  if (!Engine::HasCurrent()) {
    Log::Error("Screen.SetSize: no engine is running");
    return false;
  }
  return SetSize(Engine::Current(), width, height);
}

}  // namespace engine
