/*
 * Forwards game-time calls to the current engine and gives fixed fallback values when there is
 * none, such as a time scale of 1.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace engine {

float Time::Now() { return Engine::HasCurrent() ? static_cast<float>(Engine::Current().GameTime()) : 0.0f; }
double Time::NowPrecise() { return Engine::HasCurrent() ? Engine::Current().GameTime() : 0.0; }
float Time::Delta() { return Engine::HasCurrent() ? Engine::Current().Delta() : 0.0f; }
float Time::FixedDelta() { return Engine::HasCurrent() ? Engine::Current().FixedStep() : 0.02f; }
int64_t Time::FrameCount() { return Engine::HasCurrent() ? Engine::Current().FrameCount() : 0; }
float Time::TimeScale() { return Engine::HasCurrent() ? Engine::Current().TimeScale() : 1.0f; }
// Without a current engine the value is dropped, not kept for a later one.
void Time::SetTimeScale(float scale) {
  if (Engine::HasCurrent()) Engine::Current().SetTimeScale(scale);
}

}  // namespace engine
