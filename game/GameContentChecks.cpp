#include "game/GameContentChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/kicking/Ball.h"
#include "game/kicking/BallKickController.h"
#include "game/kicking/BallKickTrigger.h"
#include "game/kicking/BallTrailController.h"
#include "game/kicking/LevelKickController.h"
#include "game/kicking/ScoreTrigger.h"
#include "game/level/Level.h"
#include "game/level/LevelController.h"
#include "game/opponents/EnemyRagdollController.h"
#include "game/opponents/GoalkeeperMovementController.h"
#include "game/progress/GameStatsController.h"
#include "game/progress/UpgradeValueStorage.h"
#include "platform/content/ContentReview.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Format.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Shape.h"

namespace {

using engine::ContentReview;
using Tables = std::vector<std::shared_ptr<UpgradeValueStorage>>;

/// The three table lists of the stats controller, each with its field name.
struct TableList {
  const char* field;
  const char* stat;
  const Tables& tables;
};

std::vector<TableList> TableLists(const GameStatsController& stats) {
  return {{"forceUpgradeValueStorages", "force", stats.forceUpgradeValueStorages},
          {"accuracyUpgradeValueStorages", "accuracy", stats.accuracyUpgradeValueStorages},
          {"partnerUpgradeValueStorages", "partner", stats.partnerUpgradeValueStorages}};
}

/// "template 2 (templates/level_3.json)": how messages name a level template.
std::string NameTemplate(const ContentReview& review, const LevelController& levels, size_t index) {
  const engine::SceneObject* root = levels.levelPrefabs[index].Get();
  const std::string file = root ? review.FileOf(*root) : std::string();
  return "level template " + std::to_string(index) + (file.empty() ? "" : " (" + file + ")");
}

/// The kick orchestration of a level template, or nullptr.
const LevelKickController* KickControllerOf(const engine::SceneObject& root) {
  return root.GetComponentInChildren<LevelKickController>(true);
}

/// Runs `check` with the scene's level controller and stats controller: the checks below need
/// both, and a scene without levels (a test bench) has neither.
template <class Check>
void ForEachLevelSetup(ContentReview& review, Check check) {
  std::vector<LevelController*> levels;
  std::vector<GameStatsController*> stats;
  review.ReviewedScene().FindAll(levels);
  review.ReviewedScene().FindAll(stats);
  if (!levels.empty() && !stats.empty()) check(*levels.front(), *stats.front());
}

bool IsWholeNumber(float value) { return std::isfinite(value) && std::trunc(value) == value; }

/// The longest a level may hold its first ball back after it is announced: a designer who waits
/// longer than this for a ball has a level that looks broken.
constexpr float kMaxLevelStartDelay = 60;

/// A collider's shape as a box around its centre, in its object's local space (radii and edges
/// made non-negative: the size checks refuse the others).
engine::Bounds LocalColliderBounds(const engine::Collider& collider) {
  const engine::Collider::Shape shape = collider.LocalShape();
  const float r = std::fabs(shape.radius);
  engine::Vector3 extents{r, r, r};
  if (shape.kind == engine::Collider::Shape::Kind::Box)
    extents = {std::fabs(shape.size.x) * 0.5f, std::fabs(shape.size.y) * 0.5f, std::fabs(shape.size.z) * 0.5f};
  if (shape.kind == engine::Collider::Shape::Kind::Capsule && shape.direction >= 0 && shape.direction <= 2)
    extents[shape.direction] = std::max(r, std::fabs(shape.height) * 0.5f);
  return {collider.center, extents};
}

/// Every collider on `object`, of every kind.
std::vector<engine::Collider*> CollidersOn(const engine::SceneObject& object) {
  std::vector<engine::Collider*> found;
  object.GetComponents(found);
  return found;
}

/// How far a ball's colliders reach from its position at most: the largest over every Ball of the
/// content (its pooled template among them).
float BallReach(const ContentReview& review) {
  float reach = 0;
  for (const Ball* ball : review.Components<Ball>()) {
    const auto& toWorld = ball->GetTransform().LocalToWorld();
    const engine::Vector3 origin = ball->GetTransform().Position();
    for (const engine::Collider* collider : CollidersOn(ball->Object())) {
      const engine::Bounds box = engine::TransformBounds(LocalColliderBounds(*collider), toWorld);
      reach = std::max(reach, engine::Length(box.center - origin) + engine::Length(box.extents));
    }
  }
  return reach;
}

/// The least time a ball dropped by `kicks` falls before it can touch a kicker's decision volume:
/// from rest under the starting gravity (drag only slows it), from the drop point, less the ball's
/// `reach`, down to the highest top of a decision trigger lying under the drop point. 0 when no such
/// trigger lies under it. In whole hundredths of a second; sets `kicker` to that kicker's path.
float LeastFallTime(const LevelKickController& kicks, float reach, std::string& kicker) {
  const engine::Transform* drop = kicks.ballPosition.Get();
  if (!drop) return 0;
  const engine::Vector3 from = drop->Position();
  float highestTop = -std::numeric_limits<float>::infinity();
  for (const engine::Handle<BallKickController>& handle : kicks.ballKickControllers) {
    const BallKickController* controller = handle.Get();
    const BallKickTrigger* trigger =
        controller ? controller->Object().GetComponentInChildren<BallKickTrigger>(true) : nullptr;
    if (!trigger) continue;
    const auto& toWorld = trigger->GetTransform().LocalToWorld();
    for (const engine::Collider* collider : CollidersOn(trigger->Object())) {
      if (!collider->isTrigger) continue;
      const engine::Bounds box = engine::TransformBounds(LocalColliderBounds(*collider), toWorld);
      const engine::Vector3 low = box.Min() - reach, high = box.Max() + reach;
      const bool under = from.x >= low.x && from.x <= high.x && from.z >= low.z && from.z <= high.z;
      if (!under || !(box.Max().y > highestTop)) continue;
      highestTop = box.Max().y;
      kicker = controller->Object().Path();
    }
  }
  if (kicker.empty()) return 0;  // nothing to fall onto
  const float dropHeight = from.y - reach - highestTop;
  if (!(dropHeight > 0)) return 0;  // touching at once
  const float seconds = std::sqrt(2 * dropHeight / std::fabs(engine::kStartingGravity.y));
  return std::floor(seconds * 100) / 100;  // whole hundredths, rounded down: still a least time
}

// --- Checks ---------------------------------------------------------------------------------

/// Every level template in levelPrefabs has a force, an accuracy and a partner table, and no
/// list has tables for templates that do not exist.
void CheckTablesPerLevel(ContentReview& review) {
  ForEachLevelSetup(review, [&](const LevelController& levels, const GameStatsController& stats) {
    const size_t count = levels.levelPrefabs.size();
    if (count == 0) review.Error(levels, "levelPrefabs", "no level templates: list at least one");
    if (levels.alwaysCreatedIndex != -1 &&
        (levels.alwaysCreatedIndex < 0 || static_cast<size_t>(levels.alwaysCreatedIndex) >= count))
      review.Error(levels, "alwaysCreatedIndex",
                   engine::Format("names no level template: expected -1 or 0 to {0}, got {1}",
                                  static_cast<int64_t>(count) - 1, levels.alwaysCreatedIndex));
    for (size_t i = 0; i < count; ++i)
      if (!levels.levelPrefabs[i].Get())
        review.Error(levels, "levelPrefabs/" + std::to_string(i), "refers to no template");
    for (const TableList& list : TableLists(stats)) {
      for (size_t i = list.tables.size(); i < count; ++i)
        review.Error(stats, list.field,
                     engine::Format("has no {0} table for {1}: each template listed in LevelController.levelPrefabs "
                                    "needs one entry here, in the same order ({2} templates, {3} tables)",
                                    list.stat, NameTemplate(review, levels, i), count, list.tables.size()));
      for (size_t i = count; i < list.tables.size(); ++i)
        review.Error(stats, std::string(list.field) + "/" + std::to_string(i),
                     engine::Format("a {0} table for level template {1}, which does not exist: "
                                    "LevelController.levelPrefabs lists {2}",
                                    list.stat, i, count));
      for (size_t i = 0; i < std::min(count, list.tables.size()); ++i)
        if (!list.tables[i])
          review.Error(stats, std::string(list.field) + "/" + std::to_string(i),
                       "refers to no table: " + NameTemplate(review, levels, i) + " needs one");
    }
  });
}

/// Every upgrade table has at least one row; the last row, and only it, has price -1; the other
/// prices are whole amounts of gold that a purchase can take (0 or more, within the 32-bit count
/// of gold: a negative price would pay the buyer, a fraction would show one price and take another).
void CheckUpgradeTables(ContentReview& review) {
  constexpr float kLastRowPrice = -1;
  constexpr float kBeyondGold = 2147483648.0f;  // 2^31: the first amount the gold count cannot hold
  constexpr const char* kRule = "a price is a whole amount of gold from 0 to 2147483647, or -1 on the last row";
  for (const UpgradeValueStorage* table : review.Assets<UpgradeValueStorage>()) {
    const size_t rows = table->elements.size();
    if (rows == 0) {
      review.Error(*table, "elements", "no rows: an upgrade table needs at least one, the last with price -1");
      continue;
    }
    for (size_t i = 0; i < rows; ++i) {
      const float price = table->elements[i].price;
      const std::string field = "elements/" + std::to_string(i) + "/price";
      const bool last = i + 1 == rows;
      if (last && price != kLastRowPrice)
        review.Error(*table, field, engine::Format("the last row's price is {0}: mark the last row with -1", price));
      else if (!last && price == kLastRowPrice)
        review.Error(*table, field,
                     engine::Format("price -1 marks the last row, but row {0} of {1} is not the last", i, rows));
      else if (!last && price < 0)
        review.Error(*table, field, engine::Format("price {0} would pay the buyer: {1}", price, kRule));
      else if (!last && !(price < kBeyondGold))
        review.Error(*table, field, engine::Format("price {0} is beyond the 32-bit gold count: {1}", price, kRule));
      else if (!last && !IsWholeNumber(price))
        review.Error(*table, field, engine::Format("price {0} is not a whole amount of gold: {1}", price, kRule));
    }
  }
}

/// Every partner count is a whole number of passes, and the largest fits the kickers of the
/// level that uses the table (n partners pass to the next n kickers: n + 1 kickers).
void CheckPartnerTables(ContentReview& review) {
  ForEachLevelSetup(review, [&](const LevelController& levels, const GameStatsController& stats) {
    const size_t count = std::min(levels.levelPrefabs.size(), stats.partnerUpgradeValueStorages.size());
    for (size_t i = 0; i < count; ++i) {
      const UpgradeValueStorage* table = stats.partnerUpgradeValueStorages[i].get();
      const engine::SceneObject* root = levels.levelPrefabs[i].Get();
      const LevelKickController* kicks = root ? KickControllerOf(*root) : nullptr;
      if (!table || !kicks) continue;
      const size_t kickers = kicks->ballKickControllers.size();
      for (size_t row = 0; row < table->elements.size(); ++row) {
        const float partners = table->elements[row].data;
        const std::string field = "elements/" + std::to_string(row) + "/data";
        if (!IsWholeNumber(partners) || partners < 0)
          review.Error(*table, field,
                       engine::Format("expected a whole number of partners, 0 or more, got {0}", partners));
        else if (static_cast<double>(partners) + 1 > static_cast<double>(kickers))
          review.Error(
              *table, field,
              engine::Format("a partner count of {0} needs {1} kickers, but {2} has {3} in "
                             "LevelKickController.ballKickControllers",
                             partners, static_cast<double>(partners) + 1, NameTemplate(review, levels, i), kickers));
      }
    }
  });
}

/// Every level can be won: its score requirement is at least one goal.
void CheckScoreRequirements(ContentReview& review) {
  for (const Level* level : review.Components<Level>())
    if (level->scoreRequirement < 1)
      review.Error(*level, "scoreRequirement",
                   engine::Format("expected at least 1 goal, got {0}", level->scoreRequirement));
}

/// Every level starts: its first ball can come no sooner than levelStartDelay seconds after the
/// level is announced, so the delay is from 0 to kMaxLevelStartDelay.
void CheckLevelStartDelays(ContentReview& review) {
  for (const Level* level : review.Components<Level>()) {
    const float delay = level->levelStartDelay;
    if (!(delay >= 0 && delay <= kMaxLevelStartDelay))
      review.Error(*level, "levelStartDelay",
                   engine::Format("expected 0 to {0} seconds before the level's first ball, got {1}",
                                  kMaxLevelStartDelay, delay));
  }
}

/// Balls stay in play long enough to be decided: a ball given back to its pool before it reaches
/// a kicker is never kicked, so never scores nor misses. ballDisableDelay must exceed the least
/// time the drop onto a kicker takes (LeastFallTime), and 0 in any case.
void CheckBallReturnDelays(ContentReview& review) {
  const float reach = BallReach(review);
  for (const LevelKickController* kicks : review.Components<LevelKickController>()) {
    std::string kicker;
    const float fall = LeastFallTime(*kicks, reach, kicker);
    const float delay = kicks->ballDisableDelay;
    if (delay > fall) continue;
    if (kicker.empty())
      review.Error(*kicks, "ballDisableDelay",
                   engine::Format("{0} seconds gives each ball back to its pool before it can be kicked: expected "
                                  "more than 0",
                                  delay));
    else
      review.Error(*kicks, "ballDisableDelay",
                   engine::Format("{0} seconds gives each ball back to its pool before it can be kicked: dropped at "
                                  "ballPosition, it falls at least {1} seconds before it reaches the decision volume "
                                  "of \"{2}\", and is kicked and flies after that; expected more than {1}",
                                  delay, fall, kicker));
  }
}

/// Every level template has a Level on its top object and a LevelKickController with what it
/// needs to put balls into play: a ball target, a ball position, kick data and its kickers.
void CheckLevelTemplates(ContentReview& review) {
  ForEachLevelSetup(review, [&](const LevelController& levels, const GameStatsController&) {
    for (const engine::ObjectRef& prefab : levels.levelPrefabs) {
      const engine::SceneObject* root = prefab.Get();
      if (!root) continue;
      if (!root->GetComponent<Level>())
        review.Error(*root, "components", "a level template needs a Level on its top object");
      if (!KickControllerOf(*root))
        review.Error(*root, "", "a level template needs a LevelKickController: nothing would put balls into play");
    }
  });
  for (const LevelKickController* kicks : review.Components<LevelKickController>()) {
    if (!kicks->ballTarget.Get()) review.Error(*kicks, "ballTarget", "not set: shots need a target");
    if (!kicks->ballPosition.Get()) review.Error(*kicks, "ballPosition", "not set: balls need a drop point");
    if (!kicks->levelKickData) review.Error(*kicks, "levelKickData", "not set: balls need kick data");
    if (kicks->ballKickControllers.empty())
      review.Error(*kicks, "ballKickControllers", "no kickers: list at least one BallKickController");
    for (size_t i = 0; i < kicks->ballKickControllers.size(); ++i)
      if (!kicks->ballKickControllers[i].Get())
        review.Error(*kicks, "ballKickControllers/" + std::to_string(i), "refers to no BallKickController");
  }
}

/// A warning when a ball's smoke or fire trail needs a Force level that a level's force table
/// never reaches: the trail is authored but never seen there.
void CheckTrailLevels(ContentReview& review) {
  ForEachLevelSetup(review, [&](const LevelController& levels, const GameStatsController& stats) {
    const size_t count = std::min(levels.levelPrefabs.size(), stats.forceUpgradeValueStorages.size());
    for (const BallTrailController* trail : review.Components<BallTrailController>()) {
      for (size_t i = 0; i < count; ++i) {
        const UpgradeValueStorage* table = stats.forceUpgradeValueStorages[i].get();
        if (!table || table->elements.empty()) continue;
        const int64_t top = static_cast<int64_t>(table->elements.size()) - 1;
        const std::string where = engine::Format("{0}: its force table {1} goes up to level {2}",
                                                 NameTemplate(review, levels, i), review.FileOf(*table), top);
        const int64_t smoke = trail->smokeTrailLevelRequirement;
        const int64_t fire = std::max<int64_t>(smoke, trail->fireTrailLevelRequirement);
        if (smoke > top)
          review.Warning(*trail, "smokeTrailLevelRequirement",
                         engine::Format("the smoke trail (Force level {0}) never shows on {1}", smoke, where));
        if (fire > top)
          review.Warning(*trail, "fireTrailLevelRequirement",
                         engine::Format("the fire trail (Force level {0}) never shows on {1}", fire, where));
      }
    }
  });
}

/// The most gold a level template pays that can still be spent in it: every goal before the
/// winning one at the largest goal reward of the template (the winning goal's gold is taken back
/// by the win's reset). -1 when the template scores nothing.
int64_t SpendableGold(const engine::SceneObject& root, int64_t& goals, int64_t& reward) {
  const Level* level = root.GetComponentInChildren<Level>(true);
  std::vector<ScoreTrigger*> goalsOf;
  root.GetComponentsInChildren(goalsOf, true);
  if (!level || goalsOf.empty()) return -1;
  reward = 0;
  for (const ScoreTrigger* goal : goalsOf) reward = std::max<int64_t>(reward, goal->goldReward);
  goals = std::max<int64_t>(0, level->scoreRequirement - 1);
  return goals * reward;
}

/// The gold that buys upgrade level `step` of `table` from level 0: the prices of the rows below it.
double CostOfStep(const UpgradeValueStorage& table, int64_t step) {
  double cost = 0;
  for (int64_t row = 0; row < step && row < static_cast<int64_t>(table.elements.size()); ++row)
    cost += table.elements[static_cast<size_t>(row)].price;
  return cost;
}

/// A warning, per level template, for each authored step that the gold the level pays before its
/// win cannot buy even when all of it goes to that one stat: the first unbought step of each
/// upgrade table, the ball trails and the opponents' knock-down thresholds.
void CheckReach(ContentReview& review) {
  ForEachLevelSetup(review, [&](const LevelController& levels, const GameStatsController& stats) {
    const std::vector<TableList> lists = TableLists(stats);
    for (size_t i = 0; i < levels.levelPrefabs.size(); ++i) {
      const engine::SceneObject* root = levels.levelPrefabs[i].Get();
      int64_t goals = 0, reward = 0;
      const int64_t pays = root ? SpendableGold(*root, goals, reward) : -1;
      if (pays < 0) continue;
      const std::string level = NameTemplate(review, levels, i);
      const std::string paid = engine::Format(
          "{0} pays at most {1} gold before its win ({2} goals before the "
          "winning one at {3} gold)",
          level, pays, goals, reward);
      for (const TableList& list : lists) {
        const UpgradeValueStorage* table = i < list.tables.size() ? list.tables[i].get() : nullptr;
        if (!table) continue;
        for (int64_t step = 1; step < static_cast<int64_t>(table->elements.size()); ++step) {
          const double cost = CostOfStep(*table, step);
          if (cost <= static_cast<double>(pays)) continue;
          review.Warning(
              *table, "elements/" + std::to_string(step - 1) + "/price",
              engine::Format("{0} level {1} costs {2} gold from level 0, but {3}", list.stat, step, cost, paid));
          break;
        }
      }
      const UpgradeValueStorage* force =
          i < stats.forceUpgradeValueStorages.size() ? stats.forceUpgradeValueStorages[i].get() : nullptr;
      if (!force || force->elements.empty()) continue;
      const int64_t top = static_cast<int64_t>(force->elements.size()) - 1;
      // What needs a Force level: beyond the table's top it is never reached at all (the trail
      // check says so for trails); within it, it must be paid for.
      auto needsForce = [&](const engine::Component& where, const char* field, const std::string& what,
                            int64_t forceLevel) {
        if (forceLevel > top || forceLevel < 1) return;
        const double cost = CostOfStep(*force, forceLevel);
        if (cost > static_cast<double>(pays))
          review.Warning(where, field,
                         engine::Format("{0} needs Force level {1}, which costs {2} gold from level 0 in {3}, but {4}",
                                        what, forceLevel, cost, review.FileOf(*force), paid));
      };
      for (const BallTrailController* trail : review.Components<BallTrailController>()) {
        needsForce(*trail, "smokeTrailLevelRequirement", "the smoke trail", trail->smokeTrailLevelRequirement);
        needsForce(*trail, "fireTrailLevelRequirement", "the fire trail",
                   std::max(trail->smokeTrailLevelRequirement, trail->fireTrailLevelRequirement));
      }
      std::vector<GoalkeeperMovementController*> keepers;
      root->GetComponentsInChildren(keepers, true);
      for (const GoalkeeperMovementController* keeper : keepers)
        needsForce(*keeper, "fallContactLevel", "knocking the goalkeeper down", keeper->fallContactLevel);
      std::vector<EnemyRagdollController*> ragdolls;
      root->GetComponentsInChildren(ragdolls, true);
      for (const EnemyRagdollController* ragdoll : ragdolls)
        needsForce(*ragdoll, "ragdollEnableContactLevel", "knocking a defender over",
                   ragdoll->ragdollEnableContactLevel);
    }
  });
}

/// How far `point` lies from the line through `origin` along the unit `axis`.
float DistanceFromLine(const engine::Vector3& point, const engine::Vector3& origin, const engine::Vector3& axis) {
  const engine::Vector3 offset = point - origin;
  return engine::Length(offset - axis * engine::Dot(offset, axis));
}

/// Both bounds are set; the goalkeeper walks towards increasing world x along its right axis,
/// and both bounds lie close enough to that line for the patrol to turn at them.
void CheckGoalkeeperPatrols(engine::ContentReview& review) {
  const float turnDistance = std::sqrt(GoalkeeperMovementController::kTurnDistanceSquared);
  for (const GoalkeeperMovementController* keeper : review.Components<GoalkeeperMovementController>()) {
    bool unset = false;
    for (const auto& [field, bound] :
         {std::pair{"leftBound", &keeper->leftBound}, std::pair{"rightBound", &keeper->rightBound}}) {
      if (*bound) continue;
      review.Error(*keeper, field, "is not set: the goalkeeper would stand still; set both bounds");
      unset = true;
    }
    if (unset) continue;
    const engine::Transform& self = keeper->GetTransform();
    const engine::Vector3 axis = self.Right();
    if (!(axis.x > 0))
      review.Warning(*keeper, "",
                     engine::Format("its right axis ({0}, {1}, {2}) does not point towards increasing world x: "
                                    "the patrol walks away from its bounds",
                                    axis.x, axis.y, axis.z));
    for (const auto& [field, bound] :
         {std::pair{"leftBound", &keeper->leftBound}, std::pair{"rightBound", &keeper->rightBound}}) {
      const float distance = DistanceFromLine((*bound)->Position(), self.Position(), axis);
      if (distance < turnDistance) continue;
      review.Warning(
          *keeper, field,
          engine::Format("lies {0} units from the goalkeeper's line of walk (along its right axis); the patrol "
                         "turns only within {1} of a bound, so it never turns there",
                         distance, turnDistance));
    }
  }
}

}  // namespace

void RegisterGameContentChecks(engine::TypeRegistry& types) {
  types.AddContentCheck("every level template has a force, an accuracy and a partner table", &CheckTablesPerLevel);
  types.AddContentCheck("upgrade tables have rows, prices of whole gold and -1 on the last row", &CheckUpgradeTables);
  types.AddContentCheck("partner tables fit the kickers of their level", &CheckPartnerTables);
  types.AddContentCheck("score requirements are at least 1", &CheckScoreRequirements);
  types.AddContentCheck("level templates have what puts balls into play", &CheckLevelTemplates);
  types.AddContentCheck("levels start within a minute", &CheckLevelStartDelays);
  types.AddContentCheck("balls stay in play until they reach a kicker", &CheckBallReturnDelays);
  types.AddContentCheck("goalkeepers' patrols reach their bounds", &CheckGoalkeeperPatrols);
  types.AddContentCheck("ball trails are reachable by each level's force table (warning)", &CheckTrailLevels);
  types.AddContentCheck("what each level pays before its win buys every authored step (warning)", &CheckReach);
}
