/*
 * Plays many seeds in forked worker processes and joins what they send back into one set of
 * tables. RunBalance checks the folder, the seed range and the content, then PlayAll keeps up to
 * `jobs` workers going. Each worker plays one seed in PlaySeed and sends its rows as text through
 * a pipe; the parent collects them in Drain and parses them in FinishWorker. WriteOutputs sorts
 * the joined rows, which arrive in the order the workers end, and ReadSweep reads written tables
 * back for the idle comparison and for merging.
 */
#include "app/balance/BalanceCommand.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "app/GameRun.h"
#include "app/balance/BalanceRecorder.h"
#include "app/balance/BalanceSummary.h"
#include "app/balance/ReportPage.h"
#include "framework/core/SingletonRegistry.h"
#include "game/level/LevelController.h"
#include "platform/core/Log.h"
#include "platform/core/UniformRandom.h"
#include "platform/prefs/PreferenceStore.h"

namespace app::balance {
namespace {

// Workers exit with these codes too, but the parent only asks whether a worker's code is 0.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kMaxErrorLinesPerRun = 20;

namespace fs = std::filesystem;

// A worker's log errors go to stderr under its seed, the first few of them: the info lines of
// many runs at once would drown the progress bar.
class SeedErrorSink : public engine::LogSink {
 public:
  explicit SeedErrorSink(uint32_t seed) : seed_(seed) { engine::Log::AddSink(this); }
  ~SeedErrorSink() override {
    engine::Log::RemoveSink(this);
    if (count_ > kMaxErrorLinesPerRun)
      std::fprintf(stderr, "seed %u: %d more error lines\n", seed_, count_ - kMaxErrorLinesPerRun);
  }
  void Write(const engine::LogLine& line) override {
    if (line.level != engine::LogLevel::Error) return;
    // Counting goes on past the limit so that the destructor can tell the rest: of 25 errors, 20
    // are printed and the last line says 5 more.
    if (++count_ <= kMaxErrorLinesPerRun) std::fprintf(stderr, "seed %u: %s\n", seed_, line.text.c_str());
  }

 private:
  uint32_t seed_;
  int count_ = 0;
};

// The content file of each template of the running scene's level list, in its order.
std::vector<std::string> LevelTemplateFiles(const GameRun& run) {
  std::vector<std::string> files;
  // Without a registered level controller the list stays empty, and the recorder then leaves the
  // template file of its level rows unset.
  if (const LevelController* levels = D_Framework::SingletonRegistry<LevelController>::Registered())
    for (const engine::ObjectRef& prefab : levels->levelPrefabs) files.push_back(run.ContentFileOf(prefab.Get()));
  return files;
}

// Plays one seed from an empty in-memory store; the rows go to `out`.
bool PlaySeed(const BalanceOptions& options, uint32_t seed, SweepRecords& out, std::string& error) {
  engine::Log::SetEchoToStderr(false);
  SeedErrorSink errors(seed);
  // The random seed and the empty store are in place before the game is built, so its start
  // already runs on them.
  engine::UniformRandom::Seed(seed);
  std::unique_ptr<engine::PreferenceStore> prefs = engine::PreferenceStore::OpenInMemory();
  engine::PreferenceStore::SetActive(prefs.get());
  RunOptions play = options.play;
  play.seed = seed;
  play.quiet = true;
  play.trace = false;
  play.contentWarnings = false;  // CheckContent printed them once
  {
    // The recorder is declared after the run and so destroyed before it, while the engine it
    // refers to still exists. The scope also ends the run before the store is detached below.
    GameRun run(play);
    if (!run.Start(error)) return false;
    // Made only after a successful start, because its constructor looks up the registered
    // controllers and searches the active scene.
    BalanceRecorder recorder(run.Engine(), seed, options.goldSampleInterval, LevelTemplateFiles(run), out);
    const float frameDelta = 1.0f / static_cast<float>(play.fps);
    // The length is counted in frames of fixed game time, not by the clock: 300 seconds at 60 fps
    // are 18000 frames, however fast the machine plays them.
    const int64_t frames = FramesToPlay(play.seconds, play.fps);
    for (int64_t frame = 0; frame < frames; ++frame) {
      run.Frame(frameDelta);
      recorder.AfterFrame();
    }
    recorder.Finish();
  }
  engine::PreferenceStore::SetActive(nullptr);
  return true;
}

// The rows of one run as the worker hands them over: "<table>,<csv row>" lines.
std::string TaggedRows(const SweepRecords& records) {
  std::string text;
  // The table name ends at the line's first comma, where ParseTaggedRows cuts, so a table name
  // must hold no comma itself.
  for (const char* table : kTableNames) {
    std::istringstream rows(CsvRows(records, table));
    for (std::string line; std::getline(rows, line);) text += std::string(table) + "," + line + "\n";
  }
  return text;
}

// Cuts each line at its first comma only; later commas belong to the row. It stops at the first
// bad line, and `records` may by then hold the rows before it.
bool ParseTaggedRows(const std::string& text, SweepRecords& records, std::string& error) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos || !ParseCsvRow(line.substr(0, comma), line.substr(comma + 1), records, error))
      return false;
  }
  return true;
}

// A pipe may take only part of the text at once, so this goes on from where the last write
// stopped. An interrupted write is tried again; any other error, or a write of nothing, ends it as
// failed.
bool WriteAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// One forked play: its pipe, its seed, what it has sent so far.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  uint32_t seed = 0;
  std::string received;
};

// On failure of the pipe or the fork the worker comes back with pid -1 and nothing left open.
// Otherwise the caller holds the pipe's read end and a child to wait for, and FinishWorker settles
// both.
Worker StartWorker(const BalanceOptions& options, uint32_t seed) {
  int fds[2];
  Worker worker;
  worker.seed = seed;
  if (pipe(fds) != 0) return worker;
  // Text still buffered at the fork would be copied into the child, which could then print it a
  // second time.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // A worker ends with the sweep, however the sweep ends: killed outright, it could tell no one.
    // A parent that died before the request was made is seen by its pid having changed.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(kExitFailed);
    close(fds[0]);
    SweepRecords records;
    std::string error;
    int code = kExitDone;
    if (!PlaySeed(options, seed, records, error)) {
      std::fprintf(stderr, "seed %u: %s\n", seed, error.c_str());
      code = kExitBadInput;
    } else if (!WriteAll(fds[1], TaggedRows(records))) {
      code = kExitFailed;
    }
    std::fflush(stderr);
    _exit(code);  // no destructors of the parent's state in the copy
  }
  // The pipe reports its end only when no process holds the write end. Were the parent to keep its
  // copy, Drain would never see the worker finish; closing it here also keeps workers forked later
  // from inheriting it.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return worker;
  }
  worker.pid = pid;
  worker.fd = fds[0];
  return worker;
}

// Runs done, elapsed and estimated remaining: one line redrawn on a terminal, a line per run otherwise.
class ProgressBar {
 public:
  explicit ProgressBar(int total) : total_(total), terminal_(isatty(STDERR_FILENO) != 0) {}
  void RunDone(uint32_t seed, bool ok) {
    ++done_;
    const double elapsed = Elapsed();
    // The mean time per finished run times the runs left: 5 of 20 done after 10 s gives 10 / 5 *
    // 15 = 30 s. Runs side by side are already reflected in the elapsed time.
    const double remaining = elapsed / done_ * (total_ - done_);
    if (!terminal_) {
      std::fprintf(stderr, "balance: run %d of %d (seed %u) %s, %.1f s elapsed, about %.1f s left\n", done_, total_,
                   seed, ok ? "done" : "FAILED", elapsed, remaining);
      return;
    }
    constexpr int kWidth = 30;
    // Integer division rounds down, so the bar is full only when the last run is done: 5 of 20
    // gives 5 * 30 / 20 = 7 marks and 23 dots.
    const int filled = total_ > 0 ? done_ * kWidth / total_ : kWidth;
    std::fprintf(stderr, "\r[%s%s] %d/%d runs, %.0f s elapsed, about %.0f s left ", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), done_, total_, elapsed, remaining);
    if (done_ == total_) std::fputc('\n', stderr);
  }

 private:
  double Elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
  int total_;
  int done_ = 0;
  bool terminal_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Reads whatever the workers sent; true once `worker` has closed its end.
bool Drain(Worker& worker) {
  // Reads once per call, because PlayAll calls it only after poll reported the pipe ready and a
  // second read could block the other workers' turn. Whatever is left over is reported by the next
  // poll.
  char buffer[65536];
  const ssize_t n = read(worker.fd, buffer, sizeof buffer);
  if (n > 0) {
    worker.received.append(buffer, static_cast<size_t>(n));
    return false;
  }
  // An interrupted read is simply left to the next round. End of file and any other error both
  // count as closed; the exit status and the parse then decide whether the run was good.
  if (n < 0 && errno == EINTR) return false;
  return true;
}

// Whether the worker exited cleanly and what it sent parses; its rows join `records`.
bool FinishWorker(Worker& worker, SweepRecords& records) {
  // Called once the pipe has ended, so the wait is for a worker that is about to exit. Waiting
  // also reaps the child.
  close(worker.fd);
  int status = 0;
  waitpid(worker.pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // Only a death by signal is reported here, since a killed worker had no chance to print its
    // reason.
    if (WIFSIGNALED(status))
      std::fprintf(stderr, "seed %u: the run ended on signal %d (%s)\n", worker.seed, WTERMSIG(status),
                   strsignal(WTERMSIG(status)));
    return false;
  }
  // Parsed into a set of its own first, so that a worker whose text breaks off midway adds no rows
  // to the sweep.
  SweepRecords rows;
  std::string error;
  if (!ParseTaggedRows(worker.received, rows, error)) {
    std::fprintf(stderr, "seed %u: unreadable results: %s\n", worker.seed, error.c_str());
    return false;
  }
  records.Append(rows);
  return true;
}

// Plays every seed, `jobs` at a time; the seeds that failed go to `failed`.
SweepRecords PlayAll(const BalanceOptions& options, int jobs, std::vector<uint32_t>& failed) {
  SweepRecords records;
  ProgressBar progress(options.runs);
  std::vector<Worker> running;
  int32_t next = 0;
  while (next < options.runs || !running.empty()) {
    while (next < options.runs && static_cast<int>(running.size()) < jobs) {
      // Seeds run on from the first without gaps: seedFrom 1 with 20 runs plays seeds 1 to 20.
      const uint32_t seed = options.seedFrom + static_cast<uint32_t>(next++);
      Worker worker = StartWorker(options, seed);
      if (worker.pid < 0) {
        std::fprintf(stderr, "seed %u: cannot start a worker: %s\n", seed, std::strerror(errno));
        // A seed that cannot be started counts as done and failed, so the loop moves on and still
        // ends when no worker can be made at all.
        failed.push_back(seed);
        progress.RunDone(seed, false);
        continue;
      }
      running.push_back(worker);
    }
    std::vector<pollfd> fds;
    for (const Worker& worker : running) fds.push_back({worker.fd, POLLIN, 0});
    // With no descriptors, poll would wait forever. This happens when the last seeds all failed to
    // start, and the outer condition then ends the loop.
    if (fds.empty()) continue;
    // After an interrupted poll the events are still 0 as set above, so the pass below does
    // nothing and the loop polls again.
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    // Goes backwards because erasing shifts only later entries, which have been visited already;
    // `fds[i]` and `running[i]` thus stay the same worker.
    for (size_t i = running.size(); i > 0;) {
      --i;
      // A closed pipe with nothing left to read may report only a hang-up, so waiting for readable
      // data alone could miss a worker's end.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (!Drain(running[i])) continue;
      const bool ok = FinishWorker(running[i], records);
      if (!ok) failed.push_back(running[i].seed);
      progress.RunDone(running[i].seed, ok);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return records;
}

// The folder exists (made if need be) and takes a file; else the reason.
bool PrepareOutDir(const std::string& dir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot make the output folder \"" + dir + "\": " + ec.message();
    return false;
  }
  // Writing a real file tests the folder itself before hours of play depend on it; the probe is
  // removed whether or not the write worked.
  const fs::path probe = fs::path(dir) / ".kickchain-write-check";
  std::ofstream out(probe);
  const bool writable = out.good() && (out << "x").good();
  out.close();
  fs::remove(probe, ec);
  if (!writable) error = "cannot write into the output folder \"" + dir + "\"";
  return writable;
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the check, because buffered bytes reach the disk only then and a full disk may
  // show no sooner.
  out.close();
  if (out.fail()) std::fprintf(stderr, "kickchain balance: cannot write \"%s\"\n", path.c_str());
  return !out.fail();
}

// Each write stands before `&& ok`, so one failed file does not keep the others from being tried.
// The records come by value, which lets them be sorted without touching the caller's. A null
// `idle` means there is no idle sweep to show.
bool WriteOutputs(SweepRecords records, const std::string& dir, const SweepSummary* idle = nullptr) {
  records.Sort();
  bool ok = true;
  for (const char* table : kTableNames)
    ok = WriteFile(fs::path(dir) / (std::string(table) + ".csv"), CsvHeader(table) + CsvRows(records, table)) && ok;
  const SweepSummary summary = Summarise(records);
  ok = WriteFile(fs::path(dir) / "summary.json", SummaryJson(summary)) && ok;
  ok = WriteFile(fs::path(dir) / "report.html", ReportPage(summary, idle)) && ok;
  if (ok) std::fprintf(stderr, "balance: wrote %s/report.html\n", dir.c_str());
  return ok;
}

}  // namespace

// Rows are added to what `records` already holds, which is how MergeBalance joins several folders.
// After a failure the rows read so far remain in it.
bool ReadSweep(const std::string& dir, SweepRecords& records, std::string& error) {
  for (const char* table : kTableNames) {
    const fs::path path = fs::path(dir) / (std::string(table) + ".csv");
    std::ifstream in(path);
    if (!in) {
      error = "\"" + path.string() + "\": cannot be read (" + std::strerror(errno) + ")";
      return false;
    }
    std::string line;
    // The header must match exactly, so a table with other columns is refused rather than misread.
    // getline drops the line end, hence the one added back.
    if (!std::getline(in, line) || line + "\n" != CsvHeader(table)) {
      error = "\"" + path.string() + "\" line 1: expected the header \"" +
              CsvHeader(table).substr(0, CsvHeader(table).size() - 1) + "\"";
      return false;
    }
    for (int number = 2; std::getline(in, line); ++number) {
      std::string problem;
      if (!ParseCsvRow(table, line, records, problem)) {
        error = "\"" + path.string() + "\" line " + std::to_string(number) + ": " + problem;
        return false;
      }
    }
  }
  return true;
}

namespace {

// Loads the content once before any worker starts, so that content no play could use is refused
// up front, as `run` refuses it.
bool CheckContent(const BalanceOptions& options, std::string& error) {
  engine::Log::SetEchoToStderr(false);
  std::unique_ptr<engine::PreferenceStore> prefs = engine::PreferenceStore::OpenInMemory();
  engine::PreferenceStore::SetActive(prefs.get());
  bool ok = false;
  {
    // Only started, with no frame played. The inner scope ends the probe while its store is still
    // active.
    GameRun probe(options.play);
    ok = probe.Start(error);
  }
  engine::PreferenceStore::SetActive(nullptr);
  return ok;
}

}  // namespace

// Checks come before any worker starts, cheapest first. The idle sweep, if asked for, is played
// and written in full before the main one, and its failure ends the command.
int RunBalance(const BalanceOptions& options) {
  std::string error;
  if (!PrepareOutDir(options.outDir, error)) {
    std::fprintf(stderr, "kickchain balance: %s\n", error.c_str());
    return kExitBadInput;
  }
  // Added in 64 bits so the sum cannot wrap: first seed 4294967290 with 6 runs ends exactly on the
  // largest seed and passes, with 10 runs it ends on 4294967299 and is refused.
  const uint64_t lastSeed = static_cast<uint64_t>(options.seedFrom) + static_cast<uint64_t>(options.runs) - 1;
  if (lastSeed > UINT32_MAX) {
    std::fprintf(stderr, "kickchain balance: seeds %u to %llu go past the largest seed, 4294967295\n", options.seedFrom,
                 static_cast<unsigned long long>(lastSeed));
    return kExitBadInput;
  }
  if (!CheckContent(options, error)) {
    std::fprintf(stderr, "kickchain balance: %s\n", error.c_str());
    return kExitBadInput;
  }
  // The core count may be reported as 0 when it is unknown, so at least one is assumed.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int jobs = options.jobs > 0 ? options.jobs : cores;

  SweepSummary idleSummary;
  if (options.alsoIdle) {
    BalanceOptions idle = options;
    // Turned off in the copy, or the call below would start idle sweeps without end.
    idle.alsoIdle = false;
    idle.play.player = PlayerKind::Idle;
    idle.outDir = (fs::path(options.outDir) / "idle").string();
    const int code = RunBalance(idle);
    if (code != kExitDone) return code;
    SweepRecords idleRecords;
    // The inner call returns only an exit code, so its rows are read back from the files it wrote.
    if (!ReadSweep(idle.outDir, idleRecords, error)) {
      std::fprintf(stderr, "kickchain balance: %s\n", error.c_str());
      return kExitFailed;
    }
    idleSummary = Summarise(idleRecords);
  }
  std::vector<uint32_t> failed;
  // No more workers than runs: 8 jobs for 3 runs become 3.
  SweepRecords records = PlayAll(options, std::min(jobs, std::max(1, options.runs)), failed);
  // Written before failures are listed, so the runs that worked are kept even when the exit code
  // is 1.
  const bool written = WriteOutputs(std::move(records), options.outDir, options.alsoIdle ? &idleSummary : nullptr);
  if (!failed.empty()) {
    // Seeds are noted as their workers end, so they are sorted for the message.
    std::sort(failed.begin(), failed.end());
    std::string seeds;
    for (uint32_t seed : failed) seeds += (seeds.empty() ? "" : " ") + std::to_string(seed);
    std::fprintf(stderr, "kickchain balance: %zu of %d runs failed, seeds: %s\n", failed.size(), options.runs,
                 seeds.c_str());
    return kExitFailed;
  }
  return written ? kExitDone : kExitFailed;
}

// All shards are read and checked before the output folder is made, so bad input leaves no folder
// behind. No idle summary is handed to the report.
int MergeBalance(const std::vector<std::string>& shardDirs, const std::string& outDir) {
  SweepRecords records;
  for (const std::string& dir : shardDirs) {
    std::string error;
    if (!ReadSweep(dir, records, error)) {
      std::fprintf(stderr, "kickchain balance merge: %s\n", error.c_str());
      return kExitBadInput;
    }
  }
  std::map<uint32_t, int> seen;
  for (const RunRow& run : records.runs)
    if (++seen[run.seed] == 2)
      std::fprintf(stderr, "kickchain balance merge: seed %u appears in more than one shard\n", run.seed);
  for (const auto& [seed, count] : seen)
    if (count > 1) return kExitBadInput;
  std::string error;
  if (!PrepareOutDir(outDir, error)) {
    std::fprintf(stderr, "kickchain balance merge: %s\n", error.c_str());
    return kExitBadInput;
  }
  return WriteOutputs(std::move(records), outDir) ? kExitDone : kExitFailed;
}

}  // namespace app::balance
