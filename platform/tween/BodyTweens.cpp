#include "platform/tween/BodyTweens.h"

#include "platform/core/SceneObject.h"
#include "platform/tween/TweenSystem.h"

namespace engine {

Tween TweenBodyPath(Rigidbody& body, std::span<const Vector3> points, float duration, int resolution) {
  Handle<Rigidbody> target(body);
  return TweenSystem::Current()
      .AlongPath(
          [target](const Vector3& position) {
            if (Rigidbody* live = target.Get()) live->SetPosition(position);
          },
          points, duration, resolution)
      .SetTarget(body.Object().GetHandle());
}

}  // namespace engine
