#include "framework/core/MB_Utilities.h"

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace D_Framework {

MB_Utilities::CoroutineTable& MB_Utilities::CoroutineDictionary() {
  return engine::Engine::Current().Local<CoroutineTable>();
}

bool MB_Utilities::CountConditionalPass() {
  ++emergency;
  if (emergency < EMERGENCY_ITERATION_COUNT) return true;
  engine::Log::Error("Emergency");
  return false;
}

engine::RoutineHandle MB_Utilities::StartHostCoroutine(engine::Routine routine) {
  MB_Utilities* host = Instance();
  return host ? host->StartRoutine(std::move(routine)) : engine::RoutineHandle{};
}

void MB_Utilities::StopHostCoroutine(const engine::RoutineHandle& routine) {
  if (MB_Utilities* host = Instance()) host->StopRoutine(routine);
}

void MB_Utilities::StartHostCoroutine(engine::Routine routine, int32_t& coroutineId) {
  CoroutineTable& table = CoroutineDictionary();
  int32_t id = 0;
  while (id < MAX_ROUTINE_COUNT && table.taken[id]) ++id;
  if (id == MAX_ROUTINE_COUNT) {
    coroutineId = -1;
    return;
  }
  engine::Log::Info(engine::Format("Started coroutine with id {0}", id));
  coroutineId = id;
  // The id is reserved before the first step runs, so a routine that starts another id-tracked
  // routine in that step cannot be handed the same id.
  table.taken[id] = true;
  table.handles[id] = {};
  engine::RoutineHandle handle = StartHostCoroutine(std::move(routine));
  if (table.taken[id] && table.handles[id].IsEmpty()) {
    table.handles[id] = handle;
  } else {
    StopHostCoroutine(handle);  // its id was stopped during that first step
  }
}

void MB_Utilities::StopHostCoroutine(int32_t id) {
  if (id < 0 || id >= MAX_ROUTINE_COUNT) return;
  CoroutineTable& table = CoroutineDictionary();
  if (!table.taken[id]) return;
  engine::Log::Info(engine::Format("Stopped coroutine with id {0}", id));
  StopHostCoroutine(table.handles[id]);
  table.taken[id] = false;
  table.handles[id] = {};
}

}  // namespace D_Framework
