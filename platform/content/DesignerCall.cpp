/*
 * Turns a command-line request for a designer button into a run on a live component. The text is
 * split into its parts, the names are looked up in the registry and then in the scene, and the
 * bound call runs. Parsing and binding hand failures back through `error`; running writes them to
 * the log. The requested time is parsed but not acted on here: RunDesignerCall runs at once, so
 * its caller picks the moment.
 */
#include "platform/content/DesignerCall.h"

#include <cmath>
#include <cstdlib>

#include "platform/content/detail/ContentText.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Label(const DesignerButton& button) { return button.componentType + "." + button.name; }

}  // namespace

bool ParseDesignerCall(std::string_view text, DesignerCallRequest& request, std::string& error) {
  std::string prefix = "--call " + Quote(text) + ": ";
  // "1.5:A:B:Door.Open" splits into time "1.5", object "A:B" and target "Door.Open". With a single
  // ":" both searches find the same place, which is refused below.
  size_t first = text.find(':');
  size_t last = text.rfind(':');
  if (first == std::string_view::npos || first == last) {
    error = prefix + "expected TIME:OBJECT:Component.Operation";
    return false;
  }
  // strtod needs a terminated string, which a slice of a string_view is not, hence the copy.
  std::string timeText(text.substr(0, first));
  char* end = nullptr;
  double time = std::strtod(timeText.c_str(), &end);
  // The end test refuses trailing text such as "2s". Empty text would pass that test, since
  // nothing is read and the end is also the start, so it is tested apart. strtod accepts "inf" and
  // "nan"; isfinite turns them away.
  if (timeText.empty() || end != timeText.c_str() + timeText.size() || !std::isfinite(time) || time < 0) {
    error = prefix + "TIME " + Quote(timeText) + " is not a non-negative number of seconds";
    return false;
  }
  std::string_view object = text.substr(first + 1, last - first - 1);
  std::string_view target = text.substr(last + 1);
  if (object.empty()) {
    error = prefix + "OBJECT is empty";
    return false;
  }
  // The first "." splits, so a later one stays in the operation name. ".Open" and "Door." are
  // refused because one side would be empty.
  size_t dot = target.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= target.size()) {
    error = prefix + "expected Component.Operation after the object, got " + Quote(target);
    return false;
  }
  // Written after every check has passed, so a failed parse leaves `request` as it was.
  request.time = time;
  request.objectPath = std::string(object);
  request.componentType = std::string(target.substr(0, dot));
  request.operation = std::string(target.substr(dot + 1));
  return true;
}

std::shared_ptr<const DesignerButton> FindDesignerButton(const TypeRegistry& registry, std::string_view componentType,
                                                         std::string_view operation, std::string& error) {
  const TypeInfo* type = registry.FindType(componentType);
  if (!type) {
    std::string guess = content_detail::Suggest(componentType, registry.TypeNames(TypeCategory::Component));
    error = "unknown component type " + Quote(componentType) +
            (guess.empty() ? "" : " (did you mean " + Quote(guess) + "?)");
    return nullptr;
  }
  // The lookup by name also finds asset types, which have no buttons.
  if (type->category != TypeCategory::Component) {
    error = Quote(componentType) + " is an asset type; designer buttons belong to components";
    return nullptr;
  }
  if (auto button = type->FindButton(operation)) return button;
  std::vector<std::string> names;
  for (const auto& button : type->buttons) names.push_back(button->name);
  std::string guess = content_detail::Suggest(operation, names);
  // A close name is suggested if there is one; otherwise the message lists what exists, as in
  // "buttons: Open, Close".
  std::string hint;
  if (!guess.empty())
    hint = "did you mean " + Quote(guess) + "?";
  else if (names.empty())
    hint = type->name + " has no designer buttons";
  else {
    hint = "buttons:";
    for (size_t i = 0; i < names.size(); ++i) hint += (i ? ", " : " ") + names[i];
  }
  error = type->name + " has no designer button " + Quote(operation) + " (" + hint + ")";
  return nullptr;
}

bool DesignerCall::Run() const {
  Component* component = target.Get();
  // A default-made call has no button, so both are tested before use.
  if (!component || !button) {
    Log::Error("Designer button " + (button ? Label(*button) : std::string("?")) + " on " + Quote(objectPath) +
               ": the component is gone");
    return false;
  }
  button->run(*component);
  return true;
}

bool BindDesignerCall(const TypeRegistry& registry, const Scene& scene, std::string_view objectPath,
                      std::string_view componentType, std::string_view operation, DesignerCall& call,
                      std::string& error) {
  // The button is looked up before the object, so an unknown type or button is the error given
  // even if the object is missing too.
  std::shared_ptr<const DesignerButton> button = FindDesignerButton(registry, componentType, operation, error);
  if (!button) return false;
  SceneObject* object = objectPath.empty() ? nullptr : scene.Find(objectPath);
  if (!object) {
    error = "no object " + Quote(objectPath) + " in the scene";
    return false;
  }
  for (const auto& component : object->Components()) {
    // The test is a dynamic cast, so a component of a derived class matches as well.
    if (!button->accepts(*component)) continue;
    call.target = Handle<Component>(component.get());
    // Moving out of `button` inside the loop is fine because the function returns before another
    // pass could use it.
    call.button = std::move(button);
    call.objectPath = std::string(objectPath);
    return true;
  }
  error = "object " + Quote(objectPath) + " has no " + button->componentType + " component";
  return false;
}

bool RunDesignerCall(const TypeRegistry& registry, const Scene& scene, const DesignerCallRequest& request) {
  DesignerCall call;
  std::string error;
  if (!BindDesignerCall(registry, scene, request.objectPath, request.componentType, request.operation, call, error)) {
    Log::Error("Designer button " + request.componentType + "." + request.operation + ": " + error);
    return false;
  }
  return call.Run();
}

}  // namespace engine
