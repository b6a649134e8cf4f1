// Cost of one physics step with 1, 100 and 1,000 dynamic balls resting on a pitch among 50
// trigger volumes (every ball has a ground contact; some sit inside triggers), and the heap
// allocations a warm step makes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "bench/support/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;

namespace {

void BuildPitch(Engine& engine, int balls) {
  SceneObject& ground = engine.CreateObject("Ground");
  ground.GetTransform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {200, 1, 200};

  // 50 trigger volumes, 10 x 5, spread over the area the balls cover.
  for (int i = 0; i < 50; ++i) {
    SceneObject& t = engine.CreateObject("Trigger");
    t.GetTransform().SetPosition({(i % 10) * 5.0f - 22.5f, 1, (i / 10) * 10.0f - 20});
    auto& box = t.AddComponent<BoxCollider>();
    box.size = {3, 3, 3};
    box.isTrigger = true;
  }
  // Balls on a square grid, 1.5 apart, resting on the ground.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(balls))));
  for (int i = 0; i < balls; ++i) {
    SceneObject& b = engine.CreateObject("Ball");
    b.GetTransform().SetPosition({(i % side) * 1.5f - side * 0.75f, 0.5f, (i / side) * 1.5f - side * 0.75f});
    b.AddComponent<Rigidbody>();
    b.AddComponent<SphereCollider>().radius = 0.5f;
  }
}

void BM_PhysicsStep(benchmark::State& state) {
  const int balls = static_cast<int>(state.range(0));
  Engine engine;
  PhysicsWorld& world = engine.System<PhysicsWorld>();
  BuildPitch(engine, balls);
  for (int i = 0; i < 200; ++i) world.PhysicsStep(engine.FixedStep());  // settle and warm up

  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) world.PhysicsStep(engine.FixedStep());
  bench::ReportAllocationsPerIteration(state, before, "allocs/step");

  state.counters["balls"] = balls;
  // Seconds per ball and step: time divided by (iterations x balls).
  state.counters["per_ball"] = benchmark::Counter(
      static_cast<double>(balls), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
