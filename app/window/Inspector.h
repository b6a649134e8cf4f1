#pragma once
// The window's debug panel: the scene hierarchy, and for the selected object its transform and
// components. Component types the content registry knows show their authored fields (editable
// where the value is plain) and their designer buttons.
//
// Changes that run hooks (activation, enabling, designer buttons) are queued while the panel is
// drawn and run between frames, where the game expects outside changes.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"

namespace engine {
class Component;
class Engine;
class SceneObject;
class TypeRegistry;
struct DesignerButton;
struct FieldInfo;
struct ValueType;
}  // namespace engine

namespace app {

class Inspector {
 public:
  /// Draws the panel (inside an ImGui frame) for `engine`'s scene; `types` may be null.
  void Draw(engine::Engine& engine, const engine::TypeRegistry* types);
  /// Remembers the last key and tap the game saw this frame; runs every frame, shown or not.
  void NoteInput(engine::Engine& engine);
  /// Runs the changes asked for since the last call; `onButton` is told of each designer button
  /// just before it runs.
  void ApplyPending(const std::function<void(engine::Component&, const engine::DesignerButton&)>& onButton = {});
  /// Whether the panel, as last drawn, covers the window point (x, y) (from the top-left).
  bool Covers(float x, float y) const { return x >= panelMinX_ && x < panelMaxX_ && y >= panelMinY_ && y < panelMaxY_; }
  /// Forgets where the panel was (it is hidden).
  void Hide() { panelMinX_ = panelMinY_ = panelMaxX_ = panelMaxY_ = 0; }
  /// The selected object, if it is still alive.
  engine::SceneObject* Selected() const { return selected_.Get(); }
  void Select(engine::SceneObject* object) { selected_ = engine::Handle<engine::SceneObject>(object); }

 private:
  enum class ChangeKind { SetActive, SetEnabled, RunButton };
  struct Change {
    ChangeKind kind = ChangeKind::SetActive;
    engine::Handle<engine::SceneObject> object;
    engine::Handle<engine::Component> component;
    std::shared_ptr<const engine::DesignerButton> button;
    bool value = false;
  };

  void DrawTree(engine::SceneObject& object);
  void DrawSelected(engine::SceneObject& object, const engine::TypeRegistry* types);
  void DrawComponent(engine::Component& component, int index, const engine::TypeRegistry* types);
  void DrawFields(void* owner, const std::vector<engine::FieldInfo>& fields, const engine::TypeRegistry& types,
                  int depth);
  void DrawValue(const char* label, const engine::ValueType& type, void* value, const engine::TypeRegistry& types,
                 int depth);

  engine::Handle<engine::SceneObject> selected_;
  std::vector<Change> pending_;
  float panelMinX_ = 0, panelMinY_ = 0, panelMaxX_ = 0, panelMaxY_ = 0;
  int lastKey_ = 0;  // engine::Key, 0 before the first
  double lastKeyTime_ = -1;
  float lastTapX_ = 0, lastTapY_ = 0;
  double lastTapTime_ = -1;
};

}  // namespace app
