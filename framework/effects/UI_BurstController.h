#pragma once
// Bursts of small UI images (coins flying to a counter): one pool of image copies per burst
// kind, made on creation as children of this object. A burst shows every copy of one kind at a
// random spot of the kind's origin rectangle, flies each towards the kind's target, hides each
// after its own random lifetime and raises OnAllImagesReached once the burst's time is over.
//
//   burst.OnAllImagesReached.AddListener([counter] { counter->Pulse(); });
//   burst.Burst(0);

#include <cstdint>
#include <vector>

#include "framework/effects/UI_BurstEntity.h"
#include "framework/pooling/PoolingObjectBase.h"
#include "framework/random/RandomFloatData.h"
#include "platform/content/WiredEvent.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

namespace engine {
class TypeRegistry;
}

namespace D_Framework {

void RegisterEffectsTypes(engine::TypeRegistry& types);

/// Plays bursts of pooled images.
class UI_BurstController : public PoolingObjectBase {
  ENGINE_COMPONENT(UI_BurstController)

  /// One burst kind: its image template and count, where the images appear and where they head.
  struct UI_BurstObjectPoolItem : ObjectPoolItemBase {
    /// Where the images head: the centre of this rectangle.
    engine::Handle<engine::UiRect> target;
    /// The area in which the images appear; a child of the burst controller anchored like the
    /// image templates, since its anchored position is used as theirs.
    engine::Handle<engine::UiRect> originBounds;
    /// The coordinate root in which the target's centre is computed.
    engine::Handle<engine::Canvas> targetCanvas;
    /// Mean lifetime of one image, in seconds.
    float transitionTime = 0;
    /// Spread of the lifetime around transitionTime; the burst ends after the sum of both.
    float transitionTimeOffset = 0;
  };

  UI_BurstController() = default;
  /// Copies the authored fields and wired calls; the copy builds its own pools.
  UI_BurstController(const UI_BurstController& other)
      : PoolingObjectBase(other),
        randomData(other.randomData),
        itemsToPool(other.itemsToPool),
        OnAllImagesReached(other.OnAllImagesReached),
        previewIndex(other.previewIndex) {}

  /// Authored: the source of every random value of a burst (positions, then lifetime, per image).
  RandomFloatData randomData;
  /// Authored: one entry per burst kind; its index is the pool index and the burst index.
  std::vector<UI_BurstObjectPoolItem> itemsToPool;
  /// Authored calls and code listeners, run when a burst's time is over.
  engine::WiredEvent OnAllImagesReached;
  /// Authored: the burst kind the designer button PreviewBurst plays.
  int32_t previewIndex = 0;

  /// Plays one burst of kind `burstEntityIndex`: every image of the kind takes part, whatever it
  /// is doing. An index that names no authored kind gets an error line and shows nothing.
  void Burst(int32_t burstEntityIndex);

 protected:
  /// Per kind, pooledAmount inactive copies of the template under this object's transform.
  void InitializePool() override;

 private:
  friend void RegisterEffectsTypes(engine::TypeRegistry& types);

  /// A random spot of the kind's origin rectangle, in the origin's parent's coordinates.
  engine::Vector3 GetImagePosition(UI_BurstObjectPoolItem& burstObjectPoolItem);
  /// The centre of the kind's target in its canvas's coordinates.
  static engine::Vector2 TargetCentre(const UI_BurstObjectPoolItem& item);
  /// Whether the kind can play; one error line naming what is missing otherwise.
  bool CheckKind(int32_t burstEntityIndex) const;
  /// Designer button: Burst(previewIndex).
  void PreviewBurst();

  /// Per kind, the UI_BurstEntity of each copy in pool order (none where a copy has none).
  std::vector<std::vector<engine::Handle<UI_BurstEntity>>> burstEntities;
};

}  // namespace D_Framework
