/*
 * Maps an argument type to its class through a table indexed by the enumeration's number, so a new
 * type needs its link at the matching position.
 */
#include "framework/visual_prototyping/VisualActionArgType.h"

#include <array>

#include "framework/visual_prototyping/VisualActionArgument.h"

namespace D_Framework::VisualPrototyping {

namespace {

template <class A>
std::shared_ptr<engine::Asset> Create() {
  return std::make_shared<A>();
}

// The type and the creator both come from A and cannot disagree; the name is passed by hand and
// has to be kept in step.
template <class A>
constexpr LinkedVisualActionArgumentTypeAttribute Link(std::string_view name) {
  return {typeid(A), name, &Create<A>};
}

// In the order of VisualActionArgType's numbers.
const std::array<LinkedVisualActionArgumentTypeAttribute, 7> kLinks = {
    Link<VisualActionIntArgument>("VisualActionIntArgument"),
    Link<VisualActionFloatArgument>("VisualActionFloatArgument"),
    Link<VisualActionBoolArgument>("VisualActionBoolArgument"),
    Link<VisualActionStringArgument>("VisualActionStringArgument"),
    Link<VisualActionVector3Argument>("VisualActionVector3Argument"),
    Link<VisualActionVector2Argument>("VisualActionVector2Argument"),
    Link<VisualActionColorArgument>("VisualActionColorArgument"),
};

}  // namespace

const LinkedVisualActionArgumentTypeAttribute* VisualActionExtensions::GetLinkedArgumentType(
    VisualActionArgType visualActionArgType) {
  const auto number = static_cast<int32_t>(visualActionArgType);
  // An enumeration value can carry a number that has no entry: 6 gives the colour link, while 7
  // and -1 give nullptr. The returned pointer refers to the static table, so callers do not own
  // it.
  if (number < 0 || static_cast<size_t>(number) >= kLinks.size()) return nullptr;
  return &kLinks[static_cast<size_t>(number)];
}

}  // namespace D_Framework::VisualPrototyping
