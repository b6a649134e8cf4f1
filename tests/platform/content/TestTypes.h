#pragma once
// Small component, asset and record types that cover every kind of authored field.

#include <memory>
#include <string>
#include <vector>

#include "platform/content/TypeRegistry.h"
#include "platform/content/WiredEvent.h"

namespace content_test {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

enum class Mood { Calm = 0, Angry = 3 };

/// An asset with authored fields and run-time state of its own (a draw counter, subscribers).
class Tuning : public engine::Asset {
 public:
  std::string_view TypeName() const override { return "Tuning"; }
  float strength = 1.5f;
  engine::AnimationCurve falloff;
  std::vector<int32_t> steps{1, 2};
  // Run-time state: not registered, never read from content.
  int draws = 0;
  std::vector<int> subscribers;
  int Draw() { return ++draws; }
};

/// An asset referring to other assets and to a template.
class Note : public engine::Asset {
 public:
  std::string_view TypeName() const override { return "Note"; }
  std::string text = "none";
  std::shared_ptr<Tuning> tuning;
  std::vector<std::shared_ptr<engine::Asset>> attachments;
  engine::ObjectRef prefab;
  engine::WiredEvent onRead;
};

struct Waypoint {
  std::string label = "wp";
  Vector3 offset{0, 0, 0};
  engine::TransformRef marker;
  std::vector<engine::ObjectRef> extras;
};

struct Panel {
  engine::ObjectRef self;
  Waypoint corner;
  int32_t order = 4;
};

/// The receiver of wired calls and designer buttons.
class Counter : public engine::Component {
  ENGINE_COMPONENT(Counter)
  int hits = 0;
  float lastNumber = 0;
  int32_t lastInt = 0;
  bool lastFlag = false;
  std::string lastText;
  const Tuning* lastTuning = nullptr;
  std::vector<std::string>* journal = nullptr;

  void Hit() {
    ++hits;
    if (journal) journal->push_back(Object().Name() + ".Hit");
  }
  void Scale(float value) { lastNumber = value; }
  void Add(int32_t value) { lastInt += value; }
  void Toggle(bool value) { lastFlag = value; }
  void Say(const std::string& value) {
    lastText = value;
    if (journal) journal->push_back(Object().Name() + ".Say " + value);
  }
  void Use(const Tuning& tuning) { lastTuning = &tuning; }
  int TryHit() { return ++hits; }

 private:
  friend void RegisterTestTypes(engine::TypeRegistry&);
  void Reset() { hits = 0; }
};

/// A component base that content refers to without naming a concrete type.
class Marker : public engine::Component {
 public:
  virtual int Size() const = 0;
};
class BoxMarker : public Marker {
  ENGINE_COMPONENT(BoxMarker)
  int Size() const override { return 2; }
};
class BallMarker : public Marker {
  ENGINE_COMPONENT(BallMarker)
  int Size() const override { return 1; }
};

/// Every kind of field, with construction defaults that differ from zero.
class Probe : public engine::Component {
  ENGINE_COMPONENT(Probe)
  bool flag = true;
  int32_t count = 7;
  float speed = 2.5f;
  std::string label = "probe";
  Mood mood = Mood::Angry;
  Vector2 size{1, 2};
  Vector3 offset{3, 4, 5};
  Color tint{0.5f, 0.5f, 0.5f, 1};
  engine::AnimationCurve curve;
  std::vector<float> weights{9};
  std::vector<std::vector<int32_t>> grid;
  engine::ObjectRef other;
  engine::TransformRef anchor;
  engine::Handle<Counter> counter;
  engine::Handle<Marker> marker;
  std::shared_ptr<Tuning> tuning;
  std::vector<std::shared_ptr<Tuning>> tunings;
  std::shared_ptr<Note> note;
  Waypoint waypoint;
  std::vector<Waypoint> route;
  Panel panel;
  engine::ObjectRef prefab;
  engine::WiredEvent onPoke;

  // Seen by the creation hook: the fields are set before any hook runs.
  int countAtCreate = -1;

 protected:
  void OnCreate() override { countAtCreate = count; }
};

/// A component that cannot do without its target.
class Linker : public engine::Component {
  ENGINE_COMPONENT(Linker)
  engine::Handle<Counter> target;
  std::vector<engine::ObjectRef> chain;
};

void RegisterTestTypes(engine::TypeRegistry& types);

}  // namespace content_test
