/*
 * Turns an enumeration number into a new argument asset by looking up its linked class and calling
 * that link's creator.
 */
#include "framework/visual_prototyping/VisualActionArgumentFactory.h"

#include <cstdint>

#include "platform/core/Format.h"

namespace D_Framework::VisualPrototyping {

std::shared_ptr<VisualActionArgument> VisualActionArgumentFactory::GetElement(EnumValue visualArgumentType) const {
  if (visualArgumentType.enumType != typeid(VisualActionArgType))
    throw VisualActionArgCastError(
        engine::Format("VisualActionArgumentFactory.GetElement: expected a VisualActionArgType, got a value of another "
                       "enumeration ({0})",
                       visualArgumentType.number));
  // Casting to the 32-bit enumeration first would wrap a wider number: 4294967296 would become 0
  // and pass as Int.
  if (visualArgumentType.number < INT32_MIN || visualArgumentType.number > INT32_MAX) return nullptr;
  const auto* link =
      VisualActionExtensions::GetLinkedArgumentType(static_cast<VisualActionArgType>(visualArgumentType.number));
  if (!link) return nullptr;
  std::shared_ptr<engine::Asset> made = link->create();
  // The creator returns a plain Asset, so a linked class that is not an argument ends as nullptr
  // here.
  return std::dynamic_pointer_cast<VisualActionArgument>(made);
}

}  // namespace D_Framework::VisualPrototyping
