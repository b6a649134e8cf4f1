#include "platform/animation/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace engine {

Animator::Animator(const Animator& other) : Component(other), boolParameters(other.boolParameters) {}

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

void Animator::SetTrigger(std::string_view name) {
  AnimatorTrigger& slot = record_[static_cast<size_t>(firedTotal_ % kRecordCapacity)];
  slot.name.assign(name);  // reuses the slot's buffer: short names allocate nothing
  slot.time = Engine::HasCurrent() ? Engine::Current().GameTime() : 0;
  slot.whileEnabled = IsActiveAndEnabled();
  ++firedTotal_;
  for (NameCount& entry : triggerCounts_)
    if (entry.name == name) {
      ++entry.count;
      return;
    }
  triggerCounts_.push_back({std::string(name), 1});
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

int Animator::RecordedCount() const {
  return firedTotal_ < kRecordCapacity ? firedTotal_ : kRecordCapacity;
}

const AnimatorTrigger& Animator::Recorded(int index) const {
  if (index < 0 || index >= RecordedCount()) {
    static const AnimatorTrigger kNone{};
    Log::Error(Format("Animator.Recorded on {0}: index {1} is outside the record of {2}",
                      Object().Path(), index, RecordedCount()));
    return kNone;
  }
  int oldest = firedTotal_ < kRecordCapacity ? 0 : firedTotal_ % kRecordCapacity;
  return record_[static_cast<size_t>((oldest + index) % kRecordCapacity)];
}

const AnimatorTrigger* Animator::LastTrigger() const {
  return firedTotal_ == 0 ? nullptr : &Recorded(RecordedCount() - 1);
}

std::vector<std::string> Animator::RecordedNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < RecordedCount(); ++i) names.push_back(Recorded(i).name);
  return names;
}

}  // namespace engine
