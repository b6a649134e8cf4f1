#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/camera/Screen.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiRect.h"

namespace engine {

namespace {

template <class Context>
void ApplyGroup(const UiGroup& group, Context& context) {
  context.groupsAllow = context.groupsAllow && group.interactable;
  context.alpha *= Clamp01(group.alpha);
}

// The groups on the objects above `object`, from the top down as the scene walk meets them.
template <class Context>
void ApplyGroupsAbove(const SceneObject& object, Context& context) {
  const SceneObject* parent = object.Parent();
  if (!parent) return;
  ApplyGroupsAbove(*parent, context);
  for (const auto& c : parent->Components())
    if (auto* group = ComponentAs<UiGroup>(c.get()); group && group->Enabled()) ApplyGroup(*group, context);
}

// The tap search over the whole scene, for canvases that lie in no layout block.
template <class Context>
void FindTopmostButton(const SceneObject& object, Context context, const Vector2& point, UiButton*& found) {
  if (!object.ActiveInHierarchy()) return;
  UiButton* button = nullptr;
  UiRect* rect = nullptr;
  for (const auto& c : object.Components()) {
    Component* component = c.get();
    if (!component->Enabled()) continue;
    if (ComponentAs<Canvas>(component)) {
      context.underCanvas = true;
    } else if (auto* group = ComponentAs<UiGroup>(component)) {
      ApplyGroup(*group, context);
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

int Depth(const SceneObject* object) {
  int depth = 0;
  for (; object->Parent(); object = object->Parent()) ++depth;
  return depth;
}

template <class List>
size_t IndexIn(const List& siblings, const SceneObject& object) {
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == &object) return i;
  return siblings.size();
}

size_t SiblingIndex(const SceneObject& object) {
  if (const SceneObject* parent = object.Parent()) return IndexIn(parent->Children(), object);
  return IndexIn(object.GetScene()->Roots(), object);
}

// Whether `a` comes before `b` in depth-first order of their scene (an object before its children).
bool HierarchyBefore(const SceneObject* a, const SceneObject* b) {
  int depthA = Depth(a), depthB = Depth(b);
  const bool bDeeper = depthB > depthA;
  for (; depthA > depthB; --depthA) a = a->Parent();
  for (; depthB > depthA; --depthB) b = b->Parent();
  if (a == b) return bDeeper;  // one holds the other: the holder comes first
  while (a->Parent() != b->Parent()) {
    a = a->Parent();
    b = b->Parent();
  }
  return SiblingIndex(*a) < SiblingIndex(*b);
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
  if (!layoutCacheValid_ || layoutVersion_ != SceneObject::StructureVersion()) {
    RebuildLayoutCache();
  } else if (NothingToLayOut()) {
    return;  // the pass would place everything where it is
  }
  ++layoutPasses_;
  for (const LayoutBlock& block : layoutBlocks_)
    if (block.canvas->Enabled() && block.canvas->Object().ActiveInHierarchy()) LayoutBlockNow(block);
  // Read after the pass: its own moves (a root canvas over a new screen) are no change.
  inputs_ = CurrentInputs();
  MarkLayoutActivity();
  for (LayoutBlock& block : layoutBlocks_) {
    block.referenceSize = block.canvas->referenceSize;
    block.scaleMode = block.canvas->scaleMode;
    block.matchWidthOrHeight = block.canvas->matchWidthOrHeight;
  }
}

UiSystem::LayoutInputs UiSystem::CurrentInputs() const {
  return {SceneObject::ActivityVersion(), UiRect::LayoutInputsVersion(), Screen::Size()};
}

template <class Visit>
bool UiSystem::ForEachLayoutActivity(Visit visit) const {
  size_t i = 0;
  for (const LayoutBlock& block : layoutBlocks_)
    if (!visit(i++, block.canvas->Enabled() && block.canvas->Object().ActiveInHierarchy())) return false;
  for (const LayoutEntry& entry : layoutEntries_)
    if (!visit(i++, entry.object->ActiveSelf())) return false;
  for (const LayoutItem& item : layoutItems_)
    if (!visit(i++, item.component->Enabled())) return false;
  return true;
}

void UiSystem::MarkLayoutActivity() {
  activityMarks_.resize(layoutBlocks_.size() + layoutEntries_.size() + layoutItems_.size());
  ForEachLayoutActivity([this](size_t i, bool on) {
    activityMarks_[i] = on;
    return true;
  });
}

// Any object's or component's activity bumps the version the pass watches; most of it (balls
// coming and going) is outside the canvases' trees, and is taken as seen.
bool UiSystem::NothingToLayOut() {
  const LayoutInputs now = CurrentInputs();
  if (now.rects != inputs_.rects || now.screen != inputs_.screen || CanvasSettingsChanged()) return false;
  if (now.activity != inputs_.activity && !LayoutActivityUnchanged()) return false;
  inputs_.activity = now.activity;
  return true;
}

bool UiSystem::LayoutActivityUnchanged() const {
  if (activityMarks_.size() != layoutBlocks_.size() + layoutEntries_.size() + layoutItems_.size()) return false;
  return ForEachLayoutActivity([this](size_t i, bool on) { return activityMarks_[i] == on; });
}

bool UiSystem::CanvasSettingsChanged() const {
  for (const LayoutBlock& block : layoutBlocks_) {
    const Canvas& canvas = *block.canvas;
    if (canvas.referenceSize != block.referenceSize || canvas.scaleMode != block.scaleMode ||
        !(canvas.matchWidthOrHeight == block.matchWidthOrHeight))
      return true;
  }
  return false;
}

void UiSystem::RebuildLayoutCache() {
  layoutBlocks_.clear();
  layoutEntries_.clear();
  layoutItems_.clear();
  hitItems_.clear();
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
  // Taps reach the block drawn last; blocks are independent trees, so the layout does not mind.
  std::sort(layoutBlocks_.begin(), layoutBlocks_.end(), [](const LayoutBlock& a, const LayoutBlock& b) {
    return HierarchyBefore(&a.canvas->Object(), &b.canvas->Object());
  });
  layoutAreas_.resize(layoutEntries_.size());
  hitContexts_.resize(layoutEntries_.size());
  blocksHoldEveryCanvas_ = EveryCanvasInABlock();
  layoutVersion_ = SceneObject::StructureVersion();
  layoutCacheValid_ = true;
}

bool UiSystem::EveryCanvasInABlock() const {
  auto isBlockRoot = [this](const SceneObject& object) {
    for (const LayoutBlock& block : layoutBlocks_)
      if (&block.canvas->Object() == &object) return true;
    return false;
  };
  for (const Handle<Canvas>& handle : canvases_) {
    const Canvas* canvas = handle.Get();
    if (!canvas) continue;
    const SceneObject* object = &canvas->Object();
    while (object && !isBlockRoot(*object)) object = object->Parent();
    if (!object) return false;
  }
  return true;
}

void UiSystem::FlattenTree(SceneObject& object, int parent) {
  const int index = static_cast<int>(layoutEntries_.size());
  LayoutEntry entry{
      &object, parent, 0, static_cast<uint32_t>(layoutItems_.size()), 0, static_cast<uint32_t>(hitItems_.size()),
      0,       nullptr};
  for (const auto& c : object.Components()) {
    if (ComponentAs<Canvas>(c.get())) {
      layoutItems_.push_back({c.get(), true});
      hitItems_.push_back({c.get(), HitKind::Canvas});
    } else if (auto* rect = ComponentAs<UiRect>(c.get())) {
      layoutItems_.push_back({c.get(), false});
      hitItems_.push_back({c.get(), HitKind::Rect});
      if (!entry.ownRect) entry.ownRect = rect;  // as ParentRect finds it
      object.GetTransform().WatchMoves();        // a move of it is taken over by the next pass
    } else if (ComponentAs<UiGroup>(c.get())) {
      hitItems_.push_back({c.get(), HitKind::Group});
    } else if (ComponentAs<UiButton>(c.get())) {
      hitItems_.push_back({c.get(), HitKind::Button});
    }
  }
  entry.endItem = static_cast<uint32_t>(layoutItems_.size());
  entry.endHitItem = static_cast<uint32_t>(hitItems_.size());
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
  if (!input) return;
  // Taps are tested against the layout as it stands now, hooks and tweens of the last frame included.
  for (const Vector2& tap : input->TapsThisFrame()) Tap(tap);
}

void UiSystem::Draw() { Layout(); }

UiButton* UiSystem::ButtonAt(const Vector2& screenPoint) {
  Layout();
  UiButton* found = nullptr;
  if (!blocksHoldEveryCanvas_) {
    for (const auto& root : engine_.ActiveScene().Roots()) FindTopmostButton(*root, HitContext{}, screenPoint, found);
    return found;
  }
  for (const LayoutBlock& block : layoutBlocks_)
    if (block.canvas->Enabled() && block.canvas->Object().ActiveInHierarchy())
      FindTopmostInBlock(block, screenPoint, found);
  return found;
}

void UiSystem::FindTopmostInBlock(const LayoutBlock& block, const Vector2& point, UiButton*& found) {
  // Groups above the canvas count too; they are above every entry of the block.
  HitContext above;
  above.laidOut = block.parentRect == nullptr;  // the rects above a canvas are not laid out with it
  ApplyGroupsAbove(block.canvas->Object(), above);
  for (uint32_t i = block.firstEntry; i < block.endEntry;) {
    const LayoutEntry& entry = layoutEntries_[i];
    if (!entry.object->ActiveSelf()) {  // the block's root is known active
      i = entry.subtreeEnd;
      continue;
    }
    HitContext context = entry.parent < 0 ? above : hitContexts_[static_cast<size_t>(entry.parent)];
    UiButton* button = nullptr;
    UiRect* rect = nullptr;
    for (uint32_t k = entry.firstHitItem; k < entry.endHitItem; ++k) {
      const HitItem& item = hitItems_[k];
      if (!item.component->Enabled()) continue;
      switch (item.kind) {
        case HitKind::Canvas:
          context.underCanvas = true;
          break;
        case HitKind::Group:
          ApplyGroup(*static_cast<UiGroup*>(item.component), context);
          break;
        case HitKind::Button:
          if (!button) button = static_cast<UiButton*>(item.component);
          break;
        case HitKind::Rect:
          if (!rect) rect = static_cast<UiRect*>(item.component);
          break;
      }
    }
    // A disabled rect is not placed by the layout, but the tap test of a rect below it places it.
    context.laidOut = context.laidOut && (!entry.ownRect || entry.ownRect->Enabled());
    hitContexts_[i] = context;
    if (button && rect && context.underCanvas && context.groupsAllow && context.alpha > 0 && button->interactable) {
      const bool inside = context.laidOut && rect == entry.ownRect
                              ? rect->ContainsScreenPointWithin(layoutAreas_[i], point)
                              : rect->ContainsScreenPoint(point);
      if (inside) found = button;  // later in hierarchy order is drawn on top
    }
    ++i;
  }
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
