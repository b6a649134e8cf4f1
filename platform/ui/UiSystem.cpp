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
// What the objects above pass down to a subtree during the tap search.
struct TapContext {
  bool underCanvas = false;
  bool groupsAllow = true;
  float alpha = 1.0f;
};

void FindTopmostButton(const SceneObject& object, TapContext context, const Vector2& point, UiButton*& found) {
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
  if (button && rect && context.underCanvas && context.groupsAllow && context.alpha > 0 && button->interactable &&
      rect->ContainsScreenPoint(point))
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
  layoutCacheValid_ = false;
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  Handle<Canvas> handle(&canvas);
  for (size_t i = 0; i < canvases_.size(); ++i)
    if (canvases_[i] == handle) {
      canvases_.erase(canvases_.begin() + static_cast<std::ptrdiff_t>(i));
      layoutCacheValid_ = false;
      return;
    }
}

void UiSystem::Layout() {
  if (!layoutCacheValid_ || layoutVersion_ != SceneObject::StructureVersion()) RebuildLayoutCache();
  for (const LayoutBlock& block : layoutBlocks_)
    if (block.canvas->Enabled() && block.canvas->Object().ActiveInHierarchy()) LayoutBlockNow(block);
}

void UiSystem::RebuildLayoutCache() {
  layoutBlocks_.clear();
  layoutEntries_.clear();
  layoutItems_.clear();
  // Only the trees under canvases hold rects worth laying out; nested canvases are laid out
  // with the root canvas above them.
  for (const Handle<Canvas>& handle : canvases_) {
    Canvas* canvas = handle.Get();
    if (!canvas || !canvas->IsRoot()) continue;
    SceneObject* parent = canvas->Object().Parent();
    LayoutBlock block{canvas, parent ? parent->GetComponent<UiRect>() : nullptr,
                      static_cast<uint32_t>(layoutEntries_.size()), 0};
    FlattenTree(canvas->Object(), -1);
    block.endEntry = static_cast<uint32_t>(layoutEntries_.size());
    layoutBlocks_.push_back(block);
  }
  layoutAreas_.resize(layoutEntries_.size());
  layoutVersion_ = SceneObject::StructureVersion();
  layoutCacheValid_ = true;
}

void UiSystem::FlattenTree(SceneObject& object, int parent) {
  const int index = static_cast<int>(layoutEntries_.size());
  LayoutEntry entry{&object, parent, 0, static_cast<uint32_t>(layoutItems_.size()), 0, nullptr};
  for (const auto& c : object.Components()) {
    if (ComponentAs<Canvas>(c.get())) {
      layoutItems_.push_back({c.get(), true});
    } else if (auto* rect = ComponentAs<UiRect>(c.get())) {
      layoutItems_.push_back({c.get(), false});
      if (!entry.ownRect) entry.ownRect = rect;  // as ParentRect finds it
    }
  }
  entry.endItem = static_cast<uint32_t>(layoutItems_.size());
  layoutEntries_.push_back(entry);
  for (const auto& child : object.Children()) FlattenTree(*child, index);
  layoutEntries_[static_cast<size_t>(index)].subtreeEnd = static_cast<uint32_t>(layoutEntries_.size());
}

void UiSystem::LayoutBlockNow(const LayoutBlock& block) {
  RectArea rootParentArea;
  if (block.parentRect) rootParentArea = block.parentRect->LocalRect();
  for (uint32_t i = block.firstEntry; i < block.endEntry;) {
    const LayoutEntry& entry = layoutEntries_[i];
    if (!entry.object->ActiveSelf()) {  // the block's root is known active
      i = entry.subtreeEnd;
      continue;
    }
    const RectArea* parentArea = nullptr;
    if (entry.parent < 0)
      parentArea = block.parentRect ? &rootParentArea : nullptr;
    else if (layoutEntries_[static_cast<size_t>(entry.parent)].ownRect)
      parentArea = &layoutAreas_[static_cast<size_t>(entry.parent)];
    for (uint32_t k = entry.firstItem; k < entry.endItem; ++k) {
      const LayoutItem& item = layoutItems_[k];
      if (!item.component->Enabled()) continue;
      if (item.isCanvas)
        static_cast<Canvas*>(item.component)->ApplyScreen();
      else
        static_cast<UiRect*>(item.component)->SyncTransformWithin(parentArea);
    }
    // After the components: a root canvas sets its rect's size, whatever their order.
    if (entry.ownRect) layoutAreas_[i] = entry.ownRect->LocalRectWithin(parentArea);
    ++i;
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
  for (const auto& root : engine_.ActiveScene().Roots()) FindTopmostButton(*root, TapContext{}, screenPoint, found);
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
