#pragma once
// A headless scene for the level flow: an in-memory store, level templates made in code, a
// LevelController over them, a recorder of every bus event with the frame it came on, and a fixed
// frame delta of 1/60 s so that timings are whole numbers of frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/events/EventController.h"
#include "game/GameTypes.h"
#include "game/level/Level.h"
#include "game/level/LevelController.h"
#include "game/level/LevelEventData.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/support/TestLog.h"

namespace level_test {

using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::EventPayload;
using D_Framework::Events::ObservedEventType;

/// One bus event as the recorder saw it.
struct BusEvent {
  int64_t frame;
  std::string text;  // "LevelProgressChanged 0/5", "LevelInitialized 7 2", "InputReceived"
};

/// Subscribes to every bus event in its creation step and writes them down.
class BusRecorder : public engine::Component {
  ENGINE_COMPONENT(BusRecorder)

  std::vector<BusEvent> events;

  /// The texts of the recorded events, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const BusEvent& e : events) texts.push_back(e.text);
    return texts;
  }
  /// The frames of the recorded events with text `text`.
  std::vector<int64_t> FramesOf(const std::string& text) const {
    std::vector<int64_t> frames;
    for (const BusEvent& e : events)
      if (e.text == text) frames.push_back(e.frame);
    return frames;
  }
  int Count(const std::string& text) const { return static_cast<int>(FramesOf(text).size()); }
  /// The LevelInitialized payloads seen.
  std::vector<LevelInitializedData> initialized;

 protected:
  void OnCreate() override {
    Listen<ObservedEventType::InputReceived, &BusRecorder::OnInput>();
    Listen<ObservedEventType::LevelStarted, &BusRecorder::OnStarted>();
    Listen<ObservedEventType::LevelProgressChanged, &BusRecorder::OnProgress>();
    Listen<ObservedEventType::LevelWon, &BusRecorder::OnWon>();
    Listen<ObservedEventType::LevelInitialized, &BusRecorder::OnInitialized>();
  }

 private:
  template <ObservedEventType Type, auto Method>
  void Listen() {
    EventController::AddListener(Type, D_EventHandler::Bind<Method>(*this));
  }
  void Add(std::string text) { events.push_back({engine::Engine::Current().FrameCount(), std::move(text)}); }
  void OnInput() { Add("InputReceived"); }
  void OnStarted() { Add("LevelStarted"); }
  void OnWon() { Add("LevelWon"); }
  void OnProgress(const EventPayload& arg) {
    const auto& data = arg.Get<LevelProgressChangedData>();
    Add(engine::Format("LevelProgressChanged {0}/{1}", data.currentProgress, data.targetProgress));
  }
  void OnInitialized(const EventPayload& arg) {
    const auto& data = arg.Get<LevelInitializedData>();
    initialized.push_back(data);
    Add(engine::Format("LevelInitialized {0} {1}", data.levelIndex, data.tutorialSequenceLength));
  }
};

class LevelScene : public ::testing::Test {
 protected:
  static constexpr float kFrameDelta = 1.0f / 60.0f;

  LevelScene() : store(engine::PreferenceStore::OpenInMemory()) {
    RegisterGameTypes(types);
    engine::PreferenceStore::SetActive(store.get());
    recorder = &engine.CreateObject("Recorder").AddComponent<BusRecorder>();
  }
  ~LevelScene() override { engine::PreferenceStore::SetActive(nullptr); }

  /// A template named `name` whose root carries a Level with these values.
  Level& AddTemplate(const std::string& name, int32_t scoreRequirement = 5, float levelStartDelay = 2) {
    templates.push_back(engine::SceneObject::CreateDetached(name));
    Level& level = templates.back()->AddComponent<Level>();
    level.scoreRequirement = scoreRequirement;
    level.levelStartDelay = levelStartDelay;
    return level;
  }

  /// Creates LevelController over the templates in the running engine; its creation step loads
  /// the saved index.
  LevelController& StartLevelController(int32_t alwaysCreatedIndex = -1) {
    engine::SceneObject& object = engine::Engine::Current().CreateObject("LevelController");
    object.SetActive(false);
    levels = &object.AddComponent<LevelController>();
    for (const auto& t : templates) levels->levelPrefabs.push_back(t ? t->GetHandle() : engine::ObjectRef());
    levels->alwaysCreatedIndex = alwaysCreatedIndex;
    object.SetActive(true);
    return *levels;
  }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) engine.Tick(kFrameDelta);
  }

  /// Runs the designer button `name` of `component` as the inspector and `--call` do.
  void RunButton(engine::Component& component, const std::string& name) {
    const engine::TypeInfo* type = types.FindType(component.TypeName());
    ASSERT_NE(type, nullptr) << component.TypeName() << " is registered";
    auto button = type->FindButton(name);
    ASSERT_NE(button, nullptr) << component.TypeName() << "." << name << " is a designer button";
    button->run(component);
  }

  testing_support::QuietCapture log;
  engine::TypeRegistry types;
  std::unique_ptr<engine::PreferenceStore> store;
  std::vector<std::unique_ptr<engine::SceneObject>> templates;
  engine::Engine engine;
  BusRecorder* recorder = nullptr;
  LevelController* levels = nullptr;
};

}  // namespace level_test
