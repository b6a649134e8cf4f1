#pragma once
// Running totals of the ball loop that the runner's summary and tools read. Every ball a spawner
// brings into play counts in exactly one of goals, misses, saves and balls in flight, so that
// balls = goals + misses + saves + balls in flight can be checked from outside; a ball that goes
// back to its pool undecided when its time runs out is counted in none of them (it is lost, a
// fault of the content, and the sum shows it). Kept per engine, so each run or test starts at 0.

#include <cstdint>

#include "platform/core/Engine.h"

/// Where one take of a ball stands in the counts.
enum class BallOutcome : uint8_t {
  NotInPlay,  ///< not brought into play by a spawner (a ball set up by hand); its goals still count
  InFlight,   ///< brought into play and not decided yet
  Goal,       ///< claimed by a goal volume
  Miss,       ///< its shot ran to its end without a goal
  Save,       ///< hit back by an opponent and not scored afterwards
  Lost,       ///< given back to its pool undecided when its time ran out
};

/// The totals of the running engine.
struct BallLoopCounts {
  /// Balls brought into play.
  int32_t balls = 0;
  /// Balls a goal volume claimed.
  int32_t goals = 0;
  /// Balls whose shot ended without a goal (each shows one miss popup when one is free).
  int32_t misses = 0;
  /// Balls hit back by an opponent and not scored afterwards.
  int32_t saves = 0;
  /// Balls in play and undecided; a ball still in flight when the win button gave every ball
  /// back stays counted here, since its flight was never decided.
  int32_t ballsInFlight = 0;
  /// Balls given back undecided when their time ran out; part of no other figure.
  int32_t lost = 0;

  /// Counts a take of a ball standing at `from` as reaching `to`, and returns where it stands
  /// now. Bringing into play (`to` InFlight) always counts a new ball. An undecided ball takes
  /// any outcome; a save or a miss can still become a goal; other steps change nothing. A ball
  /// not in play adds to the figure of `to` and stays not in play.
  BallOutcome Record(BallOutcome from, BallOutcome to);

  /// The totals of the running engine.
  static BallLoopCounts& Current() { return engine::Engine::Current().Local<BallLoopCounts>(); }

 private:
  int32_t* Figure(BallOutcome outcome);
};
