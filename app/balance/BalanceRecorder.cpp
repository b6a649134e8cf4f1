/*
 * Turns one play into the rows of a sweep by listening to the game's events and comparing its
 * counters between frames. Level events open and close the current level's record, and stat events
 * supply gold and purchases. AfterFrame has to follow each engine frame: it takes the ball
 * outcomes, marks what showed on the pitch and samples the gold. Counters are held against the
 * values last seen, so only changes reach the open level. Finish comes last, closing the level
 * still open and adding the run's row.
 */
#include "app/balance/BalanceRecorder.h"

#include <algorithm>

#include "framework/core/SingletonRegistry.h"
#include "framework/core/events/EventController.h"
#include "game/kicking/BallTrailController.h"
#include "game/kicking/TargetController.h"
#include "game/level/Level.h"
#include "game/level/LevelController.h"
#include "game/level/LevelEventData.h"
#include "game/opponents/EnemyDefenderController.h"
#include "game/opponents/EnemyRagdollController.h"
#include "game/opponents/GoalkeeperMovementController.h"
#include "game/opponents/OpponentActions.h"
#include "game/progress/GameStatsController.h"

namespace app::balance {

using D_Framework::SingletonRegistry;
using D_Framework::Events::D_EventHandler;
using D_Framework::Events::EventController;
using D_Framework::Events::EventPayload;
using D_Framework::Events::ObservedEventType;
using StatHandler = GameStatsController::OnStatChangedEventHandler;
using GoldHandler = GameStatsController::OnGoldCountChangedEventHandler;

namespace {

// `text` as one field of a CSV row: its commas become spaces.
std::string CsvField(std::string text) {
  std::replace(text.begin(), text.end(), ',', ' ');
  return text;
}

}  // namespace

// The ball counts as they stand now become the baseline, so balls played before the recorder
// existed are not counted. Without a stats controller the level events are still followed, but no
// purchases are recorded and gold samples read 0.
BalanceRecorder::BalanceRecorder(engine::Engine& engine, uint32_t seed, double goldSampleInterval,
                                 std::vector<std::string> templateFiles, SweepRecords& out)
    : engine_(engine),
      stats_(SingletonRegistry<GameStatsController>::Registered()),
      seed_(seed),
      goldSampleInterval_(goldSampleInterval),
      templateFiles_(std::move(templateFiles)),
      out_(out),
      lastCounts_(BallLoopCounts::Current()) {
  EventController::AddListener(ObservedEventType::LevelInitialized,
                               D_EventHandler::Bind<&BalanceRecorder::OnLevelInitialized>(*this));
  EventController::AddListener(ObservedEventType::LevelProgressChanged,
                               D_EventHandler::Bind<&BalanceRecorder::OnLevelProgressChanged>(*this));
  EventController::AddListener(ObservedEventType::LevelWon, D_EventHandler::Bind<&BalanceRecorder::OnLevelWon>(*this));
  if (!stats_) return;
  stats_->OnGoldCountChanged.Subscribe(GoldHandler::Bind<&BalanceRecorder::OnGold>(*this));
  stats_->OnForceValueChanged.Subscribe(StatHandler::Bind<&BalanceRecorder::OnForce>(*this));
  stats_->OnAccuracyValueChanged.Subscribe(StatHandler::Bind<&BalanceRecorder::OnAccuracy>(*this));
  stats_->OnPartnerValueChanged.Subscribe(StatHandler::Bind<&BalanceRecorder::OnPartner>(*this));
  // Starts from the present figures; otherwise the first gold event would count the gold already
  // held as earned.
  SyncWithStats();
  std::vector<BallTrailController*> trails;  // the pooled balls share one look
  engine_.ActiveScene().FindAll(trails);
  if (!trails.empty()) {
    smokeLevel_ = trails.front()->smokeTrailLevelRequirement;
    // The fire look is never taken to start below the smoke look: requirements of 3 for smoke and
    // 2 for fire give 3 for both.
    fireLevel_ = std::max(smokeLevel_, trails.front()->fireTrailLevelRequirement);
  }
}

BalanceRecorder::~BalanceRecorder() {
  EventController::RemoveListener(ObservedEventType::LevelInitialized,
                                  D_EventHandler::Bind<&BalanceRecorder::OnLevelInitialized>(*this));
  EventController::RemoveListener(ObservedEventType::LevelProgressChanged,
                                  D_EventHandler::Bind<&BalanceRecorder::OnLevelProgressChanged>(*this));
  EventController::RemoveListener(ObservedEventType::LevelWon,
                                  D_EventHandler::Bind<&BalanceRecorder::OnLevelWon>(*this));
  // The stats controller may be gone or replaced by now. The stored pointer is only compared with
  // the registered one, and used only if they are the same object.
  if (GameStatsController* stats = SingletonRegistry<GameStatsController>::Registered(); stats && stats == stats_) {
    stats->OnGoldCountChanged.Unsubscribe(GoldHandler::Bind<&BalanceRecorder::OnGold>(*this));
    stats->OnForceValueChanged.Unsubscribe(StatHandler::Bind<&BalanceRecorder::OnForce>(*this));
    stats->OnAccuracyValueChanged.Unsubscribe(StatHandler::Bind<&BalanceRecorder::OnAccuracy>(*this));
    stats->OnPartnerValueChanged.Unsubscribe(StatHandler::Bind<&BalanceRecorder::OnPartner>(*this));
  }
}

void BalanceRecorder::SyncWithStats() {
  // The win's reset changes the stats without announcing it: take them as they stand.
  if (!stats_) return;
  const GameStatsController::StatsState& state = stats_->State();
  lastGold_ = state.goldCount;
  forceLevel_ = state.forceMultiplierLevel;
  accuracyLevel_ = state.accuracyMultiplierLevel;
  partnerLevel_ = state.partnerCountLevel;
}

void BalanceRecorder::OnLevelInitialized(const EventPayload& payload) {
  TakeBallOutcomes();  // what the last level's balls did before this one was made
  // The old level is closed before the stats are synced, since closing an unwon level records the
  // upgrade levels tracked up to now.
  CloseLevel();
  SyncWithStats();
  level_ = OpenLevel();
  levelOpen_ = true;
  level_.announcedAt = engine_.GameTime();
  level_.row.seed = seed_;
  const auto* data = payload.TryGet<LevelInitializedData>();
  // Index 0 becomes level 1; a payload of another kind is treated as index 0.
  level_.row.level = (data ? data->levelIndex : 0) + 1;
  if (const LevelController* levels = SingletonRegistry<LevelController>::Registered())
    level_.row.templateIndex = levels->CurrentLevelIndex();
  const size_t index = static_cast<size_t>(level_.row.templateIndex);
  // The sign is tested as well as the size, because a negative index has turned into a huge
  // unsigned number above.
  if (level_.row.templateIndex >= 0 && index < templateFiles_.size())
    level_.row.templateFile = CsvField(templateFiles_[index]);
  SnapshotUpgradeLevels();
}

void BalanceRecorder::OnLevelProgressChanged(const EventPayload&) {
  // A win is raised right after its progress: the upgrade levels here are those it was won with,
  // before the win's reset. Goals after the win raise it again, after that reset.
  if (levelOpen_ && !level_.row.won) SnapshotUpgradeLevels();
}

void BalanceRecorder::SnapshotUpgradeLevels() {
  level_.row.force = forceLevel_;
  level_.row.accuracy = accuracyLevel_;
  level_.row.partner = partnerLevel_;
}

void BalanceRecorder::OnLevelWon(const EventPayload&) {
  if (!levelOpen_ || level_.row.won) return;  // goals past the requirement raise it again
  // Comes before the sync below, so the last outcomes are filed under the accuracy level they were
  // played with and not under the one after the reset.
  TakeBallOutcomes();
  level_.row.won = true;
  level_.row.timeToWin = engine_.GameTime() - level_.announcedAt;
  ++levelsWon_;
  SyncWithStats();
}

void BalanceRecorder::OnGold(int32_t count) {
  // The change is kept for OnStat, which takes it as the price of a purchase. A fall from 120 to
  // 70 gives -50 and adds 50 to the gold spent.
  lastGoldDelta_ = count - lastGold_;
  lastGold_ = count;
  if (!levelOpen_) return;
  if (lastGoldDelta_ > 0) level_.row.goldEarned += lastGoldDelta_;
  if (lastGoldDelta_ < 0) level_.row.goldSpent -= lastGoldDelta_;
}

void BalanceRecorder::OnStat(const char* stat, int32_t& tracked, int32_t level) {
  // A purchase takes the gold, then announces every stat again; only the bought one moved up.
  if (level == tracked + 1 && levelOpen_) {
    // This text must match the key LookAroundLevel builds for the same upgrade step, or See
    // ignores it.
    See(std::string(stat) + " " + std::to_string(level));
    PurchaseRow purchase;
    purchase.seed = seed_;
    purchase.level = level_.row.level;
    purchase.time = engine_.GameTime();
    purchase.stat = stat;
    purchase.upgradeLevel = level;
    purchase.price = lastGoldDelta_ < 0 ? -lastGoldDelta_ : 0;
    out_.purchases.push_back(purchase);
    // Cleared so that a second stat rising before the next gold change is not given the same
    // price.
    lastGoldDelta_ = 0;
  }
  // Followed on every call, so a fall back to a lower level is taken over without counting as a
  // purchase.
  tracked = level;
}

void BalanceRecorder::TakeBallOutcomes() {
  // Outcomes count where they are decided: a miss or a save that turns into a goal later moves
  // from one figure to the other, so a frame's change of one figure may be negative.
  const BallLoopCounts now = BallLoopCounts::Current();
  const int32_t balls = now.balls - lastCounts_.balls;
  const int32_t goals = now.goals - lastCounts_.goals;
  const int32_t misses = now.misses - lastCounts_.misses;
  const int32_t saves = now.saves - lastCounts_.saves;
  // The baseline moves even with no level open, so outcomes between levels are dropped and not
  // charged to the next one.
  lastCounts_ = now;
  if (!levelOpen_ || (balls == 0 && goals == 0 && misses == 0 && saves == 0)) return;
  level_.row.balls += balls;
  level_.row.goals += goals;
  level_.row.misses += misses;
  level_.row.saves += saves;
  // A ball that is only under way adds no shot row; a row for an accuracy level appears with its
  // first outcome.
  if (goals == 0 && misses == 0 && saves == 0) return;
  ShotRow& shots = level_.shotsByAccuracy[accuracyLevel_];
  shots.goals += goals;
  shots.misses += misses;
  shots.saves += saves;
}

// Marks only what LookAroundLevel listed for this level; anything else is passed over without
// adding an entry.
void BalanceRecorder::See(const std::string& what) {
  if (!levelOpen_ || level_.row.won) return;  // after the win the economy starts over
  auto it = level_.seen.find(what);
  if (it != level_.seen.end()) it->second = true;
}

// Lists what the level holds once it exists: the steps of its upgrade tables, the ball's trail
// looks, its opponents' reactions and its targets.
void BalanceRecorder::LookAroundLevel() {
  const LevelController* levels = SingletonRegistry<LevelController>::Registered();
  const Level* level = levels ? levels->CurrentLevel() : nullptr;
  // Leaves `lookedAround` unset, so TakeWhatShowed tries again after the next frame until the
  // level exists.
  if (!level) return;
  level_.lookedAround = true;
  const size_t index = static_cast<size_t>(std::max(0, level_.row.templateIndex));
  if (stats_) {
    // Steps count from 1, as purchases do: a table of 4 elements lists steps 1 to 3. All start as
    // not seen, so a step nobody reached still gets its row.
    const std::pair<const char*, const std::vector<std::shared_ptr<UpgradeValueStorage>>*> tables[] = {
        {"force", &stats_->forceUpgradeValueStorages},
        {"accuracy", &stats_->accuracyUpgradeValueStorages},
        {"partner", &stats_->partnerUpgradeValueStorages}};
    for (const auto& [stat, list] : tables)
      if (index < list->size() && (*list)[index])
        for (size_t step = 1; step < (*list)[index]->elements.size(); ++step)
          level_.seen[std::string(stat) + " " + std::to_string(step)] = false;
  }
  if (smokeLevel_ >= 0) level_.seen["trail smoke"] = level_.seen["trail fire"] = false;
  const engine::SceneObject& root = level->Object();
  std::vector<GoalkeeperMovementController*> keepers;
  std::vector<EnemyDefenderController*> defenders;
  std::vector<EnemyRagdollController*> ragdolls;
  std::vector<TargetController*> targets;
  root.GetComponentsInChildren(keepers, true);
  root.GetComponentsInChildren(defenders, true);
  root.GetComponentsInChildren(ragdolls, true);
  root.GetComponentsInChildren(targets, true);
  if (!keepers.empty()) level_.seen["knock-down"] = false;
  if (!defenders.empty()) level_.seen["stagger"] = false;
  if (!ragdolls.empty()) level_.seen["ragdoll"] = false;
  targets_.clear();
  std::map<std::string, int> names;
  for (const TargetController* target : targets) {
    const std::string& name = target->Object().Name();
    // Equal names are numbered from the second on: two targets called Cone become "target Cone"
    // and "target Cone 2".
    const int n = ++names[name];
    const std::string what = CsvField("target " + name + (n > 1 ? " " + std::to_string(n) : ""));
    level_.seen[what] = false;
    // The present popup time is the baseline, so a popup from before this look does not count as
    // seen.
    targets_.push_back({engine::Handle<TargetController>(target), what, target->LastPopupTime()});
  }
  const OpponentActions& actions = OpponentActions::Current();
  // The action counters go on across levels, so they are noted here to keep earlier reactions out
  // of this level.
  lastKnocks_ = actions.knockDowns, lastStaggers_ = actions.staggers, lastRagdolls_ = actions.ragdolls;
}

void BalanceRecorder::TakeWhatShowed(int32_t newBalls) {
  if (!levelOpen_) return;
  if (!level_.lookedAround) LookAroundLevel();
  if (!level_.lookedAround || level_.row.won) return;
  if (newBalls > 0 && smokeLevel_ >= 0) {  // each new ball shows the look of the Force level it got
    if (forceLevel_ >= smokeLevel_) See("trail smoke");
    if (forceLevel_ >= fireLevel_) See("trail fire");
  }
  const OpponentActions& actions = OpponentActions::Current();
  if (actions.knockDowns != lastKnocks_) See("knock-down");
  if (actions.staggers != lastStaggers_) See("stagger");
  if (actions.ragdolls != lastRagdolls_) See("ragdoll");
  lastKnocks_ = actions.knockDowns, lastStaggers_ = actions.staggers, lastRagdolls_ = actions.ragdolls;
  for (WatchedTarget& watched : targets_) {
    const TargetController* target = watched.target.Get();
    // A target that no longer exists is skipped; what it showed before stays marked.
    if (!target) continue;
    const float time = target->LastPopupTime();
    if (time != watched.lastPopupTime) See(watched.what);
    watched.lastPopupTime = time;
  }
}

void BalanceRecorder::AfterFrame() {
  // The difference after TakeBallOutcomes is the balls new since the last look. Those a level
  // event already took during the frame are not in it.
  const int32_t ballsBefore = lastCounts_.balls;
  TakeBallOutcomes();
  TakeWhatShowed(lastCounts_.balls - ballsBefore);
  // A long frame may pass several sample times, and each gets its row, stamped with the due time
  // and not the frame's. The small margin catches a game time that rounding left a hair short. The
  // interval must be above 0 for the loop to end.
  while (engine_.GameTime() + 1e-6 >= nextGoldSample_) {
    out_.gold.push_back({seed_, nextGoldSample_, stats_ ? stats_->State().goldCount : 0});
    nextGoldSample_ += goldSampleInterval_;
  }
}

void BalanceRecorder::CloseLevel() {
  if (!levelOpen_) return;
  // A won level keeps the upgrade levels noted at its win; an unwon one gets those held at its
  // end.
  if (!level_.row.won) SnapshotUpgradeLevels();
  out_.levels.push_back(level_.row);
  // The rows gathered only counts under their accuracy level, so the seed, level and accuracy are
  // filled in here.
  for (auto& [accuracy, shots] : level_.shotsByAccuracy) {
    shots.seed = seed_;
    shots.level = level_.row.level;
    shots.accuracy = accuracy;
    out_.shots.push_back(shots);
  }
  for (const auto& [what, seen] : level_.seen) out_.seen.push_back({seed_, level_.row.level, what, seen});
  // A second call then does nothing, so no level is written twice.
  levelOpen_ = false;
  targets_.clear();  // they go with the level
}

// Takes the outcomes still outstanding before the level closes, since none are added to a closed
// one. A level cut off by the end of the play is written as it stands, without a win.
void BalanceRecorder::Finish() {
  TakeBallOutcomes();
  CloseLevel();
  out_.runs.push_back({seed_, engine_.GameTime(), levelsWon_});
}

}  // namespace app::balance
