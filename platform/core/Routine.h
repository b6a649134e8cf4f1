#pragma once
// Routines: resumable sequences of steps on C++20 coroutines, advanced by the frame loop.
//
//   engine::Routine Blink(Lamp& lamp) {
//     for (;;) { lamp.Toggle(); co_await engine::WaitForSeconds(0.5f); }
//   }
//   component.StartRoutine(Blink(lamp));   // the first step runs inside this call
//
// Waits: seconds of game time, one frame, the end of the frame, the next physics step, or a
// nested routine (co_await Other()) that runs to its end. A routine runs on a host component.

#include <coroutine>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/FrameAllocator.h"
#include "platform/core/Handle.h"

namespace engine {

class Component;
class RoutineScheduler;

/// A wait of a number of seconds of game time. It holds only the duration, so one object can be
/// awaited by any number of routines, any number of times.
class WaitForSeconds {
 public:
  explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
  float Seconds() const { return seconds_; }

 private:
  float seconds_;
};

/// Resume on the next frame, after the frame hooks.
struct WaitFrame {};
/// Resume at the end of the current frame, after late-frame hooks and drawing.
struct WaitEndOfFrame {};
/// Resume after the next physics step's callbacks.
struct WaitPhysicsStep {};

/// The coroutine type of every routine. Owns its frame until it is started on a host.
class Routine {
 public:
  struct promise_type;
  using CoHandle = std::coroutine_handle<promise_type>;

  enum class WaitKind : uint8_t { None, Seconds, Frame, EndOfFrame, PhysicsStep };

  struct ParkAwaiter {
    WaitKind kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(CoHandle h) const;
    void await_resume() const noexcept {}
  };

  struct NestedAwaiter {
    CoHandle child;
    ~NestedAwaiter();
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(CoHandle parent);
    void await_resume() const noexcept {}
  };

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(CoHandle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    CoHandle parent;
    uint32_t record = UINT32_MAX;  ///< scheduler record of the top routine of this chain

    Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    ParkAwaiter await_transform(const WaitForSeconds& w) { return {WaitKind::Seconds, w.Seconds()}; }
    ParkAwaiter await_transform(const WaitForSeconds* w) { return {WaitKind::Seconds, w->Seconds()}; }
    ParkAwaiter await_transform(WaitFrame) { return {WaitKind::Frame, 0}; }
    ParkAwaiter await_transform(WaitEndOfFrame) { return {WaitKind::EndOfFrame, 0}; }
    ParkAwaiter await_transform(const WaitEndOfFrame*) { return {WaitKind::EndOfFrame, 0}; }
    ParkAwaiter await_transform(WaitPhysicsStep) { return {WaitKind::PhysicsStep, 0}; }
    ParkAwaiter await_transform(const WaitPhysicsStep*) { return {WaitKind::PhysicsStep, 0}; }
    NestedAwaiter await_transform(Routine&& nested) { return {nested.Release()}; }

    static void* operator new(std::size_t size) { return FrameAllocator::Allocate(size); }
    static void operator delete(void* p) { FrameAllocator::Free(p); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  /// Whether this object still holds a routine that has not been started.
  bool IsValid() const { return static_cast<bool>(handle_); }
  /// Gives up ownership of the frame (the scheduler or a parent routine takes it).
  CoHandle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(CoHandle h) : handle_(h) {}
  CoHandle handle_;
};

/// Identifies a started routine. Stopping through a handle whose routine has ended does nothing.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  /// True while the routine has not ended or been stopped.
  bool IsRunning() const;
  /// True when the handle was never given a routine.
  bool IsEmpty() const { return generation_ == 0; }
  bool operator==(const RoutineHandle&) const = default;

 private:
  friend class RoutineScheduler;
  RoutineHandle(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

/// Runs the routines of one engine. Reached through `RoutineScheduler::Active()` by the awaiters.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// The scheduler of the running engine.
  static RoutineScheduler& Active();

  /// Starts `routine` on `host` and runs its first step now. Refused with an error line and an
  /// empty handle when the host's object is not active in the hierarchy.
  RoutineHandle Start(Component& host, Routine routine);
  /// Ends the routine where it waits, nested routines included. A routine that stops itself
  /// ends at its next wait.
  void Stop(const RoutineHandle& handle);
  /// Stops every routine whose host is `host`.
  void StopAll(const Component& host);
  bool IsRunning(const RoutineHandle& handle) const;
  /// The host of a running routine, or nullptr.
  Component* HostOf(const RoutineHandle& handle) const;
  /// Routines started and not yet ended.
  int RunningCount() const { return running_; }

  // Called by the frame loop, in the order of the frame.
  /// The game time and frame number that new waits count from.
  void SetClock(double now, int64_t frame) {
    now_ = now;
    frame_ = frame;
  }
  void ResumePhysicsStepWaiters();
  void ResumeFrameWaiters(int64_t frame);
  void ResumeTimeWaiters(double now, int64_t frame);
  void ResumeEndOfFrameWaiters();
  /// Stops everything (engine shutdown).
  void StopEverything();

  // Used by the awaiters.
  void Park(Routine::CoHandle leaf, Routine::WaitKind kind, float seconds);
  void SetLeaf(uint32_t record, Routine::CoHandle leaf);

 private:
  struct Record {
    uint32_t generation = 1;
    bool inUse = false;
    bool running = false;
    bool stopRequested = false;
    Handle<Component> host;
    Routine::CoHandle root;
    Routine::CoHandle leaf;
  };
  struct Waiter {
    uint32_t record;
    uint32_t generation;
    int64_t frame;  ///< frame on which the wait began
    double wake;    ///< game time to resume at (time waits)
  };

  /// Waiters of one kind and a spare buffer that the pass swaps with, so each list keeps its
  /// own capacity and steady frames allocate nothing.
  struct WaitList {
    std::vector<Waiter> waiting;
    std::vector<Waiter> spare;
  };
  uint32_t NewRecord();
  void Resume(uint32_t index);
  void Finish(uint32_t index);
  bool IsLive(const Waiter& w) const;
  template <class Ready>
  void ResumeList(WaitList& list, Ready ready);

  std::vector<Record> records_;
  std::vector<uint32_t> freeRecords_;
  WaitList frameWaiters_, timeWaiters_, endOfFrameWaiters_, physicsWaiters_;
  int running_ = 0;
  int64_t frame_ = 0;
  double now_ = 0;
  RoutineScheduler* previousActive_ = nullptr;
};

}  // namespace engine
