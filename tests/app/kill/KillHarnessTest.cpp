// The whole program killed at random moments: `kickchain run` plays on one preference file and
// gets SIGKILL after a random delay, a few hundred times with fixed seeds. After every kill the
// file must pass SQLite's integrity check, open without being moved aside, never hold a lower
// level index than before, and hold the next level's index once a win was shown and its frame
// had ended. Its stderr is a terminal (a pseudo-terminal here), so that the run shows its progress
// every game second: a progress line after "level N won" proves that the win's frame was over.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "tests/support/PowerLossVfs.h"
#include "tests/support/TestLog.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kKills = 300;
constexpr unsigned kSeed = 20261223;

/// A pseudo-terminal: the child writes to its slave side, the test reads the master side.
class Terminal {
 public:
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && (grantpt(master_) != 0 || unlockpt(master_) != 0)) Close();
    if (master_ >= 0) slave_ = ptsname(master_);
  }
  ~Terminal() { Close(); }
  bool Ok() const { return master_ >= 0; }
  const std::string& SlavePath() const { return slave_; }

  /// Reads what arrives until `deadline`, the child closed its side, or `out` holds `until`.
  void ReadUntil(std::chrono::steady_clock::time_point deadline, std::string& out, const char* until = nullptr) {
    char buffer[4096];
    while (until == nullptr || out.find(until) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      pollfd wait{master_, POLLIN, 0};
      if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) return;
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      out.append(buffer, static_cast<size_t>(n));
    }
  }
  /// Reads what is left without waiting.
  void Drain(std::string& out) { ReadUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(20), out); }

 private:
  void Close() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  int master_ = -1;
  std::string slave_;
};

/// The number of the last level shown as won whose frame ended before the kill (a progress line
/// came after it), or 0.
long long LastCompletedWin(const std::string& output) {
  static const std::regex kWon(R"(\] level (\d+) won)");
  long long number = 0;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), kWon); it != std::sregex_iterator(); ++it) {
    size_t end = static_cast<size_t>(it->position() + it->length());
    if (output.find("progress:", end) != std::string::npos) number = std::stoll((*it)[1].str());
  }
  return number;
}

/// Whether the run was killed while its win panel showed: a completed win and no later level.
bool KilledOnTheWinPanel(const std::string& output, long long won) {
  return won > 0 && output.find("] level " + std::to_string(won + 1) + " announced") == std::string::npos;
}

TEST(KillHarnessTest, SigkillAtRandomMomentsNeverDamagesTheFileLosesAWinOrGoesBack) {
  Terminal terminal;
  ASSERT_TRUE(terminal.Ok()) << "no pseudo-terminal";
  const fs::path dir = fs::temp_directory_path() / ("kc-kill-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.sqlite";
  const std::string content = std::string(KC_SOURCE_DIR) + "/content";

  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> delayMs(0, 400);
  int kills = 0, exitedEarly = 0, unsound = 0, movedAside = 0, backwards = 0, winsLost = 0, onWinPanel = 0;
  int level = 0, firstLevel = -1;
  for (int i = 0; i < kKills; ++i) {
    const std::string seed = std::to_string(i);
    std::vector<std::string> args = {KC_KICKCHAIN, "run",    "--content", content, "--prefs",           file.string(),
                                     "--seconds",  "100000", "--seed",    seed,    "--player-reaction", "5"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, terminal.SlavePath().c_str(), O_RDWR | O_NOCTTY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, KC_KICKCHAIN, &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);

    // One kill in five at a random moment from the start (opening the file, recovering it); one
    // in five while the win panel shows (soon after the win's frame ended); the others at a random
    // moment of play, counted from the first level's announcement. Moments are counted from what
    // the run has shown, so that a slow machine (or a sanitizer build) kills at each of them too.
    std::string output;
    const unsigned mode = random() % 5;
    const bool fromStart = mode == 0, afterWin = mode == 1;
    const auto wait = std::chrono::milliseconds(fromStart  ? delayMs(random) / 3
                                                : afterWin ? delayMs(random) / 8
                                                           : delayMs(random));
    if (!fromStart)
      terminal.ReadUntil(std::chrono::steady_clock::now() + std::chrono::seconds(20), output, " announced");
    if (afterWin) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      terminal.ReadUntil(deadline, output, " won");
      const size_t won = output.find(" won");
      while (won != std::string::npos && output.find("progress:", won) == std::string::npos) {
        std::string more;
        terminal.ReadUntil(deadline, more, "progress:");
        if (more.empty()) break;  // the deadline passed or the run ended
        output += more;
      }
    }
    terminal.ReadUntil(std::chrono::steady_clock::now() + wait, output);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    terminal.Drain(output);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      ++kills;
    else
      ++exitedEarly;

    if (!fs::exists(file)) continue;  // killed before the run made its file
    if (testing_support::IntegrityCheck(file) != "ok") ++unsound;
    testing_support::QuietCapture log;
    auto store = engine::PreferenceStore::Open(file);
    if (!log.Lines().empty() || fs::exists(fs::path(file) += ".corrupt-1")) ++movedAside;
    const int saved = store->GetInt("CurrentLevel");
    store.reset();
    if (firstLevel < 0) firstLevel = saved;
    if (saved < level) ++backwards;
    const long long won = LastCompletedWin(output);
    if (won > 0 && saved < won) {
      ++winsLost;
      ADD_FAILURE() << "kill " << i << ": level " << won << " was won, the file starts level " << saved + 1;
    }
    if (KilledOnTheWinPanel(output, won)) ++onWinPanel;
    level = saved;
  }
  std::printf(
      "[ kill harness ] %d kills (%d runs ended before their kill), %d on the win panel; "
      "%d unsound files, %d moved aside or refused, %d level indices going back, %d won levels lost; "
      "level index %d to %d\n",
      kills, exitedEarly, onWinPanel, unsound, movedAside, backwards, winsLost, firstLevel, level);
  EXPECT_EQ(unsound, 0);
  EXPECT_EQ(movedAside, 0);
  EXPECT_EQ(backwards, 0);
  EXPECT_EQ(winsLost, 0);
  EXPECT_GT(onWinPanel, 0) << "some kills hit the moment the harness is there to check";
  EXPECT_GT(level, 0) << "the runs made progress";
  fs::remove_all(dir);
}

}  // namespace
