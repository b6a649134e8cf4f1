/*
 * Runs two kinds of experiment on the balance sweep and writes their results as pages.
 * CompareBalance turns each side into SweepRecords, playing a content folder first and reading
 * existing output as it is; CompareSweeps then pairs the levels and bootstraps the difference of
 * their median win times. VaryBalance parses a list of values, plays one sweep per value into a
 * folder of its own and collects the summaries. Both check their arguments before the first sweep
 * is played, and both pass on a failing sweep's exit code unchanged. Played results reach this
 * code through the output folder, read back by ReadSweep.
 */
#include "app/balance/Comparison.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "app/balance/ReportPage.h"
#include "platform/content/ContentOverride.h"
#include "platform/content/ContentSource.h"

namespace app::balance {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;

namespace fs = std::filesystem;

// Takes a copy, so that sorting leaves the caller's samples in their order. An even count averages
// the middle two: {4, 1, 3, 2} gives 2.5. `values` must not be empty, which
// BootstrapMedianDifference checks before it calls.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Interpolates between the two nearest ranks. For 2,000 values and p = 0.025 the position is
// 49.975, so the result lies 97.5% of the way from element 49 to element 50. `sorted` must be
// ascending and not empty, since size() - 1 would wrap; the min keeps p = 1 on the last element.
double Quantile(const std::vector<double>& sorted, double p) {
  const double position = p * static_cast<double>(sorted.size() - 1);
  const size_t below = static_cast<size_t>(position);
  const size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (position - static_cast<double>(below));
}

// Times to win of each level, over the runs that won it.
std::map<int32_t, std::vector<double>> TimesByLevel(const SweepRecords& records) {
  std::map<int32_t, std::vector<double>> times;
  for (const LevelRow& row : records.levels)
    if (row.won) times[row.level].push_back(row.timeToWin);
  return times;
}

bool IsSweepOutput(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "levels.csv", ec) && fs::is_regular_file(dir / "runs.csv", ec);
}

bool IsContent(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "scenes", ec);
}

// The records of `side`: read from a sweep's output, or played from a content folder into `out`.
// Returns the exit code: content that cannot be played is bad input, as for `balance`.
int RecordsOf(BalanceOptions options, const std::string& side, const fs::path& out, SweepRecords& records) {
  std::string error;
  // A folder with both CSV files is read rather than played, even if it has scenes/ too. `options`
  // is a copy, so redirecting it here does not reach the other side.
  if (!IsSweepOutput(side)) {
    options.play.contentDir = side;
    options.outDir = out.string();
    if (const int code = RunBalance(options); code != kExitDone) return code;
  }
  if (ReadSweep(IsSweepOutput(side) ? side : options.outDir, records, error)) return kExitDone;
  std::fprintf(stderr, "kickchain balance: %s\n", error.c_str());
  return kExitBadInput;
}

bool WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes what is still buffered, so that a failed flush shows in fail() below; a file
  // that did not open has failed already.
  out.close();
  if (out.fail()) std::fprintf(stderr, "kickchain balance: cannot write \"%s\"\n", path.c_str());
  return !out.fail();
}

}  // namespace

Interval BootstrapMedianDifference(const std::vector<double>& before, const std::vector<double>& after,
                                   double& difference, uint32_t seed, int resamples) {
  Interval interval;
  difference = 0;
  // Leaves `valid` false and the difference 0. Median and the remainders below need at least one
  // sample on each side.
  if (before.empty() || after.empty()) return interval;
  difference = Median(after) - Median(before);
  std::mt19937 generator(seed);  // its sequence is fixed by the standard: the same on every machine
  std::vector<double> differences, a(before.size()), b(after.size());
  for (int draw = 0; draw < resamples; ++draw) {
    // Each draw refills both buffers at the size of their own sample. The plain remainder gives
    // the same picks with every library, whereas the standard leaves the algorithm of
    // uniform_int_distribution open.
    for (double& value : a) value = before[generator() % before.size()];
    for (double& value : b) value = after[generator() % after.size()];
    differences.push_back(Median(b) - Median(a));
  }
  std::sort(differences.begin(), differences.end());
  interval.low = Quantile(differences, 0.025);
  interval.high = Quantile(differences, 0.975);
  interval.valid = true;
  return interval;
}

SweepComparison CompareSweeps(const SweepRecords& a, const SweepRecords& b) {
  SweepComparison comparison;
  comparison.a = Summarise(a);
  comparison.b = Summarise(b);
  const auto timesA = TimesByLevel(a), timesB = TimesByLevel(b);
  std::map<int32_t, bool> levels;
  for (const LevelFigures& l : comparison.a.levels) levels[l.level] = true;
  for (const LevelFigures& l : comparison.b.levels) levels[l.level] = true;
  // Every level in either summary gets a row, in ascending order. Without a win on both sides the
  // row keeps an invalid interval. Seeding by level number keeps a level's interval independent of
  // which other levels were played.
  for (const auto& [level, unused] : levels) {
    LevelComparison row;
    row.level = level;
    const auto inA = timesA.find(level), inB = timesB.find(level);
    if (inA != timesA.end() && inB != timesB.end())
      row.interval = BootstrapMedianDifference(inA->second, inB->second, row.difference, static_cast<uint32_t>(level));
    comparison.levels.push_back(row);
  }
  return comparison;
}

// Brackets and quotes stay in the pieces, so that each is still JSON: `[1,2],3` gives `[1,2]` and
// `3`. Empty text gives one empty value, and a trailing comma adds an empty last one.
std::vector<std::string> SplitValues(const std::string& values) {
  std::vector<std::string> out;
  std::string current;
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < values.size(); ++i) {
    const char c = values[i];
    if (quoted) {
      if (c == '\\' && i + 1 < values.size())
        current += values[i++];
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == ',' && depth == 0) {
      out.push_back(current);
      current.clear();
      // Skips the append below, so the separating comma ends up in neither value.
      continue;
    }
    current += c;
  }
  out.push_back(current);
  return out;
}

int CompareBalance(BalanceOptions options, const std::string& a, const std::string& b) {
  const fs::path out = options.outDir;
  for (const std::string& side : {a, b})
    if (!IsSweepOutput(side) && !IsContent(side)) {
      std::fprintf(stderr,
                   "kickchain balance compare: \"%s\" is neither a content folder (with scenes/) nor the output of "
                   "`kickchain balance` (with levels.csv and runs.csv)\n",
                   side.c_str());
      return kExitBadInput;
    }
  SweepRecords recordsA, recordsB;
  if (const int code = RecordsOf(options, a, out / "A", recordsA); code != kExitDone) return code;
  if (const int code = RecordsOf(options, b, out / "B", recordsB); code != kExitDone) return code;
  SweepComparison comparison = CompareSweeps(recordsA, recordsB);
  comparison.nameA = a;
  comparison.nameB = b;
  if (IsContent(a) && IsContent(b)) {
    comparison.contentCompared = true;
    comparison.differences = engine::DiffContent(engine::DirectorySource(a), engine::DirectorySource(b));
  }
  std::error_code ec;
  // The error is not looked at here: a folder that cannot be made shows as a failed write just
  // below.
  fs::create_directories(out, ec);
  const bool ok = WriteText(out / "compare.html", ComparePage(comparison)) &&
                  WriteText(out / "compare.json", CompareJson(comparison));
  if (ok) std::fprintf(stderr, "balance: wrote %s/compare.html\n", out.c_str());
  return ok ? kExitDone : kExitFailed;
}

int VaryBalance(BalanceOptions options, const std::string& vary) {
  const size_t equals = vary.find('=');
  // Without a '=' the target is the whole text and the list stays empty, which the count check
  // below reports as bad input.
  const std::string target = vary.substr(0, equals);
  const std::vector<std::string> values =
      equals == std::string::npos ? std::vector<std::string>{} : SplitValues(vary.substr(equals + 1));
  std::vector<engine::ContentOverride> overrides;
  for (const std::string& value : values) {
    engine::ContentOverride override;
    std::string error;
    if (!engine::ParseContentOverride(target + "=" + value, override, error)) {
      std::fprintf(stderr, "kickchain balance: --vary \"%s\": %s\n", vary.c_str(), error.c_str());
      return kExitBadInput;
    }
    overrides.push_back(override);
  }
  if (overrides.size() < 2) {
    std::fprintf(stderr,
                 "kickchain balance: --vary \"%s\": expected FILE#/json/pointer=V1,V2,... with two values or more\n",
                 vary.c_str());
    return kExitBadInput;
  }
  const fs::path out = options.outDir;
  std::vector<VaryPoint> points;
  for (size_t i = 0; i < overrides.size(); ++i) {
    // A fresh copy for each value: reusing one would pile the earlier values' overrides onto the
    // later sweeps.
    BalanceOptions play = options;
    play.play.overrides.push_back(overrides[i]);
    play.outDir = (out / ("value-" + std::to_string(i + 1))).string();
    const int code = RunBalance(play);
    if (code != kExitDone) return code;
    SweepRecords records;
    std::string error;
    if (!ReadSweep(play.outDir, records, error)) {
      std::fprintf(stderr, "kickchain balance: %s\n", error.c_str());
      return kExitFailed;
    }
    points.push_back({overrides[i].value, Summarise(records)});
  }
  const bool ok = WriteText(out / "vary.html", VaryPage(target, points));
  if (ok) std::fprintf(stderr, "balance: wrote %s/vary.html\n", out.c_str());
  return ok ? kExitDone : kExitFailed;
}

}  // namespace app::balance
