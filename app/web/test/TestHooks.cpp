// Hooks linked only into the web test's page (build-web/test-page/), never into the page that
// `make web` ships.

#include <emscripten.h>

#include "app/web/WebPage.h"
#include "framework/core/events/EventController.h"

// One kick input on the game's bus, as the ball loop benchmark raises it: the page's test keeps
// twenty balls in flight with it, more than a player's taps (bursts of three) can. It goes round
// the inputs, so the session's recording ends at the first.
extern "C" EMSCRIPTEN_KEEPALIVE void kc_kick() {
  if (!app::PageRunning()) return;
  app::EndPageRecording();
  D_Framework::Events::EventController::TriggerEvent(D_Framework::Events::ObservedEventType::InputReceived);
}
