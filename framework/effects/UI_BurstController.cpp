/*
 * Plays bursts from pools of image copies, one pool for each authored kind. InitializePool builds
 * the pools and a parallel list of entities; Burst then checks the kind, places and launches each
 * copy, and schedules its hiding and the closing event. One index selects the authored entry, the
 * pool and the entity list, so the three must stay in step. The delayed calls hold references that
 * can turn out empty instead of plain pointers, because a copy or the controller may be gone when
 * they run.
 */
#include "framework/effects/UI_BurstController.h"

#include "framework/core/MB_Utilities.h"
#include "framework/core/Utilities.h"
#include "framework/effects/UI_BurstEntity.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace D_Framework {

void UI_BurstController::InitializePool() {
  engine::Engine& running = engine::Engine::Current();
  for (std::size_t kind = 0; kind < itemsToPool.size(); ++kind) {
    const UI_BurstObjectPoolItem& item = itemsToPool[kind];
    std::vector<engine::ObjectRef> copies;
    std::vector<engine::Handle<UI_BurstEntity>> entities;
    const engine::SceneObject* original = item.pooledObject.Get();
    // Testing for a negative amount first lets the last branch cast pooledAmount to an unsigned
    // size without wrapping. An amount of 0 is no error, with or without a template, and gives an
    // empty pool.
    if (item.pooledAmount < 0) {
      engine::Log::Error(
          engine::Format("UI_BurstController: itemsToPool[{0}] on \"{1}\" has a negative pooledAmount ({2}); "
                         "its burst shows nothing",
                         kind, Object().Path(), item.pooledAmount));
    } else if (original == nullptr && item.pooledAmount > 0) {
      engine::Log::Error(
          engine::Format("UI_BurstController: itemsToPool[{0}] on \"{1}\" has no pooledObject; its burst "
                         "shows nothing",
                         kind, Object().Path()));
    } else if (original != nullptr) {
      copies.reserve(static_cast<std::size_t>(item.pooledAmount));
      entities.reserve(static_cast<std::size_t>(item.pooledAmount));
      for (int32_t i = 0; i < item.pooledAmount; ++i) {
        engine::SceneObject& copy = running.Instantiate(*original, &GetTransform());
        copy.SetActive(false);
        copies.emplace_back(&copy);
        // Added even when the copy has no entity, so that entities[slot] always belongs to
        // images[slot].
        entities.emplace_back(copy.GetComponent<UI_BurstEntity>());
      }
      // Tested once on the template, which gives one error line per kind instead of one per copy.
      if (item.pooledAmount > 0 && original->GetComponent<UI_BurstEntity>() == nullptr)
        engine::Log::Error(
            engine::Format("UI_BurstController: itemsToPool[{0}] on \"{1}\": the template \"{2}\" has no "
                           "UI_BurstEntity; its images show but are neither placed nor flown",
                           kind, Object().Path(), original->Name()));
    }
    // Reached for faulty entries too, with empty lists. If entry 1 were skipped, the copies of
    // entry 2 would land in pool 1 and Burst(2) would miss them.
    AddPool(std::move(copies));
    burstEntities.push_back(std::move(entities));
  }
}

bool UI_BurstController::CheckKind(int32_t burstEntityIndex) const {
  const int32_t kinds = static_cast<int32_t>(itemsToPool.size());
  // itemsToPool is public and can grow after the pools were built, so the index must fit both.
  // With 3 entries but 2 pools, index 2 passes the first comparison and is stopped by PoolCount.
  if (burstEntityIndex < 0 || burstEntityIndex >= kinds || burstEntityIndex >= PoolCount()) {
    engine::Log::Error(
        engine::Format("UI_BurstController.Burst on \"{0}\": no burst kind {1} (it has {2}); nothing shown",
                       Object().Path(), burstEntityIndex, kinds));
    return false;
  }
  const UI_BurstObjectPoolItem& item = itemsToPool[static_cast<std::size_t>(burstEntityIndex)];
  // Picks the first reference that is missing, in this order, so a kind lacking several reports
  // them one at a time. GetImagePosition and TargetCentre dereference these without a test and
  // rely on this check.
  const char* missing = item.originBounds.Get() == nullptr   ? "originBounds"
                        : item.target.Get() == nullptr       ? "target"
                        : item.targetCanvas.Get() == nullptr ? "targetCanvas"
                                                             : nullptr;
  if (missing == nullptr) return true;
  engine::Log::Error(
      engine::Format("UI_BurstController.Burst on \"{0}\": itemsToPool[{1}].{2} is not set; nothing shown",
                     Object().Path(), burstEntityIndex, missing));
  return false;
}

void UI_BurstController::Burst(int32_t burstEntityIndex) {
  if (!CheckKind(burstEntityIndex)) return;
  std::span<const engine::ObjectRef> images = GetAllPooledObjects(burstEntityIndex);
  UI_BurstObjectPoolItem& item = itemsToPool[static_cast<std::size_t>(burstEntityIndex)];
  // Worked out once per burst: all images head for the same point, even if the target moves while
  // they fly.
  const engine::Vector2 target = TargetCentre(item);
  const std::vector<engine::Handle<UI_BurstEntity>>& entities =
      burstEntities[static_cast<std::size_t>(burstEntityIndex)];
  for (std::size_t slot = 0; slot < images.size(); ++slot) {
    const engine::ObjectRef& image = images[slot];
    engine::SceneObject* object = image.Get();
    // A copy destroyed since the pool was built is passed over; its slot stays, so the others keep
    // their entities.
    if (object == nullptr) continue;
    Utilities::With(*object, [&](engine::SceneObject& copy) {
      copy.SetActive(true);  // an image's entity finds its rectangle at its first activation
      UI_BurstEntity* entity = entities[slot].Get();
      engine::UiRect* rect = entity ? entity->rectTransform.Get() : nullptr;
      // Drawn even when the copy has no rectangle, so each image shown takes three values from
      // randomData: x, y and lifetime.
      const engine::Vector3 position = GetImagePosition(item);
      // Must come before MoveToTarget, whose routine takes the current anchored position as its
      // start.
      if (rect) rect->SetAnchoredPosition(engine::Vector2(position.x, position.y));
      // With transitionTime 1 and offset 0.25 the bounds are 1.25 and 0.75 seconds. The same value
      // times the flight and the hiding.
      const float lifetime = randomData.GetRandomValue(item.transitionTime + item.transitionTimeOffset,
                                                       item.transitionTime - item.transitionTimeOffset);
      if (entity) entity->MoveToTarget(target, lifetime);
      MB_Utilities::Execute(lifetime, [image] {
        if (engine::SceneObject* shown = image.Get()) shown->SetActive(false);
      });
    });
  }
  // The delay equals the upper bound of the lifetimes when the offset is not negative, 1.25
  // seconds in the example above. It is scheduled for an empty pool as well, so listeners still
  // hear of the end.
  MB_Utilities::Execute(item.transitionTime + item.transitionTimeOffset,
                        [burst = engine::Handle<UI_BurstController>(this)] {
                          UI_BurstController* self = burst.Get();
                          if (self && !self->OnAllImagesReached.Empty()) self->OnAllImagesReached.Invoke();
                        });
}

// Spreads evenly to both sides of the origin's anchored position: at (100, 50) with size 40 by 20,
// the bounds are 80 to 120 for x and 40 to 60 for y.
engine::Vector3 UI_BurstController::GetImagePosition(UI_BurstObjectPoolItem& burstObjectPoolItem) {
  engine::UiRect& origin = *burstObjectPoolItem.originBounds.Get();
  const engine::Vector2 p = origin.AnchoredPosition();
  const float w = origin.Width();
  const float h = origin.Height();
  const float dx = randomData.GetRandomValue(w * -0.5f, w * 0.5f);
  const float dy = randomData.GetRandomValue(h * -0.5f, h * 0.5f);
  return engine::Vector3(p.x + dx, p.y + dy, 0);
}

// Passes a screen point to the canvas's inverse transform as if it were a world point, which
// relies on the canvas's world coordinates matching screen coordinates.
engine::Vector2 UI_BurstController::TargetCentre(const UI_BurstObjectPoolItem& item) {
  const engine::Vector2 centre = item.target.Get()->ScreenRect().Center();
  const engine::Vector3 local =
      item.targetCanvas.Get()->GetTransform().InverseTransformPoint(engine::Vector3(centre.x, centre.y, 0));
  return engine::Vector2(local.x, local.y);
}

void UI_BurstController::PreviewBurst() { Burst(previewIndex); }

}  // namespace D_Framework
