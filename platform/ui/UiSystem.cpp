#include "platform/ui/UiSystem.h"

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiRect.h"

namespace engine {

namespace {

void LayoutTree(SceneObject& object) {
  if (!object.ActiveInHierarchy()) return;
  for (const auto& c : object.Components()) {
    if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->Enabled())
      canvas->ApplyScreen();
    else if (auto* rect = dynamic_cast<UiRect*>(c.get()); rect && rect->Enabled())
      rect->SyncTransform();
  }
  for (const auto& child : object.Children()) LayoutTree(*child);
}

// What the objects above pass down to a subtree during the tap search.
struct TapContext {
  bool underCanvas = false;
  bool groupsAllow = true;
  float alpha = 1.0f;
};

void FindTopmostButton(const SceneObject& object, TapContext context, const Vector2& point,
                       UiButton*& found) {
  if (!object.ActiveInHierarchy()) return;
  UiButton* button = nullptr;
  UiRect* rect = nullptr;
  for (const auto& c : object.Components()) {
    Component* component = c.get();
    if (!component->Enabled()) continue;
    if (dynamic_cast<Canvas*>(component)) {
      context.underCanvas = true;
    } else if (auto* group = dynamic_cast<UiGroup*>(component)) {
      context.groupsAllow = context.groupsAllow && group->interactable;
      context.alpha *= Clamp01(group->alpha);
    } else if (auto* b = dynamic_cast<UiButton*>(component); b && !button) {
      button = b;
    } else if (auto* r = dynamic_cast<UiRect*>(component); r && !rect) {
      rect = r;
    }
  }
  if (button && rect && context.underCanvas && context.groupsAllow && context.alpha > 0 &&
      button->interactable && rect->ContainsScreenPoint(point))
    found = button;  // later in hierarchy order is drawn on top
  for (const auto& child : object.Children()) FindTopmostButton(*child, context, point, found);
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) { engine.System<Input>(); }

UiSystem& UiSystem::Current() { return Engine::Current().System<UiSystem>(); }

void UiSystem::Layout() {
  for (const auto& root : engine_.ActiveScene().Roots()) LayoutTree(*root);
}

void UiSystem::BeginFrame() {
  Layout();
  Input* input = engine_.FindSystem<Input>();
  if (!input) return;
  for (const Vector2& tap : input->TapsThisFrame()) Tap(tap);
}

void UiSystem::Draw() { Layout(); }

UiButton* UiSystem::ButtonAt(const Vector2& screenPoint) {
  UiButton* found = nullptr;
  for (const auto& root : engine_.ActiveScene().Roots())
    FindTopmostButton(*root, TapContext{}, screenPoint, found);
  return found;
}

UiButton* UiSystem::Tap(const Vector2& screenPoint) {
  ++tapCount_;
  UiButton* button = ButtonAt(screenPoint);
  if (!button) {
    ++missedTapCount_;
    lastMiss_ = screenPoint;
    lastMissTime_ = engine_.GameTime();
    lastHit_ = nullptr;
    return nullptr;
  }
  lastHit_ = button;
  button->Click();
  return button;
}

}  // namespace engine
