/*
 * Counts pulses and stamps the latest with game time, in state held per engine; the overloads
 * without an engine forward to the current one and, when there is none, do nothing or return 0 or
 * -1.
 */
#include "platform/haptics/Haptics.h"

#include "platform/core/Engine.h"

namespace engine {

namespace {
struct HapticsState {
  int pulses = 0;
  // Negative, so a pulse at game time 0 still differs from none.
  double lastPulseTime = -1;
};
}  // namespace

void Haptics::MediumPulse(Engine& engine) {
  HapticsState& state = engine.Local<HapticsState>();
  ++state.pulses;
  state.lastPulseTime = engine.GameTime();
}

int Haptics::PulseCount(Engine& engine) { return engine.Local<HapticsState>().pulses; }
double Haptics::LastPulseTime(Engine& engine) { return engine.Local<HapticsState>().lastPulseTime; }

void Haptics::MediumPulse() {
  if (Engine::HasCurrent()) MediumPulse(Engine::Current());
}
int Haptics::PulseCount() { return Engine::HasCurrent() ? PulseCount(Engine::Current()) : 0; }
double Haptics::LastPulseTime() { return Engine::HasCurrent() ? LastPulseTime(Engine::Current()) : -1; }

}  // namespace engine
