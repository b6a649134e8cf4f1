#pragma once
// A root canvas of 1080 x 1920 units on the headless 540 x 960 screen (half a pixel per unit),
// and helpers to put rects, buttons and groups on it.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace ui_test {

class UiScene : public ::testing::Test {
 protected:
  UiScene() : canvasObject(engine.CreateObject("Canvas")) { canvas = &canvasObject.AddComponent<engine::Canvas>(); }

  /// A child rect anchored at its parent's centre, `size` units, pivot at its centre.
  engine::UiRect& AddRect(engine::SceneObject& parent, const char* name, engine::Vector2 position,
                          engine::Vector2 size) {
    engine::SceneObject& object = parent.CreateChild(name);
    engine::UiRect& rect = object.AddComponent<engine::UiRect>();
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
  }

  /// A button on a centre-anchored rect under `parent` (the canvas when none is given).
  engine::UiButton& AddButton(const char* name, engine::Vector2 position, engine::Vector2 size,
                              engine::SceneObject* parent = nullptr) {
    engine::UiRect& rect = AddRect(parent ? *parent : canvasObject, name, position, size);
    return rect.Object().AddComponent<engine::UiButton>();
  }

  engine::UiSystem& Ui() { return engine.System<engine::UiSystem>(); }

  engine::Engine engine;
  engine::SceneObject& canvasObject;
  engine::Canvas* canvas = nullptr;
};

}  // namespace ui_test
