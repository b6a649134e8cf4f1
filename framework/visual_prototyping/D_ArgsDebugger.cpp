/*
 * Takes a text from index 0 and a number from index 1 of an argument object, keeps both and logs
 * them on request. InjectArgs has to succeed once before LogInjectedArgs has values to show; the
 * same values can then be logged repeatedly until the next injection. LogMessage uses none of this
 * state.
 */
#include "framework/visual_prototyping/D_ArgsDebugger.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace D_Framework::VisualPrototyping {

void D_ArgsDebugger::InjectArgs(std::shared_ptr<VisualActionArgs> args) {
  // A null pointer leaves the values of an earlier call in place.
  if (!args) {
    engine::Log::Error("D_ArgsDebugger at " + Object().Path() + ": InjectArgs was given no arguments");
    return;
  }
  // Both read before either is kept, so a failed read leaves the last injection whole.
  std::string text = args->GetArgumentValueAs<std::string>(0);
  const int32_t number = args->GetArgumentValueAs<int32_t>(1);
  injectedText = std::move(text);
  injectedNumber = number;
  injected = true;
}

void D_ArgsDebugger::LogInjectedArgs() {
  if (!injected) {
    engine::Log::Info("No arguments were injected");
    return;
  }
  engine::Log::Info(engine::Format("Injected text: {0}, injected number: {1}", injectedText, injectedNumber));
}

void D_ArgsDebugger::LogMessage(const std::string& message) { engine::Log::Info(message); }

}  // namespace D_Framework::VisualPrototyping
