/*
 * Runs coroutine routines step by step for the frame loop. Start takes over a routine's frame,
 * stores it in a record and resumes it at once; at a timed, frame or physics wait the awaiter
 * calls Park, which files a waiter in the list for that kind, and the matching resume pass picks
 * it up later. A record keeps the top frame (root) and the innermost nested one (leaf), and the
 * leaf is what gets resumed. Ended records are reused under a new generation, which shows old
 * handles and waiters to be out of date. Park stamps waits with the time and frame last given to
 * SetClock.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace engine {
namespace {

RoutineScheduler* g_active = nullptr;
// Waits end when game time reaches start + duration; the slack absorbs the rounding of summed
// float frame deltas (0.02 * 40 may fall a hair short of 0.8) without ever skipping a frame.
constexpr double kWakeSlack = 1e-5;

}  // namespace

// --- Routine and its awaiters ---------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() noexcept {
  // Rethrowing gives access to the exception's type. Once it is logged, the coroutine goes on to
  // its final suspend, so an awaiting parent continues as if the nested routine had ended
  // normally.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(Format("Routine ended by an exception: {0}", e.what()));
  } catch (...) {
    Log::Error("Routine ended by an unknown exception");
  }
}

void Routine::ParkAwaiter::await_suspend(CoHandle h) const { RoutineScheduler::Active().Park(h, kind, seconds); }

// The awaiter lives in the parent's frame and owns the child, so destroying a parent frame also
// destroys the chain below it.
Routine::NestedAwaiter::~NestedAwaiter() {
  if (child) child.destroy();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(CoHandle parent) {
  child.promise().parent = parent;
  // A whole chain shares one record: if A awaits B and B awaits C, all three carry A's record
  // index and C is the leaf.
  child.promise().record = parent.promise().record;
  RoutineScheduler::Active().SetLeaf(parent.promise().record, child);
  return child;  // the nested routine's first step runs now
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(CoHandle h) noexcept {
  CoHandle parent = h.promise().parent;
  if (parent) {
    RoutineScheduler::Active().SetLeaf(h.promise().record, parent);
    return parent;
  }
  // A top routine has no parent to continue, so control falls back to Resume, which sees
  // root.done() and finishes the record.
  return std::noop_coroutine();
}

// --- RoutineHandle ---------------------------------------------------------------------------

bool RoutineHandle::IsRunning() const { return g_active != nullptr && g_active->IsRunning(*this); }

// --- RoutineScheduler ------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler() : previousActive_(g_active) {
  g_active = this;
  records_.reserve(256);
  for (WaitList* list : {&frameWaiters_, &timeWaiters_, &endOfFrameWaiters_, &physicsWaiters_}) {
    list->waiting.reserve(256);
    list->spare.reserve(256);
  }
}

RoutineScheduler::~RoutineScheduler() {
  StopEverything();
  if (g_active == this) g_active = previousActive_;
}

RoutineScheduler& RoutineScheduler::Active() {
  if (!g_active) throw std::logic_error("no engine is running: routines need an engine");
  return *g_active;
}

uint32_t RoutineScheduler::NewRecord() {
  if (!freeRecords_.empty()) {
    uint32_t index = freeRecords_.back();
    freeRecords_.pop_back();
    return index;
  }
  records_.push_back({});
  return static_cast<uint32_t>(records_.size() - 1);
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
  if (!routine.IsValid()) return {};
  if (!host.Object().ActiveInHierarchy()) {
    Log::Error(Format("Routine could not be started: object \"{0}\" is inactive", host.Object().Name()));
    return {};
  }
  uint32_t index = NewRecord();
  Record& rec = records_[index];
  rec.inUse = true;
  rec.running = false;
  rec.stopRequested = false;
  rec.host = Handle<Component>(&host);
  rec.root = routine.Release();
  rec.leaf = rec.root;
  rec.root.promise().record = index;
  ++host.routineCount_;
  ++running_;
  // Taken before the first step: a routine that ends inside it moves the record to the next
  // generation, so the returned handle reads as not running.
  RoutineHandle handle(index, rec.generation);
  Resume(index);
  return handle;
}

void RoutineScheduler::Resume(uint32_t index) {
  records_[index].running = true;
  Routine::CoHandle leaf = records_[index].leaf;
  leaf.resume();
  // The records vector may have grown during the step: index again.
  Record& rec = records_[index];
  rec.running = false;
  if (rec.root.done() || rec.stopRequested) Finish(index);
}

void RoutineScheduler::Finish(uint32_t index) {
  Record& rec = records_[index];
  // The record is closed before the frame is destroyed, because destructors of the routine's
  // locals may call back into the scheduler.
  Routine::CoHandle root = std::exchange(rec.root, {});
  rec.leaf = {};
  rec.inUse = false;
  // Generation 0 marks an empty handle, so the count wraps from 4294967295 to 1.
  rec.generation = rec.generation + 1 == 0 ? 1 : rec.generation + 1;
  if (Component* host = rec.host.Get()) --host->routineCount_;
  rec.host.Reset();
  freeRecords_.push_back(index);
  --running_;
  // Destroying the top frame destroys the nested ones it awaits.
  if (root) root.destroy();
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (!IsRunning(handle)) return;
  Record& rec = records_[handle.index_];
  if (rec.running) {
    rec.stopRequested = true;  // it is on the call stack: end it at its next wait
    return;
  }
  Finish(handle.index_);
}

void RoutineScheduler::StopAll(const Component& host) {
  if (host.routineCount_ == 0) return;
  SlotId id = host.Slot();
  for (uint32_t i = 0; i < records_.size(); ++i) {
    Record& rec = records_[i];
    if (rec.inUse && rec.host.Id() == id) Stop(RoutineHandle(i, rec.generation));
  }
}

void RoutineScheduler::StopEverything() {
  for (uint32_t i = 0; i < records_.size(); ++i) {
    if (records_[i].inUse) {
      records_[i].running = false;
      Finish(i);
    }
  }
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
  if (handle.IsEmpty() || handle.index_ >= records_.size()) return false;
  const Record& rec = records_[handle.index_];
  // A requested stop already counts as ended here, although the routine may still be on the call
  // stack.
  return rec.inUse && rec.generation == handle.generation_ && !rec.stopRequested;
}

Component* RoutineScheduler::HostOf(const RoutineHandle& handle) const {
  return IsRunning(handle) ? records_[handle.index_].host.Get() : nullptr;
}

void RoutineScheduler::SetLeaf(uint32_t record, Routine::CoHandle leaf) {
  if (record < records_.size()) records_[record].leaf = leaf;
}

void RoutineScheduler::Park(Routine::CoHandle leaf, Routine::WaitKind kind, float seconds) {
  uint32_t index = leaf.promise().record;
  if (index >= records_.size()) return;
  Record& rec = records_[index];
  rec.leaf = leaf;
  if (rec.stopRequested) return;  // ends when control returns to the scheduler
  // The wake time counts from the scheduler's clock: 0.5 seconds begun at 2.0 wakes at 2.5.
  Waiter w{index, rec.generation, frame_, now_ + static_cast<double>(seconds)};
  switch (kind) {
    case Routine::WaitKind::Seconds:
      timeWaiters_.waiting.push_back(w);
      break;
    case Routine::WaitKind::Frame:
      frameWaiters_.waiting.push_back(w);
      break;
    case Routine::WaitKind::EndOfFrame:
      endOfFrameWaiters_.waiting.push_back(w);
      break;
    case Routine::WaitKind::PhysicsStep:
      physicsWaiters_.waiting.push_back(w);
      break;
    case Routine::WaitKind::None:
      break;
  }
}

// Stopping a routine leaves its waiter in the list; the generation check rejects it here, even if
// another routine has since reused the record.
bool RoutineScheduler::IsLive(const Waiter& w) const {
  const Record& rec = records_[w.record];
  return rec.inUse && rec.generation == w.generation && !rec.stopRequested;
}

template <class Ready>
void RoutineScheduler::ResumeList(WaitList& list, Ready ready) {
  // Waits begun while the list is processed go to the fresh list and wait for the next pass.
  std::vector<Waiter>& current = list.spare;
  current.clear();
  std::swap(current, list.waiting);
  for (const Waiter& w : current) {
    // Checked just before each resume, as a routine resumed earlier in this pass may have stopped
    // this one.
    if (!IsLive(w)) continue;
    if (ready(w)) {
      Resume(w.record);
    } else {
      list.waiting.push_back(w);
    }
  }
  current.clear();
}

void RoutineScheduler::ResumePhysicsStepWaiters() {
  ResumeList(physicsWaiters_, [](const Waiter&) { return true; });
}

void RoutineScheduler::ResumeFrameWaiters(int64_t frame) {
  // A wait begun on frame 7 is put back while `frame` is 7 and resumed when it is 8.
  ResumeList(frameWaiters_, [frame](const Waiter& w) { return w.frame < frame; });
}

void RoutineScheduler::ResumeTimeWaiters(double now, int64_t frame) {
  // The frame test makes even a wait of 0 seconds last until a later frame.
  ResumeList(timeWaiters_, [now, frame](const Waiter& w) { return w.frame < frame && now + kWakeSlack >= w.wake; });
}

void RoutineScheduler::ResumeEndOfFrameWaiters() {
  // No frame test: a wait begun earlier in this frame ends in this same frame.
  ResumeList(endOfFrameWaiters_, [](const Waiter&) { return true; });
}

}  // namespace engine
