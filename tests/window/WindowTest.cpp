// The window drawn for real, off screen: SDL's offscreen driver on the software OpenGL that
// Mesa provides, so no display is needed. Where no OpenGL 3.3 context can be made the whole
// program reports itself skipped to CTest (exit code 77) instead of passing.
// KC_WINDOW_TEST_SHOTS=FOLDER keeps every picture the tests capture there, to look at.

#include "app/window/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

#include "app/GameRun.h"
#include "app/PlayRecording.h"
#include "app/ReplayCommand.h"
#include "app/RunCommand.h"
#include "app/window/ContentWatch.h"
#include "app/window/LivePlay.h"
#include "app/window/RunWindow.h"
#include "framework/core/events/EventController.h"
#include "game/kicking/Ball.h"
#include "game/kicking/PoolController.h"
#include "game/kicking/ScoreTrigger.h"
#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "game/ui/MissPopup.h"
#include "game/ui/MoneyPopup.h"
#include "game/ui/UIController.h"
#include "game/ui/UpgradeButton.h"
#include "platform/audio/Audio.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/UniformRandom.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Font.h"
#include "platform/render/Shape.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "tests/support/HudLayout.h"
#include "tests/support/RefusedContent.h"
#include "tests/support/ShippedContentFixture.h"
#include "tests/support/TestLog.h"

using namespace engine;

namespace {

constexpr int kSkipped = 77;  // SKIP_RETURN_CODE of the test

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

// Runs `frames` frames of `engine` in `window` with the last one saved, and reads the picture back.
Image CaptureFrames(app::Window& window, Engine& engine, int frames) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("kc_window_test_" + std::to_string(getpid()) + ".png")).string();
  app::FrameSettings settings;
  settings.frames = frames;
  settings.fixedDelta = 1.0f / 60.0f;
  settings.screenshotFile = file;
  std::string error;
  EXPECT_TRUE(window.Run(engine, settings, error)) << error;
  Image image;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
  if (const char* folder = std::getenv("KC_WINDOW_TEST_SHOTS")) {  // to look at by hand: each capture, numbered
    static std::string lastTest;
    static int number = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    number = name == lastTest ? number + 1 : 1;
    lastTest = name;
    name += "." + std::to_string(number) + ".png";
    std::replace(name.begin(), name.end(), '/', '_');
    std::filesystem::copy_file(file, std::filesystem::path(folder) / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove(file);
  if (!data) return image;
  image.rgba.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
  stbi_image_free(data);
  return image;
}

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
    ASSERT_TRUE(window.Open(app::WindowSettings{}, error)) << error;
  }

  void RunFrames(int frames, const std::string& screenshot = "") {
    app::FrameSettings settings;
    settings.frames = frames;
    settings.fixedDelta = 1.0f / 60.0f;
    settings.screenshotFile = screenshot;
    std::string error;
    ASSERT_TRUE(window.Run(engine, settings, error)) << error;
  }

  Image Capture(int frames) { return CaptureFrames(window, engine, frames); }

  testing_support::QuietCapture log;
  Engine engine;
  app::Window window;
};

}  // namespace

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

namespace {

// The shipped game in a window.
class ShippedGameWindow : public testing_support::ShippedContentFixture {
 protected:
  void Open(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    app::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    std::string error;
    ASSERT_TRUE(window.Open(settings, error)) << error;
    engine.System<UiSystem>();
    ASSERT_TRUE(LoadMainScene());
  }
  UIController& Hud() { return *engine.ActiveScene().FindFirstActive<UIController>(); }
  // The pixel of the picture at the fraction (u, v) of a UI rect (from its lower-left corner).
  static Rgb PixelOf(const Image& image, Component& component, float u, float v) {
    RectArea area = component.GetComponent<UiRect>()->ScreenRect();
    return image.At(static_cast<int>(area.min.x + area.size.x * u),
                    image.height - 1 - static_cast<int>(area.min.y + area.size.y * v));
  }
  // Clicks the centre of a UI rect as a mouse would.
  void ClickOn(Component& component) {
    RectArea area = component.GetComponent<UiRect>()->ScreenRect();
    window.SimulateClick(static_cast<int>(area.Center().x), Screen::Height(engine) - static_cast<int>(area.Center().y));
  }

  // Labels whose ink box in the picture holds too few pixels of their colour (blended by its
  // alpha over what is round the box), or whose colour does not stand out from that.
  std::string UndrawnLabels(const Image& image) {
    std::unique_ptr<Font> font = Font::FirstAvailable(Font::SystemCandidates());
    std::string undrawn;
    for (const testing_support::DrawnLabel& label : testing_support::DrawnLabels(engine.ActiveScene(), *font)) {
      const int x0 = std::max(static_cast<int>(label.ink.min.x), 0);
      const int x1 = std::min(static_cast<int>(label.ink.Max().x) + 1, image.width);
      const int y0 = std::max(image.height - static_cast<int>(label.ink.Max().y) - 1, 0);  // rows from the top
      const int y1 = std::min(image.height - static_cast<int>(label.ink.min.y), image.height);
      const Rgb around = AverageRound(image, x0 - 3, y0 - 3, x1 + 3, y1 + 3);
      const float a = label.color.a;
      const Rgb ink{static_cast<int>(label.color.r * 255 * a + around.r * (1 - a)),
                    static_cast<int>(label.color.g * 255 * a + around.g * (1 - a)),
                    static_cast<int>(label.color.b * 255 * a + around.b * (1 - a))};
      // A pixel is inked when it lies more than half way from the surroundings to the ink colour
      // (small glyphs are mostly antialiased edges).
      const int inked = image.Count(x0, y0, x1, y1, [&](Rgb p) {
        const int dr = ink.r - around.r, dg = ink.g - around.g, db = ink.b - around.b;
        const int along = (p.r - around.r) * dr + (p.g - around.g) * dg + (p.b - around.b) * db;
        return 2 * along > dr * dr + dg * dg + db * db;
      });
      if (Distance(ink, around) < 90 || inked < 8 || inked * 25 < (x1 - x0) * (y1 - y0))
        undrawn += label.path + " \"" + label.text + "\" (" + std::to_string(inked) + " of " +
                   std::to_string((x1 - x0) * (y1 - y0)) + " pixels) ";
    }
    return undrawn;
  }

  // What is wrong with the `expected` popups drawn in `image`: a label with too few pixels of
  // its own colour or of a dark rim in its ink box, a popup named in `placed` whose ink is not
  // centred over its world point (it may have begun to rise), or another count of popups.
  std::string UnreadablePopups(const Image& image, const std::vector<std::pair<std::string, Vector3>>& placed,
                               int expected) {
    std::unique_ptr<Font> font = Font::FirstAvailable(Font::SystemCandidates());
    Camera* camera = Camera::Main(engine);
    if (!camera) return "no camera";
    std::string problems;
    int popups = 0;
    for (const testing_support::DrawnLabel& label : testing_support::DrawnLabels(engine.ActiveScene(), *font)) {
      const std::string prefix = "Canvas/Popups/";
      if (label.path.rfind(prefix, 0) != 0) continue;
      ++popups;
      const std::string name = label.path + " \"" + label.text + "\" ";
      const int x0 = std::max(static_cast<int>(label.ink.min.x), 0);
      const int x1 = std::min(static_cast<int>(label.ink.Max().x) + 1, image.width);
      const int y0 = std::max(image.height - static_cast<int>(label.ink.Max().y) - 1, 0);
      const int y1 = std::min(image.height - static_cast<int>(label.ink.min.y), image.height);
      const int area = std::max((x1 - x0) * (y1 - y0), 1);
      const Rgb own{static_cast<int>(label.color.r * 255), static_cast<int>(label.color.g * 255),
                    static_cast<int>(label.color.b * 255)};
      const int inked = image.Count(x0, y0, x1, y1, [&](Rgb p) { return Distance(p, own) < 120; });
      const int rim = image.Count(x0, y0, x1, y1, [](Rgb p) { return p.r + p.g + p.b < 120; });
      if (inked * 20 < area)
        problems += name + std::to_string(inked) + " of " + std::to_string(area) + " in its colour; ";
      if (rim * 10 < area) problems += name + std::to_string(rim) + " of " + std::to_string(area) + " in its rim; ";
      for (const auto& [popup, world] : placed) {
        if (label.path.rfind(prefix + popup, 0) != 0) continue;
        const Vector3 spot = camera->WorldToScreenPoint(world);
        if (std::fabs(label.ink.Center().x - spot.x) > label.ink.size.x / 2 ||
            std::fabs(label.ink.Center().y - spot.y) > label.ink.size.y * 2)
          problems += name + "away from its point; ";
      }
    }
    if (popups != expected) problems += std::to_string(popups) + " popups drawn";
    return problems;
  }

  // The contrast ratio of two colours' relative luminances.
  static double Luminance(Rgb p) {
    auto channel = [](int v) {
      const double c = v / 255.0;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p.r) + 0.7152 * channel(p.g) + 0.0722 * channel(p.b);
  }
  static double Contrast(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  }
  // Labels under `prefix` whose colour (blended by its alpha over what is round its glyphs)
  // stands out from the picture round their ink box by less than `minimum`: the ring three
  // pixels outside the box is what is behind the text, and its tenth-worst pixel counts.
  // Labels that `covered` lies over are left out.
  std::string LowContrastLabels(const Image& image, const std::string& prefix, double minimum, int& measured,
                                const RectArea& covered = {}) {
    std::unique_ptr<Font> font = Font::FirstAvailable(Font::SystemCandidates());
    std::string low;
    measured = 0;
    for (const testing_support::DrawnLabel& label : testing_support::DrawnLabels(engine.ActiveScene(), *font)) {
      if (label.path.rfind(prefix, 0) != 0 || testing_support::Overlap(covered, label.ink)) continue;
      const int x0 = std::max(static_cast<int>(label.ink.min.x) - 3, 0);
      const int x1 = std::min(static_cast<int>(label.ink.Max().x) + 4, image.width);
      const int y0 = std::max(image.height - static_cast<int>(label.ink.Max().y) - 4, 0);
      const int y1 = std::min(image.height - static_cast<int>(label.ink.min.y) + 3, image.height);
      const Rgb around = AverageRound(image, x0, y0, x1, y1);
      const float a = label.color.a;
      const Rgb ink{static_cast<int>(label.color.r * 255 * a + around.r * (1 - a)),
                    static_cast<int>(label.color.g * 255 * a + around.g * (1 - a)),
                    static_cast<int>(label.color.b * 255 * a + around.b * (1 - a))};
      std::vector<double> ratios;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          if (y == y0 || y == y1 - 1 || x == x0 || x == x1 - 1) ratios.push_back(Contrast(ink, image.At(x, y)));
      if (ratios.empty()) continue;
      std::sort(ratios.begin(), ratios.end());
      const double ratio = ratios[ratios.size() / 10];
      ++measured;
      if (ratio < minimum) low += label.path + " \"" + label.text + "\" " + std::to_string(ratio) + ":1; ";
    }
    return low;
  }

  static int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
  // The average colour of the outline of the box [x0, x1) x [y0, y1), kept inside the picture.
  static Rgb AverageRound(const Image& image, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, image.width), y1 = std::min(y1, image.height);
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        if (y != y0 && y != y1 - 1 && x != x0 && x != x1 - 1) continue;
        Rgb p = image.At(x, y);
        r += p.r, g += p.g, b += p.b, ++n;
      }
    if (n == 0) return {};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
  }

  app::Window window;
};

class ShippedWindowTest : public ShippedGameWindow, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override { Open(GetParam().first, GetParam().second); }
};

// The shipped game in a window of the size of a small phone.
class PhoneWindowTest : public ShippedGameWindow {
 protected:
  void SetUp() override { Open(540, 960); }
};

}  // namespace

TEST_P(ShippedWindowTest, EveryHudLabelIsDrawnInsideThePictureAndApart) {
  Image image = CaptureFrames(window, engine, 60);  // a second in: the level is announced, its hint shows
  ASSERT_EQ(image.width, GetParam().first);
  ASSERT_EQ(image.height, GetParam().second);
  std::unique_ptr<Font> font = Font::FirstAvailable(Font::SystemCandidates());
  std::vector<testing_support::DrawnLabel> labels = testing_support::DrawnLabels(engine.ActiveScene(), *font);
  EXPECT_GE(labels.size(), 13u) << "gold, level, progress, three lines on each of three buttons, the tap hint";
  std::string problems;
  for (const std::string& line :
       testing_support::LabelLayoutProblems(labels, Vector2(Screen::Width(engine), Screen::Height(engine))))
    problems += line + "\n";
  EXPECT_EQ(problems, "");
  EXPECT_EQ(UndrawnLabels(image), "");
}

// Every text of the HUD stands out from what is behind it by 4.5:1 at least, measured on the
// picture: the level's title, gold and progress on their plate, the upgrade buttons (all
// affordable; a button the player cannot use yet is faded on purpose), and the tap hint.
// The rule that keeps them readable in size: the canvas maps the screen's short side to at most
// 1580 units, so the smallest text (38 units) is at least 2.4% of the short side.
TEST_P(ShippedWindowTest, EveryHudTextStandsOutFromWhatIsBehindIt) {
  CaptureFrames(window, engine, 1);
  GameStatsController::Instance()->TryChangeGoldCount(100);
  Image image = CaptureFrames(window, engine, 59);
  // The upgrade hint's hand points at the cheapest button, over some of its lines on purpose.
  const RectArea hand = Hud().tutorialPanel.cursorHandController->GetComponent<UiRect>()->ScreenRect();
  int measured = 0;
  EXPECT_EQ(LowContrastLabels(image, "Canvas/", 4.5, measured, hand), "");
  EXPECT_GE(measured, 11) << "gold, level, progress, the buttons' lines but under the hand, the tap hint";
}

TEST_P(ShippedWindowTest, TheWinPanelAndItsButtonAreDrawnAndClickable) {
  CaptureFrames(window, engine, 150);
  for (Level* level = LevelController::Instance()->CurrentLevel(); !level->TryWin();) {
  }                                                 // goals up to the requirement
  Image image = CaptureFrames(window, engine, 60);  // faded in, the reward bar full
  EXPECT_EQ(UndrawnLabels(image), "");
  // Its texts tell the reward and what the next pitch means, read clearly, and lie apart from
  // each other and from its pictures.
  std::unique_ptr<Font> font = Font::FirstAvailable(Font::SystemCandidates());
  std::vector<testing_support::DrawnLabel> texts;
  for (const testing_support::DrawnLabel& label : testing_support::DrawnLabels(engine.ActiveScene(), *font))
    if (label.path.rfind("Canvas/WinPanel/", 0) == 0) texts.push_back(label);
  std::string all;
  for (const testing_support::DrawnLabel& label : texts) all += label.text + "|";
  EXPECT_EQ(all,
            "Level complete!|+0 gold earned on this pitch|Next pitch: your team starts over,|"
            "gold and upgrades back to Level 1|Next level|");
  std::string problems;
  for (const std::string& line :
       testing_support::LabelLayoutProblems(texts, Vector2(Screen::Width(engine), Screen::Height(engine))))
    problems += line + "\n";
  for (const char* picture : {"Trophy", "Coins/Left", "Coins/Middle", "Coins/Right"}) {
    const RectArea area =
        engine.ActiveScene().Find(std::string("Canvas/WinPanel/") + picture)->GetComponent<UiRect>()->ScreenRect();
    for (const testing_support::DrawnLabel& label : texts)
      if (testing_support::Overlap(area, label.ink)) problems += std::string(picture) + " covers " + label.text + "\n";
  }
  EXPECT_EQ(problems, "");
  int measured = 0;
  EXPECT_EQ(LowContrastLabels(image, "Canvas/WinPanel/", 4.5, measured), "");
  EXPECT_EQ(measured, 5);
  UIController* hud = engine.ActiveScene().FindFirstActive<UIController>();
  ASSERT_NE(hud, nullptr);
  RectArea next = hud->winPanel.winButton->GetComponent<UiRect>()->ScreenRect();
  window.SimulateClick(static_cast<int>(next.Center().x), GetParam().second - static_cast<int>(next.Center().y));
  CaptureFrames(window, engine, 2);
  EXPECT_EQ(LevelController::Instance()->LevelIndex(), 1) << "the click moved on to the next level";
}

// World popups read over whatever lies behind them: the goal, the net, the target, the coins
// flying off a goal. In a frame just after a goal behind the crossbar, and in one just after a
// miss shown on the target, each popup's label has pixels of its own colour and of its dark rim
// inside the box its glyphs cover, and that box is centred where the popup was placed.
TEST_P(ShippedWindowTest, EveryWorldPopupReadsOverTheSceneWhereItWasPlaced) {
  CaptureFrames(window, engine, 150);
  // Only this test's popups: the game stops kicking, and the balls already in play are given
  // back and their popups fade (seven seconds, ticked without drawing).
  engine.ActiveScene().Find("GameSequenceController")->SetActive(false);
  for (int frame = 0; frame < 420; ++frame) engine.Tick(1.0f / 60.0f);
  SceneObject* volume = engine.ActiveScene().Find("Level/Goal/Volume");
  ASSERT_NE(volume, nullptr);
  ScoreTrigger& goal = *volume->GetComponent<ScoreTrigger>();
  goal.OnBallScored.Invoke();         // the designer's reactions: the shake, the coin burst, the target's text
  CaptureFrames(window, engine, 15);  // the target's text has grown to its size
  goal.OnBallScored.Invoke();         // more coins fly from the goal over the popups
  PoolController& pools = *PoolController::Instance();
  MoneyPopup* gold = pools.GetPooledComponent<MoneyPopup>(PoolController::PooledObjectType::MoneyPopup, goal, "gold");
  ASSERT_NE(gold, nullptr);
  const Vector3 goalMouth{0, 2.6f, 10.2f};  // behind the crossbar, over the net
  gold->ResetPopupState();
  gold->SetTextValue(10);
  gold->SetPosition(goalMouth);
  gold->Launch();
  EXPECT_EQ(UnreadablePopups(CaptureFrames(window, engine, 1), {{"MoneyPopup", goalMouth}}, 2), "");

  CaptureFrames(window, engine, 120);  // every popup has faded
  MissPopup* miss = pools.GetPooledComponent<MissPopup>(PoolController::PooledObjectType::MissPopup, goal, "miss");
  ASSERT_NE(miss, nullptr);
  const Vector3 target = engine.ActiveScene().Find("Level/Target")->GetTransform().Position();
  miss->ResetPopupState();
  miss->SetPosition(target);
  miss->Launch();
  EXPECT_EQ(UnreadablePopups(CaptureFrames(window, engine, 1), {{"MissPopup", target}}, 1), "");
}

TEST_P(ShippedWindowTest, AClickOnAnAffordableUpgradeBuysIt) {
  CaptureFrames(window, engine, 150);
  GameStatsController::Instance()->TryChangeGoldCount(100);
  CaptureFrames(window, engine, 2);
  UIController* hud = engine.ActiveScene().FindFirstActive<UIController>();
  ASSERT_NE(hud, nullptr);
  UpgradeButton& force = *hud->upgradePanel.upgradeForceButton;
  RectArea area = force.GetComponent<UiRect>()->ScreenRect();
  window.SimulateClick(static_cast<int>(area.Center().x), GetParam().second - static_cast<int>(area.Center().y));
  Image flash = CaptureFrames(window, engine, 2);
  EXPECT_EQ(force.visualElements.upgradeLevelText->text, "Level 2");
  // The purchase's haptic pulse flashes the window's edges for a moment, and only then.
  const int middle = flash.height / 2;
  auto amber = [](Rgb p) { return p.r > 200 && p.g > 150 && p.g < 215 && p.b < 80; };
  EXPECT_TRUE(amber(flash.At(2, middle))) << "the left edge flashes after the pulse";
  EXPECT_FALSE(amber(flash.At(flash.width / 2, middle))) << "only the edges";
  Image later = CaptureFrames(window, engine, 20);
  EXPECT_FALSE(amber(later.At(2, middle))) << "the flash is over";
}

TEST_F(PhoneWindowTest, TheFrameShowsSkyStandsAStripedPitchAndTheHudsPictures) {
  CaptureFrames(window, engine, 1);
  GameStatsController::Instance()->TryChangeGoldCount(100);  // every upgrade affordable: full colour
  Image image = CaptureFrames(window, engine, 59);
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);
  EXPECT_EQ(Screen::Width(engine), 540) << "the engine draws on the window's pixels";
  ExpectColour(image, 270, 3, {142, 205, 245}, "sky: the main camera's background above the stands");
  // Down the middle of the pitch the mown stripes alternate between two greens.
  std::vector<int> greens;
  for (int y = 420; y < 600; ++y) {
    Rgb p = image.At(60, y);
    if (p.g > p.r + 30 && p.g > p.b + 30) greens.push_back(p.g);
  }
  ASSERT_FALSE(greens.empty());
  const auto [low, high] = std::minmax_element(greens.begin(), greens.end());
  EXPECT_GE(*high - *low, 10) << "two greens";
  const int middle = (*high + *low) / 2;
  const int lighter = static_cast<int>(std::count_if(greens.begin(), greens.end(), [&](int g) { return g > middle; }));
  const int darker = static_cast<int>(greens.size()) - lighter;
  EXPECT_GT(lighter, 15) << "lighter stripes";
  EXPECT_GT(darker, 15) << "darker stripes";
  UIController& hud = Hud();
  auto gold = [](Rgb p) { return p.r > 200 && p.g > 130 && p.b < 110; };
  Component& coin = *hud.levelPanel.goldCountText->Object().Parent()->FindChildByPath("Coin")->GetComponent<UiImage>();
  EXPECT_TRUE(gold(PixelOf(image, coin, 0.5f, 0.3f))) << "the gold counter's coin";
  UpgradeButton& accuracy = *hud.upgradePanel.upgradeAccuracyButton;
  Rgb bull = PixelOf(image, *accuracy.visualElements.iconImage, 0.63f, 0.63f);  // the inner red ring
  EXPECT_TRUE(bull.r > bull.g + 40) << "the accuracy target's red centre";
  Component& hand = *hud.tutorialPanel.cursorHandController;
  RectArea handArea = hand.GetComponent<UiRect>()->ScreenRect();
  int skin = image.Count(static_cast<int>(handArea.min.x), image.height - static_cast<int>(handArea.Max().y),
                         static_cast<int>(handArea.Max().x), image.height - static_cast<int>(handArea.min.y),
                         [](Rgb p) { return p.r > 220 && p.g > 190 && p.b > 160 && p.r > p.b + 20; });
  EXPECT_GT(skin, 400) << "the tapping hand is drawn where the hint shows it";
}

TEST_F(PhoneWindowTest, AnAffordableUpgradeShowsInFullColourAndAnUnaffordableOneDimmed) {
  CaptureFrames(window, engine, 150);
  UpgradeButton& force = *Hud().upgradePanel.upgradeForceButton;
  Image dimmed = CaptureFrames(window, engine, 2);
  GameStatsController::Instance()->TryChangeGoldCount(force.CurrentUpgradeGoldCost());
  Image active = CaptureFrames(window, engine, 2);
  // A bare spot of the button's face: between its money tab and its level label.
  Rgb before = PixelOf(dimmed, force, 0.08f, 0.3f), after = PixelOf(active, force, 0.08f, 0.3f);
  EXPECT_NEAR(after.r, 31, 6) << "affordable: the face's own blue";
  EXPECT_NEAR(after.g, 95, 6);
  EXPECT_NEAR(after.b, 191, 6);
  EXPECT_GT(std::abs(before.r - after.r) + std::abs(before.g - after.g) + std::abs(before.b - after.b), 90)
      << "unaffordable: the same face clearly faded into the pitch";
}

// A busy moment on a phone: twenty balls in the air, each one sphere with its panels painted by
// the shader, stays within what a phone's GPU should be asked for.
TEST_F(PhoneWindowTest, TwentyBallsInFlightStayWithinThePhonesDrawingBudget) {
  CaptureFrames(window, engine, 150);  // the level has started: kicks fly
  auto ballsInPlay = [&] {
    std::vector<Ball*> balls;
    engine.ActiveScene().FindAll(balls);
    return std::count_if(balls.begin(), balls.end(),
                         [](Ball* ball) { return ball->Object().ActiveInHierarchy() && !ball->WasScored(); });
  };
  app::FrameSettings oneFrame;
  oneFrame.frames = 1;
  oneFrame.fixedDelta = 1.0f / 60.0f;
  std::string error;
  for (int frame = 0; frame < 120 && ballsInPlay() < 20; ++frame) {
    D_Framework::Events::EventController::TriggerEvent(D_Framework::Events::ObservedEventType::InputReceived);
    ASSERT_TRUE(window.Run(engine, oneFrame, error)) << error;
  }
  ASSERT_GE(ballsInPlay(), 20);
  const app::DrawCounts counts = window.LastDrawCounts();
  RecordProperty("triangles", std::to_string(counts.triangles));
  RecordProperty("drawCalls", std::to_string(counts.drawCalls));
  EXPECT_LE(counts.triangles, 25000);
  EXPECT_LE(counts.drawCalls, 60);
  ASSERT_TRUE(window.Run(engine, oneFrame, error)) << error;
  EXPECT_GE(window.LastDrawCounts().triangles, counts.triangles / 2) << "counted afresh each frame, not summed";
  EXPECT_LE(window.LastDrawCounts().triangles, counts.triangles * 2);
}

// The camera fits the level's framing between the header plate and the upgrade buttons on
// every screen, so the target over the goal and the coin on top of it are drawn below the
// plate: the target's rings are drawn where the camera projects them, and the coin's top lies
// under the plate's lower edge.
TEST_P(ShippedWindowTest, TheTargetOverTheGoalIsDrawnBelowTheHeaderPlate) {
  Image image = CaptureFrames(window, engine, 150);  // the camera has reached the level's viewpoint
  Level* level = LevelController::Instance()->CurrentLevel();
  ASSERT_NE(level, nullptr);
  SceneObject* target = level->Object().FindChildByPath("Target");
  SceneObject* coin = level->Object().FindChildByPath("TargetCoin");
  SceneObject* plate = engine.ActiveScene().Find("Canvas/LevelPanel/Header");
  ASSERT_TRUE(target && coin && plate);
  const Camera& camera = *Camera::Main(engine);
  // The red bull's eye, and the white ring round it 0.275 units to the side.
  auto drawn = [&](const Vector3& world) {
    const Vector3 pixel = camera.WorldToScreenPoint(world);
    return image.At(static_cast<int>(pixel.x), image.height - 1 - static_cast<int>(pixel.y));
  };
  const Vector3 centre = target->GetTransform().Position();
  const Rgb bull = drawn(centre), ring = drawn(centre + Vector3(0.275f, 0, 0));
  EXPECT_TRUE(bull.r > 120 && bull.r > 2 * bull.g && bull.r > 2 * bull.b)
      << "red where the target's centre projects: " << bull.r << ", " << bull.g << ", " << bull.b;
  EXPECT_TRUE(ring.r > 150 && ring.g > 150 && ring.b > 150)
      << "white beside it: " << ring.r << ", " << ring.g << ", " << ring.b;
  const Bounds coinBox = coin->GetComponent<Shape>()->WorldBounds();
  const float coinTop = camera.WorldToScreenPoint({0, coinBox.Max().y, coinBox.center.z}).y;
  EXPECT_LT(coinTop, plate->GetComponent<UiRect>()->ScreenRect().min.y) << "pixels from the bottom";
}

// The sounds reach SDL's audio device (the dummy driver here): every sound the game plays while
// the window runs is started on the device, kicks and a purchase among them.
TEST_F(PhoneWindowTest, EverySoundTheGamePlaysStartsOnTheAudioDevice) {
  CaptureFrames(window, engine, 150);
  GameStatsController::Instance()->TryChangeGoldCount(100);
  ClickOn(*Hud().upgradePanel.upgradeForceButton);
  CaptureFrames(window, engine, 240);
  EXPECT_GT(Audio::PlayedCount(engine, Sound::Kick), 0);
  EXPECT_EQ(Audio::PlayedCount(engine, Sound::Upgrade), 1);
  for (Sound sound : kAllSounds)
    EXPECT_EQ(window.SoundsStarted(sound), Audio::PlayedCount(engine, sound)) << SoundName(sound);
}

TEST_F(PhoneWindowTest, KeysReachTheGameButF1WhichOpensTheInspector) {
  KeyProbe& probe = engine.CreateObject("Probe").AddComponent<KeyProbe>();
  CaptureFrames(window, engine, 150);  // the level has started: the pitch takes taps
  window.SimulateClick(270, 480);
  window.SimulateKeyPress(Key::Space);
  window.SimulateKeyPress(Key::F1);
  CaptureFrames(window, engine, 2);
  EXPECT_EQ(engine.System<UiSystem>().TapCount(), 1);
  EXPECT_EQ(engine.System<UiSystem>().MissedTapCount(), 0) << "the tap area took the click";
  EXPECT_EQ(probe.spaceDowns, 1);
  EXPECT_EQ(probe.f1Downs, 0) << "F1 belongs to the window";
  EXPECT_TRUE(window.InspectorOpen());
}

TEST_F(PhoneWindowTest, ClicksOnTheOpenInspectorStayInThePanelAndItDrawsOverTheGame) {
  Image closed = CaptureFrames(window, engine, 150);
  window.SimulateKeyPress(Key::F1);
  Image open = CaptureFrames(window, engine, 2);
  // The panel covers the left with its dark background; the right edge stays as it was.
  Rgb before = closed.At(100, 300), panel = open.At(100, 300);
  EXPECT_LT(panel.r + panel.g + panel.b, (before.r + before.g + before.b) / 2);
  ExpectColour(open, 530, 300, {closed.At(530, 300).r, closed.At(530, 300).g, closed.At(530, 300).b},
               "beside the panel");
  window.SimulateClick(100, 300);  // on the panel, over the tap area
  window.SimulateClick(530, 480);  // beside it, on the pitch
  CaptureFrames(window, engine, 2);
  EXPECT_EQ(engine.System<UiSystem>().TapCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShippedWindowTest,
                         ::testing::Values(std::make_pair(540, 960), std::make_pair(720, 1560),
                                           std::make_pair(1080, 1920), std::make_pair(1280, 720),
                                           std::make_pair(2048, 1536)),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The prototype scene in the window: Space on the keyboard, as the window system delivers it,
// steps the designer's script.
class PrototypeWindowTest : public testing_support::ShippedContentFixture {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    ASSERT_TRUE(window.Open(app::WindowSettings{}, error)) << error;
    auto scene = loader.LoadScene("scenes/prototype.json");
    ASSERT_TRUE(scene.Ok()) << ToText(scene.errors);
    engine.LoadScene(std::move(scene.value));
  }
  void RunFrames(int frames) {
    app::FrameSettings settings;
    settings.frames = frames;
    settings.fixedDelta = kFrame;
    std::string error;
    ASSERT_TRUE(window.Run(engine, settings, error)) << error;
  }
  const std::string& Caption() { return engine.ActiveScene().Find("Canvas/Caption")->GetComponent<UiText>()->text; }

  app::Window window;
};

TEST_F(PrototypeWindowTest, SpaceOnTheKeyboardStepsTheScriptOneStepAPress) {
  RunFrames(5);
  EXPECT_EQ(Caption(), "Press Space");
  window.SimulateKeyPress(Key::Space);
  RunFrames(60);
  EXPECT_EQ(Caption(), "Step 1: the kicker steps forward");
  EXPECT_NEAR(engine.ActiveScene().Find("Cube")->GetTransform().Position().x, 0, 1e-4);
  window.SimulateKeyPress(Key::Space);
  RunFrames(30);
  EXPECT_EQ(Caption(), "Step 2: gold shorts, a ball appears");
}

// A play in the window, recorded as it goes: clicks and keys come through the window system as
// a person's would, and the recording replays headless to the same states.
class RecordedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    ASSERT_TRUE(window.Open(app::WindowSettings{}, error)) << error;
    engine::PreferenceStore::SetActive(prefs.get());
    engine::UniformRandom::Seed(options.seed);
    ASSERT_TRUE(run.Start(error)) << error;
  }
  void TearDown() override { engine::PreferenceStore::SetActive(nullptr); }
  void RunFrames(int count) {
    app::FrameSettings frames;
    frames.frames = count;
    frames.game = &run;
    std::string error;
    ASSERT_TRUE(window.Run(run.Engine(), frames, error)) << error;
  }
  static app::RunOptions Options() {
    app::RunOptions options;
    options.contentDir = testing_support::ShippedContentDir();
    options.fresh = true;
    options.player = app::PlayerKind::Idle;
    options.seed = 11;
    options.quiet = true;
    options.record = true;
    return options;
  }

  testing_support::QuietCapture log;
  std::unique_ptr<engine::PreferenceStore> prefs = engine::PreferenceStore::OpenInMemory();
  app::RunOptions options = Options();
  app::GameRun run{options};
  app::Window window;
};

TEST_F(RecordedWindowTest, ClicksAndKeysOfAWindowSessionReplayToTheSameStates) {
  RunFrames(150);  // the level has started: the pitch takes taps
  const int taps[][2] = {{270, 480}, {200, 600}, {330, 420}, {270, 700}};
  for (const auto& tap : taps) {
    window.SimulateClick(tap[0], tap[1]);
    window.SimulateKeyPress(Key::Space);
    RunFrames(45);
    window.SimulateKeyPress(Key::A);
    RunFrames(75);
  }
  RunFrames(90);  // 720 frames in all
  std::string error;
  ASSERT_TRUE(run.FinishRecording(error)) << error;
  const std::string text = run.RecordingText();
  EXPECT_EQ(run.Engine().System<UiSystem>().TapCount(), 4);
  EXPECT_NE(text.find("\nframe 1 size 540 960\n"), std::string::npos);
  // The window system delivers a click and a key's press and release between two frames: the
  // next frame applies them all.
  EXPECT_NE(text.find("\nframe 151 tap 270.5 479.5\nframe 151 key down Space\nframe 151 key up Space\n"),
            std::string::npos)
      << text.substr(0, 600);
  EXPECT_NE(text.find("\nframe 196 key down A\nframe 196 key up A\n"), std::string::npos);
  app::Recording recording;
  ASSERT_TRUE(app::ReadRecording(text, "window.kcrec", recording, error)) << error;
  EXPECT_EQ(recording.endFrame, 720);
  const app::ReplayResult replayed = app::Replay(recording, testing_support::ShippedContentDir());
  EXPECT_EQ(replayed.exitCode, 0) << replayed.message;
  EXPECT_EQ(replayed.statesMatched, 720 / 60 / app::kStateIntervalSeconds);
}

// `play --frames N` shows what `run` plays at that frame: the same seed and automatic player
// make the same recording, state for state.
TEST(PlayCommandTest, PlayAtAFrameIsWhatRunPlaysAtThatTime) {
  testing_support::QuietCapture log;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kc_play_run_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  app::RunOptions game;
  game.contentDir = testing_support::ShippedContentDir();
  game.fresh = true;
  game.seed = 5;
  game.player = app::PlayerKind::Auto;
  game.seconds = 15;
  game.quiet = true;
  game.recordFile = (folder / "run.kcrec").string();
  testing::internal::CaptureStdout();
  const int runCode = app::RunHeadless(game);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(runCode, 0);
  app::WindowOptions window;
  window.frames = 900;
  window.screenshotFile = (folder / "play.png").string();
  game.recordFile = (folder / "play.kcrec").string();
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(app::RunWindow(game, window), 0);
  auto body = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text, line;
    while (std::getline(in, line))
      if (line.rfind("program: ", 0) != 0) text += line + "\n";
    return text;
  };
  const std::string ran = body(folder / "run.kcrec"), played = body(folder / "play.kcrec");
  EXPECT_NE(ran.find("\nframe 900 state "), std::string::npos);
  EXPECT_NE(ran.find(" tap "), std::string::npos) << "the automatic player tapped";
  EXPECT_EQ(played, ran);
  EXPECT_GT(std::filesystem::file_size(folder / "play.png"), 1000u);
  std::filesystem::remove_all(folder);
}

// A designer saves content while the window plays. A change that plays is rebuilt at the same
// level with the same gold; a broken one leaves the game playing and shows its errors over it
// until it is fixed.
TEST(LiveReloadWindowTest, ASavedChangeReplacesTheGameAndBrokenContentShowsItsErrors) {
  namespace fs = std::filesystem;
  testing_support::QuietCapture log;
  const fs::path dir = fs::temp_directory_path() / ("kc_live_" + std::to_string(getpid()));
  fs::remove_all(dir);
  testing_support::WriteShippedWith(dir, {});
  const fs::path table = dir / "assets/upgrades/level2_force.json";
  std::ostringstream original;
  original << std::ifstream(table).rdbuf();
  const std::string shipped = original.str();
  const std::string price = "{\"data\": 0, \"price\": 4}";
  ASSERT_NE(shipped.find(price), std::string::npos) << shipped;
  auto write = [&](const std::string& from, const std::string& to) {
    std::string text = shipped;
    text.replace(text.find(from), from.size(), to);
    std::ofstream(table, std::ios::trunc) << text;
  };

  // A save at the second level with gold in it.
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::OpenInMemory();
  PreferenceStore::SetActive(prefs.get());
  prefs->SetInt("CurrentLevel", 1);
  prefs->SetInt("GoldCount", 33);
  app::RunOptions options;
  options.contentDir = dir.string();
  options.player = app::PlayerKind::Idle;
  app::LivePlay live(options);
  ASSERT_TRUE(live.Load()) << live.Errors();
  app::Window window;
  std::string error;
  ASSERT_TRUE(window.Open(app::WindowSettings{}, error)) << error;
  ASSERT_TRUE(live.Start()) << live.Errors();
  app::ContentWatch watch;
  ASSERT_TRUE(watch.Start(dir.string(), error)) << error;

  auto stats = [&]() -> GameStatsController& {
    return *live.Current()->ActiveScene().FindFirstActive<GameStatsController>();
  };
  auto levelIndex = [&]() {
    return live.Current()->ActiveScene().FindFirstActive<LevelController>()->CurrentLevelIndex();
  };
  // Plays frames, the window watching the folder as `play` does, until `done` holds (at most a
  // few hundred frames: the change settles within a fraction of a second).
  int32_t goldBefore = -1;
  int64_t framesBeforeReload = -1;  // of the engine that played up to the last reload
  auto playUntil = [&](auto done) {
    app::FrameSettings frames;
    frames.fixedDelta = 1.0f / 60.0f;
    int left = 900;
    frames.game = live.CurrentRun();
    frames.nextGame = [&]() -> app::GameRun* {
      if (done() || --left < 0) return nullptr;
      goldBefore = stats().State().goldCount;
      const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      if (watch.Settled(now)) {
        framesBeforeReload = live.Current()->FrameCount();
        app::ReloadContent(live, window);
      }
      return live.CurrentRun();
    };
    ASSERT_TRUE(window.Run(*live.Current(), frames, error)) << error;
    ASSERT_GE(left, 0) << "the change was not seen";
  };
  auto noticeShows = [](const Image& image) {
    return image.Count(0, 0, image.width, 24, [](Rgb p) { return p.r > 80 && p.r > 3 * p.g && p.r > 3 * p.b; });
  };

  ASSERT_EQ(levelIndex(), 1);
  EXPECT_EQ(stats().State().goldCount, 33);
  const Image before = CaptureFrames(window, *live.Current(), 3);
  EXPECT_EQ(noticeShows(before), 0);

  // A price changed: the new table plays, at the same level, with the gold the game had.
  write(price, "{\"data\": 0, \"price\": 77}");
  playUntil([&] { return live.Reloads() == 1; });
  // A new engine, counting its frames from its start (the old one is gone, and its address may
  // well be the new one's).
  EXPECT_LT(live.Current()->FrameCount(), framesBeforeReload);
  EXPECT_EQ(stats().forceUpgradeValueStorages[1]->elements[0].price, 77.0f);
  EXPECT_EQ(levelIndex(), 1);
  EXPECT_EQ(stats().State().goldCount, goldBefore);
  EXPECT_TRUE(live.Errors().empty()) << live.Errors();

  // A price that is not a number: the game plays on as it was, the errors show over it.
  Engine* good = live.Current();
  write(price, "{\"data\": 0, \"price\": \"cheap\"}");
  playUntil([&] { return !live.Errors().empty(); });
  EXPECT_EQ(live.Current(), good);
  EXPECT_EQ(live.Reloads(), 1);
  EXPECT_NE(live.Errors().find(table.string() + ":2:"), std::string::npos) << live.Errors();
  EXPECT_NE(live.Errors().find("/elements/0/price: expected a number"), std::string::npos) << live.Errors();
  const double playedTo = good->GameTime();
  const Image broken = CaptureFrames(window, *live.Current(), 3);
  EXPECT_GT(good->GameTime(), playedTo);
  EXPECT_GT(noticeShows(broken), broken.width * 10) << "no error panel at the top of the picture";

  // Fixed: it plays again and the errors go.
  write(price, price);
  playUntil([&] { return live.Reloads() == 2; });
  EXPECT_TRUE(live.Errors().empty()) << live.Errors();
  EXPECT_EQ(stats().forceUpgradeValueStorages[1]->elements[0].price, 4.0f);
  EXPECT_EQ(noticeShows(CaptureFrames(window, *live.Current(), 3)), 0);
  PreferenceStore::SetActive(nullptr);
  fs::remove_all(dir);
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    testing_support::QuietCapture log;
    app::Window probe;
    std::string error;
    if (!probe.Open(app::WindowSettings{}, error)) {
      std::printf("skipped: no OpenGL 3.3 context here (%s)\n", error.c_str());
      return kSkipped;
    }
  }
  return RUN_ALL_TESTS();
}
