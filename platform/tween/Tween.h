#pragma once
// Chainable set-up of a tween or a sequence right after it is made:
//
//   TweenSystem& tweens = TweenSystem::Current();
//   TweenSequence pulse = tweens.Sequence();
//   pulse.Append(TweenLocalScale(t, rest * 2.0f, 0.25f));
//   pulse.Append(TweenLocalScale(t, rest, 0.25f)).OnComplete([this] { Done(); });
//
// Both convert to a TweenHandle, which is what a component keeps.

#include "platform/core/SceneObject.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenHandle.h"

namespace engine {

class TweenSystem;

/// A single tween of a value, as just made. Settings apply until its first update, callbacks
/// and the target for as long as it lives; on a dead tween they do nothing.
class Tween {
 public:
  /// Refers to no tween (what a refused request returns).
  Tween() = default;
  Tween(TweenSystem& system, TweenHandle handle) : system_(&system), handle_(handle) {}

  /// The handle to keep.
  TweenHandle Handle() const { return handle_; }
  operator TweenHandle() const { return handle_; }

  /// The easing of its progress (out-quad unless set).
  Tween& SetEase(Ease ease);
  /// Plays `loops` passes (kEndlessLoops: without end), each restarting or going back and forth.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Fixes the start value instead of reading it when the tween starts.
  Tween& From(float value);
  Tween& From(const Vector2& value);
  Tween& From(const Vector3& value);
  Tween& From(const Quaternion& value);
  /// The object the tween animates: destroying it kills the tween.
  Tween& SetTarget(ObjectRef target);
  /// Runs when the tween reaches its end, before its kill callback.
  Tween& OnComplete(TweenCallback callback);
  /// Runs when the tween dies: after completing, or at once when it is killed.
  Tween& OnKill(TweenCallback callback);

 private:
  TweenSystem* system_ = nullptr;
  TweenHandle handle_;
};

/// A sequence, as just made: a timeline of tweens (and other sequences) placed one after the
/// other or side by side, played as one. Its parts are added before its first update.
class TweenSequence {
 public:
  TweenSequence() = default;
  TweenSequence(TweenSystem& system, TweenHandle handle) : system_(&system), handle_(handle) {}

  TweenHandle Handle() const { return handle_; }
  operator TweenHandle() const { return handle_; }

  /// Places `tween` at the current end of the sequence.
  TweenSequence& Append(TweenHandle tween);
  /// Places `tween` to start together with the part appended or joined last.
  TweenSequence& Join(TweenHandle tween);
  /// Adds a pause of `seconds` at the end; a pause below 0 counts as 0.
  TweenSequence& AppendInterval(float seconds);
  /// Plays `loops` passes (kEndlessLoops: without end); Yoyo plays every second pass backwards.
  TweenSequence& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// The object the sequence animates: destroying it kills the sequence. Destroying the target
  /// of any of its parts does the same.
  TweenSequence& SetTarget(ObjectRef target);
  /// Runs when the sequence reaches its end, before its kill callback.
  TweenSequence& OnComplete(TweenCallback callback);
  /// Runs when the sequence dies: after completing, or at once when it is killed.
  TweenSequence& OnKill(TweenCallback callback);

 private:
  TweenSystem* system_ = nullptr;
  TweenHandle handle_;
};

}  // namespace engine
