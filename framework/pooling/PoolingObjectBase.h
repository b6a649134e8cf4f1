#pragma once
// Pools of pre-made copies: every copy is made once, when the pool component is created, and
// afterwards handed out instead of instantiating anything during play. Whether a copy is idle or
// in use is nothing but its activation: handing it out activates it, its user gives it back by
// deactivating it.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace D_Framework {

/// Several pools side by side, each with the cursor of the copy handed out last.
class PoolingObjectBase : public engine::Component {
 public:
  /// One authored pool: what is copied and how many copies are made.
  struct ObjectPoolItemBase {
    /// The template that is copied.
    engine::ObjectRef pooledObject;
    /// How many copies are made.
    int32_t pooledAmount = 0;
  };

  /// Number of pools built.
  int PoolCount() const { return static_cast<int>(pooledObjectsList.size()); }

 protected:
  PoolingObjectBase() = default;
  /// The pools are run-time state: a copy builds its own in its creation step.
  PoolingObjectBase(const PoolingObjectBase& other) : engine::Component(other) {}

  /// Builds the pools.
  void OnCreate() override { InitializePool(); }

  /// Appends one list of copies and one cursor of 0 per pool, in pool order.
  virtual void InitializePool() = 0;

  /// Hands out an idle copy of pool `index`, activated, or nullptr when the n - 1 copies after the
  /// cursor are all in use. The copy under the cursor, the one handed out last, is not a candidate.
  virtual engine::SceneObject* GetPooledObject(int index);
  /// Deactivates every copy of pool `index`, from slot 0 up; the cursor stays.
  virtual void ResetElements(int index);
  /// The copies of pool `index` in the order they were made (the pool's own list, not a copy).
  virtual std::span<const engine::ObjectRef> GetAllPooledObjects(int index);

  /// Appends a pool built from `copies` with its cursor at slot 0.
  void AddPool(std::vector<engine::ObjectRef> copies);

  /// One list of copies per pool, indexed by pool index.
  std::vector<std::vector<engine::ObjectRef>> pooledObjectsList;
  /// Per pool, the slot of the copy handed out last.
  std::vector<int32_t> positions;

 private:
  /// Whether `index` names a built pool; an error line naming `operation` otherwise.
  bool CheckPoolIndex(int index, const char* operation) const;
};

}  // namespace D_Framework
