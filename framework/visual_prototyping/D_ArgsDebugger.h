#pragma once
// A debugging component that shows how arguments reach a component: a designer wires
// InjectArgs with an arguments asset (a text, then a whole number) and later LogInjectedArgs,
// which writes what was injected to the log. LogMessage writes any text, to follow a script.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/visual_prototyping/IArgsInjectable.h"
#include "platform/core/Component.h"

namespace D_Framework::VisualPrototyping {

/// Keeps an injected text and number and logs them on request.
class D_ArgsDebugger : public engine::Component, public IArgsInjectable {
  ENGINE_COMPONENT(D_ArgsDebugger)

  D_ArgsDebugger() = default;
  /// A copy starts with nothing injected.
  D_ArgsDebugger(const D_ArgsDebugger& other) : Component(other) {}

  /// Reads a text at index 0 and a whole number at index 1 and keeps both. A list that does not
  /// hold them raises the argument errors (VisualActionArgIndexError, VisualActionArgCastError)
  /// and keeps what was injected before; none writes an error line.
  void InjectArgs(std::shared_ptr<VisualActionArgs> args) override;
  /// Writes the info line "Injected text: {0}, injected number: {1}", or "No arguments were
  /// injected" before any injection.
  void LogInjectedArgs();
  /// Writes `message` as an info line.
  void LogMessage(const std::string& message);

  /// What the last injection kept.
  const std::string& InjectedText() const { return injectedText; }
  int32_t InjectedNumber() const { return injectedNumber; }

 private:
  bool injected = false;
  std::string injectedText;
  int32_t injectedNumber = 0;
};

}  // namespace D_Framework::VisualPrototyping
