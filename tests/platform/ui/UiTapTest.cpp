/*
 * Checks which button a tap reaches and what a click then runs. A tap looks for the topmost button
 * under the point, by canvas and then hierarchy order, passing over those that are disabled,
 * hidden, locked or under no canvas; the one it finds is clicked, and a tap that finds none is
 * recorded as missed. The remaining tests cover the button's handler list: adding and removing by
 * id or by receiver and operation, destroyed receivers, changes made during a click, and copies of
 * a template.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/UiGroup.h"
#include "tests/platform/ui/UiTestScene.h"

using namespace engine;

namespace {

// The middle of the 540 x 960 screen, where a rect with centre anchors and anchored position (0,
// 0) lands.
const Vector2 kCentre{270, 480};

class UiTapTest : public ui_test::UiScene {
 protected:
  // Two buttons of 200 x 200 units at the centre of `parent`; the second is later in hierarchy
  // order, so drawn on top. Clicks are written to `hits` by name.
  struct Pair {
    UiButton* bottom;
    UiButton* top;
  };
  Pair AddPair(SceneObject& parent) {
    // The elements of a braced list are evaluated from left to right, so Bottom is created first
    // and Top becomes the later sibling. Plain function arguments would not promise that order.
    Pair pair{&AddButton("Bottom", {0, 0}, {200, 200}, &parent), &AddButton("Top", {0, 0}, {200, 200}, &parent)};
    pair.bottom->AddClickHandler([this] { hits.push_back("Bottom"); });
    pair.top->AddClickHandler([this] { hits.push_back("Top"); });
    return pair;
  }
  std::vector<std::string> hits;
};

// A receiver whose member operations are click handlers.
class Counter : public Component {
  ENGINE_COMPONENT(Counter)
  int clicks = 0;
  int checks = 0;
  void Count() { ++clicks; }
  bool Check() { return ++checks > 0; }  // a handler's result is ignored
};

// Outlives the tests, so a test that reads it has to reset it first.
int g_globalClicks = 0;

// Counts into a global, so a call on a receiver that is gone would still show.
class GlobalCounter : public Component {
  ENGINE_COMPONENT(GlobalCounter)
  void Count() { ++g_globalClicks; }
};

}  // namespace

TEST_F(UiTapTest, ATapReachesTheTopmostButtonThatAcceptsIt) {
  struct Case {
    const char* what;
    std::function<void(UiButton& top, SceneObject& layer)> change;
    std::string expected;  // "" for a miss
  };
  const Case cases[] = {
      {"both accept: the later one is on top", [](UiButton&, SceneObject&) {}, "Top"},
      {"top not interactable", [](UiButton& b, SceneObject&) { b.interactable = false; }, "Bottom"},
      {"top component disabled", [](UiButton& b, SceneObject&) { b.SetEnabled(false); }, "Bottom"},
      {"top object inactive", [](UiButton& b, SceneObject&) { b.Object().SetActive(false); }, "Bottom"},
      {"top scaled to zero",
       [](UiButton& b, SceneObject&) {
         b.GetTransform().SetLocalScale({0, 0, 0});
       },
       "Bottom"},
      {"top under a locked group",
       [](UiButton& b, SceneObject&) { b.Object().AddComponent<UiGroup>().interactable = false; }, "Bottom"},
      {"top under a transparent group", [](UiButton& b, SceneObject&) { b.Object().AddComponent<UiGroup>().alpha = 0; },
       "Bottom"},
      {"top under a half-transparent group",
       [](UiButton& b, SceneObject&) { b.Object().AddComponent<UiGroup>().alpha = 0.5f; }, "Top"},
      {"top moved away",
       [](UiButton& b, SceneObject&) {
         // 400 units are 200 pixels: the button now spans x from 420 to 520 and no longer covers
         // the tap at 270.
         b.GetComponent<UiRect>()->SetAnchoredPosition({400, 0});
       },
       "Bottom"},
      {"a locked group above both",
       [](UiButton&, SceneObject& layer) { layer.AddComponent<UiGroup>().interactable = false; }, ""},
      {"both hidden with their parent",
       [](UiButton&, SceneObject& layer) {
         layer.GetTransform().SetLocalScale({0, 0, 0});
       },
       ""},
  };
  for (const Case& c : cases) {
    SceneObject& layer = canvasObject.CreateChild(c.what);
    // As large as the canvas and centred on it, so the pair's centre is still the screen's centre.
    layer.AddComponent<UiRect>().SetSizeDelta({1080, 1920});
    Pair pair = AddPair(layer);
    c.change(*pair.top, layer);
    hits.clear();
    // Both results are checked below: the returned button shows what was found, the names in hits
    // show whose handlers ran.
    UiButton* reached = Ui().Tap(kCentre);
    if (c.expected.empty()) {
      EXPECT_TRUE(hits.empty()) << c.what;
      EXPECT_EQ(reached, nullptr) << c.what;
    } else {
      EXPECT_EQ(hits, std::vector<std::string>{c.expected}) << c.what;
      EXPECT_EQ(reached, c.expected == "Top" ? pair.top : pair.bottom) << c.what;
    }
    layer.SetActive(false);  // out of the way of the next case
  }
}

TEST_F(UiTapTest, ALaterCanvasIsOnTopAndButtonsOutsideCanvasesTakeNoTaps) {
  Pair first = AddPair(canvasObject);
  SceneObject& overlay = engine.CreateObject("Overlay");
  overlay.AddComponent<Canvas>();
  UiButton& cover = AddButton("Cover", {0, 0}, {100, 100}, &overlay);
  int coverClicks = 0;
  cover.AddClickHandler([&] { ++coverClicks; });
  EXPECT_EQ(Ui().Tap(kCentre), &cover);
  EXPECT_EQ(coverClicks, 1);
  // The cover reaches x = 295 and the pair's buttons x = 320, so 310 hits the pair alone.
  EXPECT_EQ(Ui().Tap({270 + 40, 480}), first.top) << "beyond the cover's 50 pixels";

  SceneObject& loose = engine.CreateObject("Loose");
  // Far larger than the screen, so that having no canvas is what keeps it from being tapped, not
  // its place.
  loose.AddComponent<UiRect>().SetSizeDelta({5000, 5000});
  loose.AddComponent<UiButton>();
  overlay.SetActive(false);
  EXPECT_EQ(Ui().Tap(kCentre), first.top) << "a button under no canvas is not drawn, so not tapped";
}

TEST_F(UiTapTest, CanvasesStackInHierarchyOrderWithTheGroupsAboveThem) {
  struct Case {
    const char* what;
    // Builds a covering button over the fixture's pair under a second canvas; returns what a
    // tap at the centre reaches, given the pair's top button.
    std::function<UiButton*(SceneObject& overlay, UiButton& cover, UiButton& pairTop)> arrange;
  };
  const Case cases[] = {
      {"a later root canvas covers the earlier one", [](SceneObject&, UiButton& cover, UiButton&) { return &cover; }},
      {"enabled again, the earlier root canvas stays below",
       [this](SceneObject&, UiButton& cover, UiButton&) {
         // If canvases were stacked in the order they were enabled, this would bring the earlier
         // one to the top.
         canvas->SetEnabled(false);
         canvas->SetEnabled(true);
         return &cover;
       }},
      {"a locked group above the covering canvas lets taps through",
       [](SceneObject& overlay, UiButton&, UiButton& pairTop) {
         // The group sits on the overlay's parent, outside the canvas itself, so the search for
         // groups has to go on above the canvas.
         overlay.Parent()->AddComponent<UiGroup>().interactable = false;
         return &pairTop;
       }},
      {"a transparent group above the covering canvas lets taps through",
       [](SceneObject& overlay, UiButton&, UiButton& pairTop) {
         overlay.Parent()->AddComponent<UiGroup>().alpha = 0;
         return &pairTop;
       }},
      {"a canvas inside a disabled one still covers",
       [](SceneObject& overlay, UiButton& cover, UiButton&) {
         // No longer a root canvas and in no laid-out tree, the overlay stays where it is put.
         SceneObject& holder = *overlay.Parent();
         holder.AddComponent<Canvas>().SetEnabled(false);
         // No layout scales the overlay here, so the holder takes over the part of a root canvas:
         // its origin at the screen's centre and half a pixel per unit. The cover's 100 units then
         // span x from 245 to 295, as in the other cases.
         holder.GetTransform().SetLocalPosition({kCentre.x, kCentre.y, 0});
         holder.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
         overlay.GetTransform().SetLocalPosition({0, 0, 0});
         overlay.GetTransform().SetLocalScale({1, 1, 1});
         return &cover;
       }},
  };
  for (const Case& c : cases) {
    SceneObject& layer = canvasObject.CreateChild(c.what);
    layer.AddComponent<UiRect>().SetSizeDelta({1080, 1920});
    Pair pair = AddPair(layer);
    SceneObject& holder = engine.CreateObject(std::string("Holder of ") + c.what);
    SceneObject& overlay = holder.CreateChild("Overlay");
    overlay.AddComponent<Canvas>();
    UiButton& cover = AddButton("Cover", {0, 0}, {100, 100}, &overlay);
    UiButton* expected = c.arrange(overlay, cover, *pair.top);
    // ButtonAt finds the button without clicking it, so asking twice has no effect on the
    // handlers.
    EXPECT_EQ(Ui().ButtonAt(kCentre), expected) << c.what;
    EXPECT_EQ(Ui().ButtonAt({270 + 40, 480}), pair.top) << c.what << ": beyond the cover's 50 pixels";
    layer.SetActive(false);  // out of the way of the next case
    holder.SetActive(false);
  }
}

TEST_F(UiTapTest, TapsThatReachNoButtonAreRecorded) {
  AddPair(canvasObject);
  engine.Tick(0.5f);
  EXPECT_EQ(Ui().Tap({10, 10}), nullptr);
  // This tap succeeds and must leave the position and time of the earlier miss as they were.
  EXPECT_EQ(Ui().Tap(kCentre) != nullptr, true);
  EXPECT_EQ(Ui().TapCount(), 2);
  EXPECT_EQ(Ui().MissedTapCount(), 1);
  EXPECT_EQ(Ui().LastMissedTapPosition(), Vector2(10, 10));
  EXPECT_DOUBLE_EQ(Ui().LastMissedTapTime(), 0.5);
  EXPECT_TRUE(hits == std::vector<std::string>{"Top"});
}

TEST_F(UiTapTest, InjectedTapsAreDeliveredAtTheStartOfTheNextFrameOnly) {
  Pair pair = AddPair(canvasObject);
  Input& input = engine.System<Input>();
  input.InjectTap(kCentre.x, kCentre.y);
  input.InjectTap(10, 10);
  EXPECT_TRUE(hits.empty()) << "nothing happens before the frame";
  engine.Tick(0.02f);
  // Both taps arrive in one frame and in order: the first reaches Top, the second misses at (10,
  // 10) and leaves the pointer there.
  EXPECT_EQ(hits, std::vector<std::string>{"Top"});
  EXPECT_EQ(Ui().MissedTapCount(), 1);
  EXPECT_EQ(input.PointerPosition(), Vector2(10, 10)) << "the pointer is where it last tapped";
  engine.Tick(0.02f);
  EXPECT_EQ(hits.size(), 1u) << "a tap is delivered once";
  EXPECT_EQ(pair.top->ClickCount(), 1);
}

TEST_F(UiTapTest, MemberHandlersAreAddedAndRemovedByReceiverAndOperation) {
  UiButton& button = AddButton("Button", {0, 0}, {100, 100});
  SceneObject& holder = engine.CreateObject("Holder");
  // Two receivers of one type on one object, so neither the type nor the object is enough to tell
  // their handlers apart.
  Counter& a = holder.AddComponent<Counter>();
  Counter& b = holder.AddComponent<Counter>();
  button.AddClickHandler<&Counter::Count>(a);
  button.AddClickHandler<&Counter::Count>(a);
  button.AddClickHandler<&Counter::Count>(b);
  button.AddClickHandler<&Counter::Check>(a);
  button.Click();
  EXPECT_EQ(a.clicks, 2) << "added twice, runs twice";
  EXPECT_EQ(b.clicks, 1);
  EXPECT_EQ(a.checks, 1);

  // Removal takes out one match per call. Of the four handlers, this call and the one for Check
  // leave two: Count on a and Count on b. The next click therefore brings a to 2 + 1 = 3 and b to
  // 2.
  EXPECT_TRUE(button.RemoveClickHandler<&Counter::Count>(a));
  EXPECT_FALSE(button.RemoveClickHandler<&Counter::Check>(b)) << "b never added Check";
  EXPECT_TRUE(button.RemoveClickHandler<&Counter::Check>(a));
  EXPECT_EQ(button.ClickHandlerCount(), 2);
  button.Click();
  EXPECT_EQ(a.clicks, 3) << "one of the two remains";
  EXPECT_EQ(b.clicks, 2);
  EXPECT_EQ(a.checks, 1);
}

TEST_F(UiTapTest, AHandlerOfADestroyedReceiverIsSkipped) {
  UiButton& button = AddButton("Button", {0, 0}, {100, 100});
  SceneObject& holder = engine.CreateObject("Holder");
  g_globalClicks = 0;
  button.AddClickHandler<&GlobalCounter::Count>(holder.AddComponent<GlobalCounter>());
  int plain = 0;
  button.AddClickHandler([&] { ++plain; });
  button.Click();
  EXPECT_EQ(g_globalClicks, 1);
  engine.Destroy(holder);
  // Destroy is given a frame to complete before the button is clicked again.
  engine.Tick(0.02f);
  button.Click();
  EXPECT_EQ(g_globalClicks, 1) << "the receiver is gone";
  EXPECT_EQ(plain, 2) << "the other handlers still run";
}

TEST_F(UiTapTest, HandlersChangingTheListDuringAClickTakeEffectFromTheNextClick) {
  UiButton& button = AddButton("Button", {0, 0}, {100, 100});
  std::vector<std::string> calls;
  // Declared ahead of the handler that captures it by reference, because the id is known only once
  // AddClickHandler has returned.
  ClickHandlerId self = 0;
  self = button.AddClickHandler([&] {
    calls.push_back("once");
    // The handler goes on using its captures after removing itself, so the button has to keep the
    // running callable alive until it returns.
    button.RemoveClickHandler(self);
    button.AddClickHandler([&] { calls.push_back("added"); });
  });
  button.AddClickHandler([&] { calls.push_back("second"); });
  button.Click();
  // The click works through the list as it stood at the start: removing the first entry must not
  // skip the second, and the new entry has to wait.
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "second"}));
  calls.clear();
  button.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "added"}));
  EXPECT_FALSE(button.RemoveClickHandler(self)) << "already removed";
  // No handler has the id 0, so removing it reports false.
  EXPECT_FALSE(button.RemoveClickHandler(ClickHandlerId{0}));
}

TEST_F(UiTapTest, ClickRunsHandlersEvenWhenNotInteractableButTapsDoNot) {
  UiButton& button = AddButton("Button", {0, 0}, {100, 100});
  int clicks = 0;
  button.AddClickHandler([&] { ++clicks; });
  button.interactable = false;
  EXPECT_FALSE(button.AcceptsTaps());
  Ui().Tap(kCentre);
  EXPECT_EQ(clicks, 0);
  // Click is the direct call and skips the AcceptsTaps check, so code can press a button that the
  // player cannot.
  button.Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTapTest, CopiesKeepInteractableButNotHandlers) {
  auto tmpl = SceneObject::CreateDetached("Template");
  tmpl->AddComponent<UiRect>();
  UiButton& original = tmpl->AddComponent<UiButton>();
  original.interactable = false;
  // An empty handler is enough, as the copy is judged by its handler count.
  original.AddClickHandler([] {});
  SceneObject& copy = engine.Instantiate(*tmpl, &canvasObject.GetTransform());
  EXPECT_FALSE(copy.GetComponent<UiButton>()->interactable);
  EXPECT_EQ(copy.GetComponent<UiButton>()->ClickHandlerCount(), 0);
}
