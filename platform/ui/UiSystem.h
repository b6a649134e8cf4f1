#pragma once
// The UI stage of the frame: lays out every canvas over the screen, then delivers the frame's
// pointer taps. A tap goes to the topmost button under it that accepts taps, topmost meaning
// drawn last: later in hierarchy order (depth-first, scene roots in order) among active
// objects under a canvas. Buttons that do not accept taps let them through.

#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

namespace engine {

class UiSystem : public EngineSystem {
 public:
  /// Makes sure the input system exists first, so its taps are ready when this one runs.
  explicit UiSystem(Engine& engine);

  /// The UI system of the running engine.
  static UiSystem& Current();

  /// When the frame has taps: layout, then the taps.
  void BeginFrame() override;
  /// Layout, once a frame, so drawing sees what tweens and hooks did this frame.
  void Draw() override;

  /// Lays root canvases over the screen and moves the transforms of every active UI rect under
  /// a canvas in line with its layout, when something the layout reads has changed since the
  /// last pass: a tree's shape, an active or enabled flag, a rect's layout values, a UI
  /// transform moved directly, the screen's size or a canvas's settings.
  void Layout();
  /// Layout passes run so far (a call that finds nothing changed runs none).
  int64_t LayoutPasses() const { return layoutPasses_; }
  /// Canvases announce themselves while enabled: the layout walks only their trees.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  /// The button a tap at `screenPoint` (pixels, bottom-left origin) would reach, or nullptr;
  /// lays the canvases out first.
  UiButton* ButtonAt(const Vector2& screenPoint);
  /// Delivers one tap now: clicks the button it reaches and returns it, or records a miss.
  UiButton* Tap(const Vector2& screenPoint);

  /// Taps delivered so far, hits and misses.
  int64_t TapCount() const { return tapCount_; }
  /// Taps that reached no button.
  int64_t MissedTapCount() const { return missedTapCount_; }
  /// Where the last missed tap was, and its game time (negative before the first miss).
  Vector2 LastMissedTapPosition() const { return lastMiss_; }
  double LastMissedTapTime() const { return lastMissTime_; }
  /// The button the last hit reached (empty or stale once gone).
  Handle<UiButton> LastTappedButton() const { return lastHit_; }

 private:
  // The trees under root canvases, flattened in depth-first order: rebuilt when a tree changes
  // shape or a canvas comes or goes, walked as it is otherwise. Inactive objects are kept (their
  // subtree is skipped), so that pooled UI coming and going needs no rebuild.
  struct LayoutEntry {
    SceneObject* object;
    int parent;           // entry of the parent object, -1 for a root canvas's object
    uint32_t subtreeEnd;  // one past the last entry below this one
    uint32_t firstItem, endItem;
    uint32_t firstHitItem, endHitItem;
    UiRect* ownRect;  // the object's first rect: its children measure against it
  };
  struct LayoutItem {
    Component* component;
    bool isCanvas;  // else a UiRect
  };
  // The components a tap search looks at, in the object's component order.
  enum class HitKind : uint8_t { Canvas, Group, Button, Rect };
  struct HitItem {
    Component* component;
    HitKind kind;
  };
  // What the objects above pass down to a subtree during the tap search.
  struct HitContext {
    bool underCanvas = false;
    bool groupsAllow = true;
    float alpha = 1.0f;
    bool laidOut = true;  // every rect up the chain was placed by this pass (none disabled)
  };
  struct LayoutBlock {
    Canvas* canvas;
    UiRect* parentRect;  // the rect of the canvas object's parent, if any
    uint32_t firstEntry, endEntry;
    // The canvas's settings as the last pass saw them (they are plain fields).
    Vector2 referenceSize{0, 0};
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
  };
  // The change counters and the screen size as the last pass left them.
  struct LayoutInputs {
    uint64_t activity = 0, rects = 0;
    Vector2 screen{0, 0};
  };
  LayoutInputs CurrentInputs() const;
  /// Whether a pass would place everything where it is (activity outside the laid out trees is
  /// taken as seen).
  bool NothingToLayOut();
  bool CanvasSettingsChanged() const;
  /// Calls visit(index, active) for each canvas, object and rect of the laid out trees, while
  /// it returns true; true when it always did.
  template <class Visit>
  bool ForEachLayoutActivity(Visit visit) const;
  /// Keeps what of the laid out trees is active and enabled, one mark each.
  void MarkLayoutActivity();
  /// Whether the laid out trees are active and enabled as the last pass saw them.
  bool LayoutActivityUnchanged() const;
  void RebuildLayoutCache();
  void FlattenTree(SceneObject& object, int parent);
  void LayoutBlockNow(const LayoutBlock& block);
  bool EveryCanvasInABlock() const;
  void FindTopmostInBlock(const LayoutBlock& block, const Vector2& point, UiButton*& found);

  Engine& engine_;
  std::vector<Handle<Canvas>> canvases_;  // enabled canvases, in the order they were enabled
  std::vector<LayoutBlock> layoutBlocks_;
  std::vector<LayoutEntry> layoutEntries_;
  std::vector<LayoutItem> layoutItems_;
  std::vector<RectArea> layoutAreas_;  // per entry, the rect worked out this pass
  std::vector<HitItem> hitItems_;
  std::vector<HitContext> hitContexts_;  // per entry, during a tap search
  // Whether every enabled canvas lies in a block's tree, so that a tap search can walk the blocks
  // (in hierarchy order) instead of the whole scene.
  bool blocksHoldEveryCanvas_ = false;
  uint64_t layoutVersion_ = 0;
  LayoutInputs inputs_;
  // The laid out trees' activity as the last pass saw it.
  std::vector<uint8_t> activityMarks_;
  int64_t layoutPasses_ = 0;
  bool layoutCacheValid_ = false;
  int64_t tapCount_ = 0;
  int64_t missedTapCount_ = 0;
  Vector2 lastMiss_{0, 0};
  double lastMissTime_ = -1;
  Handle<UiButton> lastHit_;
};

}  // namespace engine
