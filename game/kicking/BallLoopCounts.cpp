/*
 * Moves each ball between the totals as its outcome changes, using Figure to find the counter that
 * belongs to an outcome.
 */
#include "game/kicking/BallLoopCounts.h"

int32_t* BallLoopCounts::Figure(BallOutcome outcome) {
  switch (outcome) {
    case BallOutcome::InFlight:
      return &ballsInFlight;
    case BallOutcome::Goal:
      return &goals;
    case BallOutcome::Miss:
      return &misses;
    case BallOutcome::Save:
      return &saves;
    case BallOutcome::Lost:
      return &lost;
    case BallOutcome::NotInPlay:
      break;
  }
  return nullptr;
}

BallOutcome BallLoopCounts::Record(BallOutcome from, BallOutcome to) {
  if (to == BallOutcome::InFlight) {
    ++balls;
    ++ballsInFlight;
    return to;
  }
  int32_t* reached = Figure(to);
  if (!reached) return from;
  if (from == BallOutcome::NotInPlay) {
    ++*reached;
    return from;
  }
  const bool decides = from == BallOutcome::InFlight;
  const bool scoresLater = to == BallOutcome::Goal && (from == BallOutcome::Save || from == BallOutcome::Miss);
  if (!decides && !scoresLater) return from;
  // Figure cannot return null here, since from is InFlight, Save or Miss. A saved ball that scores
  // takes saves from 1 to 0 and goals from 0 to 1, so the sum holds.
  --*Figure(from);
  ++*reached;
  return to;
}
