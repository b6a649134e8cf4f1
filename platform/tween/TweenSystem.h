#pragma once
// The tweening facility: values animated over time through a getter and a setter, paths walked
// at constant speed, and sequences of them. Tweens advance at the tween stage of every frame,
// after routines and before late-frame hooks, by game time.
//
// Life of a tween: made (it starts at the next tween stage, reading its start value then) ->
// playing -> at its end it runs its completion callback, then its kill callback, and is gone.
// Killing it runs its kill callback at once; killing a handle that holds no live tween does
// nothing. A tween whose target object is destroyed is killed; deactivating the target is not.
//
// Tweens live in a pool: once the pool is warm, making, playing and ending tweens allocates
// nothing, provided the getters, setters and callbacks fit their inline storage (64 bytes).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/tween/CatmullRomPath.h"
#include "platform/tween/Tween.h"

namespace engine {

class TweenSystem : public EngineSystem {
 public:
  /// Values in flight are packed into four floats: x for floats, xy, xyz, and xyzw for rotations.
  using PackedGetter = InplaceFunction<Vector4(), 64>;
  using PackedSetter = InplaceFunction<void(const Vector4&), 64>;

  explicit TweenSystem(Engine& engine);
  /// Frees every tween left without running its callbacks: the objects they refer to are gone.
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  /// The tween system of the running engine.
  static TweenSystem& Current();

  /// Tweens a float from its value at the start to `end` over `duration` seconds.
  template <class Get, class Set>
  Tween To(Get getter, Set setter, float end, float duration) {
    return Make(
        Kind::Float, [g = std::move(getter)]() mutable { return Vector4(static_cast<float>(g()), 0, 0, 0); },
        [s = std::move(setter)](const Vector4& v) mutable { s(v.x); }, Vector4(end, 0, 0, 0), duration);
  }
  /// Tweens a 2D vector from its value at the start to `end` over `duration` seconds.
  template <class Get, class Set>
  Tween To(Get getter, Set setter, const Vector2& end, float duration) {
    return Make(
        Kind::Vector2, [g = std::move(getter)]() mutable { return Vector4(Vector2(g()), 0, 0); },
        [s = std::move(setter)](const Vector4& v) mutable { s(Vector2(v.x, v.y)); }, Vector4(end, 0, 0), duration);
  }
  /// Tweens a 3D vector from its value at the start to `end` over `duration` seconds.
  template <class Get, class Set>
  Tween To(Get getter, Set setter, const Vector3& end, float duration) {
    return Make(
        Kind::Vector3, [g = std::move(getter)]() mutable { return Vector4(Vector3(g()), 0); },
        [s = std::move(setter)](const Vector4& v) mutable { s(Vector3(v.x, v.y, v.z)); }, Vector4(end, 0), duration);
  }
  /// Turns a rotation from its value at the start to `end` over `duration` seconds, the
  /// shortest way round.
  template <class Get, class Set>
  Tween ToRotation(Get getter, Set setter, const Quaternion& end, float duration) {
    return Make(
        Kind::Rotation, [g = std::move(getter)]() mutable { return Pack(Quaternion(g())); },
        [s = std::move(setter)](const Vector4& v) mutable { s(UnpackRotation(v)); }, Pack(end), duration);
  }
  /// Moves a position through `points` (at least 2) along a Catmull-Rom path at constant speed
  /// over `duration` seconds, handing each position to `setter`. The path is measured with
  /// `resolution` samples per segment. Bad points are refused with an error line.
  template <class Set>
  Tween AlongPath(Set setter, std::span<const Vector3> points, float duration,
                  int resolution = CatmullRomPath::kDefaultResolution) {
    return MakePath([s = std::move(setter)](const Vector4& v) mutable { s(Vector3(v.x, v.y, v.z)); }, points, duration,
                    resolution);
  }
  /// An empty sequence; add its parts before its first update.
  TweenSequence Sequence();

  // Settings of a tween or sequence (see Tween and TweenSequence for the chainable forms).
  void SetEase(TweenHandle tween, Ease ease);
  void SetLoops(TweenHandle tween, int loops, LoopType type);
  void SetFrom(TweenHandle tween, float value);
  void SetFrom(TweenHandle tween, const Vector2& value);
  void SetFrom(TweenHandle tween, const Vector3& value);
  void SetFrom(TweenHandle tween, const Quaternion& value);
  void SetTarget(TweenHandle tween, ObjectRef target);
  void OnComplete(TweenHandle tween, TweenCallback callback);
  void OnKill(TweenHandle tween, TweenCallback callback);
  /// Runs last when the tween dies, however it dies (after its kill callback, or with its
  /// sequence). For helpers that take hold of what they animate and must let go of it, so that
  /// OnKill stays free for the caller.
  void OnRelease(TweenHandle tween, TweenCallback callback);

  /// Places `tween` at the current end of `sequence`. Refused, with an error line, when the
  /// sequence already plays or is itself part of another one, or when the tween plays already,
  /// belongs to a sequence or loops without end.
  bool Append(TweenHandle sequence, TweenHandle tween);
  /// Places `tween` to start together with the part appended or joined last (at 0 if none).
  bool Join(TweenHandle sequence, TweenHandle tween);
  /// Adds a pause at the end of `sequence`; below 0 (or NaN) counts as 0.
  bool AppendInterval(TweenHandle sequence, float seconds);

  /// Kills a live tween or sequence: its kill callback runs before this returns. Does nothing
  /// for a handle that holds no live tween. A part of a sequence dies with its sequence only.
  void Kill(TweenHandle tween);
  /// Puts a live tween at its end (an endless one at the end of its current pass), then runs
  /// its completion and kill callbacks. Asked from inside that tween's own update (one of its
  /// setters or its parts' callbacks), it completes right after that update.
  void Complete(TweenHandle tween);
  /// True while the handle's tween lives (made, not yet ended or killed).
  bool IsAlive(TweenHandle tween) const;

  /// Live tweens and sequences, parts of sequences included.
  int LiveCount() const { return liveCount_; }
  /// Pool slots made so far (live and free).
  size_t PoolCapacity() const;
  /// Grows the pool to at least `count` slots now, so that play does not have to.
  void Reserve(size_t count);
  /// Gives every slot, now and made later, room for a path tween of `points` points at
  /// `resolution` samples per segment, so that making such paths in play takes nothing from the
  /// heap. The largest asked so far holds.
  void ReservePaths(int points, int resolution);

  void Update(float frameDelta) override;
  void ObjectDestroyed(SceneObject& object) override;

 private:
  enum class Kind : uint8_t { Float, Vector2, Vector3, Rotation, Path, Sequence };
  struct Node;
  struct Chunk;
  struct RootEntry {
    uint32_t index;
    uint32_t generation;
  };

  static Vector4 Pack(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }
  static Quaternion UnpackRotation(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

  Tween Make(Kind kind, PackedGetter getter, PackedSetter setter, const Vector4& end, float duration);
  Tween MakePath(PackedSetter setter, std::span<const Vector3> points, float duration, int resolution);
  uint32_t Acquire(Kind kind, float duration);
  void Grow();
  Node& At(uint32_t index) const;
  Node* Resolve(TweenHandle handle) const;
  Node* ResolveRoot(const RootEntry& entry) const;
  TweenHandle HandleOf(uint32_t index) const;
  void SetFromPacked(TweenHandle tween, Kind kind, const Vector4& value);
  bool Insert(TweenHandle sequence, TweenHandle tween, bool join);

  void Advance(uint32_t index, double now);
  void CompleteNow(uint32_t index);
  void Goto(Node& node, float time, const RootEntry& root);
  void MoveSequence(Node& sequence, float from, float to, const RootEntry& root);
  void Sweep(Node& sequence, float from, float to, const RootEntry& root);
  void Render(Node& node, float progress);
  bool Alive(const RootEntry& root) const;
  void Finish(uint32_t index, bool completed);
  void Retire(uint32_t index);
  void RunPartKillCallbacks(const Node& sequence);
  void FreeTree(uint32_t index);
  bool AnyTargetGone(const Node& node) const;
  bool AnyTargetInside(const Node& node, const SceneObject& object) const;
  void CompactRoots();

  Engine& engine_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<uint32_t> free_;
  std::vector<RootEntry> roots_;  // top-level tweens in order of making; stale entries skipped
  int liveCount_ = 0;
  int reservedPathPoints_ = 0;
  int reservedPathResolution_ = 0;
};

}  // namespace engine
