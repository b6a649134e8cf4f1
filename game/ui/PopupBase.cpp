/*
 * Gives world popups their shared lookups and placement. Creation gathers the rectangle, label,
 * camera and canvas; SetPosition then maps a world point through the camera to a position on the
 * canvas, and GiveBack switches the object off.
 */
#include "game/ui/PopupBase.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasMapping.h"

namespace {

// The search starts at the parent, so a Canvas on the popup's own object is not considered; the
// result is null without a parent or a canvas.
engine::UiRect* NearestCanvasRect(const engine::SceneObject& object) {
  engine::SceneObject* parent = object.Parent();
  engine::Canvas* canvas = parent ? parent->GetComponentInParent<engine::Canvas>(true) : nullptr;
  return canvas ? canvas->Rect() : nullptr;
}

}  // namespace

void PopupBase::OnCreate() {
  rt = GetComponent<engine::UiRect>();
  parentCanvasRt = NearestCanvasRect(Object());
  mainCamera = engine::Camera::Main();
  if (!rt)
    engine::Log::Error(engine::Format("{0} on \"{1}\": no UiRect on the same object", TypeName(), Object().Path()));
  popupText = GetComponent<engine::UiText>();
  if (!popupText)
    engine::Log::Error(engine::Format("{0} on \"{1}\": no UiText on the same object", TypeName(), Object().Path()));
}

bool PopupBase::ResolveMapping() {
  // Only a reference that is empty is looked up again; one that still resolves is kept, even if
  // another camera has become the main one.
  if (!mainCamera) mainCamera = engine::Camera::Main();
  if (!parentCanvasRt) parentCanvasRt = NearestCanvasRect(Object());
  if (mainCamera && parentCanvasRt) return true;
  engine::Log::Error(engine::Format("{0} on \"{1}\": SetPosition needs {2}", TypeName(), Object().Path(),
                                    mainCamera ? "a Canvas above the popup" : "a main camera"));
  return false;
}

void PopupBase::SetPosition(const engine::Vector3& worldPosition) {
  // On failure the popup keeps its previous position, and the caller is not told.
  if (!rt || !ResolveMapping()) return;
  rt->SetAnchoredPosition(engine::WorldPointToCentredAnchoredPosition(worldPosition, *mainCamera, *parentCanvasRt));
}

void PopupBase::GiveBack() { Object().SetActive(false); }
