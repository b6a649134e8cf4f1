#pragma once
// A root canvas of 1080 x 1920 units on the headless 540 x 960 screen, a main camera at the
// origin looking along +z (60 degree field of view), and a frame clock of 0.05 s.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace hud_test {

/// Seconds per frame of every test here.
inline constexpr float kFrame = 0.05f;

class HudScene : public ::testing::Test {
 protected:
  HudScene() : canvasObject(engine.CreateObject("Canvas")) { canvasObject.AddComponent<engine::Canvas>(); }

  /// Runs frames until `seconds` of game time have passed since the start.
  void RunUntil(double seconds) {
    while (engine.GameTime() + 1e-6 < seconds) engine.Tick(kFrame);
  }
  /// Runs `count` frames.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Tick(kFrame);
  }

  /// The main camera, at the origin looking along +z.
  engine::Camera& AddCamera() {
    engine::SceneObject& object = engine.CreateObject("Main Camera");
    return object.AddComponent<engine::Camera>();
  }

  /// A centre-anchored rect with a label under `parent` (the canvas when none).
  engine::SceneObject& AddLabelObject(const char* name, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& object = (parent ? *parent : canvasObject).CreateChild(name);
    engine::UiRect& rect = object.AddComponent<engine::UiRect>();
    rect.SetSizeDelta({200, 80});
    object.AddComponent<engine::UiText>().text = name;
    return object;
  }

  engine::Engine engine;
  engine::TweenSystem& tweens = engine.System<engine::TweenSystem>();
  engine::SceneObject& canvasObject;
};

}  // namespace hud_test
