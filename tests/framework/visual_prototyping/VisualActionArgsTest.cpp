/*
 * Checks typed argument lists: reading them by index, making empty arguments from a type value,
 * and handing a list to a component. Reads are strict, so a wrong type, an empty entry or an index
 * outside the list raises an error rather than converting or defaulting. The factory and the type
 * links are checked against one table that pairs type values with class names. The last test
 * follows a list into D_ArgsDebugger, which keeps the values at injection and logs them on a later
 * call.
 */
#include "framework/visual_prototyping/VisualActionArgs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/visual_prototyping/D_ArgsDebugger.h"
#include "framework/visual_prototyping/VisualActionArgType.h"
#include "framework/visual_prototyping/VisualActionArgumentFactory.h"
#include "platform/core/Engine.h"
#include "platform/input/Key.h"
#include "tests/support/TestLog.h"

using namespace D_Framework::VisualPrototyping;

namespace {

// Puts the text at index 0 and the number at index 1, the order D_ArgsDebugger reads them in. The
// two names turn up in the expected error texts, so changing them here breaks those comparisons.
std::shared_ptr<VisualActionArgs> TextAndNumber(const std::string& text, int32_t number) {
  auto args = std::make_shared<VisualActionArgs>();
  args->SetName("Greeting");
  auto textArgument = std::make_shared<VisualActionStringArgument>();
  textArgument->SetName("Hello");
  textArgument->stringValue = text;
  auto numberArgument = std::make_shared<VisualActionIntArgument>();
  numberArgument->intValue = number;
  args->args = {textArgument, numberArgument};
  return args;
}

}  // namespace

TEST(VisualActionArgs, ValuesAreReadByIndexAsTheirOwnTypeAndOtherTypesRaiseTypedErrors) {
  const std::shared_ptr<VisualActionArgs> args = TextAndNumber("hello", 42);
  EXPECT_EQ(args->GetArgumentValueAs<std::string>(0), "hello");
  EXPECT_EQ(args->GetArgumentValueAs<int32_t>(1), 42);
  try {
    args->GetArgumentValueAs<int32_t>(0);
    // Reached only if nothing was thrown; FAIL ends the test at once. An exception of another type
    // would pass the catch below and be reported by the test framework.
    FAIL() << "a text read as a whole number";
  } catch (const VisualActionArgCastError& e) {
    EXPECT_STREQ(e.what(),
                 "VisualActionArgs \"Greeting\": asked for argument 0 as Int, but it holds String "
                 "(VisualActionStringArgument \"Hello\")");
  }
  // A whole number is not widened to float: the requested type must be the stored one. The error
  // can also be caught by its standard base, as the index error can be by std::out_of_range below.
  EXPECT_THROW(args->GetArgumentValueAs<float>(1), std::bad_cast) << "the standard invalid-cast error";
  try {
    args->GetArgumentValueAs<std::string>(2);
    FAIL() << "an index past the list";
  } catch (const VisualActionArgIndexError& e) {
    EXPECT_STREQ(e.what(), "VisualActionArgs \"Greeting\": asked for argument 2 as String, but it holds 2 argument(s)");
  }
  EXPECT_THROW(args->GetArgumentValueAs<int32_t>(-1), std::out_of_range);
  // The index is still valid here and only the entry is null, so the cast error is expected and
  // not the index error.
  args->args[1] = nullptr;
  EXPECT_THROW(args->GetArgumentValueAs<int32_t>(1), VisualActionArgCastError) << "an empty entry";
}

TEST(VisualActionArgs, EachTypeIsLinkedToItsClassAndTheFactoryMakesItEmpty) {
  const std::pair<VisualActionArgType, const char*> links[] = {
      {VisualActionArgType::Int, "VisualActionIntArgument"},
      {VisualActionArgType::Float, "VisualActionFloatArgument"},
      {VisualActionArgType::Bool, "VisualActionBoolArgument"},
      {VisualActionArgType::String, "VisualActionStringArgument"},
      {VisualActionArgType::Vector3, "VisualActionVector3Argument"},
      {VisualActionArgType::Vector2, "VisualActionVector2Argument"},
      {VisualActionArgType::Color, "VisualActionColorArgument"},
  };
  const VisualActionArgumentFactory factory;
  for (const auto& [type, name] : links) {
    const LinkedVisualActionArgumentTypeAttribute* link = VisualActionExtensions::GetLinkedArgumentType(type);
    ASSERT_NE(link, nullptr) << name;
    EXPECT_EQ(link->name, name);
    const std::shared_ptr<VisualActionArgument> made = factory.GetElement(type);
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->TypeName(), name);
    const VisualActionArgument& madeArgument = *made;  // typeid of a plain reference: no call inside it
    EXPECT_EQ(typeid(madeArgument), link->linkedArgumentType);
    // Ties the enumeration to the value variant: the number of each type must equal the position
    // of its alternative. Reordering either one alone breaks this.
    EXPECT_EQ(static_cast<int>(made->GetArgumentValue().index()), static_cast<int>(type)) << "the value's type";
  }
  auto color = std::dynamic_pointer_cast<VisualActionColorArgument>(factory.GetElement(VisualActionArgType::Color));
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->colorValue, (engine::Color{0, 0, 0, 0}));

  // Values without a linked class give null from both the lookup and the factory, so callers have
  // to check for it. A value of a different enumeration, as in the last line of this test, raises
  // an error instead.
  EXPECT_EQ(VisualActionExtensions::GetLinkedArgumentType(static_cast<VisualActionArgType>(7)), nullptr);
  EXPECT_EQ(VisualActionExtensions::GetLinkedArgumentType(static_cast<VisualActionArgType>(-1)), nullptr);
  EXPECT_EQ(factory.GetElement(static_cast<VisualActionArgType>(9)), nullptr);
  EXPECT_THROW(factory.GetElement(engine::Key::Space), VisualActionArgCastError) << "another enumeration";
}

TEST(VisualActionArgs, TheDebuggerKeepsAnInjectedTextAndNumberAndLogsThemLater) {
  testing_support::QuietCapture log;
  // Declared after the capture and so destroyed before it, which keeps the capture in place while
  // the engine's objects go.
  engine::Engine engine;
  D_ArgsDebugger& debugger = engine.CreateObject("Debugger").AddComponent<D_ArgsDebugger>();
  debugger.LogInjectedArgs();
  debugger.InjectArgs(TextAndNumber("kick", 3));
  EXPECT_TRUE(log.Contains("No arguments were injected"));
  EXPECT_FALSE(log.Contains("Injected text: kick, injected number: 3")) << "kept, not logged yet";
  debugger.LogInjectedArgs();
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Injected text: kick, injected number: 3"), 1);

  auto swapped = TextAndNumber("other", 5);
  // The number now sits at index 0, where the debugger reads a text. The cast error passes through
  // InjectArgs to the caller, and the values of the previous injection, "kick" and 3, stay.
  std::swap(swapped->args[0], swapped->args[1]);
  EXPECT_THROW(debugger.InjectArgs(swapped), VisualActionArgCastError);
  EXPECT_EQ(debugger.InjectedText(), "kick") << "a failed injection keeps the last one whole";
  EXPECT_EQ(debugger.InjectedNumber(), 3);
  debugger.InjectArgs(nullptr);
  // A null list is reported in the log and not thrown. Only the start of the message is compared,
  // so its remaining text is free to change.
  EXPECT_EQ(log.CountPrefix("D_ArgsDebugger at Debugger: InjectArgs was given no arguments"), 1);
}
