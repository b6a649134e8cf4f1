#pragma once
// What the page's other sources (the test page's hooks) may ask of it.

namespace app {

/// Whether the game has started and runs frames.
bool PageRunning();

}  // namespace app
