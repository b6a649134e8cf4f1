#pragma once
// Designer buttons run from outside the inspector: `kickchain run --call
// TIME:OBJECT:Component.Operation` names the object by its path from the scene root ("/"
// between names), the component by its registered type and the button by name.

#include <memory>
#include <string>
#include <string_view>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Scene.h"

namespace engine {

/// A designer button to run at a game time, as the command line gives it.
struct DesignerCallRequest {
  /// Game time in seconds at which to run it.
  double time = 0;
  /// The object's path from the scene root, "/" between names.
  std::string objectPath;
  /// The registered component type.
  std::string componentType;
  /// The button's name.
  std::string operation;
};

/// Parses "TIME:OBJECT:Component.Operation" ("12.5:LevelController:LevelController.WinLevel").
/// The object path may itself hold ":"; the last ":" starts the button. On failure returns
/// false and sets `error` to a message naming the argument.
bool ParseDesignerCall(std::string_view text, DesignerCallRequest& request, std::string& error);

/// The designer button `operation` of component type `componentType`, or nullptr with `error`
/// saying what is unknown (and what is there).
std::shared_ptr<const DesignerButton> FindDesignerButton(const TypeRegistry& registry, std::string_view componentType,
                                                         std::string_view operation, std::string& error);

/// A designer button bound to a live component.
struct DesignerCall {
  /// The component the button runs on.
  Handle<Component> target;
  /// The button.
  std::shared_ptr<const DesignerButton> button;
  /// Where the component was found, for messages.
  std::string objectPath;

  /// Runs the button; false, with an error line, when the component is gone.
  bool Run() const;
};

/// Binds the button to the first component on the object at `objectPath` in `scene` that it
/// runs on. False with `error` set when the type, the button, the object or the component is
/// missing: the runner checks its calls this way before the run starts.
bool BindDesignerCall(const TypeRegistry& registry, const Scene& scene, std::string_view objectPath,
                      std::string_view componentType, std::string_view operation, DesignerCall& call,
                      std::string& error);

/// Binds and runs the request's button now; false, with an error line, when it cannot.
bool RunDesignerCall(const TypeRegistry& registry, const Scene& scene, const DesignerCallRequest& request);

}  // namespace engine
