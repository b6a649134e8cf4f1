/*
 * Plays one run of the game from a set of options. The constructor sorts the scripted taps, keys
 * and calls by time and registers the content types; Load reads the scene, and Start hands it to
 * the engine, checks the calls and subscribes the tracer. After that Frame is called repeatedly:
 * input that falls due goes in before the engine's tick, while designer calls, trace output and
 * recorded states follow it. Each script has a cursor that only moves forward. Summary supplies
 * the counters both for the caller and for the state snapshots.
 */
#include "app/GameRun.h"

#include <algorithm>
#include <cstdio>

#include "app/EffectsTrace.h"
#include "app/EngineTypes.h"
#include "app/PlayableContent.h"
#include "framework/core/SingletonRegistry.h"
#include "framework/core/events/EventController.h"
#include "framework/visual_prototyping/VisualPrototypingTypes.h"
#include "game/GameTypes.h"
#include "game/kicking/BallKickController.h"
#include "game/kicking/BallLoopCounts.h"
#include "game/kicking/KickEvents.h"
#include "game/level/LevelController.h"
#include "game/level/LevelEventData.h"
#include "game/opponents/OpponentActions.h"
#include "game/progress/GameStatsController.h"
#include "game/progress/SavedKeys.h"
#include "platform/camera/Screen.h"
#include "platform/content/AssetLibrary.h"
#include "platform/core/Digest.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

namespace app {

using D_Framework::SingletonRegistry;
using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::EventPayload;
using D_Framework::Events::ObservedEventType;

namespace {

// Game times come from sums of float frame deltas, which can fall a hair short of a round time.
constexpr double kTimeTolerance = 1e-6;

// A value without a case gives "?". A new event type needs a case here and also a Listen line in
// Tracer::Subscribe.
const char* EventName(ObservedEventType type) {
  switch (type) {
    case ObservedEventType::Default:
      return "Default";
    case ObservedEventType::GameStarted:
      return "GameStarted";
    case ObservedEventType::InputReceived:
      return "InputReceived";
    case ObservedEventType::LevelStarted:
      return "LevelStarted";
    case ObservedEventType::LevelProgressChanged:
      return "LevelProgressChanged";
    case ObservedEventType::LevelWon:
      return "LevelWon";
    case ObservedEventType::LevelControllerConfigured:
      return "LevelControllerConfigured";
    case ObservedEventType::LevelInitialized:
      return "LevelInitialized";
    case ObservedEventType::UpgradeBought:
      return "UpgradeBought";
  }
  return "?";
}

// Tries the known payload types one after another. Each text starts with a space because it is
// appended directly to the event name, as in "LevelProgressChanged 3/10".
std::string DescribePayload(const EventPayload& payload) {
  if (!payload.HasValue()) return "";
  if (const auto* data = payload.TryGet<LevelInitializedData>()) {
    // The handle may be empty, in which case the trace says "none".
    const engine::Transform* target = data->cameraPositionTarget.Get();
    return engine::Format(" levelIndex={0} tutorialSequenceLength={1} cameraPositionTarget={2}", data->levelIndex,
                          data->tutorialSequenceLength, target ? target->Object().Path() : std::string("none"));
  }
  if (const auto* data = payload.TryGet<LevelProgressChangedData>())
    return engine::Format(" {0}/{1}", data->currentProgress, data->targetProgress);
  if (const auto* data = payload.TryGet<LevelControllerData>())
    return engine::Format(" levelIndex={0}", data->levelIndex);
  return " (a payload the trace cannot read)";
}

}  // namespace

void RegisterContentTypes(engine::TypeRegistry& types) {
  RegisterEngineTypes(types);
  D_Framework::VisualPrototyping::RegisterVisualPrototypingTypes(types);
  RegisterGameTypes(types);
}

/// Counts won levels and, with --trace, prints every bus and stats event with its game time, and
/// what the effects do.
/// A level counts once however often it raises LevelWon (goals past the requirement raise it
/// again), so "levels won" is what a player would call it.
class GameRun::Tracer {
 public:
  /// `print`: every event to stdout (--trace); `milestones`: a line on stderr when a level is
  /// announced, starts and is won, so a plain run's log shows the level flow.
  Tracer(engine::Engine& engine, bool print, bool milestones)
      : engine_(engine), print_(print), milestones_(milestones && !print) {}

  // Has to run after the scene is loaded: the stats controller, the bars and the bursts are looked
  // up once, here, and those that do not exist yet are not listened to.
  void Subscribe() {
    Listen<ObservedEventType::Default>();
    Listen<ObservedEventType::GameStarted>();
    Listen<ObservedEventType::InputReceived>();
    Listen<ObservedEventType::LevelStarted>();
    Listen<ObservedEventType::LevelProgressChanged>();
    Listen<ObservedEventType::LevelWon>();
    Listen<ObservedEventType::LevelControllerConfigured>();
    Listen<ObservedEventType::LevelInitialized>();
    Listen<ObservedEventType::UpgradeBought>();
    // Without --trace the bus listeners above are all that is needed to count wins and print
    // milestones.
    if (!print_) return;
    effects_ = std::make_unique<EffectsTrace>(engine_, [this](const std::string& line) { Print(line); });
    // A scene without a stats controller is still traced, just without the stat lines.
    if (GameStatsController* stats = SingletonRegistry<GameStatsController>::Registered()) {
      using StatHandler = GameStatsController::OnStatChangedEventHandler;
      stats->OnGoldCountChanged.Subscribe(
          GameStatsController::OnGoldCountChangedEventHandler::Bind<&Tracer::OnGold>(*this));
      stats->OnForceValueChanged.Subscribe(StatHandler::Bind<&Tracer::OnForce>(*this));
      stats->OnAccuracyValueChanged.Subscribe(StatHandler::Bind<&Tracer::OnAccuracy>(*this));
      stats->OnPartnerValueChanged.Subscribe(StatHandler::Bind<&Tracer::OnPartner>(*this));
    }
    // The engine goes before the tracer (GameRun's member order), and the event with it.
    OpponentActions::Current().OnAction.Subscribe(
        StatCallback<OpponentAction, const engine::SceneObject&>::Bind<&Tracer::OnOpponent>(*this));
    KickEvents& kicks = KickEvents::Current();
    kicks.OnKick.Subscribe(StatCallback<KickKind, const engine::SceneObject&>::Bind<&Tracer::OnKick>(*this));
    kicks.OnMiss.Subscribe(StatCallback<const engine::SceneObject&>::Bind<&Tracer::OnMiss>(*this));
    // Sets the baseline for the first purchase. Without it, a save that starts at force level 3
    // would be compared with a default state, and a first accuracy purchase could be printed as
    // Force.
    NoteUpgradeLevels();
  }

  int LevelsWon() const { return levelsWon_; }

  /// With --trace, the effects' changes of the frame just played.
  void AfterFrame() {
    if (effects_) effects_->AfterFrame();
  }

 private:
  template <ObservedEventType Type>
  void Listen() {
    constexpr bool kMilestone = Type == ObservedEventType::LevelInitialized ||
                                Type == ObservedEventType::LevelStarted || Type == ObservedEventType::LevelWon;
    // LevelWon is listened to in a quiet run too, because LevelsWon depends on it; other events
    // are skipped when nobody would print them.
    if (print_ || Type == ObservedEventType::LevelWon || (milestones_ && kMilestone))
      EventController::AddListener(Type, D_EventHandler::Bind<&Tracer::OnBusEvent<Type>>(*this));
  }

  template <ObservedEventType Type>
  void OnBusEvent(const EventPayload& payload) {
    // CountWin changes the count, so it is called once, only for LevelWon, and before any test of
    // the output flags.
    bool firstWin = Type == ObservedEventType::LevelWon && CountWin();
    if (print_)
      Print(EventName(Type) + (Type == ObservedEventType::UpgradeBought ? Bought() : DescribePayload(payload)));
    // Bought looks only for levels that rose. With a baseline of 5 left from the level before, a
    // rise from 0 to 1 in the new one would go unnoticed.
    if (print_ && Type == ObservedEventType::LevelWon) NoteUpgradeLevels();  // the economy starts over
    if (!milestones_) return;
    if (Type == ObservedEventType::LevelInitialized) Milestone("announced");
    if (Type == ObservedEventType::LevelStarted) Milestone("started");
    if (firstWin) Milestone("won");
  }

  /// Counts a win once per level; true when this LevelWon is the level's first.
  bool CountWin() {
    Level* level = CurrentLevel();
    // Only the last counted level is remembered, which is enough while levels follow one another.
    // With no current level the test is skipped and the win counts each time.
    if (level && engine::Handle<Level>(level) == lastWon_) return false;
    lastWon_ = engine::Handle<Level>(level);
    ++levelsWon_;
    return true;
  }

  // Null both when no LevelController is registered and when the controller has no level at the
  // moment.
  static Level* CurrentLevel() {
    const LevelController* levels = SingletonRegistry<LevelController>::Registered();
    return levels ? levels->CurrentLevel() : nullptr;
  }

  void Milestone(const char* what) {
    // With no current level the line is still printed, with number 0.
    const Level* level = CurrentLevel();
    // Counted from 1; a level index at the largest int still has its number.
    const long long number = level ? static_cast<long long>(level->LevelIndex()) + 1 : 0;
    std::fprintf(stderr, "[%.3f] level %lld %s\n", engine_.GameTime(), number, what);
  }

  void OnGold(int32_t count) { Print(engine::Format("OnGoldCountChanged {0}", count)); }
  void OnForce(int32_t level, const UpgradeData& entry) { PrintStat("OnForceValueChanged", level, entry); }
  void OnAccuracy(int32_t level, const UpgradeData& entry) { PrintStat("OnAccuracyValueChanged", level, entry); }
  void OnPartner(int32_t level, const UpgradeData& entry) { PrintStat("OnPartnerValueChanged", level, entry); }
  void OnKick(KickKind kind, const engine::SceneObject& volume) {
    // Named by the kicker, not by its decision volume inside it.
    const BallKickController* kicker = volume.GetComponentInParent<BallKickController>(true);
    // A volume with no kicker above it is printed by its own path.
    Print(engine::Format("Kick {0} {1}", (kicker ? kicker->Object() : volume).Path(), KickKindName(kind)));
  }
  void OnMiss(const engine::SceneObject& ball) { Print("Miss " + ball.Path()); }

  /// " Force level=2 gold=35": the upgrade whose level rose since the last purchase (or the
  /// level's start), and the gold left.
  std::string Bought() {
    // This must be a copy: the next call overwrites upgradeLevels_, and `now` is a reference to
    // that refreshed state.
    const GameStatsController::StatsState before = upgradeLevels_;
    NoteUpgradeLevels();
    const GameStatsController::StatsState& now = upgradeLevels_;
    const struct {
      const char* name;
      int32_t was, is;
    } levels[] = {{"Force", before.forceMultiplierLevel, now.forceMultiplierLevel},
                  {"Accuracy", before.accuracyMultiplierLevel, now.accuracyMultiplierLevel},
                  {"Partner", before.partnerCountLevel, now.partnerCountLevel}};
    // Reports the first level that rose, in the order force, accuracy, partner, and stops there.
    // If none rose, the event name is printed alone.
    for (const auto& level : levels)
      if (level.is > level.was) return engine::Format(" {0} level={1} gold={2}", level.name, level.is, now.goldCount);
    return "";
  }
  void NoteUpgradeLevels() {
    // With no stats controller registered the earlier values are kept.
    if (const GameStatsController* stats = SingletonRegistry<GameStatsController>::Registered())
      upgradeLevels_ = stats->State();
  }

  void OnOpponent(OpponentAction action, const engine::SceneObject& character) {
    Print(engine::Format("{0} {1}", OpponentActionName(action), character.Path()));
  }
  void PrintStat(const char* event, int32_t level, const UpgradeData& entry) {
    Print(engine::Format("{0} level={1} data={2} price={3}", event, level, entry.data, entry.price));
  }

  void Print(const std::string& text) {
    // Flushed per line so that the trace stays in step with the log on stderr.
    std::printf("[%.3f] %s\n", engine_.GameTime(), text.c_str());
    std::fflush(stdout);
  }

  engine::Engine& engine_;
  bool print_;
  // Switched off by the constructor when print_ is on, since the full trace already shows these
  // events.
  bool milestones_;
  int levelsWon_ = 0;
  GameStatsController::StatsState upgradeLevels_;  // as of the last purchase or level start
  engine::Handle<Level> lastWon_;
  // Empty without --trace, which is what AfterFrame tests.
  std::unique_ptr<EffectsTrace> effects_;
};

GameRun::GameRun(const RunOptions& options)
    : options_(options), taps_(options.taps), calls_(options.calls), keys_(options.keys) {
  // Taps are bare times, so equal ones are interchangeable and a plain sort will do. Calls and
  // keys carry more than a time and are sorted stably, so two entries for the same moment keep the
  // order in which they were given.
  std::sort(taps_.begin(), taps_.end());
  std::stable_sort(calls_.begin(), calls_.end(),
                   [](const TimedCall& a, const TimedCall& b) { return a.time < b.time; });
  std::stable_sort(keys_.begin(), keys_.end(), [](const TimedKey& a, const TimedKey& b) { return a.time < b.time; });
  // held_ gets each scripted key at most once between two clears, so this size is enough for the
  // whole run.
  held_.reserve(keys_.size());
  // Comes before the loader, which is built on these types.
  RegisterContentTypes(types_);
  loader_ = std::make_unique<engine::ContentLoader>(types_, ContentOf(options.contentDir, options.overrides));
  // Creating the tracer connects nothing yet; it hears events only after Subscribe in Start.
  tracer_ = std::make_unique<Tracer>(engine_, options.trace, !options.quiet);
  if (options.player == PlayerKind::Auto) player_ = std::make_unique<AutoPlayer>(engine_, options.habits);
}

// Defined here because Tracer is complete only in this source file, and destroying a unique_ptr
// needs the complete type.
GameRun::~GameRun() = default;

// May be called on its own ahead of Start, which then uses the scene already loaded. On failure
// `error` is left to the step that failed.
bool GameRun::Load(std::string& error) {
  if (!FindScene(options_.contentDir, options_.scene, scenePath_, error)) return false;
  loaded_ = LoadPlayableScene(types_, *loader_, options_.contentDir, scenePath_, error, options_.contentWarnings);
  return loaded_ != nullptr;
}

bool GameRun::Start(std::string& error) {
  if (!loaded_ && !Load(error)) return false;
  // Recording starts before the scene goes to the engine, because its header keeps the saved
  // values as they were before play could change them.
  if ((options_.record || !options_.recordFile.empty()) && !StartRecording(error)) return false;
  engine_.System<engine::UiSystem>();  // taps reach the tap area through the UI, as a finger's would
  if (recorder_) engine_.System<engine::Input>().SetListener(recorder_.get());
  // Moves the scene out, so loaded_ is empty from here on.
  engine_.LoadScene(std::move(loaded_));
  // Needs the scene to be active already, since the call targets are searched in it.
  if (!CheckCalls(error)) return false;
  tracer_->Subscribe();
  return true;
}

bool GameRun::StartRecording(std::string& error) {
  RecordingHeader header;
  header.program = ProgramName();
  header.contentDigest = ContentDigest(options_.contentDir, error);
  // An empty digest is the sign of failure, and no recorder is made in that case.
  if (header.contentDigest.empty()) return false;
  header.scene = options_.scene;
  header.seed = options_.seed;
  header.fps = options_.fps;
  // The save as the play finds it, before any component reads it.
  const engine::PreferenceStore& prefs = engine::PreferenceStore::Active();
  // Only keys that exist are written down, so a key that was missing stays distinct from one
  // stored as 0.
  for (const char* key : {GOLD_COUNT_PREFS_KEY, FORCE_MULTIPLIER_PREFS_KEY, ACCURACY_MULTIPLIER_PREFS_KEY,
                          PARTNER_COUNT_PREFS_KEY, CURRENT_LEVEL_INDEX_PREFS_KEY})
    if (prefs.HasKey(key)) header.save.emplace_back(key, prefs.GetInt(key));
  recorder_ = std::make_unique<PlayRecorder>(engine_, header);
  // Without a file name the recording lives in memory only, and that counts as success.
  return options_.recordFile.empty() || recorder_->WriteTo(options_.recordFile, error);
}

// Collects the problems of all scripted calls before failing, so that several wrong --call options
// can be mended after one attempt.
bool GameRun::CheckCalls(std::string& error) {
  std::string problems;
  for (const TimedCall& call : calls_) {
    std::string problem;
    auto button = engine::FindDesignerButton(types_, call.componentType, call.operation, problem);
    if (button && !CallTargetExists(call.objectPath, *button))
      problem = "no object \"" + call.objectPath + "\" with a " + call.componentType + " in " + scenePath_ +
                ", nor one that a template makes";
    if (!problem.empty()) problems += "--call \"" + call.original + "\": " + problem + "\n";
  }
  if (problems.empty()) return true;
  // Drops the last line break. The text is not empty at this point, and each entry ends with one.
  problems.pop_back();
  error = problems;
  return false;
}

bool GameRun::CallTargetExists(const std::string& path, const engine::DesignerButton& button) {
  // True when the object exists and at least one of its components is accepted by the button.
  auto carries = [&button](const engine::SceneObject* object) {
    if (!object) return false;
    for (const auto& component : object->Components())
      if (button.accepts(*component)) return true;
    return false;
  };
  if (carries(engine_.ActiveScene().Find(path))) return true;
  // Objects that exist only while a level (or another copy) does: a template's root keeps its
  // name in the copy, which comes alive at the scene root.
  const std::string rootName = path.substr(0, path.find('/'));
  // "Level/Goal/Net" splits into the root "Level" and the rest "Goal/Net"; plain "Level" leaves
  // the rest empty, and then the template's root itself is tested.
  const std::string rest = rootName.size() < path.size() ? path.substr(rootName.size() + 1) : "";
  const engine::AssetLibrary& library = loader_->Library();
  for (const std::string& templatePath : library.TemplatePaths()) {
    const engine::SceneObject* root = library.FindTemplate(templatePath).Get();
    if (!root || root->Name() != rootName) continue;
    if (carries(rest.empty() ? root : root->FindChildByPath(rest))) return true;
  }
  return false;
}

void GameRun::Frame(float frameDelta) {
  // The player goes first and judges the screen as the last frame left it; its tap joins the input
  // that the coming tick takes in.
  if (player_) player_->BeforeFrame();
  // Works out the game time the coming tick should reach, so input due by then is in place
  // beforehand. At 10.00 s, a delta of 0.02 and a time scale of 0.5 give 10.01.
  const double frameTime = engine_.GameTime() + static_cast<double>(frameDelta) * engine_.TimeScale();
  DeliverTapsDue(frameTime);
  DeliverKeysDue(frameTime);
  if (recorder_) recorder_->NoteSize(engine::Screen::Width(engine_), engine::Screen::Height(engine_));
  engine_.Tick(frameDelta);
  tracer_->AfterFrame();
  // Runs after the tick, when the game time has been reached, and before the state is noted, so a
  // recorded state includes what the calls did.
  RunCallsDue();
  NoteStateIfDue();
}

void GameRun::NoteStateIfDue() {
  if (!IsRecording()) return;
  const bool last = engine_.FrameCount() == options_.recordFrameLimit;
  // States are noted at whole multiples of the interval in frames: at 60 fps and an interval of n
  // seconds, at frames 60n, 120n and so on. The last frame of a limited recording is noted
  // wherever it falls.
  if (!last && engine_.FrameCount() % (static_cast<int64_t>(options_.fps) * kStateIntervalSeconds) != 0) return;
  Snapshot(state_);
  // The closing state goes into Finish together with the summary, in place of an ordinary note for
  // the same frame.
  if (last) {
    std::string ignored;  // a recording in memory has no file to fail
    recorder_->Finish(state_, Summary(), ignored);
    return;
  }
  recorder_->NoteState(state_);
}

// Runs a call at once, outside the --call script. It returns false when the names cannot be bound,
// which is also logged; otherwise it passes on the result of the call.
bool GameRun::RunDesignerCall(const std::string& objectPath, const std::string& componentType,
                              const std::string& operation) {
  engine::DesignerCall bound;
  std::string problem;
  if (!engine::BindDesignerCall(types_, engine_.ActiveScene(), objectPath, componentType, operation, bound, problem)) {
    engine::Log::Error(engine::Format("kickchain: designer call {0} {1}.{2} at {3} s: {4}", objectPath, componentType,
                                      operation, engine_.GameTime(), problem));
    return false;
  }
  // Noted only once the binding has worked, and before the call runs, so the recorder learns of
  // the call ahead of its effects.
  NoteDesignerCall(objectPath, componentType, operation);
  return bound.Run();
}

void GameRun::NoteDesignerCall(const std::string& objectPath, const std::string& componentType,
                               const std::string& operation) {
  if (IsRecording()) recorder_->NoteCall(objectPath, componentType, operation);
}

// Condenses the present moment into counters, one value per active body and a digest over all of
// them. The object passed in is refilled completely, so its previous content does not matter.
void GameRun::Snapshot(StateSnapshot& state) {
  state.frame = engine_.FrameCount();
  const RunSummary summary = Summary();
  state.gold = summary.gold;
  state.levelIndex = summary.levelIndex;
  state.forceLevel = summary.forceLevel;
  state.accuracyLevel = summary.accuracyLevel;
  state.partnerLevel = summary.partnerLevel;
  state.goals = summary.goals;
  state.misses = summary.misses;
  state.saves = summary.saves;
  engine::Digest digest;
  // The set of values is part of what the digest means: adding or dropping one here gives a
  // different digest for the same play.
  for (int32_t value : {state.gold, state.levelIndex, state.forceLevel, state.accuracyLevel, state.partnerLevel,
                        state.goals, state.misses, state.saves})
    digest.AddInt(value);
  // bodies_ is a scratch list shared with ActiveBodyPath; both clear and refill it, so nothing may
  // rely on its content between calls.
  bodies_.clear();
  engine_.ActiveScene().FindAll(bodies_);
  state.bodies.clear();
  for (const engine::Rigidbody* body : bodies_) {
    if (!body->Object().ActiveInHierarchy()) continue;  // a pooled ball at rest in its pool
    // Each body gets its own digest of 13 floats: 3 for position, 4 for rotation, 3 for velocity
    // and 3 for spin. It is kept by itself as well as added to the total, so a difference can be
    // traced to one body.
    engine::Digest one;
    const engine::Vector3 position = body->Position(), velocity = body->Velocity(), spin = body->AngularVelocity();
    const engine::Quaternion rotation = body->Rotation();
    for (float value : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w, velocity.x,
                        velocity.y, velocity.z, spin.x, spin.y, spin.z})
      one.AddFloat(value);
    state.bodies.push_back(one.Value32());
    digest.AddInt(one.Value32());
  }
  state.digest = digest.Value();
}

// Turns an index into StateSnapshot::bodies back into a path, so it must search and skip just as
// Snapshot does. With A inactive and B and C active, index 0 is B and index 1 is C. The answer
// fits a snapshot only while the same bodies are active; an index past the end gives "(none)".
std::string GameRun::ActiveBodyPath(size_t index) {
  bodies_.clear();
  engine_.ActiveScene().FindAll(bodies_);
  for (const engine::Rigidbody* body : bodies_) {
    if (!body->Object().ActiveInHierarchy()) continue;
    if (index == 0) return body->Object().Path();
    --index;
  }
  return "(none)";
}

RunSummary GameRun::Summary() const {
  RunSummary summary;
  Fill(summary);
  summary.gameSeconds = engine_.GameTime();
  return summary;
}

bool GameRun::FinishRecording(std::string& error) {
  // With no recording under way there is nothing to finish, and that is a success.
  if (!IsRecording()) return true;
  Snapshot(state_);
  return recorder_->Finish(state_, Summary(), error);
}

std::string GameRun::RecordingText() {
  // Asks only whether there is a recorder, and gives an empty text without one.
  if (!recorder_) return "";
  Snapshot(state_);
  return recorder_->TextEndingWith(state_, Summary());
}

// Sends all taps that are due, so several can fall into one frame. The tolerance matters at the
// edge: a tap at 2.0 with a frame time of 1.9999999 passes, where a bare comparison would deliver
// it a frame late.
void GameRun::DeliverTapsDue(double frameTime) {
  // Injected now, a tap reaches the UI at the start of the coming frame.
  while (nextTap_ < taps_.size() && taps_[nextTap_] <= frameTime + kTimeTolerance) {
    engine::Input::Current().InjectTap(engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f);
    ++nextTap_;
  }
}

void GameRun::DeliverKeysDue(double frameTime) {
  // Through the keyboard, as a person's quick press: down for the frame that reaches the time,
  // up again before the next one.
  engine::Input& keyboard = engine_.System<engine::Input>();
  // Releases come before the new presses, so a key that is due in two frames running goes up and
  // then down again and is not simply held.
  for (engine::Key key : held_) keyboard.InjectKeyUp(key);
  held_.clear();
  while (nextKey_ < keys_.size() && keys_[nextKey_].time <= frameTime + kTimeTolerance) {
    keyboard.InjectKeyDown(keys_[nextKey_].key);
    held_.push_back(keys_[nextKey_].key);
    ++nextKey_;
  }
}

void GameRun::RunCallsDue() {
  while (nextCall_ < calls_.size() && calls_[nextCall_].time <= engine_.GameTime() + kTimeTolerance) {
    // Bound now, not before the run: the object may be a copy that came alive meanwhile.
    const TimedCall& call = calls_[nextCall_++];
    engine::DesignerCall bound;
    std::string problem;
    if (engine::BindDesignerCall(types_, engine_.ActiveScene(), call.objectPath, call.componentType, call.operation,
                                 bound, problem)) {
      // Noted ahead of running, as in RunDesignerCall; here the result of the call is not used.
      NoteDesignerCall(call.objectPath, call.componentType, call.operation);
      bound.Run();
    } else {
      engine::Log::Error(
          engine::Format("kickchain run: --call \"{0}\" at {1} s: {2}", call.original, engine_.GameTime(), problem));
    }
  }
}

// Reads the counts from the tracer, the ball loop and the two controllers. If a controller is not
// registered, its fields keep the values the summary came with.
void GameRun::Fill(RunSummary& summary) const {
  summary.levelsWon = tracer_->LevelsWon();
  const BallLoopCounts& counts = BallLoopCounts::Current();  // engine_ is the running engine
  summary.goals = counts.goals;
  summary.misses = counts.misses;
  summary.saves = counts.saves;
  summary.balls = counts.balls;
  summary.ballsInFlight = counts.ballsInFlight;
  if (const GameStatsController* stats = SingletonRegistry<GameStatsController>::Registered()) {
    const GameStatsController::StatsState& state = stats->State();
    summary.gold = state.goldCount;
    summary.forceLevel = state.forceMultiplierLevel;
    summary.accuracyLevel = state.accuracyMultiplierLevel;
    summary.partnerLevel = state.partnerCountLevel;
  }
  if (const LevelController* levels = SingletonRegistry<LevelController>::Registered())
    summary.levelIndex = levels->LevelIndex();
}

}  // namespace app
