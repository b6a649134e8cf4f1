/*
 * Turns the effects of a scene into text lines for one print callback, by two routes. Wired calls
 * and finished bursts print from callbacks that the constructor installs, at the moment they
 * happen. The shaker and the fill bars are polled by AfterFrame, which prints only when their
 * state differs from the one remembered. The callbacks hold this object's address, so it has to
 * stay in place for as long as they can be called.
 */
#include "app/EffectsTrace.h"

#include "framework/core/SingletonRegistry.h"
#include "framework/effects/D_CameraShaker.h"
#include "framework/effects/UI_BurstController.h"
#include "platform/content/WiredEvent.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiImage.h"

namespace app {

using D_Framework::D_CameraShaker;
using D_Framework::UI_BurstController;
using D_Framework::UI_ProgressBarController;

namespace {

// The text brings its own leading space, so the caller can append it straight after the
// operation's name; a call without an argument adds nothing.
std::string DescribeArgument(const engine::WiredArgument& argument) {
  switch (argument.kind) {
    case engine::WiredArgumentKind::None:
      return "";
    case engine::WiredArgumentKind::Float:
      return engine::Format(" {0}", argument.number);
    case engine::WiredArgumentKind::Int:
      return engine::Format(" {0}", argument.integer);
    case engine::WiredArgumentKind::Bool:
      return argument.flag ? " true" : " false";
    case engine::WiredArgumentKind::String:
      return " \"" + argument.text + "\"";
    case engine::WiredArgumentKind::Asset:
      return argument.asset ? " (an asset)" : " (no asset)";
  }
  return "";
}

D_CameraShaker* Shaker() { return D_Framework::SingletonRegistry<D_CameraShaker>::Registered(); }

}  // namespace

EffectsTrace::EffectsTrace(engine::Engine& engine, Print print) : engine_(engine), print_(std::move(print)) {
  engine::WiredEvent::SetCallObserver([this](const engine::WiredCall& call, const engine::Component& target) {
    print_(engine::Format("wired {0} {1}.{2}{3}", target.Object().Path(), call.operation->componentType,
                          call.operation->name, DescribeArgument(call.argument)));
  });
  std::vector<UI_ProgressBarController*> bars;
  engine_.ActiveScene().FindAll(bars);
  // Bars are entered as not filling, so one that is already filling now is reported by the first
  // AfterFrame.
  for (UI_ProgressBarController* bar : bars) bars_.push_back({engine::Handle<UI_ProgressBarController>(bar), false});
  std::vector<UI_BurstController*> bursts;
  engine_.ActiveScene().FindAll(bursts);
  for (UI_BurstController* burst : bursts) {
    // The path is taken now and kept in the listener, which then has no need to touch the burst
    // when it prints.
    burst->OnAllImagesReached.AddListener(
        [this, path = burst->Object().Path()] { print_("UI_BurstController on " + path + ": OnAllImagesReached"); });
  }
}

void EffectsTrace::AfterFrame() {
  // Compares against the last poll, so a shake that starts and ends between two polls prints
  // nothing.
  if (const D_CameraShaker* shaker = Shaker(); shaker && shaker->IsShaking() != shaking_) {
    shaking_ = shaker->IsShaking();
    print_(shaking_
               ? engine::Format("D_CameraShaker on {0}: shaking, trauma {1}", shaker->Object().Path(), shaker->Trauma())
               : engine::Format("D_CameraShaker on {0}: at rest", shaker->Object().Path()));
  }
  for (WatchedBar& watched : bars_) {
    const UI_ProgressBarController* bar = watched.bar.Get();
    // A bar that no longer exists gives an empty handle and is passed over.
    if (!bar || bar->IsFilling() == watched.filling) continue;
    watched.filling = bar->IsFilling();
    const engine::UiImage* image = bar->fillImage.Get();
    // A bar without a fill image is reported with a fill of 0.
    const float fill = image ? image->FillAmount() : 0.0f;
    print_(watched.filling
               ? engine::Format("UI_ProgressBarController on {0}: filling from {1} to {2}", bar->Object().Path(), fill,
                                bar->TargetProgress())
               : engine::Format("UI_ProgressBarController on {0}: filled, {1}", bar->Object().Path(), fill));
  }
}

}  // namespace app
