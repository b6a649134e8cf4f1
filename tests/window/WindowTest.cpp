// The window drawn for real, off screen: SDL's offscreen driver on the software OpenGL that
// Mesa provides, so no display is needed. Skipped where no OpenGL 3.3 context can be made.

#include "app/window/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "app/window/DemoScene.h"
#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "tests/support/TestLog.h"

using namespace engine;

namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  /// The pixel at x from the left, y from the top.
  Rgb At(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  /// Pixels in the box [x0, x1) x [y0, y1) that `match`.
  template <class Match>
  int Count(int x0, int y0, int x1, int y1, Match match) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += match(At(x, y));
    return n;
  }
};

void ExpectColour(const Image& image, int x, int y, Rgb expected, const char* what) {
  Rgb p = image.At(x, y);
  EXPECT_NEAR(p.r, expected.r, 6) << what;
  EXPECT_NEAR(p.g, expected.g, 6) << what;
  EXPECT_NEAR(p.b, expected.b, 6) << what;
}

bool Light(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }

// Counts what the game's hooks see of two keys.
class KeyProbe : public Component {
  ENGINE_COMPONENT(KeyProbe)
  int spaceDowns = 0;
  int f1Downs = 0;

 protected:
  void OnFrame() override {
    spaceDowns += Input::Current().GetKeyDown(Key::Space);
    f1Downs += Input::Current().GetKeyDown(Key::F1);
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    if (!window.Open(app::WindowSettings{}, error)) GTEST_SKIP() << "no OpenGL 3.3 here: " << error;
  }

  void RunFrames(int frames, const std::string& screenshot = "") {
    app::FrameSettings settings;
    settings.frames = frames;
    settings.fixedDelta = 1.0f / 60.0f;
    settings.screenshotFile = screenshot;
    std::string error;
    ASSERT_TRUE(window.Run(engine, settings, error)) << error;
  }

  Image Capture(int frames) {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("kc_window_test_" + std::to_string(getpid()) + ".png"))
                                 .string();
    RunFrames(frames, file);
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
    std::filesystem::remove(file);
    if (!data) return image;
    image.rgba.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(data);
    return image;
  }

  testing_support::QuietCapture log;
  Engine engine;
  app::Window window;
};

}  // namespace

TEST_F(WindowTest, TheDemoFrameShowsSkyPitchButtonsLabelsAndThePulseCount) {
  app::BuildDemoScene(engine);
  Image image = Capture(10);
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);
  EXPECT_EQ(Screen::Width(engine), 540) << "the engine draws on the window's pixels";

  ExpectColour(image, 270, 200, {115, 173, 230}, "sky: the main camera's background");
  Rgb grass = image.At(480, 720);
  EXPECT_TRUE(grass.g > grass.r + 40 && grass.g > grass.b + 40) << "pitch at 480, 720 is green";
  // The Force button (canvas units halved on the 540 x 960 screen): flat red, white letters.
  ExpectColour(image, 30, 870, {230, 77, 64}, "Force button");
  EXPECT_GT(image.Count(22, 851, 178, 925, Light), 40) << "the button's label is drawn";
  EXPECT_EQ(image.Count(22, 851, 60, 925, Light), 0) << "the label is centred, clear of the edge";
  // The pulse count sits in the bottom-left corner.
  EXPECT_GT(image.Count(8, 930, 150, 955, Light), 20) << "the haptic pulse count is drawn";
}

TEST_F(WindowTest, ClicksReachTheButtonUnderThePointerAndKeysReachTheGame) {
  app::BuildDemoScene(engine);
  KeyProbe& probe = engine.CreateObject("Probe").AddComponent<KeyProbe>();
  RunFrames(2);
  window.SimulateClick(100, 888);  // the Force button, from the window's top-left corner
  window.SimulateClick(100, 888);
  window.SimulateKeyPress(Key::Space);
  window.SimulateKeyPress(Key::F1);
  RunFrames(2);

  UiText* label = engine.ActiveScene().Find("Canvas/Force/Label")->GetComponent<UiText>();
  EXPECT_EQ(label->text, "Force 2");
  EXPECT_EQ(engine.System<UiSystem>().TapCount(), 2);
  EXPECT_EQ(engine.System<UiSystem>().MissedTapCount(), 0);
  EXPECT_EQ(probe.spaceDowns, 1);
  EXPECT_EQ(probe.f1Downs, 0) << "F1 belongs to the window";
  EXPECT_TRUE(window.InspectorOpen());
}

TEST_F(WindowTest, ClicksOnTheOpenInspectorStayInThePanel) {
  app::BuildDemoScene(engine);
  window.SimulateKeyPress(Key::F1);
  RunFrames(2);
  window.SimulateClick(100, 300);  // on the panel, over the tap area
  window.SimulateClick(440, 888);  // beside it, on the Partner button
  RunFrames(2);
  EXPECT_EQ(engine.System<UiSystem>().TapCount(), 1);
  EXPECT_EQ(engine.ActiveScene().Find("Canvas/Partner/Label")->GetComponent<UiText>()->text, "Partner 1");
}

TEST_F(WindowTest, TheInspectorDrawsOverTheGameWhenOpened) {
  app::BuildDemoScene(engine);
  Image closed = Capture(2);
  window.SimulateKeyPress(Key::F1);
  Image open = Capture(2);
  ASSERT_FALSE(closed.rgba.empty());
  ASSERT_FALSE(open.rgba.empty());
  // The panel covers the upper left with its dark background; the right side stays as it was.
  Rgb sky = closed.At(100, 200), panel = open.At(100, 200);
  EXPECT_LT(panel.r + panel.g + panel.b, (sky.r + sky.g + sky.b) / 2);
  ExpectColour(open, 500, 200, {closed.At(500, 200).r, closed.At(500, 200).g, closed.At(500, 200).b}, "beside the panel");
}

TEST_F(WindowTest, AnEmptySceneShowsTheBackgroundOfNoCamera) {
  Image image = Capture(3);
  ExpectColour(image, 270, 480, {31, 31, 36}, "no camera: the window's own background");
}

TEST_F(WindowTest, AScreenshotThatCannotBeWrittenFailsTheRunNamingTheFile) {
  app::FrameSettings settings;
  settings.frames = 2;
  settings.screenshotFile = "/nonexistent-folder/shot.png";
  std::string error;
  EXPECT_FALSE(window.Run(engine, settings, error));
  EXPECT_EQ(error, "screenshot /nonexistent-folder/shot.png: the file cannot be written");
}
