#include "app/RunOptions.h"

#include <gtest/gtest.h>

TEST(RunOptions, TimedCallParsesTimeObjectPathComponentAndOperation) {
  app::TimedCall call;
  std::string error;
  ASSERT_TRUE(app::ParseTimedCall("12.5:HUD/WinPanel:UIController.Next", call, error)) << error;
  EXPECT_DOUBLE_EQ(call.time, 12.5);
  EXPECT_EQ(call.objectPath, "HUD/WinPanel");
  EXPECT_EQ(call.componentType, "UIController");
  EXPECT_EQ(call.operation, "Next");
}

TEST(RunOptions, MalformedTimedCallsAreRefusedWithTheirText) {
  const char* bad[] = {"", "12.5", "12.5:LevelController", "x:LevelController:LevelController.WinLevel",
                       "-1:A:B.C", "1::B.C", "1:A:BC", "1:A:.C", "1:A:B.", "nan:A:B.C"};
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
  for (Case c : {Case{"540x960", 540, 960}, Case{"2560X1440", 2560, 1440}, Case{"1x16384", 1, 16384}}) {
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(app::ParseWindowSize(c.text, width, height, error)) << c.text << ": " << error;
    EXPECT_EQ(width, c.width) << c.text;
    EXPECT_EQ(height, c.height) << c.text;
  }
}

TEST(RunOptions, MalformedWindowSizesAreRefusedAndChangeNothing) {
  const char* bad[] = {"", "540", "x960", "540x", "540x960x2", "0x960", "540x0", "-540x960", "540 x 960",
                       "16385x100", "99999999999x1", "540.5x960", "+540x960", "axb"};
  for (const char* text : bad) {
    int width = 7, height = 8;
    std::string error;
    EXPECT_FALSE(app::ParseWindowSize(text, width, height, error)) << text;
    EXPECT_EQ(width, 7) << text;
    EXPECT_EQ(height, 8) << text;
    EXPECT_NE(error.find(std::string("\"") + text + "\""), std::string::npos) << error;
  }
}
