/*
 * Drives the HUD with events, gold changes and finger taps and checks what the screen then shows.
 * The fixture builds a level flow, upgrade stats, a ball pool and a hand-made canvas over an
 * in-memory store, then runs one frame before the test body starts. A test either raises events
 * itself or lets the level controller raise them through CreateLevel. The HUD answers an event
 * inside the trigger call, so texts and scales can be read straight after it, while fades, hints
 * and start delays need game time, stepped in frames of 0.05 s.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/events/EventController.h"
#include "game/kicking/PoolController.h"
#include "game/level/Level.h"
#include "game/level/LevelController.h"
#include "game/level/LevelEventData.h"
#include "game/progress/GameStatsController.h"
#include "game/ui/UIController.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/ui/HudTestScene.h"
#include "tests/support/TestLog.h"

using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::ObservedEventType;
using engine::SceneObject;
using engine::UiRect;
using engine::UiText;
using engine::Vector2;
using engine::Vector3;

namespace {

// Panels are shown and hidden by their scale and not by deactivating them, so the tests read
// visibility from the local scale and compare it exactly.
constexpr Vector3 kShown{1, 1, 1};
constexpr Vector3 kHidden{0, 0, 0};

/// The HUD as the shipped scene lays it out, made in code, over a level flow with two level
/// templates (start delays 2 s and 0 s), upgrade tables and a pool of three balls.
class HudControllerTest : public hud_test::HudScene {
 public:  // the probes below read the fixture
  // The store is made active before any controller exists, so whatever they load or save goes to
  // memory and no test starts with another one's progress. The HUD comes last because it is wired
  // to objects made before it.
  HudControllerTest() : store(engine::PreferenceStore::OpenInMemory()) {
    engine::PreferenceStore::SetActive(store.get());
    engine.System<engine::UiSystem>();
    MakeLevelFlow();
    MakeHud();
    Frames(1);  // the HUD's first frame fills it from the saved stats
  }
  // The body of this destructor runs first, then the members go, the store among them, and the
  // engine in the base class goes last. Clearing the active store here means that engine teardown
  // finds no store instead of a pointer to a destroyed one.
  ~HudControllerTest() override { engine::PreferenceStore::SetActive(nullptr); }

  // The second number of an entry is the price shown at that level; -1 marks the top level, whose
  // button reads MAX. The table is shared so that one instance can fill several slots.
  static std::shared_ptr<UpgradeValueStorage> Table(std::vector<UpgradeData> entries) {
    auto table = std::make_shared<UpgradeValueStorage>();
    table->elements = std::move(entries);
    return table;
  }

  void MakeLevelFlow() {
    for (auto [name, delay] : {std::pair{"Pitch A", 2.0f}, std::pair{"Pitch B", 0.0f}}) {
      // Templates are detached objects owned by the fixture; the controller gets only handles to
      // them and makes the playable levels itself.
      templates.push_back(SceneObject::CreateDetached(name));
      Level& level = templates.back()->AddComponent<Level>();
      level.scoreRequirement = 3;
      level.levelStartDelay = delay;
    }
    SceneObject& levelObject = engine.CreateObject("LevelController");
    // The component is added to an inactive object so that its fields are filled before activation
    // sets it to work. The stats, the pool, the buttons and the HUD below keep the same order:
    // deactivate, add, fill, activate.
    levelObject.SetActive(false);
    levels = &levelObject.AddComponent<LevelController>();
    for (const auto& t : templates) levels->levelPrefabs.push_back(t->GetHandle());
    levelObject.SetActive(true);

    SceneObject& statsObject = engine.CreateObject("GameStatsController");
    statsObject.SetActive(false);
    stats = &statsObject.AddComponent<GameStatsController>();
    auto force = Table({{1, 10}, {2, 20}, {3, -1}});
    // A price with a fraction, to tell the label from the charge: the button shows 12.7 but its
    // gold cost is 12.
    auto accuracy = Table({{1, 12.7f}, {2, -1}});
    auto partner = Table({{1, 15}, {2, -1}});
    // Both entries of a list point at one table, so the prices are the same whichever entry the
    // controller reads.
    stats->forceUpgradeValueStorages = {force, force};
    stats->accuracyUpgradeValueStorages = {accuracy, accuracy};
    stats->partnerUpgradeValueStorages = {partner, partner};
    statsObject.SetActive(true);

    ballTemplate = SceneObject::CreateDetached("Ball");
    SceneObject& poolObject = engine.CreateObject("PoolController");
    poolObject.SetActive(false);
    PoolController& pool = poolObject.AddComponent<PoolController>();
    PoolController::PoolItem balls;
    balls.pooledObject = ballTemplate.get();
    balls.pooledAmount = 3;
    // The balls hang directly under the pool object, which is what lets ActiveBalls count them by
    // walking its children.
    balls.parent = &poolObject.GetTransform();
    pool.itemsToPool.push_back(balls);
    poolObject.SetActive(true);
    pools = &pool;
  }

  // Anchors in opposite corners with a zero size delta stretch the panel over its whole parent.
  // Positions inside it are therefore the same as positions on the canvas, and the hand tests rely
  // on that.
  SceneObject& Panel(const char* name) {
    SceneObject& object = canvasObject.CreateChild(name);
    UiRect& rect = object.AddComponent<UiRect>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    return object;
  }
  UiText& Text(SceneObject& parent, const char* name, Vector2 position) {
    SceneObject& object = parent.CreateChild(name);
    object.AddComponent<UiRect>().SetAnchoredPosition(position);
    return object.AddComponent<UiText>();
  }
  // Makes one upgrade button with its labels, icons and burst. The object starts active and is
  // switched off only around adding UpgradeButton, so that the linked stat and the visuals are set
  // before that component comes alive.
  UpgradeButton& Button(SceneObject& parent, const char* name, GameStatType stat, Vector2 position) {
    SceneObject& object = parent.CreateChild(name);
    UiRect& rect = object.AddComponent<UiRect>();
    rect.SetSizeDelta({300, 200});
    rect.SetAnchoredPosition(position);
    object.AddComponent<engine::UiImage>();
    object.AddComponent<engine::UiButton>();
    UpgradeButton::UpgradeButtonVisualElements visuals;
    visuals.selfImage = object.GetComponent<engine::UiImage>();
    visuals.iconImage = &object.CreateChild("Icon").AddComponent<engine::UiImage>();
    visuals.moneyTabImage = &object.CreateChild("MoneyTab").AddComponent<engine::UiImage>();
    visuals.moneyTabIconImage = &object.CreateChild("MoneyTabIcon").AddComponent<engine::UiImage>();
    visuals.upgradeStatNameText = &Text(object, "Name", {0, 60});
    visuals.upgradeLevelText = &Text(object, "Level", {0, 0});
    visuals.upgradePriceText = &Text(object, "Price", {0, -60});
    visuals.pressPsEffect = &object.CreateChild("Burst").AddComponent<engine::ParticleEffect>();
    // Reactivating the object below would otherwise count as an enable and start the burst, and
    // the purchase test takes a playing burst as proof that something was bought.
    visuals.pressPsEffect->playOnEnable = false;
    object.SetActive(false);
    UpgradeButton& button = object.AddComponent<UpgradeButton>();
    button.linkedStat = stat;
    button.visualElements = visuals;
    object.SetActive(true);
    return button;
  }

  // Makes the parts first and the HUD last, since UIController holds pointers to the panels,
  // buttons and helpers and has to be wired before it is activated.
  void MakeHud() {
    SceneObject& levelPanel = Panel("LevelPanel");
    SceneObject& tapArea = Panel("TapArea");
    // Panel creates its object under the canvas, so the tap area is moved below the level panel
    // afterwards. It then disappears with that panel but still has a scale of its own, which the
    // HUD switches separately.
    tapArea.GetTransform().SetParent(&levelPanel.GetTransform(), false);
    tapArea.AddComponent<engine::UiButton>();
    SceneObject& barObject = levelPanel.CreateChild("Bar");
    barObject.AddComponent<UiRect>().SetAnchoredPosition({0, 800});
    fill = &barObject.AddComponent<engine::UiImage>();
    fill->fillMethod = engine::FillMethod::Horizontal;
    bar = &barObject.AddComponent<ProgressBar>();
    bar->fillImage = fill;

    SceneObject& upgradePanel = Panel("UpgradePanel");
    SceneObject& buttons = Panel("Buttons");
    buttons.GetTransform().SetParent(&upgradePanel.GetTransform(), false);
    // The buttons are 300 wide with centres 330 apart, which leaves gaps of 30, so a tap on one
    // centre cannot land on a neighbour.
    force = &Button(buttons, "Force", GameStatType::Force, {-330, -750});
    accuracy = &Button(buttons, "Accuracy", GameStatType::Accuracy, {0, -750});
    partner = &Button(buttons, "Partner", GameStatType::Partner, {330, -750});

    SceneObject& winPanel = Panel("WinPanel");
    group = &winPanel.AddComponent<engine::UiGroup>();
    SceneObject& winButtonObject = winPanel.CreateChild("NextLevel");
    winButtonObject.AddComponent<UiRect>().SetSizeDelta({400, 160});
    winButton = &winButtonObject.AddComponent<engine::UiButton>();

    SceneObject& tutorialPanel = Panel("TutorialPanel");
    SceneObject& handObject = tutorialPanel.CreateChild("Hand");
    handObject.AddComponent<UiRect>();
    handObject.SetActive(false);
    hand = &handObject.AddComponent<CursorHandController>();
    hand->rotationTransitionData.startValue = {0, 0, 15};
    hand->rotationTransitionData.endValue = {0, 0, 0};
    handObject.SetActive(true);
    SceneObject& hintObject = AddLabelObject("TapText", &tutorialPanel);
    hintObject.SetActive(false);
    hint = &hintObject.AddComponent<TapTextController>();
    // The alpha goes from 0 to 1 in 0.25 s, which is why the announcement test expects exactly 1
    // at start + 0.25.
    hint->tapTextFadeData = {0, 1, 0.25f};
    hintObject.SetActive(true);

    SceneObject& hudObject = canvasObject.CreateChild("HUD");
    hudObject.SetActive(false);
    hud = &hudObject.AddComponent<UIController>();
    hud->upgradePanel = {upgradePanel.GetComponent<UiRect>(), buttons.GetComponent<UiRect>(), force, accuracy, partner};
    // The members are filled by position, so the order must follow the struct in UIController. The
    // progress text and the level label have the same type and stand side by side: swapping them
    // would still compile.
    hud->levelPanel = {levelPanel.GetComponent<UiRect>(),
                       &Text(levelPanel, "Gold", {-400, 880}),
                       bar,
                       &Text(levelPanel, "Progress", {0, 760}),
                       &Text(levelPanel, "LevelLabel", {0, 880}),
                       tapArea.GetComponent<UiRect>()};
    // The empty braces keep the defaults of those members, so the 0.5 s fade that the win test
    // measures is not set here but comes from the game code.
    hud->winPanel = {winPanel.GetComponent<UiRect>(), group, winButton, {}, 1, {}, "{0} gold earned on this pitch"};
    hud->tutorialPanel = {tutorialPanel.GetComponent<UiRect>(), hand, hint};
    hudObject.SetActive(true);
  }

  std::string GoldText() const { return hud->levelPanel.goldCountText->text; }
  std::string LevelLabel() const { return hud->levelPanel.levelBarText->text; }
  std::string ProgressText() const { return hud->levelPanel.levelProgressText->text; }
  Vector3 ScaleOf(const engine::Handle<UiRect>& rect) const { return rect->GetTransform().LocalScale(); }
  Vector3 HandPosition() const { return hand->GetTransform().LocalPosition(); }
  // Only full size counts as shown; a hand still growing or shrinking reads as hidden.
  bool HandShown() const { return hand->GetTransform().LocalScale().x == 1; }
  /// A finger tap on the centre of `rect` as drawn.
  engine::UiButton* TapOn(UiRect& rect) { return engine.System<engine::UiSystem>().Tap(rect.ScreenRect().Center()); }
  /// Where the hand goes over the force button: its position in the upgrade panel's space.
  Vector3 ForceButtonOnPanel() const {
    // Goes through world space because the button sits one level deeper, in the Buttons panel. The
    // result can be compared with the hand's local position since the upgrade panel and the
    // tutorial panel both fill the canvas.
    return hud->upgradePanel.self->GetTransform().InverseTransformPoint(force->GetTransform().Position());
  }
  // Announces a level without making one: the event carries a null level, so only the delay and
  // the zero-based index reach the HUD.
  void Initialize(float delay, int32_t index) {
    EventController::TriggerEvent(ObservedEventType::LevelInitialized, LevelInitializedData(nullptr, delay, index));
  }
  void Progress(int32_t current, int32_t target) {
    EventController::TriggerEvent(ObservedEventType::LevelProgressChanged, LevelProgressChangedData(current, target));
  }
  int ActiveBalls() const {
    int active = 0;
    for (const auto& ball : pools->Object().Children()) active += ball->ActiveSelf() ? 1 : 0;
    return active;
  }

  // As the first member it is already capturing while the constructor body builds the scene.
  testing_support::QuietCapture log;
  std::unique_ptr<engine::PreferenceStore> store;
  std::vector<std::unique_ptr<SceneObject>> templates;
  std::unique_ptr<SceneObject> ballTemplate;
  // The pointers from here on do not own anything. They are set while the scene is built and point
  // at components of the engine, which lives in the base class and outlasts them.
  LevelController* levels = nullptr;
  GameStatsController* stats = nullptr;
  PoolController* pools = nullptr;
  engine::UiImage* fill = nullptr;
  ProgressBar* bar = nullptr;
  UpgradeButton* force = nullptr;
  UpgradeButton* accuracy = nullptr;
  UpgradeButton* partner = nullptr;
  engine::UiGroup* group = nullptr;
  engine::UiButton* winButton = nullptr;
  CursorHandController* hand = nullptr;
  TapTextController* hint = nullptr;
  UIController* hud = nullptr;
};

}  // namespace

TEST_F(HudControllerTest, TheFirstFrameFillsTheButtonsThenTheGoldAndTheWinPanelStartsHidden) {
  EXPECT_EQ(GoldText(), "0");
  EXPECT_EQ(force->visualElements.upgradeLevelText->text, "Level 1");
  EXPECT_EQ(force->visualElements.upgradePriceText->text, "10");
  EXPECT_EQ(accuracy->visualElements.upgradePriceText->text, "12.7");
  EXPECT_EQ(accuracy->CurrentUpgradeGoldCost(), 12);
  EXPECT_EQ(partner->visualElements.upgradePriceText->text, "15");
  // With 0 gold no price can be paid, so all three buttons start dimmed.
  for (UpgradeButton* button : {force, accuracy, partner})
    EXPECT_FALSE(button->GetComponent<engine::UiButton>()->interactable) << button->Object().Name();
  EXPECT_EQ(ScaleOf(hud->winPanel.self), kHidden);
  EXPECT_EQ(group->alpha, 0.0f);

  ASSERT_TRUE(stats->TryChangeGoldCount(13));  // covers force and accuracy, not partner
  EXPECT_EQ(GoldText(), "13");
  EXPECT_TRUE(force->GetComponent<engine::UiButton>()->interactable);
  EXPECT_TRUE(accuracy->GetComponent<engine::UiButton>()->interactable);
  EXPECT_FALSE(partner->GetComponent<engine::UiButton>()->interactable);
}

TEST_F(HudControllerTest, TheLevelLabelCountsFromOne) {
  // The index 9 covers the step from one digit to two.
  for (auto [index, label] : {std::pair{0, "Level 1"}, std::pair{9, "Level 10"}, std::pair{41, "Level 42"}}) {
    Initialize(2, index);
    EXPECT_EQ(LevelLabel(), label);
  }
}

TEST_F(HudControllerTest, ProgressTextIsClampedWhileTheBarTargetIsNot) {
  struct Case {
    int32_t current, target;
    const char* text;
    float barTarget;
  };
  // The text keeps the count between 0 and the target, while the bar gets the plain quotient: 7 of
  // 5 reads "5/5" but aims at 1.4, and -1 of 5 reads "0/5" but aims at -0.2.
  for (Case c :
       {Case{0, 5, "0/5", 0.0f}, Case{3, 5, "3/5", 0.6f}, Case{7, 5, "5/5", 1.4f}, Case{-1, 5, "0/5", -0.2f}}) {
    Progress(c.current, c.target);
    EXPECT_EQ(ProgressText(), c.text);
    EXPECT_FLOAT_EQ(bar->TargetProgress(), c.barTarget) << c.text;
  }
  // No frame ran in the loop, so the bar has not moved yet and now heads only for the last target,
  // -0.2. The high speed lets a single frame take it there.
  bar->fillSpeed = 100;
  Frames(1);
  EXPECT_EQ(fill->FillAmount(), 0.0f);  // a target below 0 shows an empty bar
}

TEST_F(HudControllerTest, ALevelAnnouncesItselfShowsThePanelsHidesTheTapAreaAndStartsTheHints) {
  // The fixture has already run a frame, so game time is not 0 here and the moments below are
  // counted from this value.
  const double start = engine.GameTime();
  levels->CreateLevel();  // template 0: start delay 2
  EXPECT_EQ(LevelLabel(), "Level 1");
  // The 3 is the score requirement set on both templates.
  EXPECT_EQ(ProgressText(), "0/3");
  EXPECT_EQ(ScaleOf(hud->upgradePanel.self), kShown);
  EXPECT_EQ(ScaleOf(hud->levelPanel.self), kShown);
  EXPECT_EQ(ScaleOf(hud->levelPanel.tapArea), kHidden);
  EXPECT_TRUE(HandShown());
  EXPECT_EQ(HandPosition(), Vector3(0, 0, 0));
  RunUntil(start + 0.25);
  EXPECT_EQ(hint->GetComponent<UiText>()->Alpha(), 1.0f);
  // The last frame before the delay of 2 s is over; the next one, at 2.0, must reveal the tap
  // area. The pair pins the moment to one frame.
  RunUntil(start + 1.95);
  EXPECT_EQ(ScaleOf(hud->levelPanel.tapArea), kHidden);
  RunUntil(start + 2.0);  // LevelStarted after the delay
  EXPECT_EQ(ScaleOf(hud->levelPanel.tapArea), kShown);
  EXPECT_EQ(hint->GetComponent<UiText>()->Alpha(), 0.0f);
  EXPECT_TRUE(HandShown());
  // The tap hint is cleared as the level starts, while the hand is still up at that moment and
  // must be gone two frames later.
  RunUntil(start + 2.1);
  EXPECT_FALSE(HandShown());
}

TEST_F(HudControllerTest, AStartDelayOfZeroStartsNoHandButStillTheTapHint) {
  Initialize(0, 0);
  EXPECT_FALSE(HandShown());
  // Two frames are 0.1 s: enough for the hint's 0.25 s fade to have left zero, and a chance for a
  // hand that merely started late to show up.
  Frames(2);
  EXPECT_FALSE(HandShown());
  EXPECT_GT(hint->GetComponent<UiText>()->Alpha(), 0.0f);
}

TEST_F(HudControllerTest, TheUpgradeHintMovesTheHandOnEveryCoveringGoldChangeAndPlaysOncePerStart) {
  // A marker position that no button has, so a move by the HUD is noticed. It is set again before
  // each later check for the same reason.
  hand->SetTutorialHandPosition({11, 22, 0});
  EventController::TriggerEvent(ObservedEventType::LevelStarted);
  ASSERT_TRUE(stats->TryChangeGoldCount(9));  // below the force price of 10
  EXPECT_EQ(HandPosition(), Vector3(11, 22, 0));
  EXPECT_FALSE(HandShown());

  // The total is now 9 + 1 = 10, exactly the price of force, so equality is enough to bring the
  // hint.
  ASSERT_TRUE(stats->TryChangeGoldCount(1));
  const Vector3 overForce = ForceButtonOnPanel();
  EXPECT_EQ(HandPosition(), overForce);
  // The button's own anchored position comes back unchanged because the panels between it and the
  // canvas fill their parents.
  EXPECT_NEAR(overForce.x, -330, 1e-3f);
  EXPECT_NEAR(overForce.y, -750, 1e-3f);
  EXPECT_TRUE(HandShown());
  RunUntil(engine.GameTime() + 2.1);
  ASSERT_FALSE(HandShown());

  hand->SetTutorialHandPosition({11, 22, 0});
  ASSERT_TRUE(stats->TryChangeGoldCount(5));
  EXPECT_EQ(HandPosition(), overForce);  // moved again ...
  EXPECT_FALSE(HandShown());             // ... but the routine played already

  hand->SetTutorialHandPosition({11, 22, 0});
  ASSERT_TRUE(stats->TryChangeGoldCount(-15));  // a change to 0 moves nothing
  EXPECT_EQ(HandPosition(), Vector3(11, 22, 0));

  // A new start arms the routine again, so the same amount of gold shows the hand a second time.
  EventController::TriggerEvent(ObservedEventType::LevelStarted);
  ASSERT_TRUE(stats->TryChangeGoldCount(10));
  EXPECT_TRUE(HandShown());
}

TEST_F(HudControllerTest, WithForceAtItsMaximumAnyGoldPassesTheHintsTest) {
  // A price of -1 marks the maximum. The hint compares gold with the price, and 1 is not below -1,
  // so the hand comes up although there is nothing left to buy.
  force->UpdateState(2, -1);
  EventController::TriggerEvent(ObservedEventType::LevelStarted);
  ASSERT_TRUE(stats->TryChangeGoldCount(1));
  EXPECT_EQ(HandPosition(), ForceButtonOnPanel());
  EXPECT_TRUE(HandShown());
}

TEST_F(HudControllerTest, TappingAnAffordableButtonBuysTheUpgradeWithAPulseTheEventAndTheEffect) {
  int bought = 0;
  // The listener is bound to this local object, so it has to be removed before the test returns.
  // The removal names the same method and object as the registration.
  struct Counter {
    int* count;
    void OnBought() { ++*count; }
  } counter{&bought};
  EventController::AddListener(ObservedEventType::UpgradeBought, D_EventHandler::Bind<&Counter::OnBought>(counter));
  // 25 gold covers all three prices. Buying partner for 15 leaves 10, which is too little for
  // accuracy at 12.
  ASSERT_TRUE(stats->TryChangeGoldCount(25));

  EXPECT_EQ(TapOn(*partner->GetComponent<UiRect>()), partner->GetComponent<engine::UiButton>());
  EXPECT_EQ(GoldText(), "10");
  EXPECT_EQ(partner->visualElements.upgradeLevelText->text, "Level 2");
  EXPECT_EQ(partner->visualElements.upgradePriceText->text, "MAX");
  EXPECT_EQ(engine::Haptics::PulseCount(engine), 1);
  EXPECT_EQ(bought, 1);
  EXPECT_TRUE(partner->visualElements.pressPsEffect->IsPlaying());
  EXPECT_FALSE(accuracy->GetComponent<engine::UiButton>()->interactable);  // 10 gold < 12

  // A dimmed button lets the tap through to what lies below; nothing is bought.
  EXPECT_NE(TapOn(*accuracy->GetComponent<UiRect>()), accuracy->GetComponent<engine::UiButton>());
  // The stats count levels from 0 and the label from 1, so 0 here is the "Level 1" of an upgrade
  // not yet bought.
  EXPECT_EQ(stats->GetStatLevel(GameStatType::Accuracy), 0);
  // A click the stats refuse changes nothing: no pulse, no event, no effect.
  accuracy->GetComponent<engine::UiButton>()->Click();
  EXPECT_EQ(GoldText(), "10");
  EXPECT_EQ(engine::Haptics::PulseCount(engine), 1);
  EXPECT_EQ(bought, 1);
  EXPECT_FALSE(accuracy->visualElements.pressPsEffect->IsPlaying());
  EventController::RemoveListener(ObservedEventType::UpgradeBought, D_EventHandler::Bind<&Counter::OnBought>(counter));
}

TEST_F(HudControllerTest, WinningHidesThePanelsShowsTheWinPanelAtOnceAndFadesItsContentIn) {
  levels->CreateLevel();
  const double won = engine.GameTime();
  // The win is raised by hand; no score is needed for the HUD to react.
  EventController::TriggerEvent(ObservedEventType::LevelWon);
  EXPECT_EQ(ScaleOf(hud->upgradePanel.self), kHidden);
  EXPECT_EQ(ScaleOf(hud->levelPanel.self), kHidden);
  EXPECT_EQ(ScaleOf(hud->winPanel.self), kShown);
  // The panel stands at full scale at once, but its group starts transparent. Scale and alpha are
  // separate switches, and both matter for what the player sees.
  EXPECT_EQ(group->alpha, 0.0f);
  RunUntil(won + 0.25);
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 1.0f);
  // One frame before the end of the 0.5 s fade, so together with the check at 0.5 it fixes the
  // length to a frame.
  RunUntil(won + 0.45);
  EXPECT_LT(group->alpha, 1.0f);
  RunUntil(won + 0.5);
  EXPECT_EQ(group->alpha, 1.0f);
}

TEST_F(HudControllerTest, TheNextLevelButtonAdvancesInOrderAndHidesTheWinPanel) {
  levels->CreateLevel();
  // A handle and not a pointer, because the level is destroyed later in the test and the handle
  // can then tell that it is gone.
  engine::Handle<Level> first(levels->CurrentLevel());
  pools->GetPooledElement(PoolController::PooledObjectType::Ball);
  pools->GetPooledElement(PoolController::PooledObjectType::Ball);
  ASSERT_EQ(ActiveBalls(), 2);
  EventController::TriggerEvent(ObservedEventType::LevelWon);
  // This is absolute game time: the fixture's frame ended at 0.05, so just one more frame runs.
  RunUntil(0.1);  // the content has begun to fade in: the button takes taps

  // The next level's announcement sees the balls given back, the old level on its way out and
  // the new index saved.
  struct Probe {
    HudControllerTest* test;
    engine::Handle<Level> old;
    // These starting values cannot come from a correct run, so a probe that was never called fails
    // the checks below.
    int activeBalls = -1;
    int32_t savedIndex = -1;
    bool oldLevelPending = false;
    Vector3 winPanelScale{-1, -1, -1};
    // Runs inside the tap, in the middle of the change of level, and only records. The checks
    // follow once the tap has returned.
    void OnInitialized() {
      activeBalls = test->ActiveBalls();
      savedIndex = test->store->GetInt(LevelController::CURRENT_LEVEL_INDEX_PREFS_KEY, -1);
      oldLevelPending = old && old->Object().IsDestroyPending();
      winPanelScale = test->ScaleOf(test->hud->winPanel.self);
    }
  } probe{this, first};
  EventController::AddListener(ObservedEventType::LevelInitialized, D_EventHandler::Bind<&Probe::OnInitialized>(probe));
  EXPECT_EQ(TapOn(*winButton->GetComponent<UiRect>()), winButton);
  EventController::RemoveListener(ObservedEventType::LevelInitialized,
                                  D_EventHandler::Bind<&Probe::OnInitialized>(probe));

  EXPECT_EQ(probe.activeBalls, 0);
  EXPECT_EQ(probe.savedIndex, 1);
  EXPECT_TRUE(probe.oldLevelPending);
  EXPECT_EQ(probe.winPanelScale, kShown);  // hidden only after the next level was made
  ASSERT_NE(levels->CurrentLevel(), nullptr);
  EXPECT_EQ(levels->CurrentLevel()->Object().Name(), "Pitch B");
  EXPECT_EQ(LevelLabel(), "Level 2");
  EXPECT_EQ(ScaleOf(hud->winPanel.self), kHidden);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(ScaleOf(hud->upgradePanel.self), kShown);
  EXPECT_EQ(ScaleOf(hud->levelPanel.self), kShown);
  // The fade began at 0.05 and would have ended at about 0.55, so running to 1.0 goes well past
  // its end.
  RunUntil(1.0);  // the fade that was under way does not bring the hidden content back
  EXPECT_EQ(group->alpha, 0.0f);
  // During the announcement the old level was only marked for destruction; by now the frames have
  // carried it out and the handle is empty.
  EXPECT_FALSE(first);
}
