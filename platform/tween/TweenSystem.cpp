/*
 * Plays tweens by game time out of a chunked pool of reusable slots. Callers hold handles made of
 * a slot index and a generation, and a handle whose tween has ended resolves to nothing. Each
 * frame Update walks the top-level tweens, Advance turns game time into a timeline position and
 * Goto moves the node there: single tweens go to Render and their setter, sequences through
 * MoveSequence and Sweep back to Goto for their parts. Getters, setters and callbacks may kill the
 * tween being moved, so a RootEntry travels down these calls and is checked after them. Finish
 * kills the handles first, runs callbacks next, and frees storage last.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kChunkSize = 256;
// A tween ends when game time reaches its start plus its duration; the slack absorbs the
// rounding of summed frame deltas, as routine waits do, so both end in the same frame.
constexpr double kEndSlack = 1e-5;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A timeline position before a tween's start: entering it again (a sequence restarting, or
// playing back past it) has to be seen, which "at time 0" cannot tell apart from "not yet".
constexpr float kBeforeStart = -1.0f;

// Wraps from the largest value to 1, so a slot's generation is never 0.
uint32_t NextGeneration(uint32_t generation) { return generation + 1 == 0 ? 1 : generation + 1; }

Quaternion SlerpShortest(Quaternion a, Quaternion b, float t) {
  if (t == 0.0f) return a;
  float cosine = glm::dot(a, b);
  if (cosine < 0.0f) {  // q and -q are the same rotation: take the nearer one
    b = -b;
    cosine = -cosine;
  }
  if (t == 1.0f) return b;
  // Nearly equal rotations have a sine close to 0, which the division below cannot take, so they
  // are blended linearly and normalized.
  if (cosine > 0.9995f) return glm::normalize(a * (1.0f - t) + b * t);
  float angle = std::acos(cosine);
  float sine = std::sin(angle);
  return a * (std::sin((1.0f - t) * angle) / sine) + b * (std::sin(t * angle) / sine);
}

// Durations that are negative or not numbers are bad input; they play as 0 after an error line.
float CheckedDuration(float duration, const char* what) {
  // NaN fails the first comparison and infinity the second, so both end up as 0.
  if (duration >= 0.0f && std::isfinite(duration)) return duration;
  Log::Error(Format("Tweens: {0} duration must be a finite number of seconds of at least 0, got {1}; it plays as 0",
                    what, duration));
  return 0.0f;
}
}  // namespace

struct TweenSystem::Node {
  // Dead lies between the other two: handles no longer resolve, but callbacks may still be using
  // the storage, so the index is not yet back in the free list.
  enum class State : uint8_t { Free, Live, Dead };

  // Raised when the tween dies and kept when the slot is reused, so an old handle cannot reach the
  // slot's next tween.
  uint32_t generation = 1;
  State state = State::Free;
  Kind kind = Kind::Float;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  // Set when the position first reaches 0 and kept through rewinds, so a looping part reads its
  // start value once. It also locks loops, start value and membership.
  bool started = false;
  bool hasFrom = false;
  // Set by Complete while an update is under way; Advance acts on it once that update has unwound.
  bool completeRequested = false;
  int busy = 0;  // updates of this root under way (its storage must outlive them)
  // SetLoops never stores 0; a value below 0 means endless.
  int loops = 1;
  float duration = 0;            // one pass
  float elapsed = kBeforeStart;  // position on the whole timeline, all passes
  Vector4 from{0};
  Vector4 to{0};
  PackedGetter getter;
  PackedSetter setter;
  CatmullRomPath path;
  TweenCallback onComplete;
  TweenCallback onKill;
  TweenCallback onRelease;
  ObjectRef target;
  // Sequences: parts are linked in timeline order.
  uint32_t parent = kNone;
  uint32_t firstPart = kNone;
  uint32_t lastPart = kNone;
  uint32_t next = kNone;
  uint32_t previous = kNone;
  float startInParent = 0;
  // Start of the part placed last, which Join reuses. Intervals do not move it: after a 2 s part
  // and a 1 s interval, Join places at 0 while Append places at 3.
  float lastInsertTime = 0;
  double startTime = 0;  // roots: game time at which the tween was made

  bool IsSequence() const { return kind == Kind::Sequence; }
  // A zero-length tween is never endless, whatever its loops, so it can end and nothing divides by
  // its duration.
  bool IsEndless() const { return loops < 0 && duration > 0; }
  /// Length of the whole timeline; a zero-length tween plays once whatever its loops.
  float Total() const {
    if (duration <= 0) return 0;
    return loops < 0 ? kInfinity : duration * static_cast<float>(loops);
  }
  // A boundary belongs to the pass it opens, except the very end, which stays in the last pass.
  // With duration 2 and 3 loops, time 2 is pass 1 and time 6 is pass 2, not 3. The cap for endless
  // tweens keeps the cast within int range.
  int PassAt(float time) const {
    if (duration <= 0 || time <= 0) return 0;  // before the start belongs to the first pass
    float pass = std::floor(time / duration);
    if (loops > 0 && pass > static_cast<float>(loops - 1)) return loops - 1;
    return pass > 1e9f ? 1000000000 : static_cast<int>(pass);
  }
  // The end of the last pass gives the full duration rather than 0: time 6 in pass 2 of length 2
  // is 2. The clamp takes off rounding beyond either edge.
  float TimeInPass(float time, int pass) const {
    float local = time - static_cast<float>(pass) * duration;
    return std::clamp(local, 0.0f, duration);
  }
  bool Backwards(int pass) const { return loopType == LoopType::Yoyo && pass % 2 == 1; }
  /// Where a pass shows `time`: its time within the pass, mirrored on backward passes.
  float Shown(float time, int pass) const {
    if (time < 0) return kBeforeStart;
    float local = TimeInPass(time, pass);
    return Backwards(pass) ? duration - local : local;
  }
  /// Where a pass begins and ends: backward passes run from the end to before the start.
  float PassBegin(int pass) const { return Backwards(pass) ? duration : kBeforeStart; }
  // A yoyo pass ends exactly where the next one begins, while a restarting pass ends at the
  // duration and the next begins before the start. MoveSequence relies on that difference.
  float PassEnd(int pass) const { return Backwards(pass) ? kBeforeStart : duration; }
};

// Chunks are allocated one by one and never move, so a Node reference held across a callback stays
// valid when that callback makes tweens and the pool grows.
struct TweenSystem::Chunk {
  Node nodes[kChunkSize];
};

// --- Tween and TweenSequence ---------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
  // Without a system the call does nothing and the chain goes on; the other chainable setters work
  // the same way.
  if (system_) system_->SetEase(handle_, ease);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (system_) system_->SetLoops(handle_, loops, type);
  return *this;
}
Tween& Tween::From(float value) {
  if (system_) system_->SetFrom(handle_, value);
  return *this;
}
Tween& Tween::From(const Vector2& value) {
  if (system_) system_->SetFrom(handle_, value);
  return *this;
}
Tween& Tween::From(const Vector3& value) {
  if (system_) system_->SetFrom(handle_, value);
  return *this;
}
Tween& Tween::From(const Quaternion& value) {
  if (system_) system_->SetFrom(handle_, value);
  return *this;
}
Tween& Tween::SetTarget(ObjectRef target) {
  if (system_) system_->SetTarget(handle_, target);
  return *this;
}
Tween& Tween::OnComplete(TweenCallback callback) {
  if (system_) system_->OnComplete(handle_, std::move(callback));
  return *this;
}
Tween& Tween::OnKill(TweenCallback callback) {
  if (system_) system_->OnKill(handle_, std::move(callback));
  return *this;
}

// The result of the system call is dropped here, so a refused part shows only as an error line and
// the chain continues without it.
TweenSequence& TweenSequence::Append(TweenHandle tween) {
  if (system_) system_->Append(handle_, tween);
  return *this;
}
TweenSequence& TweenSequence::Join(TweenHandle tween) {
  if (system_) system_->Join(handle_, tween);
  return *this;
}
TweenSequence& TweenSequence::AppendInterval(float seconds) {
  if (system_) system_->AppendInterval(handle_, seconds);
  return *this;
}
TweenSequence& TweenSequence::SetLoops(int loops, LoopType type) {
  if (system_) system_->SetLoops(handle_, loops, type);
  return *this;
}
TweenSequence& TweenSequence::SetTarget(ObjectRef target) {
  if (system_) system_->SetTarget(handle_, target);
  return *this;
}
TweenSequence& TweenSequence::OnComplete(TweenCallback callback) {
  if (system_) system_->OnComplete(handle_, std::move(callback));
  return *this;
}
TweenSequence& TweenSequence::OnKill(TweenCallback callback) {
  if (system_) system_->OnKill(handle_, std::move(callback));
  return *this;
}

// --- The pool -------------------------------------------------------------------------------

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) { roots_.reserve(kChunkSize); }

// Defined here because deleting the chunks needs the complete Chunk type, which the header only
// declares.
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Current() { return Engine::Current().System<TweenSystem>(); }

size_t TweenSystem::PoolCapacity() const { return chunks_.size() * kChunkSize; }

// Grows by whole chunks, so asking for 300 slots gives 512. The root list is sized too, since each
// new tween adds an entry to it.
void TweenSystem::Reserve(size_t count) {
  while (PoolCapacity() < count) Grow();
  if (roots_.capacity() < count) roots_.reserve(count);
}

// The two maxima are kept separately: asking for 10 points at 20 samples and then 5 at 40 reserves
// 10 at 40.
void TweenSystem::ReservePaths(int points, int resolution) {
  if (points <= reservedPathPoints_ && resolution <= reservedPathResolution_) return;
  reservedPathPoints_ = std::max(points, reservedPathPoints_);
  reservedPathResolution_ = std::max(resolution, reservedPathResolution_);
  for (uint32_t i = 0; i < PoolCapacity(); ++i) At(i).path.Reserve(reservedPathPoints_, reservedPathResolution_);
}

void TweenSystem::Grow() {
  // Taken before the new chunk is added, so it is the index of that chunk's first slot.
  uint32_t first = static_cast<uint32_t>(PoolCapacity());
  chunks_.push_back(std::make_unique<Chunk>());
  for (Node& node : chunks_.back()->nodes) node.path.Reserve(reservedPathPoints_, reservedPathResolution_);
  // Room for every slot at once, so returning slots in FreeTree never has to allocate.
  free_.reserve(PoolCapacity());
  // Lowest index on top, so slots are handed out in order.
  for (uint32_t i = kChunkSize; i > 0; --i) free_.push_back(first + i - 1);
}

// Index 300 is slot 44 of chunk 1. There is no range check, so the index must come from the pool
// or have been checked, as Resolve does.
TweenSystem::Node& TweenSystem::At(uint32_t index) const {
  return chunks_[index / kChunkSize]->nodes[index % kChunkSize];
}

// Parts of sequences resolve too, so callers that must refuse them check the parent themselves.
TweenSystem::Node* TweenSystem::Resolve(TweenHandle handle) const {
  if (handle.IsEmpty() || handle.index_ >= PoolCapacity()) return nullptr;
  Node& node = At(handle.index_);
  return node.generation == handle.generation_ && node.state == Node::State::Live ? &node : nullptr;
}

// A tween that joined a sequence keeps its old root entry until the next compaction. The parent
// check skips it, otherwise it would advance both by itself and through its sequence.
TweenSystem::Node* TweenSystem::ResolveRoot(const RootEntry& entry) const {
  Node& node = At(entry.index);
  bool live = node.generation == entry.generation && node.state == Node::State::Live;
  return live && node.parent == kNone ? &node : nullptr;
}

TweenHandle TweenSystem::HandleOf(uint32_t index) const { return TweenHandle(index, At(index).generation); }

// Takes the top free slot and makes it a live root, even if it joins a sequence later. Callbacks
// and target were already cleared by FreeTree, and the path is left alone because MakePath fills
// it beforehand.
uint32_t TweenSystem::Acquire(Kind kind, float duration) {
  if (free_.empty()) Grow();
  uint32_t index = free_.back();
  free_.pop_back();
  Node& node = At(index);
  node.state = Node::State::Live;
  node.kind = kind;
  node.ease = kDefaultEase;
  node.loopType = LoopType::Restart;
  node.started = false;
  node.hasFrom = false;
  node.completeRequested = false;
  node.busy = 0;
  node.loops = 1;
  node.duration = duration;
  node.elapsed = kBeforeStart;
  node.parent = node.firstPart = node.lastPart = node.next = node.previous = kNone;
  node.startInParent = 0;
  node.lastInsertTime = 0;
  node.startTime = engine_.GameTime();
  roots_.push_back({index, node.generation});
  ++liveCount_;
  return index;
}

// The getter is only stored here; Goto calls it when the tween first moves, so changes made to the
// value until then count.
Tween TweenSystem::Make(Kind kind, PackedGetter getter, PackedSetter setter, const Vector4& end, float duration) {
  uint32_t index = Acquire(kind, CheckedDuration(duration, "a tween's"));
  Node& node = At(index);
  node.getter = std::move(getter);
  node.setter = std::move(setter);
  node.from = Vector4(0);
  node.to = end;
  return Tween(*this, HandleOf(index));
}

Tween TweenSystem::MakePath(PackedSetter setter, std::span<const Vector3> points, float duration, int resolution) {
  float checked = CheckedDuration(duration, "a path tween's");
  // Measure into a free slot's path first, so that a refused path leaves no tween behind.
  if (free_.empty()) Grow();
  // Acquire below takes this same top slot, so nothing may take or return a slot in between, or
  // the tween would lose its measured path.
  if (!At(free_.back()).path.Rebuild(points, resolution)) {
    Log::Error("Tweens: path tween refused");
    return Tween();
  }
  uint32_t index = Acquire(Kind::Path, checked);
  At(index).setter = std::move(setter);
  return Tween(*this, HandleOf(index));
}

TweenSequence TweenSystem::Sequence() {
  // The length starts at 0 and grows as parts and intervals are added.
  uint32_t index = Acquire(Kind::Sequence, 0.0f);
  return TweenSequence(*this, HandleOf(index));
}

// --- Settings -------------------------------------------------------------------------------

void TweenSystem::SetEase(TweenHandle tween, Ease ease) {
  // There is no check for a started tween: a new easing applies from the next rendered value on.
  Node* node = Resolve(tween);
  if (!node) return;
  if (node->IsSequence()) {
    Log::Error("Tweens: easing applies to single tweens; a sequence plays its parts in their own easing");
    return;
  }
  node->ease = ease;
}

void TweenSystem::SetLoops(TweenHandle tween, int loops, LoopType type) {
  Node* node = Resolve(tween);
  if (!node) return;
  // A sequence counts a part's total length once, on insertion, so changing the loops later would
  // leave its timeline wrong.
  if (node->started || node->parent != kNone) {
    Log::Error("Tweens: loops are set before a tween starts and before it joins a sequence");
    return;
  }
  node->loops = loops == 0 ? 1 : (loops < 0 ? kEndlessLoops : loops);
  node->loopType = type;
}

void TweenSystem::SetFromPacked(TweenHandle tween, Kind kind, const Vector4& value) {
  Node* node = Resolve(tween);
  if (!node) return;
  // The packed floats carry no type of their own, so a mismatch would be misread. Paths and
  // sequences always fail here, as no overload passes their kind.
  if (node->kind != kind) {
    Log::Error("Tweens: a start value must be of the type the tween animates");
    return;
  }
  if (node->started) {
    Log::Error("Tweens: a start value is set before the tween starts");
    return;
  }
  node->from = value;
  node->hasFrom = true;
}

void TweenSystem::SetFrom(TweenHandle tween, float value) {
  SetFromPacked(tween, Kind::Float, Vector4(value, 0, 0, 0));
}
void TweenSystem::SetFrom(TweenHandle tween, const Vector2& value) {
  SetFromPacked(tween, Kind::Vector2, Vector4(value, 0, 0));
}
void TweenSystem::SetFrom(TweenHandle tween, const Vector3& value) {
  SetFromPacked(tween, Kind::Vector3, Vector4(value, 0));
}
void TweenSystem::SetFrom(TweenHandle tween, const Quaternion& value) {
  SetFromPacked(tween, Kind::Rotation, Pack(value));
}

void TweenSystem::SetTarget(TweenHandle tween, ObjectRef target) {
  // Parts may have targets of their own; losing one of them kills the whole sequence.
  if (Node* node = Resolve(tween)) node->target = target;
}

void TweenSystem::OnComplete(TweenHandle tween, TweenCallback callback) {
  if (Node* node = Resolve(tween)) node->onComplete = std::move(callback);
}

void TweenSystem::OnKill(TweenHandle tween, TweenCallback callback) {
  if (Node* node = Resolve(tween)) node->onKill = std::move(callback);
}

void TweenSystem::OnRelease(TweenHandle tween, TweenCallback callback) {
  if (Node* node = Resolve(tween)) node->onRelease = std::move(callback);
}

// --- Sequences ------------------------------------------------------------------------------

bool TweenSystem::Append(TweenHandle sequence, TweenHandle tween) { return Insert(sequence, tween, false); }

bool TweenSystem::Join(TweenHandle sequence, TweenHandle tween) { return Insert(sequence, tween, true); }

// Places a part and extends the sequence. Appending 2 s, joining 3 s and appending 1 s gives
// starts 0, 0 and 3 and a length of 4. The parent checks keep the links a tree: a sequence already
// inside the tween has a parent and is refused.
bool TweenSystem::Insert(TweenHandle sequence, TweenHandle tween, bool join) {
  const char* verb = join ? "join" : "append";
  Node* seq = Resolve(sequence);
  Node* part = Resolve(tween);
  const char* problem = nullptr;
  if (!seq || !seq->IsSequence())
    problem = "the sequence is not a live sequence";
  else if (!part)
    problem = "the tween is not live";
  else if (seq == part)
    problem = "a sequence cannot hold itself";
  else if (seq->started || seq->parent != kNone)
    problem = "the sequence already plays or is part of another";
  else if (part->started || part->parent != kNone)
    problem = "the tween already plays or belongs to a sequence";
  else if (part->IsEndless())
    problem = "a tween that loops without end has no place on a timeline";
  if (problem) {
    Log::Error(Format("Tweens: cannot {0}: {1}", verb, problem));
    return false;
  }
  float start = join ? seq->lastInsertTime : seq->duration;
  uint32_t partIndex = tween.index_;
  part->parent = sequence.index_;
  part->startInParent = start;
  part->previous = seq->lastPart;
  part->next = kNone;
  if (seq->lastPart != kNone)
    At(seq->lastPart).next = partIndex;
  else
    seq->firstPart = partIndex;
  seq->lastPart = partIndex;
  seq->lastInsertTime = start;
  // A joined part shorter than what is already there must not shorten the sequence.
  seq->duration = std::max(seq->duration, start + part->Total());
  return true;
}

bool TweenSystem::AppendInterval(TweenHandle sequence, float seconds) {
  Node* seq = Resolve(sequence);
  if (!seq || !seq->IsSequence() || seq->started || seq->parent != kNone) {
    Log::Error("Tweens: cannot add an interval: the sequence is not live, already plays or is part of another");
    return false;
  }
  // Zero, negative, NaN and infinite pauses add nothing, yet still count as success.
  if (seconds > 0 && std::isfinite(seconds)) seq->duration += seconds;
  return true;
}

// --- Control --------------------------------------------------------------------------------

bool TweenSystem::IsAlive(TweenHandle tween) const { return Resolve(tween) != nullptr; }

void TweenSystem::Kill(TweenHandle tween) {
  Node* node = Resolve(tween);
  if (!node) return;
  if (node->parent != kNone) {
    Log::Error("Tweens: a part of a sequence dies with its sequence; kill the sequence");
    return;
  }
  // This also works from inside the tween's own update: Finish then leaves the storage in place,
  // and the update frees it on its way out.
  Finish(tween.index_, false);
}

void TweenSystem::Complete(TweenHandle tween) {
  Node* node = Resolve(tween);
  if (!node) return;
  if (node->parent != kNone) {
    Log::Error("Tweens: a part of a sequence completes with its sequence; complete the sequence");
    return;
  }
  // Moving the tween now would re-enter the Goto still on the stack, so the request waits for
  // Advance.
  if (node->busy > 0) {
    node->completeRequested = true;
    return;
  }
  CompleteNow(tween.index_);
}

// Jumps to the end through the normal path, so an unstarted tween still reads its start value and
// parts still report completion. An endless tween of duration 2 at time 5 is in pass 2, gets 3
// loops and ends at 6.
void TweenSystem::CompleteNow(uint32_t index) {
  Node& node = At(index);
  RootEntry root{index, node.generation};
  // An endless tween ends with the pass it is in.
  if (node.IsEndless()) node.loops = node.PassAt(node.elapsed) + 1;
  ++node.busy;
  Goto(node, node.Total(), root);
  --node.busy;
  // A callback killed the tween during the move. Finish has already run its callbacks but kept the
  // storage because of the busy count, so it is freed here.
  if (!Alive(root)) {
    if (node.busy == 0) FreeTree(index);
    return;
  }
  Finish(index, true);
}

// --- The frame ------------------------------------------------------------------------------

void TweenSystem::Update(float /*frameDelta*/) {
  double now = engine_.GameTime();
  // Tweens made by callbacks during this pass start at the next one.
  size_t count = roots_.size();
  // Callbacks may add roots and reallocate the list, hence indexes and a copied entry instead of
  // iterators or references.
  for (size_t i = 0; i < count; ++i) {
    RootEntry entry = roots_[i];
    if (ResolveRoot(entry)) Advance(entry.index, now);
  }
  CompactRoots();
}

void TweenSystem::Advance(uint32_t index, double now) {
  Node& node = At(index);
  RootEntry root{index, node.generation};
  // Backstop for targets that went without the destruction notice (objects outside a scene).
  if (AnyTargetGone(node)) {
    Finish(index, false);
    return;
  }
  // Measured from the start time in double precision each frame rather than summed, so rounding
  // errors do not build up.
  double elapsed = now - node.startTime;
  float total = node.Total();
  // With a total of 1, an elapsed time of 0.999995 already ends the tween. The position is then
  // set to exactly the total, so the last value shown is the true end.
  bool ends = !node.IsEndless() && elapsed + kEndSlack >= total;
  float time = ends ? total : static_cast<float>(elapsed);
  ++node.busy;
  Goto(node, time, root);
  --node.busy;
  if (!Alive(root)) {
    if (node.busy == 0) FreeTree(index);
    return;
  }
  if (ends) {
    Finish(index, true);
    return;
  }
  // Checked after the normal end, so a request made during the final update does not complete the
  // tween twice.
  if (node.completeRequested) {
    CompleteNow(index);
    return;
  }
  if (node.IsEndless()) {
    // Keep the clock small: dropping whole back-and-forth cycles changes nothing on screen.
    float cycle = node.loopType == LoopType::Yoyo ? 2 * node.duration : node.duration;
    if (node.elapsed >= cycle) {
      // A yoyo of duration 1 has a cycle of 2: at 7.5 it drops 3 cycles, leaving 1.5 and a start
      // time 6 s later. Both move by the same amount, so the next frame carries on smoothly, and
      // pass 7 becomes pass 1, still a backward one.
      float cycles = std::floor(node.elapsed / cycle);
      node.elapsed -= cycles * cycle;
      node.startTime += static_cast<double>(cycles) * static_cast<double>(cycle);
    }
  }
}

// Moves one node to a position on its own timeline, forwards or backwards. The root entry belongs
// to the top-level tween, since only that can be killed; once it is dead, everything up the stack
// must stop touching values.
void TweenSystem::Goto(Node& node, float time, const RootEntry& root) {
  if (node.elapsed == time) return;
  float total = node.Total();
  // Read before the position changes, so a part reports completion only on crossing its end, and
  // again after a rewind. A zero-length part counts too, because it waits at -1, below its total
  // of 0.
  bool wasAtEnd = node.elapsed >= total;
  float from = node.elapsed;
  // A part still ahead of the playhead gets a negative time and does not start, so it later reads
  // the value that earlier parts have left.
  if (time >= 0 && !node.started) {
    node.started = true;
    if (!node.hasFrom && node.getter) {
      node.from = node.getter();
      if (!Alive(root)) return;
    }
  }
  node.elapsed = time;
  if (node.IsSequence()) {
    MoveSequence(node, from, time, root);
  } else if (time < 0) {
    // A part that never started has no start value to put back.
    if (node.started) Render(node, 0.0f);  // played back past its start
  } else if (node.duration <= 0) {
    Render(node, 1.0f);
  } else {
    int pass = node.PassAt(time);
    // Progress within the pass: for a yoyo of duration 2, time 2.5 is 0.5 into backward pass 1,
    // shown as 1.5, so progress is 0.75.
    Render(node, node.Shown(time, pass) / node.duration);
  }
  if (!Alive(root)) return;
  // Parts report reaching their end on the way forward; a root's end is handled by Finish.
  if (node.parent != kNone && !wasAtEnd && time >= total && node.onComplete) node.onComplete();
}

// Splits a move that changes pass into sweeps within single passes. With duration 2, going from
// 1.5 to 2.5 sweeps 1.5 to 2, 2 to -1 and -1 to 0.5 when restarting. As a yoyo it sweeps 1.5 to 2
// and 2 to 1.5, with no crossing in between.
void TweenSystem::MoveSequence(Node& sequence, float from, float to, const RootEntry& root) {
  int fromPass = sequence.PassAt(from);
  int toPass = sequence.PassAt(to);
  float shownFrom = sequence.Shown(from, fromPass);
  float shownTo = sequence.Shown(to, toPass);
  if (fromPass == toPass) {
    Sweep(sequence, shownFrom, shownTo, root);
    return;
  }
  // Leave the pass at its far end, cross what lies between (a restart rewinds everything to
  // before the start; passes skipped in one step leave nothing else to see), enter the new one.
  bool forward = toPass > fromPass;
  float leaveAt = forward ? sequence.PassEnd(fromPass) : sequence.PassBegin(fromPass);
  float enterAt = forward ? sequence.PassBegin(toPass) : sequence.PassEnd(toPass);
  Sweep(sequence, shownFrom, leaveAt, root);
  if (!Alive(root)) return;
  if (enterAt != leaveAt) {
    Sweep(sequence, leaveAt, enterAt, root);
    if (!Alive(root)) return;
  }
  Sweep(sequence, enterAt, shownTo, root);
}

void TweenSystem::Sweep(Node& sequence, float from, float to, const RootEntry& root) {
  // Parts the playhead reaches or passes move to where it stands, in timeline order (reverse
  // order when going backwards), so that of two parts on one value the later one wins.
  auto partTime = [to](const Node& part, float start) {
    // A part ahead of the playhead goes back to before its start, and one already passed rests at
    // its end.
    return to < start ? kBeforeStart : std::min(to - start, part.Total());
  };
  if (to >= from) {
    for (uint32_t i = sequence.firstPart; i != kNone; i = At(i).next) {
      Node& part = At(i);
      float start = part.startInParent;
      // Skips parts not reached yet and parts that ended before this sweep began. Sweeping from 1
      // to 3 over parts at 0 to 2 and 2 to 5 puts the first at its end, 2, and the second at 1. A
      // part that merely touches an edge is visited, but Goto returns early if it is already in
      // place.
      if (start > to || start + part.Total() < from) continue;
      Goto(part, partTime(part, start), root);
      if (!Alive(root)) return;
    }
  } else {
    for (uint32_t i = sequence.lastPart; i != kNone; i = At(i).previous) {
      Node& part = At(i);
      float start = part.startInParent;
      // Going back, parts that start after the old position were never entered, and parts that end
      // before the new one stay at their end.
      if (start > from || start + part.Total() < to) continue;
      Goto(part, partTime(part, start), root);
      if (!Alive(root)) return;
    }
  }
}

// Calling the setter is the last step on every branch because it may kill the tween; Goto checks
// for that right after.
void TweenSystem::Render(Node& node, float progress) {
  float eased = Evaluate(node.ease, progress);
  if (node.kind == Kind::Path) {
    node.setter(Vector4(node.path.PointAtFraction(eased), 0));
    return;
  }
  if (node.kind == Kind::Rotation) {
    node.setter(Pack(SlerpShortest(UnpackRotation(node.from), UnpackRotation(node.to), eased)));
    return;
  }
  // Weighted sum rather than from + (to - from) * t: exact at both ends.
  node.setter(node.from * (1.0f - eased) + node.to * eased);
}

// Checking the root is enough for its parts, as Retire kills the whole tree together. The
// generation tells a reused slot from the tween this entry stood for.
bool TweenSystem::Alive(const RootEntry& root) const {
  const Node& node = At(root.index);
  return node.generation == root.generation && node.state == Node::State::Live;
}

// --- Ending ---------------------------------------------------------------------------------

void TweenSystem::Finish(uint32_t index, bool completed) {
  Node& node = At(index);
  Retire(index);
  // The tween is already dead for every handle while its callbacks run, so they may kill,
  // complete or start anything, this tween's handle included; its storage stays until they end.
  if (completed && node.onComplete) node.onComplete();
  // Parts let go before their sequence does, whether it completed or was killed.
  RunPartKillCallbacks(node);
  if (node.onKill) node.onKill();
  if (node.onRelease) node.onRelease();
  // A count above 0 means this was called from inside the tween's own update, which frees the tree
  // when it unwinds.
  if (node.busy == 0) FreeTree(index);
}

// Kills the handles of the whole tree before any callback runs, so no callback can reach a part
// through its handle. Each part was counted as live separately and is taken off separately.
void TweenSystem::Retire(uint32_t index) {
  Node& node = At(index);
  node.generation = NextGeneration(node.generation);
  node.state = Node::State::Dead;
  --liveCount_;
  for (uint32_t i = node.firstPart; i != kNone; i = At(i).next) Retire(i);
}

// Innermost parts go first, and parts that never started are included. Following the links after a
// callback works because the tree is freed only once all callbacks have run.
void TweenSystem::RunPartKillCallbacks(const Node& sequence) {
  for (uint32_t i = sequence.firstPart; i != kNone; i = At(i).next) {
    Node& part = At(i);
    RunPartKillCallbacks(part);
    if (part.onKill) part.onKill();
    if (part.onRelease) part.onRelease();
  }
}

void TweenSystem::FreeTree(uint32_t index) {
  Node& node = At(index);
  if (node.state == Node::State::Free) return;
  // The next link is read first because freeing a part clears its links.
  for (uint32_t i = node.firstPart, next = kNone; i != kNone; i = next) {
    next = At(i).next;
    FreeTree(i);
  }
  node.state = Node::State::Free;
  // Resetting here releases whatever the functions captured now, not when the slot is reused. The
  // path is left alone, so the room reserved for it remains.
  node.getter.Reset();
  node.setter.Reset();
  node.onComplete.Reset();
  node.onKill.Reset();
  node.onRelease.Reset();
  node.target.Reset();
  node.firstPart = node.lastPart = node.next = node.previous = node.parent = kNone;
  free_.push_back(index);
}

// --- Targets --------------------------------------------------------------------------------

bool TweenSystem::AnyTargetGone(const Node& node) const {
  // A target that was never set is no reason to kill; only one that was set and no longer resolves
  // is.
  if (!node.target.IsEmpty() && !node.target.Get()) return true;
  for (uint32_t i = node.firstPart; i != kNone; i = At(i).next)
    if (AnyTargetGone(At(i))) return true;
  return false;
}

bool TweenSystem::AnyTargetInside(const Node& node, const SceneObject& object) const {
  // Walks up from the target, so destroying any ancestor counts as destroying the target. Without
  // a target the loop does not run.
  for (const SceneObject* o = node.target.Get(); o; o = o->Parent())
    if (o == &object) return true;
  for (uint32_t i = node.firstPart; i != kNone; i = At(i).next)
    if (AnyTargetInside(At(i), object)) return true;
  return false;
}

void TweenSystem::ObjectDestroyed(SceneObject& object) {
  // The object and its children are still in memory here, so kill callbacks may touch them.
  size_t count = roots_.size();
  // Kill callbacks may add roots, so the count is fixed and entries are copied. Dead entries stay
  // in the list: this can run inside Update's loop, where removing them would shift the indexes it
  // is walking.
  for (size_t i = 0; i < count; ++i) {
    RootEntry entry = roots_[i];
    Node* node = ResolveRoot(entry);
    if (node && AnyTargetInside(*node, object)) Finish(entry.index, false);
  }
}

void TweenSystem::CompactRoots() {
  // Keeps the remaining roots in order of making, which is the order they update in, and drops
  // tweens that have become parts along with dead ones.
  auto kept =
      std::remove_if(roots_.begin(), roots_.end(), [this](const RootEntry& entry) { return !ResolveRoot(entry); });
  roots_.erase(kept, roots_.end());
}

}  // namespace engine
