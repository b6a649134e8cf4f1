/*
 * Checks the event bus: who is called on a raise, in which order, and what happens when handlers
 * are added, removed, destroyed or throw while it is in use. Handlers write their names into one
 * shared list, reached through a global pointer because a free function has no other way to it.
 * The fixture aims that pointer at its own list, and Raise empties the list, triggers the event
 * and returns what was written. Each test has its own engine and so starts without a bus; the
 * first addition makes one. The payload that travels with an event is tested by itself at the end.
 */
#include "framework/core/events/EventController.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace D_Framework::Events;
using engine::Engine;

namespace {

/// What the handlers saw, in call order.
std::vector<std::string>* g_calls = nullptr;

// A receiver with several operations, so that the tests can tell handlers apart both by object and
// by method. It has to be a component because the bus skips handlers whose component was
// destroyed.
class Listener : public engine::Component {
  ENGINE_COMPONENT(Listener)
  std::string name;
  D_EventHandler toRemove;  // removed by OnRemoving
  int lastProgress = -1;

  void OnEvent() { g_calls->push_back(name); }
  void OnOther() { g_calls->push_back(name + ".other"); }
  // Changes the listener list while the bus is going through it, since this runs as a handler of
  // the same LevelWon event.
  void OnRemoving() {
    g_calls->push_back(name);
    EventController::RemoveListener(ObservedEventType::LevelWon, toRemove);
  }
  void OnProgress(const EventPayload& arg) {
    // The name is written before the payload is read. If the read throws, the call is still on
    // record and lastProgress keeps its old value.
    g_calls->push_back(name);
    lastProgress = arg.Get<Progress>().current;
  }
  struct Progress {
    int current = 0;
    int target = 0;
  };
};

// A handler without a receiver, so binding and comparing it rests on the function alone.
void FreeHandler() { g_calls->push_back("free"); }

// The members are built before the constructor body points g_calls at the list, and the destructor
// body clears the pointer before the list is destroyed.
class EventControllerTest : public ::testing::Test {
 protected:
  EventControllerTest() { g_calls = &calls; }
  ~EventControllerTest() override { g_calls = nullptr; }

  // The engine owns the component, so the reference is good only until the object or the engine is
  // destroyed.
  Listener& MakeListener(const std::string& name) {
    Listener& l = engine.CreateObject(name).AddComponent<Listener>();
    l.name = name;
    return l;
  }
  // Builds a new handler at each call. Removal works with such a fresh one because handlers are
  // equal when receiver and operation are.
  static D_EventHandler OnEvent(Listener& l) { return D_EventHandler::Bind<&Listener::OnEvent>(l); }

  // Returns a copy of the calls of this raise alone, while `calls` keeps them until the next one.
  // An exception from a handler passes through, and then nothing is returned.
  std::vector<std::string> Raise(ObservedEventType type, const EventPayload& param = {}) {
    calls.clear();
    EventController::TriggerEvent(type, param);
    return calls;
  }

  Engine engine;
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(EventControllerTest, HandlersRunInOrderOfAdditionPerType) {
  Listener& a = MakeListener("a");
  Listener& b = MakeListener("b");
  // b is added before a although a was created first, so the expected order can come only from the
  // order of addition.
  EventController::AddListener(ObservedEventType::LevelWon, OnEvent(b));
  EventController::AddListener(ObservedEventType::LevelWon, OnEvent(a));
  EventController::AddListener(ObservedEventType::LevelStarted, D_EventHandler::Bind<&Listener::OnOther>(a));
  EventController::AddListener(ObservedEventType::LevelWon, D_EventHandler::Bind<&FreeHandler>());
  EXPECT_EQ(Raise(ObservedEventType::LevelWon), (Calls{"b", "a", "free"}));
  EXPECT_EQ(Raise(ObservedEventType::LevelStarted), (Calls{"a.other"}));
  EXPECT_EQ(EventController::Instance()->Object().Name(), "EventController");
}

TEST_F(EventControllerTest, TheSameHandlerAddedTwiceRunsTwiceAndOneRemoveLeavesOne) {
  Listener& a = MakeListener("a");
  EventController::AddListener(ObservedEventType::InputReceived, OnEvent(a));
  EventController::AddListener(ObservedEventType::InputReceived, OnEvent(a));
  EXPECT_EQ(Raise(ObservedEventType::InputReceived), (Calls{"a", "a"}));
  // One removal takes away one entry, not every equal one, so a listener added twice needs two
  // removals.
  EventController::RemoveListener(ObservedEventType::InputReceived, OnEvent(a));  // built afresh
  EXPECT_EQ(Raise(ObservedEventType::InputReceived), (Calls{"a"}));
}

TEST_F(EventControllerTest, RemoveTakesTheLastOccurrenceAndOnlyTheSameReceiverAndOperation) {
  Listener& a = MakeListener("a");
  Listener& b = MakeListener("b");
  for (Listener* l : {&a, &b, &a}) EventController::AddListener(ObservedEventType::LevelWon, OnEvent(*l));
  // The receiver matches but the operation does not, so nothing may be removed. The next line
  // tries the same with a function that was never added.
  EventController::RemoveListener(ObservedEventType::LevelWon, D_EventHandler::Bind<&Listener::OnOther>(a));
  EventController::RemoveListener(ObservedEventType::LevelWon, D_EventHandler::Bind<&FreeHandler>());
  EXPECT_EQ(Raise(ObservedEventType::LevelWon), (Calls{"a", "b", "a"})) << "other operations removed nothing";
  // From a, b, a the last a goes and a, b remains. Removing the first match would leave b, a
  // instead.
  EventController::RemoveListener(ObservedEventType::LevelWon, OnEvent(a));
  EXPECT_EQ(Raise(ObservedEventType::LevelWon), (Calls{"a", "b"}));
}

TEST_F(EventControllerTest, UnknownTypesAndEmptiedListsDoNothing) {
  Listener& a = MakeListener("a");
  // Asking for the instance makes the bus here, so the checks below meet a living bus that has no
  // listeners yet.
  EventController* bus = EventController::Instance();
  EXPECT_EQ(Raise(ObservedEventType::UpgradeBought), Calls{});
  EventController::RemoveListener(ObservedEventType::UpgradeBought, OnEvent(a));
  // FindListeners returns null for a type that never had a listener and an empty list for one
  // whose listeners have all left. A removal must not turn the first into the second.
  EXPECT_EQ(bus->FindListeners(ObservedEventType::UpgradeBought), nullptr) << "no key created";

  EventController::AddListener(ObservedEventType::UpgradeBought, OnEvent(a));
  EventController::RemoveListener(ObservedEventType::UpgradeBought, OnEvent(a));
  ASSERT_NE(bus->FindListeners(ObservedEventType::UpgradeBought), nullptr) << "the key stays";
  EXPECT_TRUE(bus->FindListeners(ObservedEventType::UpgradeBought)->empty());
  EXPECT_EQ(Raise(ObservedEventType::UpgradeBought), Calls{});

  // The list left empty by the removal is used again, so adding after emptying works like a first
  // addition.
  EventController::AddListener(ObservedEventType::UpgradeBought, OnEvent(a));
  EXPECT_EQ(Raise(ObservedEventType::UpgradeBought), (Calls{"a"}));
}

// The first raise still reaches the victim although the remover, which runs before it, has just
// taken it out. In the second raise the remover asks again for a handler that is gone, and that
// does nothing.
TEST_F(EventControllerTest, AHandlerRemovedDuringADispatchStillRunsInItButNotInTheNext) {
  Listener& remover = MakeListener("remover");
  Listener& victim = MakeListener("victim");
  remover.toRemove = OnEvent(victim);
  EventController::AddListener(ObservedEventType::LevelWon, D_EventHandler::Bind<&Listener::OnRemoving>(remover));
  EventController::AddListener(ObservedEventType::LevelWon, OnEvent(victim));
  EXPECT_EQ(Raise(ObservedEventType::LevelWon), (Calls{"remover", "victim"}));
  EXPECT_EQ(Raise(ObservedEventType::LevelWon), (Calls{"remover"}));
}

namespace {
// Adds a listener and raises a second event from inside a handler. The entries "won" and
// "won.after" enclose whatever the inner raise calls, which shows that it finishes before the
// outer one goes on.
class Chain : public engine::Component {
  ENGINE_COMPONENT(Chain)
  D_EventHandler late;
  void OnWon() {
    g_calls->push_back("won");
    EventController::AddListener(ObservedEventType::LevelWon, late);  // from the next raise on
    EventController::TriggerEvent(ObservedEventType::LevelStarted);   // runs to its end first
    g_calls->push_back("won.after");
  }
};
}  // namespace

TEST_F(EventControllerTest, NestedRaisesRunToTheirEndAndAdditionsWaitForTheNextRaise) {
  Chain& chain = engine.CreateObject("chain").AddComponent<Chain>();
  Listener& a = MakeListener("a");
  // The handler to add has to be bound before the first raise, because OnWon hands `late` to the
  // bus as it is.
  chain.late = OnEvent(a);
  EventController::AddListener(ObservedEventType::LevelWon, D_EventHandler::Bind<&Chain::OnWon>(chain));
  EventController::AddListener(ObservedEventType::LevelStarted, D_EventHandler::Bind<&Listener::OnOther>(a));
  EXPECT_EQ(Raise(ObservedEventType::LevelWon), (Calls{"won", "a.other", "won.after"}));
  EXPECT_EQ(Raise(ObservedEventType::LevelWon).front(), "won");
  // The second raise writes won, a.other, won.after and then a, so the late handler stands at
  // index 3. That raise adds it once more, but this copy too must wait for the next one.
  EXPECT_EQ(calls.at(3), "a") << "the handler added in the first raise runs in the second";
}

TEST_F(EventControllerTest, PayloadIsACopyReadAsItsRecordType) {
  Listener& a = MakeListener("a");
  EventController::AddListener(ObservedEventType::LevelProgressChanged, D_EventHandler::Bind<&Listener::OnProgress>(a));
  Listener::Progress progress{3, 10};
  // The payload takes the value 3 here. The change to 9 on the next line must not reach the
  // handler.
  EventPayload payload = progress;
  progress.current = 9;
  Raise(ObservedEventType::LevelProgressChanged, payload);
  EXPECT_EQ(a.lastProgress, 3) << "the payload holds its own copy";
  // TryGet answers with null when the type does not match, where Get throws.
  EXPECT_EQ(payload.TryGet<int>(), nullptr);
  // Raised without a payload, the handler's Get throws, and the exception passes through the bus
  // to the caller.
  EXPECT_THROW(Raise(ObservedEventType::LevelProgressChanged), std::logic_error) << "read as a record, holds nothing";
  Raise(ObservedEventType::LevelProgressChanged, Listener::Progress{5, 10});
  EXPECT_EQ(a.lastProgress, 5) << "the bus works on after a handler threw";
}

TEST_F(EventControllerTest, AHandlerOfADestroyedComponentIsSkipped) {
  Listener& gone = MakeListener("gone");
  Listener& stays = MakeListener("stays");
  EventController::AddListener(ObservedEventType::LevelWon, OnEvent(gone));
  EventController::AddListener(ObservedEventType::LevelWon, OnEvent(stays));
  engine.Destroy(gone.Object());
  // The object has to be really gone before the raise, so a frame is run after Destroy.
  engine.Tick(0.02f);
  EXPECT_EQ(Raise(ObservedEventType::LevelWon), (Calls{"stays"}));
}

TEST_F(EventControllerTest, ARemovalWithoutALiveBusMakesNone) {
  Listener& a = MakeListener("a");
  EventController::RemoveListener(ObservedEventType::LevelWon, OnEvent(a));
  // The scene is searched directly because EventController::Instance() could itself make the bus
  // whose absence is being checked.
  EXPECT_EQ(engine.ActiveScene().FindFirstActive<EventController>(), nullptr) << "a listener leaving made a bus";
  EventController::AddListener(ObservedEventType::LevelWon, OnEvent(a));
  EXPECT_EQ(Raise(ObservedEventType::LevelWon), (Calls{"a"})) << "the bus is still made on the first addition";
}

// A destroyed bus is not the same as one not made yet: here an addition must not create a new one,
// and Instance() stays null.
TEST_F(EventControllerTest, OnceTheBusIsDestroyedItsOperationsDoNothing) {
  Listener& a = MakeListener("a");
  EventController::AddListener(ObservedEventType::LevelWon, OnEvent(a));
  engine.Destroy(EventController::Instance()->Object());
  engine.Tick(0.02f);
  EventController::AddListener(ObservedEventType::LevelWon, OnEvent(a));
  EventController::RemoveListener(ObservedEventType::LevelWon, OnEvent(a));
  EXPECT_EQ(Raise(ObservedEventType::LevelWon), Calls{});
  EXPECT_EQ(EventController::Instance(), nullptr);
}

TEST(EventPayload, KeepsSmallAndLargeValuesAndCopiesThem) {
  EventPayload empty;
  EXPECT_FALSE(empty.HasValue());
  EXPECT_EQ(empty.TryGet<int>(), nullptr);

  EventPayload small = 7;
  EventPayload large = std::string(100, 'x');  // beyond the inline room
  EventPayload largeCopy = large;
  EXPECT_EQ(small.Get<int>(), 7);
  EXPECT_EQ(largeCopy.Get<std::string>(), std::string(100, 'x'));
  // Different addresses show that the copy holds a string of its own and does not share the one in
  // the source.
  EXPECT_NE(&largeCopy.Get<std::string>(), &large.Get<std::string>());

  EventPayload moved = std::move(large);
  EXPECT_EQ(moved.Get<std::string>().size(), 100u);
  // A payload that was moved from counts as empty, so it can be asked with HasValue() but no
  // longer read with Get.
  EXPECT_FALSE(large.HasValue());
  try {
    (void)small.Get<float>();
    FAIL() << "read as the wrong type";
  } catch (const std::logic_error& error) {
    // Types must match exactly; an int is not converted to float. The message names both the type
    // asked for and the type held, which makes a wrong read easy to trace.
    EXPECT_STREQ(error.what(), "EventPayload: read as float but it holds int");
  }
}
