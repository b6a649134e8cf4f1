/*
 * Tells the type registry which arguments, blocks, triggers and components exist, under which
 * names, and which of their members are fields, operations or buttons. One public function passes
 * the same registry through three file-local helpers, grouped by role. State that the classes
 * build up while running is left unregistered.
 */
#include "framework/visual_prototyping/VisualPrototypingTypes.h"

#include "framework/visual_prototyping/D_ArgsDebugger.h"
#include "framework/visual_prototyping/D_PrototypeActor.h"
#include "framework/visual_prototyping/VisualActionArgType.h"
#include "framework/visual_prototyping/VisualActionArgs.h"
#include "framework/visual_prototyping/VisualActionArgument.h"
#include "framework/visual_prototyping/VisualActionBlock.h"
#include "framework/visual_prototyping/VisualActionButtonTrigger.h"
#include "framework/visual_prototyping/VisualActionTimerTrigger.h"
#include "framework/visual_prototyping/VisualPrototyper.h"
#include "framework/visual_prototyping/VisualPrototyperSubscriber.h"
#include "platform/content/TypeRegistry.h"

namespace D_Framework::VisualPrototyping {

namespace {

// Each name is a string beside a member pointer. Renaming a C++ member therefore leaves the
// registered name as it was, while editing the string changes the name the registry knows.
void RegisterArguments(engine::TypeRegistry& types) {
  // Names are paired with enumerators explicitly, so the order of this list does not decide the
  // values. A new argument type also needs an alternative in VisualActionArgumentValue and a name
  // at the same position in ArgumentValueTypeName's table, which is read by the variant's index.
  types.AddEnumType<VisualActionArgType>("VisualActionArgType", {{"Int", VisualActionArgType::Int},
                                                                 {"Float", VisualActionArgType::Float},
                                                                 {"Bool", VisualActionArgType::Bool},
                                                                 {"String", VisualActionArgType::String},
                                                                 {"Vector3", VisualActionArgType::Vector3},
                                                                 {"Vector2", VisualActionArgType::Vector2},
                                                                 {"Color", VisualActionArgType::Color}});
  types.AddAssetType<VisualActionIntArgument>("VisualActionIntArgument")
      .Field("intValue", &VisualActionIntArgument::intValue);
  types.AddAssetType<VisualActionFloatArgument>("VisualActionFloatArgument")
      .Field("floatValue", &VisualActionFloatArgument::floatValue);
  types.AddAssetType<VisualActionBoolArgument>("VisualActionBoolArgument")
      .Field("boolValue", &VisualActionBoolArgument::boolValue);
  types.AddAssetType<VisualActionStringArgument>("VisualActionStringArgument")
      .Field("stringValue", &VisualActionStringArgument::stringValue);
  types.AddAssetType<VisualActionVector3Argument>("VisualActionVector3Argument")
      .Field("vector3Value", &VisualActionVector3Argument::vector3Value);
  types.AddAssetType<VisualActionVector2Argument>("VisualActionVector2Argument")
      .Field("vector2Value", &VisualActionVector2Argument::vector2Value);
  types.AddAssetType<VisualActionColorArgument>("VisualActionColorArgument")
      .Field("colorValue", &VisualActionColorArgument::colorValue);
  // The required flag concerns the list as a whole. An empty entry inside it is caught only when
  // read, where ValueAt throws VisualActionArgCastError.
  types.AddAssetType<VisualActionArgs>("VisualActionArgs").Field("args", &VisualActionArgs::args, engine::kRequired);
}

void RegisterBlocksAndTriggers(engine::TypeRegistry& types) {
  // A non-zero actionDelay on one action changes how the rest of its block runs: with delays 0,
  // 0.5 and 0, the first action runs at once and the other two run from the block's routine.
  types.AddRecordType<VisualAction>("VisualAction")
      .Field("description", &VisualAction::description)
      .Field("action", &VisualAction::action)
      .Field("actionDelay", &VisualAction::actionDelay);
  // currentActionIndex stays out because ExecuteActionBlock sets it from the first delayed action
  // before starting the routine.
  types.AddRecordType<VisualActionBlock>("VisualActionBlock").Field("actionBlock", &VisualActionBlock::actionBlock);
  types.AddAssetType<VisualActionButtonTrigger>("VisualActionButtonTrigger")
      .Field("triggerButtonCode", &VisualActionButtonTrigger::triggerButtonCode);
  // blockDelay is not a field, as UpdateData overwrites it with what the prototyper reports; a
  // tickDuration of 1.5 and a reported delay of 0.5 give a wait of 2 seconds.
  types.AddAssetType<VisualActionTimerTrigger>("VisualActionTimerTrigger")
      .Field("tickDuration", &VisualActionTimerTrigger::tickDuration);
  // The step counter and the subscriber list are left out: the count starts at 0 and Subscribe
  // fills the list. SwitchTrigger may run from inside a trigger's own firing, which is why
  // InvokeVisualActionEvent holds the trigger alive until the raise ends.
  types.AddComponentType<VisualPrototyper>()
      .Field("visualActionTrigger", &VisualPrototyper::visualActionTrigger, engine::kRequired)
      .Field("actionBlocks", &VisualPrototyper::actionBlocks)
      .Operation("SwitchTrigger", &VisualPrototyper::SwitchTrigger);
  // No field links to a prototyper, because the subscriber looks up the first active one itself
  // when created.
  types.AddComponentType<VisualPrototyperSubscriber>().Field("visualActions",
                                                             &VisualPrototyperSubscriber::visualActions);
}

void RegisterPrototypeHelpers(engine::TypeRegistry& types) {
  types.AddComponentType<D_PrototypeActor>()
      .Field("transitionDuration", &D_PrototypeActor::transitionDuration)
      .Operation("MoveTo", &D_PrototypeActor::MoveTo)
      .Operation("MoveBy", &D_PrototypeActor::MoveBy)
      .Operation("ScaleTo", &D_PrototypeActor::ScaleTo)
      .Operation("Recolour", &D_PrototypeActor::Recolour)
      .Operation("SetActive", &D_PrototypeActor::SetActive)
      .Operation("SetText", &D_PrototypeActor::SetText);
  // LogInjectedArgs is registered both as an operation and as a button, so a change to that method
  // affects both uses.
  types.AddComponentType<D_ArgsDebugger>()
      .Operation("InjectArgs", &D_ArgsDebugger::InjectArgs)
      .Operation("LogInjectedArgs", &D_ArgsDebugger::LogInjectedArgs)
      .Operation("LogMessage", &D_ArgsDebugger::LogMessage)
      .Button("LogInjectedArgs", &D_ArgsDebugger::LogInjectedArgs);
}

}  // namespace

// The only function here visible outside the file; a further helper takes effect only once it is
// called from this body.
void RegisterVisualPrototypingTypes(engine::TypeRegistry& types) {
  RegisterArguments(types);
  RegisterBlocksAndTriggers(types);
  RegisterPrototypeHelpers(types);
}

}  // namespace D_Framework::VisualPrototyping
