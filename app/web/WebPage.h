#pragma once
// What the page's other sources (the test page's hooks) may ask of it.

namespace app {

/// Whether the game has started and runs frames.
bool PageRunning();
/// Ends the session's recording where it stands: an input that goes round the page's inputs
/// (a test hook) would make it replay otherwise than it played.
void EndPageRecording();

}  // namespace app
