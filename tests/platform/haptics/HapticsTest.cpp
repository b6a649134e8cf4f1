/*
 * Checks that the pulse count and last pulse time belong to the current engine; the inner block
 * destroys the first engine before the second is created.
 */
#include "platform/haptics/Haptics.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace engine;

TEST(HapticsTest, PulsesAreCountedPerEngine) {
  {
    Engine first;
    EXPECT_EQ(Haptics::PulseCount(), 0);
    EXPECT_LT(Haptics::LastPulseTime(), 0);
    first.Tick(0.5f);
    Haptics::MediumPulse();
    Haptics::MediumPulse();
    EXPECT_EQ(Haptics::PulseCount(), 2);
    EXPECT_DOUBLE_EQ(Haptics::LastPulseTime(), 0.5);
  }
  Engine second;
  EXPECT_EQ(Haptics::PulseCount(), 0) << "a new engine starts from zero";
}
