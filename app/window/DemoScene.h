#pragma once
// The window's demo: a small pitch built in code, for seeing the window work while no content
// is loaded. A ball hops along a row of kickers into a goal; a tap anywhere (or Space) kicks
// the next ball at once; goals pulse the haptics, pay gold and fill the bar; the buttons at
// the bottom count their own clicks.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class Engine;
class TypeRegistry;
class UiImage;
class UiText;
class UiGroup;
}  // namespace engine

namespace app {

/// Play state that a copy of its component starts afresh: copying or assigning keeps the
/// target's own (default) values.
template <class T>
struct FreshOnCopy {
  T value{};
  FreshOnCopy() = default;
  FreshOnCopy(const FreshOnCopy&) {}
  FreshOnCopy& operator=(const FreshOnCopy&) { return *this; }
};

class DemoGame : public engine::Component {
  ENGINE_COMPONENT(DemoGame)

  /// Seconds of one hop between two kickers.
  float hopSeconds = 0.55f;
  /// Highest point of a hop above the straight line, in world units.
  float hopHeight = 1.6f;
  /// Goals that fill the bar.
  int32_t goalsPerLevel = 5;
  /// The kickers the ball visits, in order; the goal comes after the last.
  std::vector<engine::TransformRef> kickers;
  engine::TransformRef ball;
  engine::TransformRef goal;
  engine::TransformRef keeper;
  engine::Handle<engine::UiText> goldLabel;
  engine::Handle<engine::UiText> levelLabel;
  engine::Handle<engine::UiImage> progressFill;
  engine::Handle<engine::UiGroup> hint;

  DemoGame() = default;

  /// Starts the next ball from the first kicker now.
  void Kick();
  /// Goals scored so far.
  int Goals() const { return play_.value.goals; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Score();
  void ShowProgress();
  void ClearTrail();
  engine::Vector3 Stop(int index) const;

  struct Play {
    int goals = 0;
    int gold = 0;
    int level = 1;
    int hop = 0;  // 0: dropping onto kicker 0 ... kickers.size(): flying into the goal
    float hopTime = 0;
  };
  FreshOnCopy<Play> play_;
};

/// Counts the clicks of a button into its label: "Force 1", "Force 2", ...
class DemoUpgradeButton : public engine::Component {
  ENGINE_COMPONENT(DemoUpgradeButton)

  /// The name shown before the count.
  std::string title;
  engine::Handle<engine::UiText> label;

  DemoUpgradeButton() = default;
  void Click();

 private:
  FreshOnCopy<int> level_;
};

/// Builds the demo scene in `engine`'s loaded scene.
void BuildDemoScene(engine::Engine& engine);

/// Registers the demo's own component types, so that the inspector shows their fields.
void RegisterDemoTypes(engine::TypeRegistry& types);

}  // namespace app
