#include "platform/tween/BodyTweens.h"

#include "platform/core/SceneObject.h"
#include "platform/tween/TweenSystem.h"

namespace engine {

Tween TweenBodyPath(Rigidbody& body, std::span<const Vector3> points, float duration, int resolution) {
  Handle<Rigidbody> target(body);
  TweenSystem& tweens = TweenSystem::Current();
  Tween tween = tweens
                    .AlongPath(
                        [target](const Vector3& position) {
                          if (Rigidbody* live = target.Get()) {
                            live->SetPosition(position);  // wakes it
                            // A contact may have pushed it since the last update: the path alone moves it.
                            if (live->Velocity() != Vector3(0, 0, 0)) live->SetVelocity(Vector3(0, 0, 0));
                          }
                        },
                        points, duration, resolution)
                    .SetTarget(body.Object().GetHandle());
  if (tween.Handle().IsEmpty()) return tween;  // refused: nothing drives the body
  body.BeginDriven();
  tweens.OnRelease(tween, [target] {
    if (Rigidbody* live = target.Get()) live->EndDriven();
  });
  return tween;
}

}  // namespace engine
