/*
 * Hands out shared wait objects by reference. Durations share one map, built on first use and
 * never pruned, while each of the other two waits is a single static made on its first call.
 */
#include "framework/core/Yield_Utilities.h"

#include <cmath>
#include <unordered_map>

#include "platform/core/Log.h"

namespace D_Framework {
namespace {

using IntervalCache =
    std::unordered_map<float, engine::WaitForSeconds, Yield_Utilities::FloatComparer, Yield_Utilities::FloatComparer>;

IntervalCache& TimeInterval() {
  static IntervalCache timeInterval = [] {
    IntervalCache cache;
    cache.reserve(100);
    return cache;
  }();
  return timeInterval;
}

}  // namespace

const engine::WaitForSeconds& Yield_Utilities::Get(float seconds) {
  // NaN equals nothing, not even itself, so as a key it would miss every lookup and add another
  // entry each time.
  if (std::isnan(seconds)) {
    engine::Log::Error("Yield_Utilities.Get: the wait duration is not a number; waiting 0 seconds instead");
    seconds = 0.0f;
  }
  IntervalCache& cache = TimeInterval();
  auto cached = cache.find(seconds);
  // Map elements keep their address through a rehash, so references handed out earlier survive new
  // entries.
  if (cached == cache.end()) cached = cache.emplace(seconds, engine::WaitForSeconds(seconds)).first;
  return cached->second;
}

const engine::WaitEndOfFrame& Yield_Utilities::EndOfFrame() {
  static const engine::WaitEndOfFrame endOfFrame;
  return endOfFrame;
}

const engine::WaitPhysicsStep& Yield_Utilities::PhysicsStep() {
  static const engine::WaitPhysicsStep physicsStep;
  return physicsStep;
}

}  // namespace D_Framework
