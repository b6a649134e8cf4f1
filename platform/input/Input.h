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

  /// Applies the events injected since the last frame, in order.
  void BeginFrame() override;

 private:
  enum class EventKind : uint8_t { KeyDown, KeyUp, Tap, PointerMove };
  struct Event {
    EventKind kind;
    Key key;
    Vector2 position;
  };

  bool ValidKey(Key key, const char* operation) const;
  void Apply(const Event& event);

  std::vector<Event> pending_;
  std::vector<Vector2> taps_;
  std::array<bool, kKeyCount> held_{};
  std::array<bool, kKeyCount> wentDown_{};
  std::array<bool, kKeyCount> wentUp_{};
  Vector2 pointer_{0, 0};
};

}  // namespace engine
