/*
 * Reduces the rows of a sweep to figures per level and writes them as JSON. Summarise first adds
 * up totals and collects values per level number in ordered maps, then makes a second pass that
 * turns totals into means and value lists into spreads. SpreadOf does the statistics for times,
 * upgrade levels and gold alike. SummaryJson only formats, and it expects a summary built by
 * Summarise, because it looks up the three purchase stats without a fallback.
 */
#include "app/balance/BalanceSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace app::balance {
namespace {

// `sorted` must be in ascending order and not empty, since size() - 1 would wrap around at zero.
// The position falls between two ranks and is interpolated: for 10, 20, 30, 40 and p = 0.25 it is
// 0.75, so the result is 10 + (20 - 10) * 0.75 = 17.5.
double Percentile(const std::vector<double>& sorted, double p) {
  const double position = p * static_cast<double>(sorted.size() - 1);
  const size_t below = static_cast<size_t>(std::floor(position));
  // At p = 1 or with a single value there is no rank above, so the index is held at the last
  // element.
  const size_t above = std::min(below + 1, sorted.size() - 1);
  const double weight = position - static_cast<double>(below);
  return sorted[below] + (sorted[above] - sorted[below]) * weight;
}

// Creates the entry on first use and sets its number, so a level that appears only in shots,
// purchases or seen rows still gets figures, with `played` at 0.
LevelFigures& FiguresOf(std::map<int32_t, LevelFigures>& levels, int32_t level) {
  LevelFigures& figures = levels[level];
  figures.level = level;
  return figures;
}

std::string Fixed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// Writes count, median, p10, p90, min and max; the quartiles q1 and q3 stay in the struct and are
// not part of the JSON.
std::string SpreadJson(const Spread& s) {
  return "{\"count\": " + std::to_string(s.count) + ", \"median\": " + Fixed(s.median) + ", \"p10\": " + Fixed(s.p10) +
         ", \"p90\": " + Fixed(s.p90) + ", \"min\": " + Fixed(s.min) + ", \"max\": " + Fixed(s.max) + "}";
}

}  // namespace

std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // Control characters are dropped, not escaped, so a tab simply disappears. The cast matters
    // where char is signed: bytes of UTF-8 text above 0x7F would otherwise be negative and be
    // dropped too.
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

Spread SpreadOf(std::vector<double> values) {
  Spread spread;
  // No values gives all zeros, so a reader has to look at `count` to tell "nobody won" from a real
  // zero.
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  spread.count = static_cast<int32_t>(values.size());
  spread.min = values.front();
  spread.max = values.back();
  spread.p10 = Percentile(values, 0.10);
  spread.q1 = Percentile(values, 0.25);
  spread.median = Percentile(values, 0.50);
  spread.q3 = Percentile(values, 0.75);
  spread.p90 = Percentile(values, 0.90);
  return spread;
}

SweepSummary Summarise(const SweepRecords& records) {
  SweepSummary summary;
  summary.runs = static_cast<int32_t>(records.runs.size());
  for (size_t i = 0; i < records.runs.size(); ++i) {
    const RunRow& run = records.runs[i];
    // The first run sets both bounds. Starting from the default 0 would pin firstSeed at 0 for
    // seeds 5 to 9.
    summary.firstSeed = i == 0 ? run.seed : std::min(summary.firstSeed, run.seed);
    summary.lastSeed = i == 0 ? run.seed : std::max(summary.lastSeed, run.seed);
    summary.gameSeconds = std::max(summary.gameSeconds, run.gameSeconds);
  }

  std::map<int32_t, LevelFigures> levels;
  std::map<int32_t, std::vector<double>> times, force, accuracy, partner;
  // The PerRun fields hold plain sums during this loop and become means only in the pass over
  // `levels` below. The template fields are overwritten by each row, so the last row of a level
  // decides them.
  for (const LevelRow& row : records.levels) {
    LevelFigures& figures = FiguresOf(levels, row.level);
    ++figures.played;
    figures.templateIndex = row.templateIndex;
    figures.templateFile = row.templateFile;
    figures.goldEarnedPerRun += row.goldEarned;
    figures.goldSpentPerRun += row.goldSpent;
    figures.goalsPerRun += row.goals;
    figures.missesPerRun += row.misses;
    figures.savesPerRun += row.saves;
    // Lost levels count towards the totals above but not towards time to win or the upgrade levels
    // at the win.
    if (!row.won) continue;
    ++figures.won;
    times[row.level].push_back(row.timeToWin);
    force[row.level].push_back(row.force);
    accuracy[row.level].push_back(row.accuracy);
    partner[row.level].push_back(row.partner);
  }
  // Shots are pooled over runs before the rate is taken. Runs with 3 goals of 4 shots and 2 of 6
  // give 5 / 10 = 0.5, not the mean of their two rates.
  for (const ShotRow& row : records.shots) {
    GoalRate& rate = FiguresOf(levels, row.level).goalRateByAccuracy[row.accuracy];
    rate.goals += row.goals;
    rate.shots += row.goals + row.misses + row.saves;
  }
  // The ordered key puts the steps of a level stat by stat in alphabetical order, then by upgrade
  // level, and that is the order purchaseSteps is filled in.
  std::map<std::tuple<int32_t, std::string, int32_t>, std::vector<double>> stepTimes;
  for (const PurchaseRow& row : records.purchases) {
    FiguresOf(levels, row.level).purchasesPerRun[row.stat] += 1;
    stepTimes[{row.level, row.stat, row.upgradeLevel}].push_back(row.time);
  }
  for (const SeenRow& row : records.seen) {
    Share& share = FiguresOf(levels, row.level).seen[row.what];
    share.of += 1;
    share.runs += row.seen ? 1 : 0;
  }
  for (auto& [key, values] : stepTimes)
    levels[std::get<0>(key)].purchaseSteps.push_back({std::get<1>(key), std::get<2>(key), SpreadOf(values)});

  for (auto& [level, figures] : levels) {
    figures.timeToWin = SpreadOf(times[level]);
    figures.force = SpreadOf(force[level]);
    figures.accuracy = SpreadOf(accuracy[level]);
    figures.partner = SpreadOf(partner[level]);
    // A level known only from other tables has `played` at 0, and the floor of 1 avoids dividing
    // by zero. With 4 and 7 goals in two runs, goalsPerRun becomes 11 / 2 = 5.5.
    const double played = std::max(1, figures.played);
    figures.goalsPerRun /= played;
    figures.missesPerRun /= played;
    figures.savesPerRun /= played;
    figures.goldEarnedPerRun /= played;
    figures.goldSpentPerRun /= played;
    // Indexing also inserts a 0 for a stat nobody bought. SummaryJson reads all three with at(),
    // which would throw if one were absent.
    for (const char* stat : {"force", "accuracy", "partner"}) figures.purchasesPerRun[stat] /= played;
    summary.levels.push_back(figures);
  }

  std::map<double, std::vector<double>> goldByTime;
  // Samples share a point only if their times are exactly equal as doubles. Runs that ended
  // earlier add nothing to later points, so `count` can shrink along the curve.
  for (const GoldSample& sample : records.gold) goldByTime[sample.time].push_back(sample.gold);
  for (auto& [time, values] : goldByTime) summary.gold.push_back({time, SpreadOf(values)});
  return summary;
}

// Builds the text by hand, so the separators are decided per element: the first entry of each list
// or object gets none, which keeps empty ones valid as [] or {}.
std::string SummaryJson(const SweepSummary& s) {
  std::string json = "{\n  \"runs\": " + std::to_string(s.runs) + ",\n  \"seeds\": [" + std::to_string(s.firstSeed) +
                     ", " + std::to_string(s.lastSeed) + "],\n  \"game_seconds\": " + Fixed(s.gameSeconds) +
                     ",\n  \"levels\": [";
  for (size_t i = 0; i < s.levels.size(); ++i) {
    const LevelFigures& l = s.levels[i];
    json += i == 0 ? "\n" : ",\n";
    json += "    {\"level\": " + std::to_string(l.level) + ", \"played\": " + std::to_string(l.played) +
            ", \"won\": " + std::to_string(l.won) + ",\n     \"time_to_win\": " + SpreadJson(l.timeToWin) +
            ",\n     \"goal_rate_by_accuracy_level\": {";
    bool first = true;
    for (const auto& [accuracy, rate] : l.goalRateByAccuracy) {
      json += (first ? "\"" : ", \"") + std::to_string(accuracy) + "\": {\"goals\": " + std::to_string(rate.goals) +
              ", \"shots\": " + std::to_string(rate.shots) + ", \"rate\": " + Fixed(rate.Rate()) + "}";
      first = false;
    }
    json += "},\n     \"purchases_per_run\": {\"force\": " + Fixed(l.purchasesPerRun.at("force")) +
            ", \"accuracy\": " + Fixed(l.purchasesPerRun.at("accuracy")) +
            ", \"partner\": " + Fixed(l.purchasesPerRun.at("partner")) + "}" +
            ",\n     \"upgrade_levels_at_win\": {\"force\": " + SpreadJson(l.force) +
            ", \"accuracy\": " + SpreadJson(l.accuracy) + ", \"partner\": " + SpreadJson(l.partner) + "}" +
            ",\n     \"per_run\": {\"goals\": " + Fixed(l.goalsPerRun) + ", \"misses\": " + Fixed(l.missesPerRun) +
            ", \"saves\": " + Fixed(l.savesPerRun) + ", \"gold_earned\": " + Fixed(l.goldEarnedPerRun) +
            ", \"gold_spent\": " + Fixed(l.goldSpentPerRun) +
            "},\n     \"template_index\": " + std::to_string(l.templateIndex) +
            ", \"template\": " + JsonText(l.templateFile) + ",\n     \"purchase_times\": [";
    for (size_t k = 0; k < l.purchaseSteps.size(); ++k) {
      const PurchaseStep& step = l.purchaseSteps[k];
      json += (k == 0 ? "{\"stat\": \"" : ", {\"stat\": \"") + step.stat +
              "\", \"upgrade_level\": " + std::to_string(step.upgradeLevel) + ", \"time\": " + SpreadJson(step.time) +
              "}";
    }
    json += "],\n     \"seen\": {";
    bool firstSeen = true;
    for (const auto& [what, share] : l.seen) {
      json += (firstSeen ? "" : ", ") + JsonText(what) + ": {\"runs\": " + std::to_string(share.runs) +
              ", \"of\": " + std::to_string(share.of) + ", \"share\": " + Fixed(share.Rate()) + "}";
      firstSeen = false;
    }
    json += "}}";
  }
  json += "\n  ]\n}\n";
  return json;
}

}  // namespace app::balance
