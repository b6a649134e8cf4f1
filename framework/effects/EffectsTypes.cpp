/*
 * Describes the effect classes to the content registry: the fields that content may author, the
 * operations it may wire to events and the buttons shown to designers. RegisterEffectsTypes is the
 * one entry point and runs the helpers in turn, ranges first, then shaker, UI effects and motion.
 * Record and enum types are added ahead of the component types whose fields use them. The string
 * names are separate from the C++ names, so renaming a member in code leaves its registered name
 * unchanged.
 */
#include "framework/effects/EffectsTypes.h"

#include "framework/effects/D_CameraShaker.h"
#include "framework/effects/D_Rotator.h"
#include "framework/effects/ObjectFollow.h"
#include "framework/effects/UI_BurstController.h"
#include "framework/effects/UI_BurstEntity.h"
#include "framework/effects/UI_ProgressBarController.h"
#include "framework/effects/UI_ScreenObjectFollow.h"
#include "framework/random/RandomFloatData.h"
#include "framework/random/RandomVector3Data.h"
#include "platform/content/TypeRegistry.h"

namespace D_Framework {
namespace {

// Serves every range type that has these four members; a type lacking one of them fails to compile
// here. The registered type of minValue and maxValue follows from Range itself.
template <class Range>
void RegisterRange(engine::TypeRegistry& types, const char* name) {
  types.AddRecordType<Range>(name)
      .Field("useSeed", &Range::useSeed)
      .Field("seed", &Range::seed)
      .Field("minValue", &Range::minValue)
      .Field("maxValue", &Range::maxValue);
}

// Hands back the builder so that the caller can append the private buttons, which this helper has
// no access to name.
engine::ComponentTypeBuilder<D_CameraShaker> RegisterShaker(engine::TypeRegistry& types) {
  using Shaker = D_CameraShaker;
  // Each enumerator is paired by hand with its name, so one added to ShakeMethod stays unknown to
  // the registry until a pair is added here.
  types.AddEnumType<Shaker::ShakeMethod>(
      "ShakeMethod", {{"Noise", Shaker::ShakeMethod::Noise}, {"Random", Shaker::ShakeMethod::Random}});
  types.AddEnumType<Shaker::ShakeReductionType>("ShakeReductionType",
                                                {{"Linear", Shaker::ShakeReductionType::Linear},
                                                 {"Quadratic", Shaker::ShakeReductionType::Quadratic},
                                                 {"Cubic", Shaker::ShakeReductionType::Cubic}});
  return types.AddComponentType<Shaker>()
      .Field("targetCamera", &Shaker::targetCamera)
      .Field("maxShake", &Shaker::maxShake)
      .Field("seed", &Shaker::seed)
      .Field("shakeMethod", &Shaker::shakeMethod)
      .Field("shakeReductionType", &Shaker::shakeReductionType)
      .Field("magnitudeReduction", &Shaker::magnitudeReduction)
      .Field("noiseSpeed", &Shaker::noiseSpeed)
      .Field("m_testShakeAmount", &Shaker::m_testShakeAmount)
      .Field("m_testShakeDuration", &Shaker::m_testShakeDuration)
      .Operation("AddShake", &Shaker::AddShake)
      .Operation("AddLimitedShake", &Shaker::AddLimitedShake)
      .Operation("SetShake", &Shaker::SetShake);
}

// Adds three component types but returns only the burst controller's builder, since that is the
// one with a private button still to be appended.
engine::ComponentTypeBuilder<UI_BurstController> RegisterUiEffects(engine::TypeRegistry& types) {
  using Bar = UI_ProgressBarController;
  types.AddComponentType<Bar>().Field("fillImage", &Bar::fillImage).Field("fillSpeed", &Bar::fillSpeed);

  using Item = UI_BurstController::UI_BurstObjectPoolItem;
  // pooledObject and pooledAmount come from the base ObjectPoolItemBase and are registered as if
  // they were the item's own. The four references marked required are still tested at run time by
  // UI_BurstController.
  types.AddRecordType<Item>("UI_BurstController.UI_BurstObjectPoolItem")
      .Field("pooledObject", &Item::pooledObject, engine::kRequired)
      .Field("pooledAmount", &Item::pooledAmount)
      .Field("target", &Item::target, engine::kRequired)
      .Field("originBounds", &Item::originBounds, engine::kRequired)
      .Field("targetCanvas", &Item::targetCanvas, engine::kRequired)
      .Field("transitionTime", &Item::transitionTime)
      .Field("transitionTimeOffset", &Item::transitionTimeOffset);
  // Has no authored fields: its rectangle is looked up on creation, and its target and duration
  // come from the controller with each burst.
  types.AddComponentType<UI_BurstEntity>();
  return types.AddComponentType<UI_BurstController>()
      .Field("randomData", &UI_BurstController::randomData)
      .Field("itemsToPool", &UI_BurstController::itemsToPool)
      .Field("OnAllImagesReached", &UI_BurstController::OnAllImagesReached)
      .Field("previewIndex", &UI_BurstController::previewIndex)
      .Operation("Burst", &UI_BurstController::Burst);
}

void RegisterMotion(engine::TypeRegistry& types) {
  types.AddComponentType<ObjectFollow>()
      .Field("followRotation", &ObjectFollow::followRotation)
      .Field("offset", &ObjectFollow::offset)
      .Field("target", &ObjectFollow::target);
  // Both ways of naming the target are registered; targetScenePath counts only while `target`
  // refers to nothing.
  types.AddComponentType<UI_ScreenObjectFollow>()
      .Field("offset", &UI_ScreenObjectFollow::offset)
      .Field("target", &UI_ScreenObjectFollow::target)
      .Field("targetScenePath", &UI_ScreenObjectFollow::targetScenePath);
  // Only the authored inputs are listed. The rate in force is worked out from them on creation, so
  // it is not a field.
  types.AddComponentType<D_Rotator>()
      .Field("rotationSpeed", &D_Rotator::rotationSpeed)
      .Field("rotateBetweenValues", &D_Rotator::rotateBetweenValues)
      .Field("rotationVectorData", &D_Rotator::rotationVectorData)
      .Field("rotationVector", &D_Rotator::rotationVector);
}

}  // namespace

void RegisterEffectsTypes(engine::TypeRegistry& types) {
  RegisterRange<RandomFloatData>(types, "RandomFloatData");
  RegisterRange<RandomVector3Data>(types, "RandomVector3Data");
  // The designer buttons are private members: registered here, where the classes let them be named.
  RegisterShaker(types).Button("ShakeForTest", &D_CameraShaker::ShakeForTest).Button("Shake", &D_CameraShaker::Shake);
  RegisterUiEffects(types).Button("PreviewBurst", &UI_BurstController::PreviewBurst);
  RegisterMotion(types);
}

}  // namespace D_Framework
