/*
 * Fills the game's pools from the authored list and maps the typed requests onto the base class's
 * numbered pools. The enum value is used directly as the pool index, so the list order and the
 * enum must agree.
 */
#include "game/kicking/PoolController.h"

#include <cstddef>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

engine::SceneObject* PoolController::GetPooledElement(PooledObjectType pooledObjectType) {
  const int index = static_cast<int>(pooledObjectType);
  // Covers a type whose entry the authored list lacks: with three entries, TargetPopup (3) gives
  // nullptr.
  if (index < 0 || index >= PoolCount()) return nullptr;
  return GetPooledObject(index);
}

void PoolController::DisableAllPooledElements(PooledObjectType pooledObjectType) {
  ResetElements(static_cast<int>(pooledObjectType));
}

void PoolController::RemapReferences(const engine::CloneMap& map) {
  PoolingSingleton::RemapReferences(map);
  for (PoolItem& item : itemsToPool) {
    map.Remap(item.pooledObject);
    map.Remap(item.parent);
  }
}

void PoolController::InitializePool() {
  engine::Engine& running = engine::Engine::Current();
  for (std::size_t entry = 0; entry < itemsToPool.size(); ++entry) {
    const PoolItem& item = itemsToPool[entry];
    std::vector<engine::ObjectRef> copies;
    // An entry with amount 0 and no object is accepted silently and gets an empty pool.
    const engine::SceneObject* original = item.pooledObject.Get();
    // Tested first because a negative amount cast to size_t for reserve would become a huge
    // number.
    if (item.pooledAmount < 0) {
      engine::Log::Error(engine::Format(
          "PoolController: itemsToPool[{0}] on \"{1}\" has a negative pooledAmount ({2}); its pool stays empty", entry,
          Object().Path(), item.pooledAmount));
    } else if (original == nullptr && item.pooledAmount > 0) {
      // The pool stays, empty, so the pools after it keep their PooledObjectType.
      engine::Log::Error(
          engine::Format("PoolController: itemsToPool[{0}] on \"{1}\" has no pooledObject; its pool stays empty", entry,
                         Object().Path()));
    } else if (original != nullptr) {
      copies.reserve(static_cast<std::size_t>(item.pooledAmount));
      for (int32_t i = 0; i < item.pooledAmount; ++i) {
        engine::SceneObject& copy = running.Instantiate(*original, item.parent.Get());
        // Copies start inactive because only idle ones are handed out.
        copy.SetActive(false);
        copies.emplace_back(&copy);
      }
    }
    AddPool(std::move(copies));
  }
}
