/*
 * Runs the ball loop's tally through a table of outcome changes and checks both the outcome a ball
 * then stands at and the change in the six figures. A later result moves a ball from one figure to
 * another only when a save or a miss becomes a goal; other late results leave the figures alone.
 */
#include "game/kicking/BallLoopCounts.h"

#include <gtest/gtest.h>

namespace {

using O = BallOutcome;

struct Step {
  O from;
  O to;
  // Differs from `to` when the new outcome is refused, as with a goal followed by a miss, or when
  // the ball was not in play.
  O standsAt;
  /// Changes of balls, goals, misses, saves, balls in flight and lost.
  int delta[6];
};

TEST(BallLoopCountsTest, EachTakeCountsInOneFigureAndOnlyASaveOrAMissCanStillBecomeAGoal) {
  const Step steps[] = {
      {O::NotInPlay, O::InFlight, O::InFlight, {1, 0, 0, 0, 1, 0}},
      {O::InFlight, O::InFlight, O::InFlight, {1, 0, 0, 0, 1, 0}},  // given back undecided, taken again
      {O::InFlight, O::Goal, O::Goal, {0, 1, 0, 0, -1, 0}},
      {O::InFlight, O::Miss, O::Miss, {0, 0, 1, 0, -1, 0}},
      {O::InFlight, O::Save, O::Save, {0, 0, 0, 1, -1, 0}},
      {O::InFlight, O::Lost, O::Lost, {0, 0, 0, 0, -1, 1}},
      {O::Save, O::Goal, O::Goal, {0, 1, 0, -1, 0, 0}},
      {O::Miss, O::Goal, O::Goal, {0, 1, -1, 0, 0, 0}},
      {O::Save, O::Miss, O::Save, {0, 0, 0, 0, 0, 0}},  // shot again after the save and missed
      {O::Miss, O::Save, O::Miss, {0, 0, 0, 0, 0, 0}},
      {O::Goal, O::Miss, O::Goal, {0, 0, 0, 0, 0, 0}},
      {O::Goal, O::Lost, O::Goal, {0, 0, 0, 0, 0, 0}},
      {O::Save, O::Lost, O::Save, {0, 0, 0, 0, 0, 0}},
      {O::NotInPlay, O::Goal, O::NotInPlay, {0, 1, 0, 0, 0, 0}},  // a ball set up by hand
      {O::NotInPlay, O::Miss, O::NotInPlay, {0, 0, 1, 0, 0, 0}},
  };
  for (const Step& step : steps) {
    BallLoopCounts counts;
    // Starting at 5 leaves room to count down: a save that becomes a goal must give 4 saves and 6
    // goals.
    counts.balls = counts.goals = counts.misses = counts.saves = counts.ballsInFlight = counts.lost = 5;
    const O reached = counts.Record(step.from, step.to);
    // The order must match that of Step::delta, as the two are compared by position.
    const int figures[6] = {counts.balls, counts.goals, counts.misses, counts.saves, counts.ballsInFlight, counts.lost};
    SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(step.from) << " to " << static_cast<int>(step.to));
    EXPECT_EQ(reached, step.standsAt);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(figures[i] - 5, step.delta[i]) << "figure " << i;
  }
}

}  // namespace
