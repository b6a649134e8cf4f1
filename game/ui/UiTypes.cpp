#include "game/ui/UiTypes.h"

#include "game/ui/CameraController.h"
#include "game/ui/MissPopup.h"
#include "game/ui/MoneyPopup.h"
#include "game/ui/ScaleController.h"
#include "game/ui/TargetHitPopup.h"
#include "game/ui/TransitionData.h"
#include "game/ui/VibrationController.h"
#include "platform/content/TypeRegistry.h"

namespace {

template <class T>
void RegisterTransitionData(engine::TypeRegistry& types, const char* name) {
  types.AddRecordType<TransitionData<T>>(name)
      .Field("startValue", &TransitionData<T>::startValue)
      .Field("endValue", &TransitionData<T>::endValue)
      .Field("transitionDuration", &TransitionData<T>::transitionDuration);
}

void RegisterPopups(engine::TypeRegistry& types) {
  types.AddComponentType<MoneyPopup>()
      .Field("transitionData", &MoneyPopup::transitionData)
      .Field("fadeTransitionData", &MoneyPopup::fadeTransitionData);
  types.AddComponentType<MissPopup>()
      .Field("transitionData", &MissPopup::transitionData)
      .Field("fadeTransitionData", &MissPopup::fadeTransitionData);
  types.AddComponentType<TargetHitPopup>()
      .Field("scaleTransitionData", &TargetHitPopup::scaleTransitionData)
      .Field("fadeOutDelay", &TargetHitPopup::fadeOutDelay)
      .Field("shakeStrength", &TargetHitPopup::shakeStrength);
}

void RegisterFeedback(engine::TypeRegistry& types) {
  types.AddComponentType<CameraController>()
      .Field("defaultCameraPosition", &CameraController::defaultCameraPosition, engine::kRequired)
      .Field("cameraTransitionDuration", &CameraController::cameraTransitionDuration);
  types.AddComponentType<ScaleController>()
      .Field("scaleMultiplier", &ScaleController::scaleMultiplier)
      .Field("transitionDuration", &ScaleController::transitionDuration)
      .Button("ChangeScale", &ScaleController::ChangeScale)
      .Operation("ChangeScale", &ScaleController::ChangeScale);
  types.AddComponentType<VibrationController>();
}

}  // namespace

void RegisterUiTypes(engine::TypeRegistry& types) {
  RegisterTransitionData<float>(types, "TransitionData<float>");
  RegisterTransitionData<engine::Vector2>(types, "TransitionData<Vector2>");
  RegisterTransitionData<engine::Vector3>(types, "TransitionData<Vector3>");
  RegisterPopups(types);
  RegisterFeedback(types);
}
