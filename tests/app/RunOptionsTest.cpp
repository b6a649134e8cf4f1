/*
 * Checks how texts from the command line become values: timed calls and keys, window sizes, scene
 * files and the number of frames to play. The parsers share one shape: they return whether the
 * text was accepted, fill their output arguments, and on refusal leave a message in `error`.
 * Accepted texts are therefore tested next to refused ones, often just on either side of a limit.
 * The last test covers plain arithmetic and has no error to report.
 */
#include "app/RunOptions.h"

#include <gtest/gtest.h>

TEST(RunOptions, TimedCallParsesTimeObjectPathComponentAndOperation) {
  app::TimedCall call;
  std::string error;
  // The colons separate time, object and operation, and the dot separates component from
  // operation. The slash stays in the object's path, and the time may have a fraction.
  ASSERT_TRUE(app::ParseTimedCall("12.5:HUD/WinPanel:UIController.Next", call, error)) << error;
  EXPECT_DOUBLE_EQ(call.time, 12.5);
  EXPECT_EQ(call.objectPath, "HUD/WinPanel");
  EXPECT_EQ(call.componentType, "UIController");
  EXPECT_EQ(call.operation, "Next");
}

TEST(RunOptions, MalformedTimedCallsAreRefusedWithTheirText) {
  // Each text breaks one rule: a part is missing or empty, the time is no number, is negative or
  // is "nan", or the last part lacks its dot or the name on one side of it.
  const char* bad[] = {"",
                       "12.5",
                       "12.5:LevelController",
                       "x:LevelController:LevelController.WinLevel",
                       "-1:A:B.C",
                       "1::B.C",
                       "1:A:BC",
                       "1:A:.C",
                       "1:A:B.",
                       "nan:A:B.C"};
  for (const char* text : bad) {
    app::TimedCall call;
    std::string error;
    EXPECT_FALSE(app::ParseTimedCall(text, call, error)) << text;
    EXPECT_NE(error.find(std::string("\"") + text + "\""), std::string::npos) << error;
  }
}

TEST(RunOptions, WindowSizesAreWidthByHeightInPixels) {
  struct Case {
    const char* text;
    int width, height;
  };
  // The x may be a capital. 1 and 16384 are the ends of the accepted range, since 0 and 16385 are
  // refused in the next test.
  for (Case c : {Case{"540x960", 540, 960}, Case{"2560X1440", 2560, 1440}, Case{"1x16384", 1, 16384}}) {
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(app::ParseWindowSize(c.text, width, height, error)) << c.text << ": " << error;
    EXPECT_EQ(width, c.width) << c.text;
    EXPECT_EQ(height, c.height) << c.text;
  }
}

TEST(RunOptions, MalformedWindowSizesAreRefusedAndChangeNothing) {
  const char* bad[] = {"",         "540",       "x960",      "540x",          "540x960x2", "0x960",    "540x0",
                       "-540x960", "540 x 960", "16385x100", "99999999999x1", "540.5x960", "+540x960", "axb"};
  for (const char* text : bad) {
    // Values no text in the list asks for, so any write shows. In "540x0" the width is good and
    // the height is not, so a parser that stored the width early would be caught.
    int width = 7, height = 8;
    std::string error;
    EXPECT_FALSE(app::ParseWindowSize(text, width, height, error)) << text;
    EXPECT_EQ(width, 7) << text;
    EXPECT_EQ(height, 8) << text;
    EXPECT_NE(error.find(std::string("\"") + text + "\""), std::string::npos) << error;
  }
}

TEST(RunOptions, TimedKeysAreATimeAndAKeyName) {
  struct Case {
    const char* text;
    double time;
    engine::Key key;
  };
  // 1e9 seconds is still accepted while 1e10 is refused below. Key names count capitals, since
  // "1:space" is refused too.
  for (Case c : {Case{"2.5:Space", 2.5, engine::Key::Space}, Case{"0:A", 0, engine::Key::A},
                 Case{"1e9:F12", 1e9, engine::Key::F12}, Case{"3:Alpha1", 3, engine::Key::Alpha1}}) {
    app::TimedKey key;
    std::string error;
    ASSERT_TRUE(app::ParseTimedKey(c.text, key, error)) << c.text << ": " << error;
    EXPECT_DOUBLE_EQ(key.time, c.time) << c.text;
    EXPECT_EQ(key.key, c.key) << c.text;
    EXPECT_EQ(key.original, c.text);
  }
  const char* bad[] = {"",         "Space",     "1:",        "1:space",    "1:None",
                       "-1:Space", "nan:Space", "inf:Space", "1e10:Space", ":Space"};
  for (const char* text : bad) {
    app::TimedKey key;
    std::string error;
    EXPECT_FALSE(app::ParseTimedKey(text, key, error)) << text;
    EXPECT_NE(error.find(std::string("--key \"") + text + "\""), std::string::npos) << error;
  }
}

TEST(RunOptions, AScenesNameIsAFileUnderScenes) {
  // The extension may be given or left out; it is added once and not doubled.
  for (auto [name, expected] :
       {std::pair{"main", "scenes/main.json"}, std::pair{"prototype.json", "scenes/prototype.json"}}) {
    std::string path, error;
    ASSERT_TRUE(app::ScenePath(name, path, error)) << name << ": " << error;
    EXPECT_EQ(path, expected);
  }
  // A name may not be empty, lead into another folder with either kind of slash, or start with a
  // dot, so the result stays directly under scenes/.
  for (const char* bad : {"", ".json", "../main", "levels/one", ".hidden", "a\\b"}) {
    std::string path = "unchanged", error;
    EXPECT_FALSE(app::ScenePath(bad, path, error)) << bad;
    EXPECT_EQ(path, "unchanged");
    EXPECT_NE(error.find("--scene"), std::string::npos);
  }
}

TEST(RunOptions, AnyTimeAboveZeroPlaysWholeFramesRoundedUp) {
  // 0.001 s at 60 frames a second is 0.06 of a frame and still plays 1, as does 1e-320 s, which is
  // barely above zero. The longest case gives 1e12 frames, too many for 32 bits, hence int64_t.
  const struct {
    double seconds;
    int fps;
    int64_t frames;
  } cases[] = {{5, 60, 300}, {0.01, 1000, 10}, {0.001, 60, 1}, {1e-320, 60, 1}, {1e9, 1000, 1000000000000}};
  for (const auto& c : cases)
    EXPECT_EQ(app::FramesToPlay(c.seconds, c.fps), c.frames) << c.seconds << " s at " << c.fps;
}
