#pragma once
// The three upgrades the player buys with gold.

#include <cstdint>

/// An upgrade; the value is its index in saves and content.
enum class GameStatType : int32_t {
  Force = 0,     ///< how hard balls are played
  Accuracy = 1,  ///< how precisely balls are played
  Partner = 2,   ///< how many kickers pass the ball
};
