/*
 * Turns sweep rows into CSV lines and back, and merges and orders the row tables. CsvRows formats
 * each value and joins a row with commas; ParseCsvRow splits a line, reads the fields left to
 * right through FieldReader and appends the row only when the whole line has parsed. The column
 * order is spelled out separately in CsvHeader, CsvRows and ParseCsvRow, so a changed column has
 * to change in all three. Fields are not quoted, so a text field must not hold a comma. Appended
 * rows stay in arrival order until Sort runs.
 */
#include "app/balance/BalanceRecords.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <tuple>

namespace app::balance {
namespace {

// `from` must be a different vector from `to`, because a range insert may not read from the vector
// it is growing.
template <class Row>
void AppendAll(std::vector<Row>& to, const std::vector<Row>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// Game times print with millisecond precision: enough to read, and the same bytes on every machine.
std::string Seconds(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  // getline yields nothing after a final comma, so that last empty field is added by hand: "7,3,"
  // gives "7", "3" and "". An empty line gives no fields at all, which HasCount then refuses.
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// Reads the fields of one line in order, remembering the first that does not parse.
class FieldReader {
 public:
  explicit FieldReader(std::vector<std::string> fields) : fields_(std::move(fields)) {}

  // ParseCsvRow calls this before reading any field, so a line that is too short or too long is
  // reported by its field count and not as a bad value somewhere in the middle.
  bool HasCount(size_t count, std::string& error) const {
    if (fields_.size() == count) return true;
    error = "expected " + std::to_string(count) + " fields, found " + std::to_string(fields_.size());
    return false;
  }
  // Parses into a wider type first, so 3000000000 is read correctly and then refused by the range
  // check instead of wrapping to a negative number. On failure `out` keeps the value it had, and
  // the chain carries on.
  FieldReader& Int(int32_t& out) {
    long long value = 0;
    if (Integer(value) && value >= INT32_MIN && value <= INT32_MAX)
      out = static_cast<int32_t>(value);
    else
      Fail("an integer");
    return *this;
  }
  FieldReader& Seed(uint32_t& out) {
    long long value = 0;
    if (Integer(value) && value >= 0 && value <= UINT32_MAX)
      out = static_cast<uint32_t>(value);
    else
      Fail("a seed (0 to 4294967295)");
    return *this;
  }
  FieldReader& Flag(bool& out) {
    int32_t value = 0;
    Int(value);
    // Text that is no integer has already failed in Int; this catches integers such as 2. Either
    // way `out` ends up false, and the failure itself shows only in Done.
    if (ok_ && value != 0 && value != 1) Fail("0 or 1");
    out = value == 1;
    return *this;
  }
  FieldReader& Real(double& out) {
    const std::string& text = Next();
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod accepts "nan" and "inf" and returns infinity on overflow, so the finite check is
    // needed besides the syntax check. Comparing `end` refuses trailing characters, as in "1.5s".
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
      Fail("a number");
    else
      out = value;
    return *this;
  }
  FieldReader& Text(std::string& out) {
    out = Next();
    return *this;
  }
  // Ends a chain of reads. The readers do not stop at a failure, so their outputs mean something
  // only if this returns true; `error` is left alone in that case.
  bool Done(std::string& error) const {
    if (!ok_) error = "field " + std::to_string(failedField_ + 1) + " (\"" + failedText_ + "\") is not " + expected_;
    return ok_;
  }

 private:
  const std::string& Next() {
    static const std::string kNone;
    return index_ < fields_.size() ? fields_[index_++] : kNone;
  }
  bool Integer(long long& value) {
    const std::string& text = Next();
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call would make a good number fail. A line ending still attached to the last
    // field fails the `end` comparison below.
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end == text.c_str() + text.size() && errno == 0;
  }
  void Fail(const char* what) {
    if (!ok_) return;
    ok_ = false;
    // Next has already stepped past the field, hence the minus one. A bad third field leaves
    // index_ at 3 and failedField_ at 2, and Done adds one again to print "field 3".
    failedField_ = index_ - 1;
    failedText_ = failedField_ < fields_.size() ? fields_[failedField_] : "";
    expected_ = what;
  }

  std::vector<std::string> fields_;
  size_t index_ = 0;
  bool ok_ = true;
  size_t failedField_ = 0;
  std::string failedText_;
  std::string expected_;
};

std::string Join(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& field : fields) {
    // The separator depends on the line built so far, so the first field must not be empty;
    // callers start with the seed. A later empty field still gets its comma, which keeps the
    // columns aligned.
    if (!line.empty()) line += ',';
    line += field;
  }
  return line + "\n";
}

// The 64-bit parameter holds both int32_t and uint32_t values, so a seed of 4294967295 prints as
// itself and not as -1.
std::string Str(int64_t value) { return std::to_string(value); }

}  // namespace

void SweepRecords::Append(const SweepRecords& other) {
  AppendAll(runs, other.runs);
  AppendAll(levels, other.levels);
  AppendAll(purchases, other.purchases);
  AppendAll(shots, other.shots);
  AppendAll(gold, other.gold);
  AppendAll(seen, other.seen);
}

void SweepRecords::Sort() {
  // Within one seed, rows keep the order the run made them in: every key below is unique per seed.
  std::stable_sort(runs.begin(), runs.end(), [](const RunRow& a, const RunRow& b) { return a.seed < b.seed; });
  std::stable_sort(levels.begin(), levels.end(), [](const LevelRow& a, const LevelRow& b) {
    return std::tie(a.seed, a.level) < std::tie(b.seed, b.level);
  });
  std::stable_sort(purchases.begin(), purchases.end(), [](const PurchaseRow& a, const PurchaseRow& b) {
    return std::tie(a.seed, a.time) < std::tie(b.seed, b.time);
  });
  std::stable_sort(shots.begin(), shots.end(), [](const ShotRow& a, const ShotRow& b) {
    return std::tie(a.seed, a.level, a.accuracy) < std::tie(b.seed, b.level, b.accuracy);
  });
  std::stable_sort(gold.begin(), gold.end(), [](const GoldSample& a, const GoldSample& b) {
    return std::tie(a.seed, a.time) < std::tie(b.seed, b.time);
  });
  // The things seen in one level share the same seed and level, so the stable sort is what keeps
  // them in the order they were recorded.
  std::stable_sort(seen.begin(), seen.end(), [](const SeenRow& a, const SeenRow& b) {
    return std::tie(a.seed, a.level) < std::tie(b.seed, b.level);
  });
}

std::string CsvHeader(const std::string& name) {
  if (name == "runs") return "seed,game_seconds,levels_won\n";
  if (name == "levels")
    return "seed,level,template,template_file,won,time_to_win,balls,goals,misses,saves,gold_earned,gold_spent,"
           "force_level,accuracy_level,partner_level\n";
  if (name == "purchases") return "seed,level,game_time,stat,upgrade_level,price\n";
  if (name == "shots") return "seed,level,accuracy_level,goals,misses,saves\n";
  if (name == "gold") return "seed,game_time,gold\n";
  if (name == "seen") return "seed,level,what,seen\n";
  return "";
}

std::string CsvRows(const SweepRecords& r, const std::string& name) {
  std::string out;
  if (name == "runs")
    for (const RunRow& row : r.runs) out += Join({Str(row.seed), Seconds(row.gameSeconds), Str(row.levelsWon)});
  // A level that was not won writes nothing for time_to_win, so its line has two commas in a row
  // there; ParseCsvRow relies on the `won` field before it to know how to read that column.
  if (name == "levels")
    for (const LevelRow& row : r.levels)
      out +=
          Join({Str(row.seed), Str(row.level), Str(row.templateIndex), row.templateFile, Str(row.won ? 1 : 0),
                row.won ? Seconds(row.timeToWin) : "", Str(row.balls), Str(row.goals), Str(row.misses), Str(row.saves),
                Str(row.goldEarned), Str(row.goldSpent), Str(row.force), Str(row.accuracy), Str(row.partner)});
  if (name == "purchases")
    for (const PurchaseRow& row : r.purchases)
      out += Join({Str(row.seed), Str(row.level), Seconds(row.time), row.stat, Str(row.upgradeLevel), Str(row.price)});
  if (name == "shots")
    for (const ShotRow& row : r.shots)
      out += Join({Str(row.seed), Str(row.level), Str(row.accuracy), Str(row.goals), Str(row.misses), Str(row.saves)});
  if (name == "gold")
    for (const GoldSample& row : r.gold) out += Join({Str(row.seed), Seconds(row.time), Str(row.gold)});
  if (name == "seen")
    for (const SeenRow& row : r.seen) out += Join({Str(row.seed), Str(row.level), row.what, Str(row.seen ? 1 : 0)});
  return out;
}

// On false, `records` is unchanged, since each branch fills a local row and pushes it last. `line`
// must come without its newline, and a header line is refused because "seed" is no number.
bool ParseCsvRow(const std::string& name, const std::string& line, SweepRecords& records, std::string& error) {
  FieldReader in(SplitFields(line));
  if (name == "runs") {
    RunRow row;
    if (!in.HasCount(3, error)) return false;
    in.Seed(row.seed).Real(row.gameSeconds).Int(row.levelsWon);
    if (!in.Done(error)) return false;
    records.runs.push_back(row);
    return true;
  }
  if (name == "levels") {
    LevelRow row;
    if (!in.HasCount(15, error)) return false;
    in.Seed(row.seed).Int(row.level).Int(row.templateIndex).Text(row.templateFile).Flag(row.won);
    // `won` has to be read before this choice. For a level not won the time column is still
    // consumed, whatever it holds, so that `balls` and the fields after it are read from their own
    // columns. If the flag itself was bad, `won` is false here and Done reports it below.
    if (row.won)
      in.Real(row.timeToWin);
    else {
      std::string empty;
      in.Text(empty);
    }
    in.Int(row.balls).Int(row.goals).Int(row.misses).Int(row.saves).Int(row.goldEarned).Int(row.goldSpent);
    in.Int(row.force).Int(row.accuracy).Int(row.partner);
    if (!in.Done(error)) return false;
    records.levels.push_back(row);
    return true;
  }
  if (name == "purchases") {
    PurchaseRow row;
    if (!in.HasCount(6, error)) return false;
    in.Seed(row.seed).Int(row.level).Real(row.time).Text(row.stat).Int(row.upgradeLevel).Int(row.price);
    if (!in.Done(error)) return false;
    // Text accepts anything, so the stat is checked here. Summarise averages just these three
    // names, and another one would stay a raw total in its map.
    if (row.stat != "force" && row.stat != "accuracy" && row.stat != "partner") {
      error = "field 4 (\"" + row.stat + "\") is not force, accuracy or partner";
      return false;
    }
    records.purchases.push_back(row);
    return true;
  }
  if (name == "shots") {
    ShotRow row;
    if (!in.HasCount(6, error)) return false;
    in.Seed(row.seed).Int(row.level).Int(row.accuracy).Int(row.goals).Int(row.misses).Int(row.saves);
    if (!in.Done(error)) return false;
    records.shots.push_back(row);
    return true;
  }
  if (name == "gold") {
    GoldSample row;
    if (!in.HasCount(3, error)) return false;
    in.Seed(row.seed).Real(row.time).Int(row.gold);
    if (!in.Done(error)) return false;
    records.gold.push_back(row);
    return true;
  }
  if (name == "seen") {
    SeenRow row;
    if (!in.HasCount(4, error)) return false;
    in.Seed(row.seed).Int(row.level).Text(row.what).Flag(row.seen);
    if (!in.Done(error)) return false;
    records.seen.push_back(row);
    return true;
  }
  error = "no table \"" + name + "\"";
  return false;
}

}  // namespace app::balance
