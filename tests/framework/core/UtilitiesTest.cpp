/*
 * Checks small general helpers: a random double in a range, a "not implemented" error, and two
 * functions that run an action on an object. The random tests feed NextDouble a real generator and
 * two fixed ones that force the ends of the range. The action tests count calls and compare values
 * or addresses, to show that the object itself is changed and not a copy.
 */
#include "framework/core/Utilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Errors.h"

namespace Utilities = D_Framework::Utilities;

namespace {

/// A generator that always returns its largest value: the canonical draw then rounds up to 1.
struct MaxedGenerator {
  using result_type = uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<uint64_t>::max(); }
  result_type operator()() { return max(); }
};

/// A generator that always returns zero.
struct ZeroGenerator {
  using result_type = uint32_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<uint32_t>::max(); }
  result_type operator()() { return 0; }
};

}  // namespace

TEST(NextDouble, MapsOneUniformDrawOntoTheRange) {
  // Equal seeds keep the two generators in step only while NextDouble uses up exactly one
  // canonical draw per call.
  std::mt19937 a(123), b(123);
  for (int i = 0; i < 1000; ++i) {
    double value = Utilities::NextDouble(a, -2.0, 6.0);
    double u = std::generate_canonical<double, 53>(b);
    // With the range [-2, 6] the width is 8, so a draw of 0.25 gives 0.
    ASSERT_EQ(value, 8.0 * u + -2.0);
    ASSERT_GE(value, -2.0);
    ASSERT_LT(value, 6.0);
  }
}

TEST(NextDouble, TheMaximumIsNeverReturned) {
  MaxedGenerator maxed;
  double value = Utilities::NextDouble(maxed, 0.0, 1.0);
  EXPECT_LT(value, 1.0);
  // The largest double below 1: a draw that rounds up to the maximum is pulled back by one
  // representable step.
  EXPECT_EQ(value, std::nextafter(1.0, 0.0));

  ZeroGenerator zero;
  EXPECT_EQ(Utilities::NextDouble(zero, 5.0, 9.0), 5.0);
  // A reversed range is accepted: the result runs from min towards max.
  EXPECT_EQ(Utilities::NextDouble(zero, 9.0, 5.0), 9.0);
}

TEST(TODO, RaisesTheNotImplementedError) {
  try {
    Utilities::TODO();
    FAIL() << "TODO returned";
  } catch (const engine::NotImplementedError& error) {
    EXPECT_STREQ(error.what(), "The method or operation is not implemented.");
  }
  try {
    Utilities::TODO("kick curves later");
    FAIL() << "TODO returned";
  } catch (const std::logic_error& error) {
    EXPECT_NE(dynamic_cast<const engine::NotImplementedError*>(&error), nullptr);
    EXPECT_STREQ(error.what(), "kick curves later");
  }
}

TEST(With, CallsTheActionOnceOnTheObjectItself) {
  std::vector<int> values{1, 2};
  int calls = 0;
  Utilities::With(values, [&](std::vector<int>& v) {
    ++calls;
    v.push_back(3);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
}

TEST(Apply, ReturnsTheObjectNotTheActionsResult) {
  std::string text = "goal";
  int calls = 0;
  std::string& same = Utilities::Apply(text, [&](std::string& s) {
    ++calls;
    s += "!";
    return std::string("ignored");
  });
  EXPECT_EQ(calls, 1);
  // Equal addresses prove that an lvalue comes back as the same object; the string the action
  // returns is dropped.
  EXPECT_EQ(&same, &text);
  EXPECT_EQ(text, "goal!");

  // A temporary comes back by value, after the action changed it.
  std::string moved = Utilities::Apply(std::string("miss"), [](std::string& s) {
    s += "?";
    return s;
  });
  EXPECT_EQ(moved, "miss?");
}
