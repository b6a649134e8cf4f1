#pragma once
// The routine host: a singleton component on which any code, also plain objects and data assets
// that cannot run routines themselves, starts routines that must not depend on their requester.
//
//   MB_Utilities::Execute(2.0f, [ball] { if (ball) ball->SetActive(false); });
//   int id = 0;
//   MB_Utilities::StartHostCoroutine(Blink(lamp), id);  // ... StopHostCoroutine(id);

#include <array>
#include <concepts>
#include <cstdint>
#include <utility>

#include "framework/core/Singleton.h"
#include "framework/core/Yield_Utilities.h"
#include "platform/core/Routine.h"

namespace D_Framework {

/// Hosts delayed actions, conditional repeats and routines tracked by a numeric id. The static
/// operations run on the host that `Instance()` gives; without one they start nothing.
class MB_Utilities : public Singleton<MB_Utilities> {
  ENGINE_COMPONENT(MB_Utilities)

  /// Number of ids for id-tracked routines: 0 to 999.
  static constexpr int32_t MAX_ROUTINE_COUNT = 1000;
  /// The pass count at which conditional routines stop.
  static constexpr int32_t EMERGENCY_ITERATION_COUNT = 75;

  MB_Utilities() = default;
  /// The pass count belongs to the running host: a copy starts at 0.
  MB_Utilities(const MB_Utilities& other) : Singleton(other) {}

  /// Calls `coroutineAction` once, `delay` seconds of game time from now, whatever becomes of
  /// the requester meanwhile; stopping the returned routine cancels it.
  template <class Action>
  requires std::invocable<Action&>
  static engine::RoutineHandle Execute(float delay, Action coroutineAction) {
    MB_Utilities* host = Instance();
    if (!host) return {};
    return host->StartRoutine(ExecuteRoutine(delay, std::move(coroutineAction)));
  }

  /// Calls `action` each time `condition` is found true (checked every frame while false, again
  /// after the end of the frame in which the action ran). Every such pass counts against the
  /// host's budget of EMERGENCY_ITERATION_COUNT - 1 passes for the whole run; once it is spent,
  /// a pass only writes the error line "Emergency" and the routine ends.
  template <class Condition, class Action>
  requires std::predicate<Condition&> && std::invocable<Action&>
  static engine::RoutineHandle ExecuteWhen(Condition condition, Action action) {
    MB_Utilities* host = Instance();
    if (!host) return {};
    return host->StartRoutine(ExecuteWhenRoutine(*host, std::move(condition), std::move(action)));
  }

  /// Starts `routine` on the host; its first step runs now.
  static engine::RoutineHandle StartHostCoroutine(engine::Routine routine);
  /// Stops a routine started on the host; does nothing for others or ended ones.
  static void StopHostCoroutine(const engine::RoutineHandle& routine);
  /// Starts `routine` under the lowest free id and writes that id to `coroutineId`; when all
  /// MAX_ROUTINE_COUNT ids are taken, writes -1 and starts nothing. An id stays taken until
  /// StopHostCoroutine(id), also after its routine has ended by itself.
  static void StartHostCoroutine(engine::Routine routine, int32_t& coroutineId);
  /// Stops the routine recorded under `id` and frees the id; an id not taken does nothing.
  static void StopHostCoroutine(int32_t id);

 private:
  /// Id -> routine, for the whole run whatever becomes of the host component.
  struct CoroutineTable {
    std::array<bool, MAX_ROUTINE_COUNT> taken{};
    std::array<engine::RoutineHandle, MAX_ROUTINE_COUNT> handles{};
  };
  static CoroutineTable& CoroutineDictionary();

  template <class Action>
  static engine::Routine ExecuteRoutine(float delay, Action coroutineAction) {
    const engine::WaitForSeconds wait(delay);  // this call's own wait, not a cached one
    co_await wait;
    coroutineAction();
  }

  template <class Condition, class Action>
  static engine::Routine ExecuteWhenRoutine(MB_Utilities& host, Condition condition, Action action) {
    // The passes refer to this frame's copies; it outlives them, as they run nested inside it.
    co_await ConditionalPass(host, condition, action);
  }

  // `host` outlives the pass: a routine ends when its host is destroyed or deactivated.
  template <class Condition, class Action>
  static engine::Routine ConditionalPass(MB_Utilities& host, Condition& condition, Action& action) {
    if (!host.CountConditionalPass()) co_return;
    while (!condition()) co_await engine::WaitFrame{};
    action();
    co_await Yield_Utilities::EndOfFrame();
    co_await ConditionalPass(host, condition, action);
  }

  /// Counts one pass; false (after the "Emergency" line) once the budget is spent.
  bool CountConditionalPass();

  int32_t emergency = 0;
};

}  // namespace D_Framework
