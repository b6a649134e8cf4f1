// The HUD of the shipped main scene and the popup templates, loaded as the game loads them and
// played through the UI as a finger would.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameRun.h"
#include "game/level/GameSequenceController.h"
#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "game/ui/CameraController.h"
#include "game/ui/MissPopup.h"
#include "game/ui/MoneyPopup.h"
#include "game/ui/TargetHitPopup.h"
#include "game/ui/UIController.h"
#include "game/ui/UpgradeButton.h"
#include "platform/camera/Screen.h"
#include "platform/render/Font.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/HudLayout.h"
#include "tests/support/ShippedContentFixture.h"

namespace {

// Base for the tests that look at the HUD or touch it. Start has to come first, because it loads
// the scene the other helpers work on.
class HudContentTest : public testing_support::ShippedContentFixture {
 protected:
  /// Loads the main scene, runs its first frame and returns the HUD.
  UIController* Start() {
    engine.System<engine::UiSystem>();
    // A failed load and a scene without a HUD both give null, so each test asserts on the result
    // before using it.
    if (!LoadMainScene()) return nullptr;
    engine.Tick(kFrame);
    return engine.ActiveScene().FindFirstActive<UIController>();
  }
  void RunFor(double seconds) {
    // The small tolerance in the loop absorbs rounding in the summed frame times, which could
    // otherwise add one frame too many.
    const double end = engine.GameTime() + seconds;
    while (engine.GameTime() + 1e-6 < end) engine.Tick(kFrame);
  }
  /// The button a finger on the centre of `rect` reaches.
  engine::UiButton* ButtonUnder(engine::UiRect& rect) {
    // Goes through the UI's own hit test, so a button that is covered or not taking input is not
    // returned even though its rectangle is there.
    return engine.System<engine::UiSystem>().ButtonAt(rect.ScreenRect().Center());
  }
  // The component must sit on an object that has a rectangle, since the result is dereferenced
  // unchecked.
  static engine::UiRect& RectOf(engine::Component& component) { return *component.GetComponent<engine::UiRect>(); }
};

}  // namespace

TEST_F(HudContentTest, EveryPanelIsWiredAndTheFirstLevelIsShown) {
  UIController* hud = Start();
  ASSERT_NE(hud, nullptr);
  const UIController::UpgradePanel& upgrades = hud->upgradePanel;
  // Fatal, because the lines below read through these references.
  ASSERT_TRUE(upgrades.self && upgrades.upgradeForceButton && upgrades.upgradeAccuracyButton &&
              upgrades.upgradePartnerButton);
  EXPECT_EQ(upgrades.upgradeForceButton->linkedStat, GameStatType::Force);
  EXPECT_EQ(upgrades.upgradeAccuracyButton->linkedStat, GameStatType::Accuracy);
  EXPECT_EQ(upgrades.upgradePartnerButton->linkedStat, GameStatType::Partner);
  const UIController::LevelPanel& level = hud->levelPanel;
  ASSERT_TRUE(level.goldCountText && level.levelBarText && level.levelProgressText && level.levelProgressBar);
  EXPECT_EQ(level.goldCountText->text, "0");
  // The label counts from 1 while the level index counts from 0, and the upgrade labels do the
  // same.
  EXPECT_EQ(level.levelBarText->text, "Level 1");
  EXPECT_EQ(level.levelProgressText->text, "0/18");
  EXPECT_EQ(upgrades.upgradeForceButton->visualElements.upgradeLevelText->text, "Level 1");
  EXPECT_EQ(upgrades.upgradeForceButton->visualElements.upgradePriceText->text, "5");
  // The panel is hidden by a scale of zero, so that is what these tests look at to tell hidden
  // from shown.
  EXPECT_EQ(hud->winPanel.self->GetTransform().LocalScale(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(level.tapArea->GetTransform().LocalScale(), engine::Vector3(0, 0, 0));  // until the level starts
  // A clean start logs nothing. The message is built only when the check fails, so front() is
  // never called on an empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST_F(HudContentTest, TheTapAreaCoversTheScreenAndIsTheInputSequencingsButton) {
  UIController* hud = Start();
  ASSERT_NE(hud, nullptr);
  const GameSequenceController* sequence = engine.ActiveScene().FindFirstActive<GameSequenceController>();
  ASSERT_NE(sequence, nullptr);
  engine::UiButton* tapButton = hud->levelPanel.tapArea->GetComponent<engine::UiButton>();
  // Both must refer to the same button, or taps on the area would not be the ones the sequence
  // listens to.
  EXPECT_EQ(sequence->tapAreaButton.Get(), tapButton);
  RunFor(2.0);  // the level starts: the tap area shows
  const engine::RectArea screen = hud->levelPanel.tapArea->ScreenRect();
  EXPECT_EQ(screen.min, engine::Vector2(0, 0));
  EXPECT_EQ(screen.size, engine::Screen::Size());
  EXPECT_EQ(engine.System<engine::UiSystem>().ButtonAt(engine::Screen::Size() * 0.5f), tapButton);
}

TEST_F(HudContentTest, FingersReachTheUpgradeButtonsWhenAffordableAndTheTapAreaOtherwise) {
  UIController* hud = Start();
  ASSERT_NE(hud, nullptr);
  // The tap area has zero scale in the first frame, so the level has to start before a finger can
  // land on it.
  RunFor(2.0);
  UpgradeButton* buttons[] = {hud->upgradePanel.upgradeForceButton.Get(), hud->upgradePanel.upgradeAccuracyButton.Get(),
                              hud->upgradePanel.upgradePartnerButton.Get()};
  engine::UiButton* tapArea = hud->levelPanel.tapArea->GetComponent<engine::UiButton>();
  // With no gold even the price of 5 is out of reach, so the finger passes through each upgrade
  // button to the tap area behind it.
  for (UpgradeButton* button : buttons) EXPECT_EQ(ButtonUnder(RectOf(*button)), tapArea) << button->Object().Name();
  // Enough gold for all three upgrades at once; the same points on the screen must now reach the
  // buttons.
  ASSERT_TRUE(GameStatsController::Instance()->TryChangeGoldCount(1000));
  for (UpgradeButton* button : buttons) {
    engine::RectArea area = RectOf(*button).ScreenRect();
    EXPECT_GT(area.min.x, 0);
    EXPECT_LT(area.Max().x, engine::Screen::Width());
    EXPECT_EQ(ButtonUnder(RectOf(*button)), button->GetComponent<engine::UiButton>()) << button->Object().Name();
  }
}

TEST_F(HudContentTest, WinningShowsTheNextLevelButtonWhichBuildsTheNextLevel) {
  UIController* hud = Start();
  ASSERT_NE(hud, nullptr);
  RunFor(2.0);
  // The level is fetched once, and TryWin is called until it returns true, which is the goal that
  // meets the requirement.
  for (Level* level = LevelController::Instance()->CurrentLevel(); !level->TryWin();) {
  }  // goals up to the requirement
  // Gives the panel time to fade in fully before its opacity is checked.
  RunFor(0.5);
  engine::UiButton* next = hud->winPanel.winButton.Get();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(hud->winPanel.childrenCanvasGroup->alpha, 1.0f);
  // Tapping the screen position instead of clicking the button object also proves that nothing
  // lies over it. No frame runs afterwards, so the index, the label and the hidden panel must all
  // change during the tap.
  ASSERT_EQ(engine.System<engine::UiSystem>().Tap(RectOf(*next).ScreenRect().Center()), next);
  EXPECT_EQ(LevelController::Instance()->LevelIndex(), 1);
  EXPECT_EQ(hud->levelPanel.levelBarText->text, "Level 2");
  EXPECT_EQ(hud->winPanel.self->GetTransform().LocalScale(), engine::Vector3(0, 0, 0));
}

TEST_F(HudContentTest, ThePopupTemplatesCarryTheirPopupWithALabel) {
  struct Case {
    const char* path;
    const char* root;
  };
  // Each template is paired with the name its root object must have, so a swapped or renamed file
  // is caught.
  for (Case c : {Case{"templates/popups/money_popup.json", "MoneyPopup"},
                 Case{"templates/popups/elite_money_popup.json", "EliteMoneyPopup"},
                 Case{"templates/popups/miss_popup.json", "MissPopup"},
                 Case{"templates/popups/target_popup.json", "TargetPopup"}}) {
    auto loaded = loader.LoadTemplate(c.path);
    ASSERT_TRUE(loaded.Ok()) << engine::ToText(loaded.errors);
    const engine::SceneObject* root = loaded.value.Get();
    ASSERT_NE(root, nullptr) << c.path;
    EXPECT_EQ(root->Name(), c.root);
    // Looking for the shared base type lets one loop check all the popups, whatever their own
    // classes are.
    EXPECT_NE(root->GetComponent<PopupBase>(), nullptr) << c.path;
    EXPECT_NE(root->GetComponent<engine::UiRect>(), nullptr) << c.path;
    EXPECT_NE(root->GetComponent<engine::UiText>(), nullptr) << c.path;
  }
  const engine::SceneObject* miss = loader.LoadTemplate("templates/popups/miss_popup.json").value.Get();
  ASSERT_NE(miss, nullptr);
  EXPECT_EQ(miss->GetComponent<engine::UiText>()->text, "Miss!");
}

// Checks what the glide depends on: a default viewpoint is set, and the controller sits on the
// same object as the main camera.
TEST_F(HudContentTest, TheCameraGlidesToEachLevelsViewpoint) {
  ASSERT_NE(Start(), nullptr);
  const CameraController* camera = engine.ActiveScene().FindFirstActive<CameraController>();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(camera->defaultCameraPosition.Get(), nullptr);
  EXPECT_EQ(&camera->Object(), &engine::Camera::Main()->Object());
}

namespace {

// Window sizes the HUD must fit: phones upright and tall, desktops and tablets sideways, the
// smallest and the largest.
const engine::Vector2 kScreenSizes[] = {{540, 960},  {360, 640},  {720, 1560},  {720, 1000},
                                        {1000, 600}, {1280, 720}, {2560, 1440}, {1440, 2560}};

// Joins the problems into one text, so comparing it with an empty string prints all of them when
// it fails.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Adds layout checks to the HUD tests. Labels are measured with a real font, because their drawn
// width decides whether they fit.
class HudLayoutTest : public HudContentTest {
 protected:
  // Takes the first usable font from the system's candidates, so measured widths can differ from
  // one machine to another.
  HudLayoutTest() : font(engine::Font::FirstAvailable(engine::Font::SystemCandidates())) {}

  /// The HUD's elements that stand on their own: each must be inside the screen, apart from the others.
  std::vector<engine::UiRect*> Elements(UIController& hud) {
    const UIController::UpgradePanel& upgrades = hud.upgradePanel;
    const UIController::LevelPanel& level = hud.levelPanel;
    // The parent stands for the gold counter as a whole. Listing the text next to its own box
    // would always report an overlap; the progress bar is handled the same way.
    return {level.goldCountText->Object().Parent()->GetComponent<engine::UiRect>(),
            &RectOf(*level.levelBarText),
            level.levelProgressBar->Object().Parent()->GetComponent<engine::UiRect>(),
            &RectOf(*level.levelProgressText),
            &RectOf(*upgrades.upgradeForceButton),
            &RectOf(*upgrades.upgradeAccuracyButton),
            &RectOf(*upgrades.upgradePartnerButton)};
  }

  // Expects the screen size to be set and one frame to have run since. It uses only non-fatal
  // checks, so one bad size does not hide problems at the next.
  void ExpectLaidOut(UIController& hud, engine::Vector2 screen) {
    std::vector<testing_support::DrawnLabel> labels = testing_support::DrawnLabels(engine.ActiveScene(), *font);
    // Without a minimum, a screen that draws no labels would pass the layout check.
    EXPECT_GE(labels.size(), 12u) << screen.x << " x " << screen.y;
    EXPECT_EQ(Lines(testing_support::LabelLayoutProblems(labels, screen)), "") << screen.x << " x " << screen.y;
    std::vector<engine::UiRect*> elements = Elements(hud);
    for (size_t i = 0; i < elements.size(); ++i) {
      const engine::RectArea area = elements[i]->ScreenRect();
      const std::string what = elements[i]->Object().Path() + " at " + std::to_string(static_cast<int>(screen.x)) +
                               " x " + std::to_string(static_cast<int>(screen.y));
      // Touching the edge of the screen is allowed; only crossing it fails.
      EXPECT_TRUE(area.min.x >= 0 && area.min.y >= 0 && area.Max().x <= screen.x && area.Max().y <= screen.y)
          << what << " leaves the screen";
      // Starting after i compares each pair once and never an element with itself: seven elements
      // make 21 pairs.
      for (size_t j = i + 1; j < elements.size(); ++j)
        EXPECT_FALSE(testing_support::Overlap(area, elements[j]->ScreenRect()))
            << what << " overlaps " << elements[j]->Object().Path();
    }
  }

  std::unique_ptr<engine::Font> font;
};

}  // namespace

// One scene goes through all the sizes in turn, so it also shows that the layout adapts to a
// resize and not only to the size it started with.
TEST_F(HudLayoutTest, EveryLabelAndPanelIsOnScreenAndApartAtEverySize) {
  UIController* hud = Start();
  ASSERT_NE(hud, nullptr);
  RunFor(1.0);  // the level is announced: its start hint shows over the pitch
  for (engine::Vector2 screen : kScreenSizes) {
    ASSERT_TRUE(engine::Screen::SetSize(engine, static_cast<int>(screen.x), static_cast<int>(screen.y)));
    engine.Tick(kFrame);  // a resize is laid out in the next frame
    ExpectLaidOut(*hud, screen);
  }
}

TEST_F(HudLayoutTest, FingersReachTheButtonsWhereTheyAreDrawnAtEverySize) {
  UIController* hud = Start();
  ASSERT_NE(hud, nullptr);
  // The gold must be there before the hit tests, because a button that cannot be afforded lets the
  // finger through to the tap area.
  GameStatsController::Instance()->TryChangeGoldCount(1000);
  RunFor(2.5);
  for (engine::Vector2 screen : kScreenSizes) {
    ASSERT_TRUE(engine::Screen::SetSize(engine, static_cast<int>(screen.x), static_cast<int>(screen.y)));
    // Without this frame the rectangles would still be those of the previous size.
    engine.Tick(kFrame);
    for (UpgradeButton* button :
         {hud->upgradePanel.upgradeForceButton.Get(), hud->upgradePanel.upgradeAccuracyButton.Get(),
          hud->upgradePanel.upgradePartnerButton.Get()})
      EXPECT_EQ(ButtonUnder(RectOf(*button)), button->GetComponent<engine::UiButton>())
          << button->Object().Path() << " at " << screen.x << " x " << screen.y;
  }
}

TEST_F(HudLayoutTest, TheWinPanelFitsEverySize) {
  UIController* hud = Start();
  ASSERT_NE(hud, nullptr);
  RunFor(2.5);
  for (Level* level = LevelController::Instance()->CurrentLevel(); !level->TryWin();) {
  }             // goals up to the requirement
  // The panel stays up from here on, since no button is pressed while the sizes change.
  RunFor(1.0);  // faded in
  for (engine::Vector2 screen : kScreenSizes) {
    ASSERT_TRUE(engine::Screen::SetSize(engine, static_cast<int>(screen.x), static_cast<int>(screen.y)));
    engine.Tick(kFrame);
    std::vector<testing_support::DrawnLabel> labels = testing_support::DrawnLabels(engine.ActiveScene(), *font);
    // At least two labels must be drawn, so a win panel that failed to show cannot pass as one
    // that fits.
    EXPECT_GE(labels.size(), 2u);
    EXPECT_EQ(Lines(testing_support::LabelLayoutProblems(labels, screen)), "") << screen.x << " x " << screen.y;
    engine::UiButton* next = hud->winPanel.winButton.Get();
    // The button must be what a finger meets at its centre at every size, not the tap area or
    // another panel.
    EXPECT_EQ(ButtonUnder(RectOf(*next)), next) << screen.x << " x " << screen.y;
  }
}
