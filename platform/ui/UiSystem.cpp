#include "platform/ui/UiSystem.h"

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiRect.h"

namespace engine {

namespace {

// Lays out one object and, below it, its subtree; `parentArea` is the parent's local rectangle
// (nullptr when the parent has no rect), so each rect's size is worked out once, top down.
void LayoutTree(SceneObject& object, const RectArea* parentArea) {
  if (!object.ActiveInHierarchy()) return;
  UiRect* ownRect = nullptr;
  for (const auto& c : object.Components()) {
    if (auto* canvas = ComponentAs<Canvas>(c.get()); canvas && canvas->Enabled()) {
      canvas->ApplyScreen();
    } else if (auto* rect = ComponentAs<UiRect>(c.get())) {
      if (!ownRect) ownRect = rect;  // children measure against the first rect, as ParentRect finds it
      if (rect->Enabled()) rect->SyncTransformWithin(parentArea);
    }
  }
  // After the loop: a root canvas sets its rect's size, whatever the components' order.
  RectArea ownArea;
  if (ownRect) ownArea = ownRect->LocalRectWithin(parentArea);
  for (const auto& child : object.Children()) LayoutTree(*child, ownRect ? &ownArea : nullptr);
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
    if (ComponentAs<Canvas>(component)) {
      context.underCanvas = true;
    } else if (auto* group = ComponentAs<UiGroup>(component)) {
      context.groupsAllow = context.groupsAllow && group->interactable;
      context.alpha *= Clamp01(group->alpha);
    } else if (auto* b = ComponentAs<UiButton>(component); b && !button) {
      button = b;
    } else if (auto* r = ComponentAs<UiRect>(component); r && !rect) {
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

void UiSystem::AddCanvas(Canvas& canvas) {
  Handle<Canvas> handle(&canvas);
  for (const Handle<Canvas>& known : canvases_)
    if (known == handle) return;
  canvases_.push_back(handle);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  Handle<Canvas> handle(&canvas);
  for (size_t i = 0; i < canvases_.size(); ++i)
    if (canvases_[i] == handle) {
      canvases_.erase(canvases_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void UiSystem::Layout() {
  // Only the trees under canvases hold rects worth laying out; nested canvases are laid out
  // with the root canvas above them.
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* canvas = canvases_[i].Get();
    if (!canvas || !canvas->Enabled() || !canvas->Object().ActiveInHierarchy() || !canvas->IsRoot()) continue;
    SceneObject* parent = canvas->Object().Parent();
    UiRect* parentRect = parent ? parent->GetComponent<UiRect>() : nullptr;
    RectArea parentArea;
    if (parentRect) parentArea = parentRect->LocalRect();
    LayoutTree(canvas->Object(), parentRect ? &parentArea : nullptr);
  }
}

void UiSystem::BeginFrame() {
  Input* input = engine_.FindSystem<Input>();
  if (!input || input->TapsThisFrame().empty()) return;
  // Taps are tested against the layout as it stands now, hooks and tweens of the last frame included.
  Layout();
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
