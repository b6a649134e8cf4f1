/*
 * Runs two coroutines that raise InputReceived, a looping automatic stream and a short tap burst,
 * with one flag to keep them apart. The first frame adds the level listeners before it creates the
 * level, so that level's events find them in place. LevelStarted starts the stream, a tap stops it
 * for a burst that restarts it, and LevelWon stops both.
 */
#include "game/level/GameSequenceController.h"

#include "framework/core/Yield_Utilities.h"
#include "framework/core/events/EventController.h"
#include "game/level/LevelController.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

using D_Framework::Yield_Utilities;
using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;

namespace {
constexpr int kInputsPerBurst = 3;
constexpr float kBurstReleaseDelay = 0.1f;
}  // namespace

void GameSequenceController::OnCreate() {
  if (engine::UiButton* button = tapAreaButton.Get())
    button->AddClickHandler<&GameSequenceController::TryRegisterInput>(*this);
}

void GameSequenceController::OnFirstFrame() {
  EventController::AddListener(ObservedEventType::LevelStarted,
                               D_EventHandler::Bind<&GameSequenceController::OnLevelStarted>(*this));
  EventController::AddListener(ObservedEventType::LevelWon,
                               D_EventHandler::Bind<&GameSequenceController::OnLevelWon>(*this));
  if (LevelController* levels = LevelController::Instance()) levels->CreateLevel();
}

void GameSequenceController::OnLevelStarted() { autoKickCoroutine = StartRoutine(AutoInputRoutine()); }

void GameSequenceController::OnLevelWon() {
  StopAllRoutines();
  // A stopped burst can no longer clear the flag itself; left set, it would refuse all later taps.
  tapKickCoroutineIsActive = false;
}

bool GameSequenceController::TryRegisterInput() {
  if (tapKickCoroutineIsActive) return false;
  StartRoutine(TapKickRoutine());
  return true;
}

engine::Routine GameSequenceController::TapKickRoutine() {
  tapKickCoroutineIsActive = true;
  // If no stream was ever started there is nothing to stop, and the first input goes out without
  // the wait.
  if (!autoKickCoroutine.IsEmpty()) {
    StopRoutine(autoKickCoroutine);
    co_await Yield_Utilities::Get(tapKickInterval);
  }
  for (int i = 0; i < kInputsPerBurst; ++i) {
    EventController::TriggerEvent(ObservedEventType::InputReceived);
    co_await Yield_Utilities::Get(tapKickInterval);
  }
  // With 0.8 s intervals and a stream to stop, the inputs come 0.8, 1.6 and 2.4 s after the tap,
  // taps are accepted again at 3.3 s and the stream returns at 4.1 s.
  co_await Yield_Utilities::Get(kBurstReleaseDelay);
  tapKickCoroutineIsActive = false;
  co_await Yield_Utilities::Get(tapKickInterval);
  // A tap accepted during the last wait has set the flag again; this stream then ends at its first
  // check, and the newer burst starts the next one.
  autoKickCoroutine = StartRoutine(AutoInputRoutine());
}

engine::Routine GameSequenceController::AutoInputRoutine() {
  // One pass per input; passes follow each other in a loop rather than nesting, so a stream
  // that runs for hours holds one routine frame, not one per input.
  while (!tapKickCoroutineIsActive) {
    engine::DateTime::NowTextInto(autoInputDate);
    engine::FormatInto(autoInputLine, "Auto input registered: {0}", autoInputDate);
    engine::Log::Info(autoInputLine);
    EventController::TriggerEvent(ObservedEventType::InputReceived);
    co_await Yield_Utilities::Get(autoInputInterval);
  }
}
