/*
 * Passes a component's own requests on to the current engine: changes of the enabled flag are
 * announced to it, and routines go to its scheduler. Registered references are remapped through
 * one function shared by all components.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace engine {

namespace {
RegisteredReferenceRemapper g_remapper = nullptr;
}

void SetRegisteredReferenceRemapper(RegisteredReferenceRemapper remapper) { g_remapper = remapper; }
RegisteredReferenceRemapper GetRegisteredReferenceRemapper() { return g_remapper; }

Component::~Component() { detail::SlotTable::Release(slot_); }

Transform& Component::GetTransform() const { return object_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  ++SceneObject::activityVersion_;
  // Without an active object and a current engine, only the flag and the activity version change.
  if (!object_ || !object_->ActiveInHierarchy() || !Engine::HasCurrent()) return;
  if (enabled) {
    Engine::Current().ComponentBecameActive(*this);
  } else if (enableCalled_) {
    // Cleared before the hook, so IsActiveAndEnabled() is already false inside OnDisable.
    enableCalled_ = false;
    Engine::Current().StepHooksFollow(*this);
    OnDisable();
  }
}

void Component::RemapReferences(const CloneMap& map) {
  if (g_remapper) g_remapper(*this, map);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  RoutineScheduler& routines = Engine::Current().Routines();
  if (routines.HostOf(handle) == this) routines.Stop(handle);
}

void Component::StopAllRoutines() { Engine::Current().Routines().StopAll(*this); }

}  // namespace engine
