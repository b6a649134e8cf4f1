// Content: loading cost as scenes grow, instantiating a template (with its reference remapping),
// and running a wired event, which happens during play and must not allocate.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/TypeRegistry.h"
#include "platform/content/WiredEvent.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace engine;

namespace {

// Receiving end of the wired events: both operations change a member, so a call leaves a visible
// effect on the component instead of being empty work.
class Receiver : public Component {
  ENGINE_COMPONENT(Receiver)
  int hits = 0;
  float total = 0;
  void Hit() { ++hits; }
  void Add(float value) { total += value; }
};

// Holds plain values, a vector, an object reference, a component handle, a list of transforms and
// an event, so loading or copying one object goes through each of these field kinds.
class Wiring : public Component {
  ENGINE_COMPONENT(Wiring)
  float speed = 1;
  int32_t count = 0;
  Vector3 offset{0, 0, 0};
  ObjectRef next;
  Handle<Receiver> receiver;
  std::vector<TransformRef> points;
  WiredEvent onHit;
};

// The strings here must match the keys and operation names in the JSON built below; renaming one
// means changing both. Each benchmark calls this before it makes a loader on the registry.
void Register(TypeRegistry& types) {
  types.AddComponentType<Receiver>().Operation("Hit", &Receiver::Hit).Operation("Add", &Receiver::Add);
  types.AddComponentType<Wiring>()
      .Field("speed", &Wiring::speed)
      .Field("count", &Wiring::count)
      .Field("offset", &Wiring::offset)
      .Field("next", &Wiring::next)
      .Field("receiver", &Wiring::receiver)
      .Field("points", &Wiring::points)
      .Field("onHit", &Wiring::onHit);
}

// A root "Root" with `count` children "O<i>", each wired to the previous one.
std::string ChainObject(int count) {
  std::string children;
  for (int i = 0; i < count; ++i) {
    std::string self = "Root/O" + std::to_string(i);
    // The first child has no predecessor and is wired to itself: i = 0 gives Root/O0, i = 3 gives
    // Root/O2. Every path thus names an object inside this same tree.
    std::string previous = "Root/O" + std::to_string(i > 0 ? i - 1 : 0);
    children += (i ? "," : "") + std::string(R"({"name": "O)") + std::to_string(i) +
                R"(", "transform": {"position": [1, 2, 3]}, "components": [{"type": "Receiver"}, {"type": "Wiring",
        "speed": 2.5, "count": 3, "offset": [1, 0, 0], "next": {"object": ")" +
                previous + R"("}, "receiver": {"component": ")" + previous + R"("}, "points": [{"object": ")" + self +
                R"("}], "onHit": [{"object": ")" + previous +
                R"(", "component": "Receiver", "operation": "Add", "argument": 1}]}]})";
  }
  // A bare object, usable as a template file as it stands; the scene benchmark wraps it in an
  // "objects" array.
  return R"({"name": "Root", "children": [)" + children + "]}";
}

}  // namespace

static void BM_LoadScene(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  TypeRegistry types;
  Register(types);
  auto source = std::make_shared<MemorySource>();
  source->Add("scenes/s.json", R"({"objects": [)" + ChainObject(static_cast<int>(state.range(0))) + "]}");
  for (auto _ : state) {
    // A new loader for each iteration, so nothing one loader holds carries over to the next load.
    // Its construction and the release of the scene are part of the measured time.
    ContentLoader loader(types, source);
    auto scene = loader.LoadScene("scenes/s.json");
    if (!scene.Ok()) state.SkipWithError(ToText(scene.errors).c_str());
    benchmark::DoNotOptimize(scene.value.get());
  }
  // N is the number of children; the root comes on top, so N = 16 loads 17 objects.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadScene)->RangeMultiplier(4)->Range(16, 1024)->Complexity()->Unit(benchmark::kMicrosecond);

static void BM_InstantiateTemplate(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  TypeRegistry types;
  Register(types);
  auto source = std::make_shared<MemorySource>();
  source->Add("templates/t.json", ChainObject(static_cast<int>(state.range(0))));
  ContentLoader loader(types, source);
  auto root = loader.LoadTemplate("templates/t.json");
  Engine engine;
  for (auto _ : state) {
    SceneObject& copy = engine.Instantiate(*root.value);
    // Destroying the copy within the iteration keeps the engine from filling up with copies as
    // iterations go on; the time reported covers both making and destroying.
    engine.DestroyImmediate(copy);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InstantiateTemplate)->RangeMultiplier(4)->Range(4, 256)->Complexity()->Unit(benchmark::kMicrosecond);

static void BM_WiredEventInvoke(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  TypeRegistry types;
  Register(types);
  auto source = std::make_shared<MemorySource>();
  source->Add("scenes/s.json", R"({"objects": [{"name": "A", "components": [{"type": "Receiver"}]},
    {"name": "Systems", "children": [{"name": "B", "components": [{"type": "Receiver"}]}]},
    {"name": "C", "components": [{"type": "Wiring", "onHit": [
      {"object": "A", "component": "Receiver", "operation": "Hit"},
      {"object": "A", "component": "Receiver", "operation": "Add", "argument": 0.5},
      {"scene": "Systems/B", "component": "Receiver", "operation": "Hit"},
      {"scene": "Systems/B", "component": "Receiver", "operation": "Add", "argument": 2}]}]}]})");
  ContentLoader loader(types, source);
  auto scene = loader.LoadScene("scenes/s.json");
  Engine engine;
  // The scene is moved into the engine, so the event is looked up afterwards through the active
  // scene, and the reference to it is good only while that scene lives.
  engine.LoadScene(std::move(scene.value));
  const WiredEvent& event = engine.ActiveScene().Find("C")->GetComponent<Wiring>()->onHit;
  // One call before the allocation count is read keeps any first-call setup out of the figure.
  event.Invoke();
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) event.Invoke();
  bench::ReportAllocationsPerIteration(state, before, "allocs/invoke");
  // Matches the four onHit entries in the JSON above, two per receiver; keep it in step when
  // entries are added or removed.
  state.counters["calls"] = 4;
}
BENCHMARK(BM_WiredEventInvoke);
BENCHMARK_MAIN();
