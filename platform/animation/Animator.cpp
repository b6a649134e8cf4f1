/*
 * Records triggers and booleans, and works out the drawn pose on demand from the time passed in,
 * with no per-frame update. SetTrigger writes to a ring of recent triggers, starts the matching
 * pose and raises a count per name. The ring and the pose share one timestamp, so PoseAt can be
 * asked about a moment without changing any state.
 */
#include "platform/animation/Animator.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

PoseTransform Mix(const PoseTransform& from, const PoseTransform& to, float t) {
  return {glm::slerp(from.rotation, to.rotation, t), Lerp(from.offset, to.offset, t)};
}

// A duration of 0 or less counts as finished, which makes the pose jump at once and avoids
// dividing by zero.
float Progress(double elapsed, float duration) {
  return duration > 0 ? Clamp01(static_cast<float>(elapsed / duration)) : 1.0f;
}

}  // namespace

glm::mat4 PoseTransform::Matrix() const { return glm::translate(glm::mat4(1.0f), offset) * glm::mat4_cast(rotation); }

Animator::Animator(const Animator& other)
    : Component(other), boolParameters(other.boolParameters), poses(other.poses) {}

Animator::BoolValue* Animator::FindBool(std::string_view name) {
  for (BoolValue& b : bools_)
    if (b.name == name) return &b;
  return nullptr;
}

const Animator::BoolValue* Animator::FindBool(std::string_view name) const {
  for (const BoolValue& b : bools_)
    if (b.name == name) return &b;
  return nullptr;
}

void Animator::OnCreate() {
  bools_.reserve(kCountedNames);
  triggerCounts_.reserve(kCountedNames);
}

void Animator::SetTrigger(std::string_view name) {
  // The ring overwrites its oldest slot when full: the 33rd trigger finds firedTotal_ at 32 and
  // reuses slot 0.
  AnimatorTrigger& slot = record_[static_cast<size_t>(firedTotal_ % kRecordCapacity)];
  slot.name.assign(name);  // reuses the slot's buffer: short names allocate nothing
  slot.time = Engine::HasCurrent() ? Engine::Current().GameTime() : 0;
  slot.whileEnabled = IsActiveAndEnabled();
  ++firedTotal_;
  StartPose(name, slot.time);
  for (NameCount& entry : triggerCounts_)
    if (entry.name == name) {
      ++entry.count;
      return;
    }
  triggerCounts_.push_back({std::string(name), 1});
}

void Animator::StartPose(std::string_view name, double time) {
  for (size_t i = 0; i < poses.size(); ++i) {
    // With several poses for one trigger, the first in the list wins.
    if (poses[i].trigger != name) continue;
    // Must run before the index and start time change, because PoseAt reads both. A trigger fired
    // in mid-blend then continues from the pose shown at that moment instead of jumping.
    poseFrom_ = PoseAt(time);
    poseIndex_ = static_cast<int>(i);
    poseStartedAt_ = time;
    return;
  }
}

PoseTransform Animator::PoseAt(double time) const {
  // The upper bound check matters because poses is public and may shrink after a pose has started.
  if (!IsActiveAndEnabled() || poseIndex_ < 0 || static_cast<size_t>(poseIndex_) >= poses.size()) return {};
  const AnimatorPose& pose = poses[static_cast<size_t>(poseIndex_)];
  const PoseTransform target{FromEuler(pose.rotation), pose.offset};
  const double elapsed = time - poseStartedAt_;
  const double heldUntil = static_cast<double>(pose.blendTime) + pose.holdTime;
  // With a blend of 0.2 s and a hold of 1 s, heldUntil is 1.2. At 1.3 s elapsed, progress is 0.1 /
  // 0.2, halfway back to rest.
  if (pose.holdTime >= 0 && elapsed > heldUntil) return Mix(target, {}, Progress(elapsed - heldUntil, pose.blendTime));
  return Mix(poseFrom_, target, Progress(elapsed, pose.blendTime));
}

void Animator::SetBool(std::string_view name, bool value) {
  if (BoolValue* existing = FindBool(name)) {
    existing->value = value;
    return;
  }
  bools_.push_back({std::string(name), value});
}

bool Animator::GetBool(std::string_view name) const {
  if (const BoolValue* set = FindBool(name)) return set->value;
  for (const AnimatorBoolParameter& p : boolParameters)
    if (p.name == name) return p.defaultValue;
  return false;
}

int Animator::TriggerCount(std::string_view name) const {
  for (const NameCount& entry : triggerCounts_)
    if (entry.name == name) return entry.count;
  return 0;
}

int Animator::RecordedCount() const { return firedTotal_ < kRecordCapacity ? firedTotal_ : kRecordCapacity; }

const AnimatorTrigger& Animator::Recorded(int index) const {
  if (index < 0 || index >= RecordedCount()) {
    static const AnimatorTrigger kNone{};
    Log::Error(Format("Animator.Recorded on {0}: index {1} is outside the record of {2}", Object().Path(), index,
                      RecordedCount()));
    return kNone;
  }
  // After 40 triggers the oldest kept is in slot 40 % 32 = 8, and index 31 wraps to slot 7, the
  // newest.
  int oldest = firedTotal_ < kRecordCapacity ? 0 : firedTotal_ % kRecordCapacity;
  return record_[static_cast<size_t>((oldest + index) % kRecordCapacity)];
}

const AnimatorTrigger* Animator::LastTrigger() const {
  // The pointer refers to a ring slot, so its contents change once 32 more triggers have fired.
  return firedTotal_ == 0 ? nullptr : &Recorded(RecordedCount() - 1);
}

std::vector<std::string> Animator::RecordedNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < RecordedCount(); ++i) names.push_back(Recorded(i).name);
  return names;
}

}  // namespace engine
