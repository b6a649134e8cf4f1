#pragma once
// Editor-wired events: lists of calls a designer sets up in content (target object, component
// type, operation, optional argument), run when the owning component raises the event.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/SceneObject.h"

namespace engine {

class Component;

/// The kind of argument a wired operation takes.
enum class WiredArgumentKind : uint8_t { None, Float, Int, Bool, String, Asset };

/// The argument of one wired call; only the member of `kind` is meaningful.
struct WiredArgument {
  /// Which member holds the argument.
  WiredArgumentKind kind = WiredArgumentKind::None;
  /// Float argument.
  float number = 0;
  /// Int argument.
  int32_t integer = 0;
  /// Bool argument.
  bool flag = false;
  /// String argument.
  std::string text;
  /// Asset argument: the shared asset.
  std::shared_ptr<Asset> asset;
};

/// An operation of a component type that wired events may call, as its type registered it.
struct WiredOperation {
  /// The operation's name, as content writes it.
  std::string name;
  /// The registered name of the component type that has it.
  std::string componentType;
  /// What argument it takes.
  WiredArgumentKind argument = WiredArgumentKind::None;
  /// Asset arguments: the class the asset must be, and its readable name.
  bool (*acceptsAsset)(const Asset& candidate) = nullptr;
  std::string assetTypeName;
  /// Whether `candidate` is a component this operation can run on.
  bool (*accepts)(const Component& candidate) = nullptr;
  /// Runs the operation on `target` (which `accepts`) with `argument`.
  std::function<void(Component& target, const WiredArgument& argument)> invoke;
};

/// One call of a wired event.
struct WiredCall {
  /// The target object when it is part of the same file (remapped when the file is copied).
  ObjectRef target;
  /// Otherwise the path of the target in the active scene, looked up each time the call runs.
  std::string scenePath;
  /// The operation to run on the target's first component that it accepts.
  std::shared_ptr<const WiredOperation> operation;
  /// The argument passed to the operation.
  WiredArgument argument;
};

/// A designer-wired event. Copies carry the authored calls only, not the listeners code added.
class WiredEvent {
 public:
  WiredEvent() = default;
  WiredEvent(const WiredEvent& other) : calls_(other.calls_) {}
  WiredEvent& operator=(const WiredEvent& other) {
    calls_ = other.calls_;
    return *this;
  }

  /// Runs every call in order, then every listener. A call whose target is gone or lacks the
  /// component writes an error line and is skipped; the rest still run.
  void Invoke() const;

  /// Appends an authored call.
  void AddCall(WiredCall call) { calls_.push_back(std::move(call)); }
  /// The authored calls, in order.
  const std::vector<WiredCall>& Calls() const { return calls_; }
  /// The authored calls, for the reference remapper of copies.
  std::vector<WiredCall>& MutableCalls() { return calls_; }
  /// Removes every authored call.
  void ClearCalls() { calls_.clear(); }

  /// Adds a callback that code attaches at run time; it runs after the authored calls.
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  /// Removes every callback added by code.
  void RemoveAllListeners() { listeners_.clear(); }

  /// Whether invoking does anything.
  bool Empty() const { return calls_.empty() && listeners_.empty(); }

  /// What watches the authored calls of the running engine: called with each call and the
  /// component it runs on, right before it runs (a trace of the designer's reactions).
  using CallObserver = std::function<void(const WiredCall& call, const Component& target)>;
  /// Sets the running engine's observer of authored calls; an empty one removes it.
  static void SetCallObserver(CallObserver observer);

 private:
  static void Run(const WiredCall& call);

  std::vector<WiredCall> calls_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
