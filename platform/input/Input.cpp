/*
 * Queues injected key, tap and pointer events and turns them into per-frame input state. The
 * inject calls only append to pending_; BeginFrame drops the previous frame's edges and taps, then
 * applies the queue in order, so an event shows in the getters only after the next BeginFrame.
 * Keys are range-checked on injection, which lets Apply index the key arrays unchecked.
 */
#include "platform/input/Input.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
size_t Index(Key key) { return static_cast<size_t>(key); }
bool InRange(Key key) { return key > Key::None && key < Key::Count; }
}  // namespace

Input::Input(Engine& /*engine*/) {
  // Room for a burst of events per frame, so steady play does not grow the buffers.
  pending_.reserve(64);
  taps_.reserve(16);
}

Input& Input::Current() { return Engine::Current().System<Input>(); }

bool Input::GetKeyDown(Key key) const { return InRange(key) && wentDown_[Index(key)]; }
bool Input::GetKey(Key key) const { return InRange(key) && held_[Index(key)]; }
bool Input::GetKeyUp(Key key) const { return InRange(key) && wentUp_[Index(key)]; }

bool Input::ValidKey(Key key, const char* operation) const {
  if (InRange(key)) return true;
  Log::Error(Format("Input.{0}: key code {1} is not a key", operation, static_cast<int>(key)));
  return false;
}

void Input::InjectKeyDown(Key key) {
  if (ValidKey(key, "InjectKeyDown")) pending_.push_back({EventKind::KeyDown, key, {}});
}

void Input::InjectKeyUp(Key key) {
  if (ValidKey(key, "InjectKeyUp")) pending_.push_back({EventKind::KeyUp, key, {}});
}

void Input::InjectTap(float px, float py) { pending_.push_back({EventKind::Tap, Key::None, {px, py}}); }

void Input::InjectPointerPosition(float px, float py) {
  pending_.push_back({EventKind::PointerMove, Key::None, {px, py}});
}

void Input::Inject(const InputEvent& event) {
  switch (event.kind) {
    case EventKind::KeyDown:
      InjectKeyDown(event.key);
      break;
    case EventKind::KeyUp:
      InjectKeyUp(event.key);
      break;
    case EventKind::Tap:
      InjectTap(event.position.x, event.position.y);
      break;
    case EventKind::PointerMove:
      InjectPointerPosition(event.position.x, event.position.y);
      break;
  }
}

void Input::Apply(const Event& event) {
  switch (event.kind) {
    case EventKind::KeyDown:
      // A key that is already held does not go down again (window key repeat).
      if (!held_[Index(event.key)]) wentDown_[Index(event.key)] = true;
      held_[Index(event.key)] = true;
      break;
    case EventKind::KeyUp:
      // Down and up queued for the same frame leave both edges set and held_ false, so a quick
      // press is still seen. An up for a key that is not held sets no edge.
      if (held_[Index(event.key)]) wentUp_[Index(event.key)] = true;
      held_[Index(event.key)] = false;
      break;
    case EventKind::Tap:
      taps_.push_back(event.position);
      pointer_ = event.position;
      break;
    case EventKind::PointerMove:
      pointer_ = event.position;
      break;
  }
}

void Input::BeginFrame() {
  // held_ is not reset here: a key stays held across frames until its KeyUp is applied.
  wentDown_.fill(false);
  wentUp_.fill(false);
  taps_.clear();
  for (const Event& event : pending_) {
    // The listener runs before the event changes any state. It must not inject from this call,
    // since growing pending_ would invalidate the loop's iterators.
    if (listener_) listener_->OnInputApplied(event);
    Apply(event);
  }
  pending_.clear();
}

}  // namespace engine
