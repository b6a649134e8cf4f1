// A frame of the shipped first level against the floor Bullet sets: the real frame (scripts, UI,
// tweens, the physics wrapper and its Bullet world) beside a bare Bullet world built from the
// same level's bodies (the same spheres, boxes and triggers, masses and damping, the same layers'
// filtering) that replays, frame by frame, the poses and velocities the bodies had in a recorded
// stretch of the same play, so that it meets the same contacts. Each runs at 1, 5, 20 and 100
// balls in flight (the ball pool made larger where the shipped one is too small for that); after
// the run a table gives both costs per frame, their ratio and the cost of each extra ball in flight.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/ShippedLevelPlay.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr int kRecordedFrames = 60 * 20;
constexpr int kCountedFrames = 60 * 60;

/// The smallest ball pool for `inFlight` balls in the air: a ball must be back in the pool before
/// it is taken again, so twice as many copies (never fewer than authored).
int32_t PoolFor(int inFlight) { return 2 * inFlight; }

btVector3 Bt(const engine::Vector3& v) { return {v.x, v.y, v.z}; }

/// Drag as a Bullet damping factor: kept between 0 and 1, as the engine keeps it.
float Damping(float drag) { return std::isfinite(drag) ? std::clamp(drag, 0.0f, 1.0f) : 0.0f; }
btQuaternion Bt(const engine::Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

/// A collider of the level as Bullet sees it: its scaled shape, its filtering, and what moves it.
struct BodySketch {
  engine::Collider::Shape shape;
  engine::Vector3 scale{1, 1, 1};
  bool trigger = false;
  bool onBody = false;
  bool kinematic = false;
  float mass = 1;
  float drag = 0;  // linear and angular damping as the engine hands them to Bullet
  float angularDrag = 0;
  int group = 1;
  int mask = -1;
};

/// Where a collider was and how it moved in one frame; absent ones take no part in that frame.
struct PoseSample {
  bool present = false;
  btTransform pose;
  btVector3 velocity{0, 0, 0};
  btVector3 angularVelocity{0, 0, 0};
};

/// A stretch of play: the colliders of the scene and their pose in every frame of it.
struct Recording {
  std::vector<BodySketch> bodies;
  std::vector<std::vector<PoseSample>> frames;
  double ballsInFlight = 0;
};

PoseSample Sample(const engine::Collider& collider) {
  PoseSample s;
  s.present = collider.IsActiveAndEnabled();
  const engine::Transform& t = collider.Object().GetTransform();
  const engine::Quaternion rotation = t.Rotation();
  const engine::Vector3 centre = t.Position() + engine::Rotate(rotation, collider.center * t.LossyScale());
  s.pose = btTransform(Bt(rotation), Bt(centre));
  if (const engine::Rigidbody* body = collider.AttachedRigidbody()) {
    s.velocity = Bt(body->Velocity());
    s.angularVelocity = Bt(body->AngularVelocity());
  }
  return s;
}

/// Plays `frames` frames of `game` and records every collider of its scene in each.
Recording Record(bench::ShippedLevelPlay& game, int frames) {
  Recording r;
  std::vector<engine::Collider*> colliders;
  game.Engine().ActiveScene().FindAll(colliders);
  const engine::PhysicsWorld& physics = game.Engine().System<engine::PhysicsWorld>();
  for (const engine::Collider* c : colliders) {
    BodySketch b;
    b.shape = c->LocalShape();
    b.scale = c->Object().GetTransform().LossyScale();
    b.trigger = c->isTrigger;
    const engine::Rigidbody* body = c->AttachedRigidbody();
    // A pooled ball's body is disabled while the ball waits in the pool; its collider still
    // rides on it.
    if (!body) body = c->Object().GetComponent<engine::Rigidbody>();
    b.onBody = body != nullptr;
    b.kinematic = body && body->IsKinematic();
    b.mass = body ? body->mass : 0;
    b.drag = body ? Damping(body->drag) : 0;
    b.angularDrag = body ? Damping(body->angularDrag) : 0;
    const int layer = c->Object().Layer();
    b.group = 1 << layer;
    b.mask = static_cast<int>(physics.CollisionMaskOf(layer));
    r.bodies.push_back(b);
  }
  int64_t flying = 0;
  for (int f = 0; f < frames; ++f) {
    game.Frame();
    flying += game.InFlight();
    std::vector<PoseSample>& frame = r.frames.emplace_back();
    for (const engine::Collider* c : colliders) frame.push_back(Sample(*c));
  }
  r.ballsInFlight = static_cast<double>(flying) / frames;
  return r;
}

std::unique_ptr<btCollisionShape> MakeShape(const BodySketch& b) {
  const engine::Vector3 scale = glm::abs(b.scale);
  const engine::Collider::Shape& s = b.shape;
  switch (s.kind) {
    case engine::Collider::Shape::Kind::Box:
      return std::make_unique<btBoxShape>(Bt(glm::abs(s.size * scale) * 0.5f));
    case engine::Collider::Shape::Kind::Sphere:
      return std::make_unique<btSphereShape>(s.radius * std::max({scale.x, scale.y, scale.z}));
    case engine::Collider::Shape::Kind::Capsule: {
      const int axis = s.direction;
      const float r = s.radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float cylinder = std::max(s.height * scale[axis] - 2 * r, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return nullptr;
}

/// Pairs Bullet should look at: layers that touch, and never two static colliders.
class LayerFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    return !(static_cast<const btCollisionObject*>(a->m_clientObject)->isStaticObject() &&
             static_cast<const btCollisionObject*>(b->m_clientObject)->isStaticObject());
  }
};

/// Bullet alone: the recorded colliders in a plain dynamics world, each frame put where the
/// recording has them (bodies with their velocities) and then stepped as the engine steps. Static
/// colliders sleep and only update their bounds when they move, as any Bullet user would set it up.
/// Bodies sleep by Bullet's usual deactivation, as the engine's do: a body is written, and woken,
/// only in a frame where the recording moved it or changed its velocity.
class BareBulletReplay {
 public:
  BareBulletReplay(const Recording& recording, float fixedStep)
      : recording_(recording),
        fixedStep_(fixedStep),
        dispatcher_(&config_),
        world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity({0, -9.81f, 0});
    world_.setForceUpdateAllAabbs(false);
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    for (const BodySketch& b : recording.bodies) {
      Item& item = items_.emplace_back();
      item.shape = MakeShape(b);
      item.sketch = &b;
      if (b.onBody) {
        btVector3 inertia(0, 0, 0);
        const float mass = b.kinematic ? 0 : b.mass;
        if (mass > 0) item.shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, item.shape.get(), inertia));
        if (b.kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setDamping(b.drag, b.angularDrag);
        item.body = body.get();
        item.object = std::move(body);
      } else {
        item.object = std::make_unique<btCollisionObject>();
        item.object->setCollisionShape(item.shape.get());
        item.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      }
      if (b.trigger)
        item.object->setCollisionFlags(item.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    Apply(recording.frames.front());
  }
  ~BareBulletReplay() {
    for (Item& item : items_) Leave(item);
  }

  /// One frame: the next recorded poses, then the steps due (the recording wraps round).
  void Frame(float frameDelta) {
    frame_ = (frame_ + 1) % recording_.frames.size();
    Apply(recording_.frames[frame_]);
    world_.stepSimulation(frameDelta, 4, fixedStep_);
  }

  int Contacts() const { return dispatcher_.getNumManifolds(); }

 private:
  struct Item {
    const BodySketch* sketch = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* body = nullptr;
    bool inWorld = false;
    const PoseSample* written = nullptr;  // the sample last written to the body
  };

  static bool SameMotion(const PoseSample& a, const PoseSample& b) {
    return a.pose == b.pose && a.velocity == b.velocity && a.angularVelocity == b.angularVelocity;
  }

  void Apply(const std::vector<PoseSample>& poses) {
    for (size_t i = 0; i < items_.size(); ++i) {
      Item& item = items_[i];
      const PoseSample& p = poses[i];
      if (!p.present) {
        Leave(item);
        continue;
      }
      const bool moved = !(item.object->getWorldTransform().getOrigin() == p.pose.getOrigin()) ||
                         !(item.object->getWorldTransform().getRotation() == p.pose.getRotation());
      if (item.body) {
        if (!item.inWorld || !item.written || !SameMotion(*item.written, p)) {
          item.body->setWorldTransform(p.pose);
          item.body->setInterpolationWorldTransform(p.pose);
          item.body->setLinearVelocity(p.velocity);
          item.body->setAngularVelocity(p.angularVelocity);
          item.body->activate(true);
          item.written = &p;
        }
      } else if (moved || !item.inWorld) {
        item.object->setWorldTransform(p.pose);
        if (item.inWorld) world_.updateSingleAabb(item.object.get());
      }
      Join(item);
    }
  }

  void Join(Item& item) {
    if (item.inWorld) return;
    if (item.body)
      world_.addRigidBody(item.body, item.sketch->group, item.sketch->mask);
    else
      world_.addCollisionObject(item.object.get(), item.sketch->group, item.sketch->mask);
    if (!item.body) item.object->forceActivationState(ISLAND_SLEEPING);
    item.inWorld = true;
  }
  void Leave(Item& item) {
    if (!item.inWorld) return;
    if (item.body)
      world_.removeRigidBody(item.body);
    else
      world_.removeCollisionObject(item.object.get());
    item.inWorld = false;
  }

  const Recording& recording_;
  float fixedStep_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  LayerFilter filter_;
  btDiscreteDynamicsWorld world_;
  std::vector<Item> items_;
  size_t frame_ = 0;
};

/// Starts the game kept at `inFlight` balls and warms it; false (the benchmark skipped) if it
/// does not start or some ball is never taken.
bool StartWarm(benchmark::State& state, bench::ShippedLevelPlay& game) {
  if (!game.Error().empty()) {
    state.SkipWithError(game.Error().c_str());
    return false;
  }
  bool everyBallTaken = false;
  state.counters["warm_frames"] = game.WarmUp(everyBallTaken);
  if (!everyBallTaken) state.SkipWithError("some pooled ball was never taken in half an hour of play");
  return everyBallTaken;
}

/// Sets the per-ball cost: the time per frame divided by the balls in flight measured.
void ReportPerBall(benchmark::State& state, double ballsInFlight) {
  state.counters["balls_in_flight"] = ballsInFlight;
  state.counters["per_ball"] =
      benchmark::Counter(ballsInFlight, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

static void BM_ShippedLevelFrame(benchmark::State& state) {
  const int inFlight = static_cast<int>(state.range(0));
  bench::ShippedLevelPlay game(inFlight, 0, 0, PoolFor(inFlight));
  if (!StartWarm(state, game)) return;
  for (auto _ : state) game.Frame();

  // Balls in flight and allocations over a minute of further play, outside the timed loop.
  int64_t flying = 0;
  const uint64_t allocationsBefore = bench::AllocationCount();
  for (int i = 0; i < kCountedFrames; ++i) {
    game.Frame();
    flying += game.InFlight();
  }
  bench::ReportAllocationsPer(state, allocationsBefore, kCountedFrames, "allocs/frame");
  ReportPerBall(state, static_cast<double>(flying) / kCountedFrames);
}
BENCHMARK(BM_ShippedLevelFrame)->Arg(1)->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

static void BM_BareBulletFrame(benchmark::State& state) {
  const int inFlight = static_cast<int>(state.range(0));
  bench::ShippedLevelPlay game(inFlight, 0, 0, PoolFor(inFlight));
  if (!StartWarm(state, game)) return;
  const Recording recording = Record(game, kRecordedFrames);
  BareBulletReplay bare(recording, game.Engine().FixedStep());
  for (int i = 0; i < kRecordedFrames; ++i) bare.Frame(bench::kFrame);  // once round: warm

  int64_t contacts = 0;
  for (auto _ : state) bare.Frame(bench::kFrame);
  for (int i = 0; i < kRecordedFrames; ++i) {
    bare.Frame(bench::kFrame);
    contacts += bare.Contacts();
  }
  state.counters["bodies"] = static_cast<double>(recording.bodies.size());
  state.counters["contact_pairs"] = static_cast<double>(contacts) / kRecordedFrames;
  ReportPerBall(state, recording.ballsInFlight);
}
BENCHMARK(BM_BareBulletFrame)->Arg(1)->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

namespace {

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Keeps the console output and, per benchmark, the CPU time per iteration of each repetition
/// and the balls in flight, for the table printed after the run: the table takes each one's
/// median, so that with --benchmark_repetitions a burst of load on a shared machine moves it less.
class FloorReporter : public benchmark::ConsoleReporter {
 public:
  struct Figure {
    std::vector<double> microseconds;  // one per repetition
    double median = -1;                // the median row, when the run printed one
    double balls = 0;
    double Microseconds() const { return median >= 0 ? median : Median(microseconds); }
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Each repetition's row; with only the aggregates shown, the median row stands for them.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || run.iterations == 0 || !(run.run_type == Run::RT_Iteration || median)) continue;
      const auto balls = run.counters.find("balls_in_flight");
      Figure& f = figures_[run.run_name.str()];
      const double microseconds = run.GetAdjustedCPUTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (median)
        f.median = microseconds;
      else
        f.microseconds.push_back(microseconds);
      f.balls = balls == run.counters.end() ? 0 : balls->second.value;
    }
  }

  /// Frame cost beside Bullet's at each ball count, and the cost of each ball beyond the first
  /// run's (medians of the repetitions).
  void PrintTable() const {
    std::printf("\nballs  frame us  bullet us  ratio  frame us/extra ball  bullet us/extra ball  ratio\n");
    const Figure* firstFrame = nullptr;
    const Figure* firstBare = nullptr;
    for (int n : {1, 5, 20, 100}) {
      const Figure* frame = Find("BM_ShippedLevelFrame/" + std::to_string(n));
      const Figure* bare = Find("BM_BareBulletFrame/" + std::to_string(n));
      if (!frame || !bare) continue;
      const double frameUs = frame->Microseconds(), bareUs = bare->Microseconds();
      std::printf("%5.1f  %8.2f  %9.2f  %5.2f", frame->balls, frameUs, bareUs, frameUs / bareUs);
      if (firstFrame && frame->balls > firstFrame->balls && bare->balls > firstBare->balls) {
        const double frameSlope = (frameUs - firstFrame->Microseconds()) / (frame->balls - firstFrame->balls);
        const double bareSlope = (bareUs - firstBare->Microseconds()) / (bare->balls - firstBare->balls);
        std::printf("  %19.3f  %20.3f  %5.2f", frameSlope, bareSlope, frameSlope / bareSlope);
      }
      std::printf("\n");
      if (!firstFrame) {
        firstFrame = frame;
        firstBare = bare;
      }
    }
  }

 private:
  const Figure* Find(const std::string& name) const {
    const auto it = figures_.find(name);
    return it == figures_.end() ? nullptr : &it->second;
  }
  std::map<std::string, Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FloorReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  benchmark::Shutdown();
  return 0;
}
