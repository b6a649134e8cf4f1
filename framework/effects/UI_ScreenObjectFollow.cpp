/*
 * Keeps a UI rectangle over the place where a world transform appears on screen. OnCreate finds
 * the rectangle and the canvas once; each FollowStep then resolves target and camera and maps the
 * point, leaving the rectangle alone when any of them is missing.
 */
#include "framework/effects/UI_ScreenObjectFollow.h"

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasMapping.h"

namespace D_Framework {

void UI_ScreenObjectFollow::OnCreate() {
  rect = engine::Handle<engine::UiRect>(GetComponent<engine::UiRect>());
  // The search starts at the parent, so a Canvas on this very object is not considered.
  engine::SceneObject* parent = Object().Parent();
  engine::Canvas* canvas = parent ? parent->GetComponentInParent<engine::Canvas>(true) : nullptr;
  canvasRect = engine::Handle<engine::UiRect>(canvas ? canvas->Rect() : nullptr);
  if (!rect.Get() || !canvasRect.Get())
    engine::Log::Error(engine::Format("UI_ScreenObjectFollow on \"{0}\": needs {1}; it stays where it is",
                                      Object().Path(),
                                      rect.Get() ? "a Canvas above it" : "a UiRect on the same object"));
}

engine::Transform* UI_ScreenObjectFollow::Target() const {
  if (engine::Transform* authored = target.Get()) return authored;
  if (targetScenePath.empty()) return nullptr;
  // A successful search is kept until its transform is gone; a failed one is repeated on the next
  // call, so an object that appears later is still found.
  if (engine::Transform* kept = found.Get()) return kept;
  engine::SceneObject* object = engine::Engine::Current().ActiveScene().Find(targetScenePath);
  found = engine::TransformRef(object ? &object->GetTransform() : nullptr);
  return found.Get();
}

void UI_ScreenObjectFollow::FollowStep() {
  engine::UiRect* own = rect.Get();
  engine::UiRect* canvas = canvasRect.Get();
  const engine::Transform* followed = Target();
  if (!own || !canvas || !followed) return;
  // The camera is kept while it exists, so a change of main camera goes unnoticed until then.
  if (!camera.Get()) camera = engine::Handle<engine::Camera>(engine::Camera::Main());
  const engine::Camera* seeing = camera.Get();
  if (!seeing) return;
  own->SetAnchoredPosition(
      engine::WorldPointToCentredAnchoredPosition(followed->Position() + offset, *seeing, *canvas));
}

}  // namespace D_Framework
