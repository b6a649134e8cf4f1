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
