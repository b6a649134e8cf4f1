#pragma once
// The part of --trace that shows the effects: every wired call as it runs (the designer's
// reactions to a goal: shake, coin burst, scale pulses, popups), the camera shaker starting and
// coming to rest, fill bars filling and filled, and the end of every coin burst.

#include <functional>
#include <string>
#include <vector>

#include "framework/effects/UI_ProgressBarController.h"
#include "platform/core/Handle.h"

namespace engine {
class Engine;
}

namespace app {

/// Watches the effects of a loaded scene and prints what they do through `print`.
class EffectsTrace {
 public:
  using Print = std::function<void(const std::string& line)>;

  /// Starts watching the running engine's scene: its wired calls, its shaker, its fill bars and
  /// its bursts as they are now (copies made later are seen through their wired calls only).
  EffectsTrace(engine::Engine& engine, Print print);

  /// Prints the shaker's and the bars' changes of the frame just played.
  void AfterFrame();

 private:
  struct WatchedBar {
    engine::Handle<D_Framework::UI_ProgressBarController> bar;
    bool filling = false;
  };

  engine::Engine& engine_;
  Print print_;
  bool shaking_ = false;
  std::vector<WatchedBar> bars_;
};

}  // namespace app
