#pragma once
// Shared pieces of the visual prototyping tests: actions that note when they ran, and a
// trigger fired by hand.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/visual_prototyping/VisualAction.h"
#include "framework/visual_prototyping/VisualActionAbstractTrigger.h"
#include "platform/content/WiredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace prototyping_test {

using D_Framework::VisualPrototyping::VisualAction;

/// What ran, and at which game time.
struct Run {
  std::string name;
  double time;
};

/// The target of the noting calls.
struct NoteTarget : engine::Component {
  ENGINE_COMPONENT(NoteTarget)
};

/// Collects the runs of noted actions. The actions are authored calls (code-added listeners do
/// not survive the copies that lists of actions make), aimed at an object "Notes" that the
/// first action makes in the running engine.
class RunLog {
 public:
  /// An action with `delay` that notes `name` and the game time when it runs; with `throws`, it
  /// raises a std::runtime_error("no such thing") after noting.
  VisualAction Action(std::string name, float delay, bool throws = false) {
    if (!target_) target_ = &engine::Engine::Current().CreateObject("Notes");
    if (target_->Components().empty()) target_->AddComponent<NoteTarget>();
    auto operation = std::make_shared<engine::WiredOperation>();
    operation->name = "Note";
    operation->componentType = "NoteTarget";
    operation->accepts = [](const engine::Component& c) { return dynamic_cast<const NoteTarget*>(&c) != nullptr; };
    operation->invoke = [this, throws](engine::Component&, const engine::WiredArgument& argument) {
      runs.push_back({argument.text, engine::Engine::Current().GameTime()});
      if (throws) throw std::runtime_error("no such thing");
    };
    engine::WiredCall call;
    call.target = engine::ObjectRef(target_);
    call.operation = std::move(operation);
    call.argument.kind = engine::WiredArgumentKind::String;
    call.argument.text = std::move(name);
    VisualAction action;
    action.actionDelay = delay;
    action.action.AddCall(std::move(call));
    return action;
  }
  /// The names, in the order they ran.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Run& run : runs) names.push_back(run.name);
    return names;
  }

  std::vector<Run> runs;

 private:
  engine::SceneObject* target_ = nullptr;
};

/// A trigger that fires when the test says so, and remembers what it was told.
class HandTrigger : public D_Framework::VisualPrototyping::VisualActionAbstractTrigger {
 public:
  std::string_view TypeName() const override { return "HandTrigger"; }
  void StartTracking() override { ++starts; }
  void Dispose() override { ++disposals; }
  void UpdateData(const D_Framework::VisualPrototyping::VisualActionTriggerData&) override { ++updates; }
  void Fire() { InvokeVisualActionEvent(); }

  int starts = 0;
  int disposals = 0;
  int updates = 0;
};

}  // namespace prototyping_test
