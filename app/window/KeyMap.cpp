/*
 * Translates key codes between SDL and the engine in both directions, without keeping state.
 * Letters, digits and function keys are converted by their offset in a run of codes, and the rest
 * go through a switch. A key added to one function needs its counterpart in the other to keep the
 * two in step.
 */
#include "app/window/KeyMap.h"

#include <SDL.h>

namespace app {

engine::Key KeyFromSdlKeycode(int32_t keycode) {
  using engine::Key;
  // Needs A to Z in unbroken order on both sides: SDLK_c minus SDLK_a is 2, which gives Key::A
  // plus 2, Key::C.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
  if (keycode >= SDLK_0 && keycode <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (keycode - SDLK_0));
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (keycode - SDLK_F1));
  switch (keycode) {
    case SDLK_SPACE:
      return Key::Space;
    // Both Enter keys become Return, so the way back yields the main one and not the keypad's.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    default:
      return Key::None;
  }
}

int32_t SdlKeycodeFromKey(engine::Key key) {
  using engine::Key;
  const int k = static_cast<int>(key);
  if (key >= Key::A && key <= Key::Z) return SDLK_a + (k - static_cast<int>(Key::A));
  if (key >= Key::Alpha0 && key <= Key::Alpha9) return SDLK_0 + (k - static_cast<int>(Key::Alpha0));
  if (key >= Key::F1 && key <= Key::F12) return SDLK_F1 + (k - static_cast<int>(Key::F1));
  switch (key) {
    case Key::Space:
      return SDLK_SPACE;
    case Key::Return:
      return SDLK_RETURN;
    case Key::Escape:
      return SDLK_ESCAPE;
    case Key::Tab:
      return SDLK_TAB;
    case Key::Backspace:
      return SDLK_BACKSPACE;
    case Key::LeftArrow:
      return SDLK_LEFT;
    case Key::RightArrow:
      return SDLK_RIGHT;
    case Key::UpArrow:
      return SDLK_UP;
    case Key::DownArrow:
      return SDLK_DOWN;
    case Key::LeftShift:
      return SDLK_LSHIFT;
    case Key::RightShift:
      return SDLK_RSHIFT;
    case Key::LeftControl:
      return SDLK_LCTRL;
    case Key::RightControl:
      return SDLK_RCTRL;
    // 0 is SDL's code for an unknown key; Key::None and keys without a case end here.
    default:
      return 0;
  }
}

}  // namespace app
