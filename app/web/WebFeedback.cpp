#include "app/web/WebFeedback.h"

#include <emscripten.h>

#include "platform/haptics/Haptics.h"

// The page's side: the sounds as AudioBuffers once the first tap has made the audio context,
// and the counts the page's test reads. JavaScript, which clang-format would take for C++.
// clang-format off
EM_JS(void, kc_feedback_init, (int soundCount, int sampleRate), {
  const feedback =
      {played : new Array(soundCount).fill(0), waiting : 0, vibrations : 0, samples : [], context : null, buffers : []};
  Module.kcFeedback = feedback;
  // Browsers let audio start only inside a user's gesture: the first one makes the context,
  // any later one resumes it if the browser suspended it.
  const unlock = function() {
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!feedback.context && AudioContext) {
      feedback.context = new AudioContext();
      feedback.buffers = feedback.samples.map(function(samples) {
        const buffer = feedback.context.createBuffer(1, samples.length, sampleRate);
        buffer.copyToChannel(samples, 0);
        return buffer;
      });
    }
    if (feedback.context && feedback.context.state === 'suspended') feedback.context.resume();
  };
  // Capture, so the tap that unlocks the sound is also the one the game takes.
  for (const type of ['touchstart', 'touchend', 'pointerdown', 'pointerup', 'mousedown', 'keydown'])
    document.addEventListener(type, unlock, {capture : true});
});
EM_JS(void, kc_feedback_add_sound, (const float* samples, int count),
      { Module.kcFeedback.samples.push(HEAPF32.slice(samples >> 2, (samples >> 2) + count)); });
EM_JS(void, kc_feedback_play, (int sound), {
  const feedback = Module.kcFeedback;
  if (!feedback.context || feedback.context.state !== 'running') {
    ++feedback.waiting;
    return;
  }
  const source = feedback.context.createBufferSource();
  source.buffer = feedback.buffers[sound];
  source.connect(feedback.context.destination);
  source.start();
  ++feedback.played[sound];
});
EM_JS(void, kc_feedback_vibrate, (), {
  if (navigator.vibrate && navigator.vibrate(25)) ++Module.kcFeedback.vibrations;
});
// clang-format on

namespace app {

void WebFeedback::Attach(engine::Engine& engine) {
  const engine::SoundBank bank = engine::SoundBank::Synthesise();
  kc_feedback_init(engine::kSoundCount, engine::SoundBank::kSampleRate);
  for (engine::Sound sound : engine::kAllSounds) {
    const std::vector<float>& samples = bank.Samples(sound);
    kc_feedback_add_sound(samples.data(), static_cast<int>(samples.size()));
  }
  engine::Audio::SetOutput(engine, this);
  pulsesSeen_ = engine::Haptics::PulseCount(engine);
}

void WebFeedback::AfterFrame(engine::Engine& engine) {
  const int pulses = engine::Haptics::PulseCount(engine);
  for (; pulsesSeen_ < pulses; ++pulsesSeen_) kc_feedback_vibrate();
}

void WebFeedback::Play(engine::Sound sound) { kc_feedback_play(static_cast<int>(sound)); }

}  // namespace app
