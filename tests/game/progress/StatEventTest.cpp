/*
 * Tests an event that keeps an ordered list of bound callbacks and runs them with a count. The
 * receivers append one line of text per call to a shared list, so a test compares that list to
 * learn who ran, in what order and with which value. The cases cover duplicate subscriptions,
 * removal by an equal binding, changes to the list during a raise, a destroyed component as
 * receiver, and copying.
 */
#include "game/progress/StatEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace {

// Shared by the receivers below and outliving a single test, so SetUp empties it before each one.
std::vector<std::string> g_calls;

struct Listener {
  std::string name;
  void Gold(int32_t count) { g_calls.push_back(name + " " + std::to_string(count)); }
  void Other(int32_t count) { g_calls.push_back(name + " other " + std::to_string(count)); }
};

class ListenerComponent : public engine::Component {
  ENGINE_COMPONENT(ListenerComponent)
  void Gold(int32_t count) { g_calls.push_back("component " + std::to_string(count)); }
};

using GoldCallback = StatCallback<int32_t>;

class StatEventTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  StatEvent<int32_t> event;
  Listener a{"a"}, b{"b"};
};

}  // namespace

TEST_F(StatEventTest, CallbacksRunInOrderOfSubscriptionAndAreIdentifiedByReceiverAndOperation) {
  event.Subscribe(GoldCallback::Bind<&Listener::Gold>(a));
  event.Subscribe(GoldCallback::Bind<&Listener::Gold>(b));
  event.Subscribe(GoldCallback::Bind<&Listener::Other>(a));
  // A duplicate is kept as an entry of its own, so this receiver's Gold runs twice in one raise.
  event.Subscribe(GoldCallback::Bind<&Listener::Gold>(a));
  event.Invoke(7);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a 7", "b 7", "a other 7", "a 7"}));

  // A callback bound afresh removes the last subscription of the same pair only.
  g_calls.clear();
  event.Unsubscribe(GoldCallback::Bind<&Listener::Gold>(a));
  event.Invoke(8);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a 8", "b 8", "a other 8"}));
  EXPECT_EQ(event.SubscriberCount(), 3);

  // A pair never subscribed changes nothing.
  Listener c{"c"};
  event.Unsubscribe(GoldCallback::Bind<&Listener::Gold>(c));
  EXPECT_EQ(event.SubscriberCount(), 3);
}

TEST_F(StatEventTest, HasSubscribersFollowsSubscriptions) {
  EXPECT_FALSE(event.HasSubscribers());
  event.Subscribe(GoldCallback::Bind<&Listener::Gold>(a));
  EXPECT_TRUE(event.HasSubscribers());
  event.Unsubscribe(GoldCallback::Bind<&Listener::Gold>(a));
  EXPECT_FALSE(event.HasSubscribers());
  event.Invoke(1);
  EXPECT_TRUE(g_calls.empty());
}

namespace {
// Changes the event's list from inside a raise.
struct Meddler {
  StatEvent<int32_t>* event = nullptr;
  Listener* victim = nullptr;
  Listener* newcomer = nullptr;
  void Meddle(int32_t count) {
    g_calls.push_back("meddler " + std::to_string(count));
    // In the first raise the list goes from {a, meddler, b} to {a, meddler, late} while the raise
    // still walks the older one.
    event->Unsubscribe(GoldCallback::Bind<&Listener::Gold>(*victim));
    event->Subscribe(GoldCallback::Bind<&Listener::Gold>(*newcomer));
  }
};
}  // namespace

TEST_F(StatEventTest, ARaiseCallsTheListAsItStoodWhenItBegan) {
  Listener late{"late"};
  Meddler meddler{&event, &b, &late};
  event.Subscribe(GoldCallback::Bind<&Listener::Gold>(a));
  event.Subscribe(StatCallback<int32_t>::Bind<&Meddler::Meddle>(meddler));
  event.Subscribe(GoldCallback::Bind<&Listener::Gold>(b));
  event.Invoke(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a 1", "meddler 1", "b 1"}))
      << "b was removed during the raise but still runs in it; late runs from the next raise";

  g_calls.clear();
  // With victim and newcomer the same, late is taken out and put back within the raise; it runs
  // once, from the list the raise started with.
  meddler.victim = &late;  // the next raise removes late again, after it was listed
  event.Invoke(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a 2", "meddler 2", "late 2"}));
}

TEST_F(StatEventTest, AComponentReceiverIsSkippedOnceDestroyed) {
  engine::Engine engine;
  engine::SceneObject& object = engine.CreateObject("Listener");
  ListenerComponent& listener = object.AddComponent<ListenerComponent>();
  event.Subscribe(GoldCallback::Bind<&ListenerComponent::Gold>(listener));
  event.Invoke(3);
  // Nothing unsubscribes the listener, so the raise itself has to notice the dead receiver: the 4
  // is not recorded.
  engine.DestroyImmediate(object);
  event.Invoke(4);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"component 3"}));
}

TEST_F(StatEventTest, ACopyStartsWithoutSubscribers) {
  event.Subscribe(GoldCallback::Bind<&Listener::Gold>(a));
  // The source has one subscriber at this point, yet raising the copy with 5 reaches nobody.
  StatEvent<int32_t> copy(event);
  EXPECT_FALSE(copy.HasSubscribers());
  copy.Invoke(5);
  EXPECT_TRUE(g_calls.empty());
}
