#pragma once
// The game's pools: balls and the four kinds of world popup, made once at start-up and handed out
// by PooledObjectType.
//
//   PoolController::Instance()->GetPooledElement(PoolController::PooledObjectType::Ball,
//                                                [&](engine::SceneObject& ball) { Prepare(ball); });

#include <concepts>
#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/pooling/PoolingSingleton.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

/// The one pool component of the game; pool k is the k-th entry of `itemsToPool`.
class PoolController : public D_Framework::PoolingSingleton<PoolController> {
  ENGINE_COMPONENT(PoolController)

  /// The pool index: entries of `itemsToPool` stand in this order.
  enum class PooledObjectType : int32_t {
    Ball = 0,
    MoneyPopup = 1,
    EliteMoneyPopup = 2,
    TargetPopup = 3,
    MissPopup = 4,
  };

  /// One authored pool; its copies are made as children of `parent` (at the scene root if none).
  struct PoolItem : ObjectPoolItemBase {
    /// The transform the copies are made under.
    engine::TransformRef parent;
  };

  /// The authored pools, in PooledObjectType order.
  std::vector<PoolItem> itemsToPool;

  PoolController() = default;
  /// Copies the authored pools only; the copy makes its own copies when created.
  PoolController(const PoolController& other) : PoolingSingleton(other), itemsToPool(other.itemsToPool) {}

  /// Hands out an idle copy of the pool of `pooledObjectType`, active, or nullptr when the type
  /// names no pool or the pool has no idle copy after its cursor.
  engine::SceneObject* GetPooledElement(PooledObjectType pooledObjectType);
  /// The same, then runs `pooledItemAction` on the copy (already active, its enable hooks run)
  /// before returning it; the action runs only when a copy was handed out.
  template <class Action>
  requires std::invocable<Action&, engine::SceneObject&> engine::SceneObject* GetPooledElement(
      PooledObjectType pooledObjectType, Action&& pooledItemAction) {
    engine::SceneObject* copy = GetPooledElement(pooledObjectType);
    if (copy != nullptr) pooledItemAction(*copy);
    return copy;
  }

  /// An idle copy of the pool of `pooledObjectType` as its `T` component, or nullptr when none is
  /// handed out. A copy without a `T` goes straight back, with an error line naming `requester`
  /// and the copy as `role` (say "gold popup").
  template <class T>
  T* GetPooledComponent(PooledObjectType pooledObjectType, const engine::Component& requester, std::string_view role) {
    engine::SceneObject* copy = GetPooledElement(pooledObjectType);
    if (!copy) return nullptr;
    T* component = copy->GetComponent<T>();
    if (!component) {
      engine::Log::Error(engine::Format("{0} on \"{1}\": the {2} \"{3}\" has no {4} component", requester.TypeName(),
                                        requester.Object().Path(), role, copy->Path(), T::StaticTypeName()));
      copy->SetActive(false);
    }
    return component;
  }

  /// Gives every copy of that pool back at once; the cursor stays where it was.
  void DisableAllPooledElements(PooledObjectType pooledObjectType);

  /// Points references into an instantiated copy of this component's tree.
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  /// Builds one pool per entry of `itemsToPool`, each copy instantiated under the entry's parent
  /// and deactivated.
  void InitializePool() override;
};
