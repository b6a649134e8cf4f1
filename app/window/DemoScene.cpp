/*
 * Builds the demo's pitch and HUD out of engine objects and runs the ball game on them. The scene
 * builder makes the game component first and passes it to both builders, which store references to
 * the moving parts and labels in it and wire the clicks. After that the frame hook turns elapsed
 * time into a hop number and a fraction of that hop, asks Stop for the two end points and places
 * the ball between them. Finishing the last hop scores, and scoring refreshes the labels and the
 * bar.
 */
#include "app/window/DemoScene.h"

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/render/Shape.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/TrailRenderer.h"
#include "platform/ui/UiText.h"

namespace app {

using engine::Color;
using engine::SceneObject;
using engine::Shape;
using engine::ShapeKind;
using engine::UiRect;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr Color kGrass{0.23f, 0.55f, 0.25f, 1};
constexpr Color kGrassLight{0.28f, 0.62f, 0.30f, 1};
constexpr Color kWhite{0.95f, 0.95f, 0.95f, 1};
constexpr Color kKicker{0.95f, 0.55f, 0.15f, 1};
constexpr Color kKeeper{0.85f, 0.2f, 0.25f, 1};
// Also sets the trail's width and the ball's resting height: its centre stops at 0.25, so it just
// touches the ground.
constexpr float kBallDiameter = 0.5f;

// The position is local to the parent when one is given. Callers use the returned object to hang
// children on it or to keep its transform in the game.
SceneObject& AddShape(engine::Engine& engine, const char* name, ShapeKind kind, Vector3 size, Color color,
                      Vector3 position, engine::Transform* parent = nullptr) {
  SceneObject& object = engine.CreateObject(name, parent);
  object.GetTransform().SetLocalPosition(position);
  object.AddComponent<Shape>(kind, size, color);
  return object;
}

// Anchors are fractions of the parent, with y = 1 at the top. Where the two anchors differ, the
// size is added to the span between them, so the top bar's width of 0 means the full canvas width.
UiRect& AddRect(SceneObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                Vector2 position, Vector2 size) {
  SceneObject& object = parent.CreateChild(name);
  UiRect& rect = object.AddComponent<UiRect>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.pivot = pivot;
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(position);
  return rect;
}

UiRect& AddStretched(SceneObject& parent, const char* name) {
  return AddRect(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

engine::UiText& AddText(SceneObject& object, std::string text, float size, Color color) {
  auto& label = object.AddComponent<engine::UiText>();
  label.text = std::move(text);
  label.fontSize = size;
  label.color = color;
  return label;
}

engine::UiImage& AddImage(SceneObject& object, Color color) {
  auto& image = object.AddComponent<engine::UiImage>();
  image.color = color;
  return image;
}

void BuildPitch(engine::Engine& engine, DemoGame& game) {
  SceneObject& cameraObject = engine.CreateObject("Main Camera");
  cameraObject.GetTransform().SetPosition({0, 11, -15});
  cameraObject.GetTransform().SetEulerAngles({32, 0, 0});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.isMainCamera = true;
  camera.fieldOfView = 55;
  camera.backgroundColor = {0.45f, 0.68f, 0.9f, 1};

  SceneObject& pitch = AddShape(engine, "Pitch", ShapeKind::Plane, {12, 0, 26}, kGrass, {0, 0, 2});
  // Three light stripes leave gaps of the same depth, 26 / 6 = 4.33. Their centres are local to
  // the pitch: -10.83, -2.17 and 6.5. The lift of 0.005 keeps them from flickering against the
  // pitch plane.
  for (int stripe = 0; stripe < 6; stripe += 2)
    AddShape(engine, "Stripe", ShapeKind::Plane, {12, 0, 26.0f / 6}, kGrassLight,
             {0, 0.005f, -13 + 26.0f / 12 + stripe * 26.0f / 6}, &pitch.GetTransform());

  // The goal's origin is on the ground midway between the posts. Posts, net and keeper are its
  // children, so moving the goal moves them all, and the ball's target with them.
  SceneObject& goal = engine.CreateObject("Goal");
  goal.GetTransform().SetPosition({0, 0, 10});
  AddShape(engine, "LeftPost", ShapeKind::Box, {0.2f, 2, 0.2f}, kWhite, {-2, 1, 0}, &goal.GetTransform());
  AddShape(engine, "RightPost", ShapeKind::Box, {0.2f, 2, 0.2f}, kWhite, {2, 1, 0}, &goal.GetTransform());
  AddShape(engine, "Crossbar", ShapeKind::Box, {4.2f, 0.2f, 0.2f}, kWhite, {0, 2, 0}, &goal.GetTransform());
  AddShape(engine, "Net", ShapeKind::Box, {4, 2, 0.05f}, Color{1, 1, 1, 0.35f}, {0, 1, 1}, &goal.GetTransform());
  game.goal = goal.GetTransform();
  game.keeper = AddShape(engine, "Keeper", ShapeKind::Capsule, {0.6f, 1.8f, 0.6f}, kKeeper, {0, 0.9f, 0.4f},
                         &goal.GetTransform())
                    .GetTransform();

  SceneObject& kickers = engine.CreateObject("Kickers");
  // Array order is playing order: the ball visits the kickers as they are pushed below, zigzagging
  // towards the goal at z = 10.
  const Vector3 spots[] = {{-1.5f, 0, -7}, {1.5f, 0, -4}, {-1.2f, 0, -1}, {1.0f, 0, 2.5f}};
  int index = 0;
  for (Vector3 spot : spots) {
    // Names count from 1, while the kickers list and the hop number count from 0.
    std::string name = engine::Format("Kicker {0}", ++index);
    // The capsule is 1.8 tall and centred on its transform, so 0.9 stands it on the ground. Stop
    // therefore takes only x and z from a kicker's position.
    SceneObject& kicker = AddShape(engine, name.c_str(), ShapeKind::Capsule, {0.7f, 1.8f, 0.7f}, kKicker,
                                   spot + Vector3(0, 0.9f, 0), &kickers.GetTransform());
    AddShape(engine, "Head", ShapeKind::Sphere, {0.45f, 0.45f, 0.45f}, Color{0.98f, 0.85f, 0.7f, 1},
             {0, 1.1f, 0}, &kicker.GetTransform());
    game.kickers.push_back(kicker.GetTransform());
  }
  SceneObject& ball = AddShape(engine, "Ball", ShapeKind::Sphere, {kBallDiameter, kBallDiameter, kBallDiameter},
                               kWhite, spots[0] + Vector3(0, 3, 0));
  auto& trail = ball.AddComponent<engine::TrailRenderer>();
  trail.time = 0.35f;
  trail.startWidth = kBallDiameter * 0.8f;
  trail.startColor = {1, 0.9f, 0.4f, 0.8f};
  trail.endColor = {1, 0.4f, 0.1f, 0};
  game.ball = ball.GetTransform();
}

void BuildHud(engine::Engine& engine, DemoGame& game) {
  SceneObject& canvasObject = engine.CreateObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();

  // The image has zero alpha, so this canvas-wide button stays invisible while its clicks go to
  // Kick.
  UiRect& tapArea = AddStretched(canvasObject, "TapArea");
  AddImage(tapArea.Object(), Color{1, 1, 1, 0});
  tapArea.Object().AddComponent<engine::UiButton>().AddClickHandler<&DemoGame::Kick>(game);

  UiRect& bar = AddRect(canvasObject, "TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 230});
  AddImage(bar.Object(), Color{0, 0, 0, 0.35f});
  UiRect& gold = AddRect(bar.Object(), "GoldText", {0, 1}, {0, 1}, {0, 1}, {40, -30}, {420, 80});
  game.goldLabel = AddText(gold.Object(), "Gold: 0", 60, Color{1, 0.85f, 0.2f, 1});
  UiRect& level = AddRect(bar.Object(), "LevelText", {1, 1}, {1, 1}, {1, 1}, {-40, -30}, {420, 80});
  game.levelLabel = AddText(level.Object(), "Level 1", 60, kWhite);
  UiRect& back = AddRect(bar.Object(), "ProgressBar", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -140}, {900, 50});
  AddImage(back.Object(), Color{0.1f, 0.1f, 0.12f, 0.8f});
  UiRect& fill = AddStretched(back.Object(), "Fill");
  engine::UiImage& fillImage = AddImage(fill.Object(), Color{0.3f, 0.85f, 0.35f, 1});
  fillImage.fillMethod = engine::FillMethod::Horizontal;
  // The fill rect always spans the whole bar; progress shows through the fill amount, from 0 to 1,
  // and not through the rect's size.
  fillImage.SetFillAmount(0);
  game.progressFill = fillImage;

  UiRect& hint = AddRect(canvasObject, "TapHint", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -330}, {900, 110});
  AddText(hint.Object(), "Tap to kick", 72, kWhite);
  game.hint = hint.Object().AddComponent<engine::UiGroup>();

  const char* titles[] = {"Force", "Accuracy", "Partner"};
  const Color colors[] = {{0.9f, 0.3f, 0.25f, 1}, {0.25f, 0.5f, 0.9f, 1}, {0.6f, 0.35f, 0.85f, 1}};
  for (int i = 0; i < 3; ++i) {
    // The centres lie at x = -340, 0 and 340; with a width of 310 that leaves gaps of 30.
    UiRect& button = AddRect(canvasObject, titles[i], {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
                             {static_cast<float>(i - 1) * 340.0f, 70}, {310, 150});
    AddImage(button.Object(), colors[i]);
    UiRect& labelRect = AddStretched(button.Object(), "Label");
    auto& upgrade = button.Object().AddComponent<DemoUpgradeButton>();
    upgrade.title = titles[i];
    // The starting text has the same form as the one Click writes, so "Force 0" becomes "Force 1"
    // on the first click.
    upgrade.label = AddText(labelRect.Object(), std::string(titles[i]) + " 0", 48, kWhite);
    button.Object().AddComponent<engine::UiButton>().AddClickHandler<&DemoUpgradeButton::Click>(upgrade);
  }
}

}  // namespace

// A ball still in flight is given up without scoring. Only the hop state changes here; OnFrame
// moves the ball.
void DemoGame::Kick() {
  // The next ball starts now, dropped onto the first kicker.
  play_.value.hop = 0;
  play_.value.hopTime = 0;
  ClearTrail();
}

void DemoGame::ClearTrail() {
  // The ball jumps back to the start: its trail must not streak across the pitch.
  if (engine::Transform* b = ball.Get())
    if (auto* trail = b->Object().GetComponent<engine::TrailRenderer>()) trail->Clear();
}

void DemoGame::OnFirstFrame() { ShowProgress(); }

// Gives the end points of the hops: -1 is the drop's start above the first kicker, 0 to size - 1
// are the kickers, and size is the goal. Positions are read afresh on each call, so a kicker or
// goal moved during play redirects the ball. With no kickers, index 0 is already the goal.
Vector3 DemoGame::Stop(int index) const {
  if (index < 0) {
    engine::Transform* first = kickers.empty() ? nullptr : kickers.front().Get();
    return (first ? first->Position() : Vector3(0, 0, 0)) + Vector3(0, 3, 0);
  }
  if (index < static_cast<int>(kickers.size())) {
    engine::Transform* kicker = kickers[index].Get();
    Vector3 foot = kicker ? kicker->Position() : Vector3(0, 0, 0);
    // The ball lands on the ground half a unit before the kicker, on the side away from the goal:
    // the kicker at z = -7 gets it at z = -7.5.
    return {foot.x, kBallDiameter * 0.5f, foot.z - 0.5f};
  }
  engine::Transform* target = goal.Get();
  // Ends 0.6 behind the goal line and 1.2 up, between the posts at z = 10 and the net at z = 11.
  return (target ? target->Position() : Vector3(0, 0, 10)) + Vector3(0, 1.2f, 0.6f);
}

void DemoGame::OnFrame() {
  // Handled before time advances, so this frame's delta already counts towards the new drop.
  if (engine::Input::Current().GetKeyDown(engine::Key::Space)) Kick();
  float now = engine::Time::Now();
  // Alpha swings between 0.1 and 1, so the hint never vanishes completely.
  if (engine::UiGroup* group = hint.Get()) group->alpha = 0.55f + 0.45f * std::sin(now * 4.0f);
  // The keeper sways 1.4 to each side in the goal's local space. Being 0.6 wide it reaches 1.7,
  // short of the posts at 2. Height and depth repeat the values it was built with.
  if (engine::Transform* k = keeper.Get()) k->SetLocalPosition({std::sin(now * 1.7f) * 1.4f, 0.9f, 0.4f});

  engine::Transform* ballTransform = ball.Get();
  // A hop time of zero would make the loop below endless and the division meaningless. The negated
  // test also stops on NaN.
  if (!ballTransform || !(hopSeconds > 0)) return;
  Play& p = play_.value;
  p.hopTime += engine::Time::Delta();
  // A long frame can finish several hops, and the remainder carries over so the pace doesn't
  // depend on the frame rate: from 0, a delta of 1.2 with 0.55 per hop completes two hops and
  // leaves 0.1.
  while (p.hopTime >= hopSeconds) {
    p.hopTime -= hopSeconds;
    // Four kickers make five hops, 0 to 4: the drop, three passes and the shot. Reaching 5 means
    // the shot has landed.
    if (++p.hop > static_cast<int>(kickers.size())) {
      Score();
      p.hop = 0;
      ClearTrail();
    }
  }
  float t = p.hopTime / hopSeconds;
  Vector3 from = Stop(p.hop - 1), to = Stop(p.hop);
  // A drop onto the first kicker falls straight; the hops between kickers arc.
  float arc = p.hop == 0 ? 0.0f : 4.0f * hopHeight * t * (1 - t);
  // The parabola adds nothing at either end and hopHeight at t = 0.5. The drop uses t * t to speed
  // up like a fall: halfway through its time it has covered a quarter of the way.
  ballTransform->SetPosition(engine::Lerp(from, to, p.hop == 0 ? t * t : t) + Vector3(0, arc, 0));
}

void DemoGame::Score() {
  Play& p = play_.value;
  ++p.goals;
  p.gold += 10;
  engine::Haptics::MediumPulse();
  // With 5 goals per level, goals 5, 10 and so on raise the level. The test for a positive value
  // comes first because the remainder by zero is undefined.
  if (goalsPerLevel > 0 && p.goals % goalsPerLevel == 0) ++p.level;
  ShowProgress();
}

void DemoGame::ShowProgress() {
  const Play& p = play_.value;
  if (engine::UiText* label = goldLabel.Get()) label->text = engine::Format("Gold: {0}", p.gold);
  if (engine::UiText* label = levelLabel.Get()) label->text = engine::Format("Level {0}", p.level);
  // Shows the goals of the current level only: 7 goals at 5 per level fill 2 / 5 = 0.4, and the
  // fifth goal empties the bar as the level rises.
  float filled = goalsPerLevel > 0 ? static_cast<float>(p.goals % goalsPerLevel) / static_cast<float>(goalsPerLevel) : 0;
  if (engine::UiImage* fill = progressFill.Get()) fill->SetFillAmount(filled);
}

// The count goes up even when the label is gone.
void DemoUpgradeButton::Click() {
  ++level_.value;
  if (engine::UiText* text = label.Get()) text->text = engine::Format("{0} {1}", title, level_.value);
}

void BuildDemoScene(engine::Engine& engine) {
  SceneObject& demo = engine.CreateObject("Demo");
  // Has to exist before the builders run, since they fill its references and bind the tap button
  // to it. The builders don't depend on each other's results.
  DemoGame& game = demo.AddComponent<DemoGame>();
  BuildPitch(engine, game);
  BuildHud(engine, game);
}

void RegisterDemoTypes(engine::TypeRegistry& types) {
  // The counters in play_ are left out, so the inspector offers only the settings and references.
  // hopSeconds and goalsPerLevel can change during play, which is why their users check them every
  // time.
  types.AddComponentType<DemoGame>()
      .Field("hopSeconds", &DemoGame::hopSeconds)
      .Field("hopHeight", &DemoGame::hopHeight)
      .Field("goalsPerLevel", &DemoGame::goalsPerLevel)
      .Field("kickers", &DemoGame::kickers)
      .Field("ball", &DemoGame::ball)
      .Field("goal", &DemoGame::goal)
      .Field("keeper", &DemoGame::keeper)
      .Field("goldLabel", &DemoGame::goldLabel)
      .Field("levelLabel", &DemoGame::levelLabel)
      .Field("progressFill", &DemoGame::progressFill)
      .Field("hint", &DemoGame::hint)
      .Button("Kick", &DemoGame::Kick);
  types.AddComponentType<DemoUpgradeButton>()
      .Field("title", &DemoUpgradeButton::title)
      .Field("label", &DemoUpgradeButton::label)
      .Button("Click", &DemoUpgradeButton::Click);
}

}  // namespace app
