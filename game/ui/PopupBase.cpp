#include "game/ui/PopupBase.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasMapping.h"

namespace {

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
}

engine::UiText* PopupBase::FindOwnLabel() const {
  engine::UiText* label = GetComponent<engine::UiText>();
  if (!label)
    engine::Log::Error(engine::Format("{0} on \"{1}\": no UiText on the same object", TypeName(), Object().Path()));
  return label;
}

bool PopupBase::ResolveMapping() {
  if (!mainCamera) mainCamera = engine::Camera::Main();
  if (!parentCanvasRt) parentCanvasRt = NearestCanvasRect(Object());
  if (mainCamera && parentCanvasRt) return true;
  engine::Log::Error(engine::Format("{0} on \"{1}\": SetPosition needs {2}", TypeName(), Object().Path(),
                                    mainCamera ? "a Canvas above the popup" : "a main camera"));
  return false;
}

void PopupBase::SetPosition(const engine::Vector3& worldPosition) {
  if (!rt || !ResolveMapping()) return;
  rt->SetAnchoredPosition(engine::WorldPointToCentredAnchoredPosition(worldPosition, *mainCamera, *parentCanvasRt));
}

engine::TweenHandle PopupBase::LaunchMoveAndFade(engine::TweenHandle previous, engine::UiText* label,
                                                 const Vector2TransitionData& move, const FloatTransitionData& fade) {
  engine::TweenSystem& tweens = engine::TweenSystem::Current();
  tweens.Kill(previous);
  if (!rt || !label) {
    GiveBack();  // nothing to animate; the pool must not lose the copy
    return {};
  }
  const engine::Vector2 start = rt->anchoredPosition;
  engine::TweenSequence sequence = tweens.Sequence();
  sequence.Append(engine::TweenAnchoredPosition(*rt, start + move.endValue, move.transitionDuration).From(start));
  sequence.Join(engine::TweenAlpha(*label, fade.endValue, fade.transitionDuration).SetEase(engine::Ease::OutCubic));
  engine::Handle<PopupBase> self(this);
  sequence.OnComplete([self] {
    if (PopupBase* popup = self.Get()) popup->GiveBack();
  });
  return sequence;
}

void PopupBase::GiveBack() { Object().SetActive(false); }
