#pragma once
// Keyboard and pointer input. Events are injected (by the window, the headless runner and
// tests) at any time and take effect together at the start of the next frame, so every hook of
// that frame sees the same state.

#include <array>
#include <span>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/input/Key.h"

namespace engine {

/// One input event as a frame applies it.
struct InputEvent {
  enum class Kind : uint8_t { KeyDown, KeyUp, Tap, PointerMove };
  Kind kind = Kind::Tap;
  Key key = Key::None;     ///< the key of KeyDown and KeyUp
  Vector2 position{0, 0};  ///< the pixel position of Tap and PointerMove
};

/// Told of every input event at the moment a frame applies it, whoever injected it (the window,
/// the page, the automatic player, tests): what a recording of the play keeps.
class InputListener {
 public:
  virtual ~InputListener() = default;
  /// Called from the frame's start, in the order the events apply, before the frame's hooks see them.
  virtual void OnInputApplied(const InputEvent& event) = 0;
};

class Input : public EngineSystem {
 public:
  /// Made by `engine.System<Input>()`.
  explicit Input(Engine& engine);

  /// The input system of the running engine.
  static Input& Current();

  /// Whether `key` went down during this frame.
  bool GetKeyDown(Key key) const;
  /// Whether `key` is held.
  bool GetKey(Key key) const;
  /// Whether `key` was released during this frame.
  bool GetKeyUp(Key key) const;

  /// The pointer's position in screen pixels (bottom-left origin): where it last moved or tapped.
  Vector2 PointerPosition() const { return pointer_; }
  /// The taps of this frame in screen pixels, in the order they were injected.
  std::span<const Vector2> TapsThisFrame() const { return taps_; }

  /// `key` goes down at the start of the next frame and stays held until released.
  void InjectKeyDown(Key key);
  /// `key` is released at the start of the next frame.
  void InjectKeyUp(Key key);
  /// A tap (press and release) at the pixel position (px, py) at the start of the next frame;
  /// the pointer moves there.
  void InjectTap(float px, float py);
  /// The pointer moves to (px, py) at the start of the next frame, without a tap.
  void InjectPointerPosition(float px, float py);

  /// Injects `event` as the matching Inject call would.
  void Inject(const InputEvent& event);

  /// `listener` (or none with nullptr) is told of every event a frame applies from now on; it
  /// must outlive this system or be removed first.
  void SetListener(InputListener* listener) { listener_ = listener; }

  /// Applies the events injected since the last frame, in order.
  void BeginFrame() override;

 private:
  using EventKind = InputEvent::Kind;
  using Event = InputEvent;

  bool ValidKey(Key key, const char* operation) const;
  void Apply(const Event& event);

  InputListener* listener_ = nullptr;
  std::vector<Event> pending_;
  std::vector<Vector2> taps_;
  std::array<bool, kKeyCount> held_{};
  std::array<bool, kKeyCount> wentDown_{};
  std::array<bool, kKeyCount> wentUp_{};
  Vector2 pointer_{0, 0};
};

}  // namespace engine
