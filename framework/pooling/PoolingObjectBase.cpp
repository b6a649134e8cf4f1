/*
 * Hands out ready-made copies from several pools and puts them back to idle by deactivating them.
 * AddPool fills the pools; the three access methods first pass their index through CheckPoolIndex,
 * so a bad index ends in an error line and an early return, not an out-of-range read. Of these
 * three, only GetPooledObject moves a cursor.
 */
#include "framework/pooling/PoolingObjectBase.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace D_Framework {

bool PoolingObjectBase::CheckPoolIndex(int index, const char* operation) const {
  if (index >= 0 && index < PoolCount()) return true;
  engine::Log::Error(engine::Format("{0}.{1}: no pool {2} on \"{3}\" (it has {4})", TypeName(), operation, index,
                                    Object().Path(), PoolCount()));
  return false;
}

engine::SceneObject* PoolingObjectBase::GetPooledObject(int index) {
  if (!CheckPoolIndex(index, "GetPooledObject")) return nullptr;
  const std::vector<engine::ObjectRef>& copies = pooledObjectsList[index];
  const int count = static_cast<int>(copies.size());
  const int cursor = positions[index];
  // With 4 copies and the cursor at 2, the slots tried are 3, 0, 1; with fewer than two copies the
  // loop never runs.
  for (int step = 1; step < count; ++step) {
    const int slot = (cursor + step) % count;
    engine::SceneObject* copy = copies[slot].Get();
    if (copy == nullptr || copy->ActiveInHierarchy()) continue;
    positions[index] = slot;
    copy->SetActive(true);
    return copy;
  }
  return nullptr;
}

void PoolingObjectBase::ResetElements(int index) {
  if (!CheckPoolIndex(index, "ResetElements")) return;
  for (const engine::ObjectRef& copy : pooledObjectsList[index])
    if (engine::SceneObject* object = copy.Get()) object->SetActive(false);
}

std::span<const engine::ObjectRef> PoolingObjectBase::GetAllPooledObjects(int index) {
  if (!CheckPoolIndex(index, "GetAllPooledObjects")) return {};
  return pooledObjectsList[index];
}

void PoolingObjectBase::AddPool(std::vector<engine::ObjectRef> copies) {
  // Both lists grow together, which keeps one index valid for both.
  pooledObjectsList.push_back(std::move(copies));
  positions.push_back(0);
}

}  // namespace D_Framework
