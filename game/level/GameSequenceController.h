#pragma once
// Turns idle time and taps into kick requests: while the player does nothing an automatic stream
// raises InputReceived at a fixed interval; a tap on the tap area replaces it by a burst of three
// quicker inputs, after which the stream resumes. Also creates the first level at start-up.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiButton.h"

/// The source of every InputReceived on the bus.
class GameSequenceController : public engine::Component {
  ENGINE_COMPONENT(GameSequenceController)

  GameSequenceController() = default;
  /// Copies the authored fields only; the copy starts idle.
  GameSequenceController(const GameSequenceController& other)
      : Component(other),
        autoInputInterval(other.autoInputInterval),
        inputCooldown(other.inputCooldown),
        tapKickInterval(other.tapKickInterval),
        tapAreaButton(other.tapAreaButton) {}

  /// Authored: seconds between two automatic inputs.
  float autoInputInterval = 2;
  /// Authored; nothing reads it.
  float inputCooldown = 1;
  /// Authored: seconds between the inputs of a burst, and the wait before a burst and before the
  /// automatic stream resumes.
  float tapKickInterval = 0.8f;
  /// Authored: the full-screen tap area; each click is a tap.
  engine::Handle<engine::UiButton> tapAreaButton;

  /// Whether a tap burst is under way (taps are refused then).
  bool TapBurstActive() const { return tapKickCoroutineIsActive; }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  /// A tap: starts a burst unless one is under way.
  bool TryRegisterInput();
  void OnLevelStarted();
  void OnLevelWon();
  engine::Routine TapKickRoutine();
  engine::Routine AutoInputRoutine();

  /// The automatic stream started last; set when one starts, never cleared.
  engine::RoutineHandle autoKickCoroutine;
  /// Set while a burst runs, up to 0.1 s after its third input; cleared on LevelWon.
  bool tapKickCoroutineIsActive = false;
  /// Reused text buffers of the automatic input's log line, so the stream allocates nothing.
  std::string autoInputDate;
  std::string autoInputLine;
};
