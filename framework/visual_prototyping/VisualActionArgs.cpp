/*
 * Backs the typed reads of an argument list: ValueAt fetches the tagged value or throws, the
 * header's template tries it as the wanted type, and CastError words the exception when the types
 * differ.
 */
#include "framework/visual_prototyping/VisualActionArgs.h"

#include "platform/core/Format.h"

namespace D_Framework::VisualPrototyping {

VisualActionArgumentValue VisualActionArgs::ValueAt(int32_t index, std::string_view asked) const {
  // With two arguments, indexes 0 and 1 pass while -1 and 2 throw, which keeps the unchecked
  // subscript below in range.
  if (index < 0 || static_cast<size_t>(index) >= args.size())
    throw VisualActionArgIndexError(
        engine::Format("VisualActionArgs \"{0}\": asked for argument {1} as {2}, but it holds {3} argument(s)", Name(),
                       index, asked, args.size()));
  const std::shared_ptr<VisualActionArgument>& entry = args[static_cast<size_t>(index)];
  if (!entry)
    throw VisualActionArgCastError(engine::Format(
        "VisualActionArgs \"{0}\": asked for argument {1} as {2}, but the entry is empty", Name(), index, asked));
  return entry->GetArgumentValue();
}

// Builds the exception and leaves the throwing to the caller. ValueAt must have succeeded for the
// same index first, since the entry is dereferenced here without a check.
VisualActionArgCastError VisualActionArgs::CastError(int32_t index, std::string_view asked,
                                                     const VisualActionArgumentValue& held) const {
  const std::shared_ptr<VisualActionArgument>& entry = args[static_cast<size_t>(index)];
  const std::string entryName = entry->Name().empty() ? "" : " \"" + entry->Name() + "\"";
  return VisualActionArgCastError(
      engine::Format("VisualActionArgs \"{0}\": asked for argument {1} as {2}, but it holds {3} ({4}{5})", Name(),
                     index, asked, ArgumentValueTypeName(held), entry->TypeName(), entryName));
}

}  // namespace D_Framework::VisualPrototyping
