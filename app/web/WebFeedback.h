#pragma once
// The page's sound and vibration: the engine's sounds played through Web Audio, and the medium
// haptic pulse as a short vibration where the browser offers one. Browsers start audio only
// after the user touches the page, so the audio context is made on the first tap; sounds asked
// for before it are counted as waiting and not played. The page keeps its counts in
// Module.kcFeedback (played per sound, waiting, vibrations), for tests and the curious.

#include "platform/audio/Audio.h"

namespace engine {
class Engine;
}

namespace app {

class WebFeedback final : public engine::AudioOutput {
 public:
  /// Synthesises the sounds, hands them to the page and becomes `engine`'s audio output.
  void Attach(engine::Engine& engine);
  /// After each frame: a vibration for every haptic pulse the frame made.
  void AfterFrame(engine::Engine& engine);
  void Play(engine::Sound sound) override;

 private:
  int pulsesSeen_ = 0;
};

}  // namespace app
