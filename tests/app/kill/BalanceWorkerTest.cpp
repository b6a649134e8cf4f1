// `kickchain balance` killed outright while its workers play: none of them may play on. The test
// makes itself the subreaper of what it starts, so that orphaned workers come to it: it can see
// whether they still run, and reaps them.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The processes whose parent is `parent`, from /proc/<pid>/stat ("pid (name) state ppid ...").
std::set<pid_t> ChildrenOf(pid_t parent) {
  std::set<pid_t> children;
  DIR* proc = opendir("/proc");
  if (!proc) return children;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) children.insert(pid);
  }
  closedir(proc);
  return children;
}

// Waits up to `limit` for `wanted` to hold, looking every few milliseconds.
template <typename Condition>
bool WaitFor(std::chrono::seconds limit, Condition wanted) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!wanted()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(BalanceWorkerTest, WorkersDieWithAParentKilledOutright) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const fs::path out = fs::temp_directory_path() / ("kc-balance-kill-" + std::to_string(getpid()));
  fs::remove_all(out);
  // Plays far longer than the test: only the parent's death can end them.
  std::vector<std::string> args = {
      KC_KICKCHAIN, "balance",   "--runs",  "4",         "--jobs",
      "2",          "--seconds", "1000000", "--content", std::string(KC_SOURCE_DIR) + "/content",
      "--out",      out.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t parent = 0;
  ASSERT_EQ(posix_spawn(&parent, KC_KICKCHAIN, &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);

  std::set<pid_t> workers;
  const bool started = WaitFor(std::chrono::seconds(120), [&] { return (workers = ChildrenOf(parent)).size() == 2; });
  kill(parent, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(parent, &status, 0), parent);
  ASSERT_TRUE(started) << "the sweep did not start its two workers";

  // Each worker, handed to this process, ends on its own: reaped here, killed by SIGKILL.
  std::set<pid_t> ended;
  WaitFor(std::chrono::seconds(30), [&] {
    for (pid_t worker : workers) {
      int workerStatus = 0;
      if (waitpid(worker, &workerStatus, WNOHANG) == worker) {
        // Killed by the parent's death signal, or, forked just before the parent died, ended by
        // itself on seeing its parent gone before it could ask for that signal.
        const bool killed = WIFSIGNALED(workerStatus) && WTERMSIG(workerStatus) == SIGKILL;
        const bool sawParentGone = WIFEXITED(workerStatus) && WEXITSTATUS(workerStatus) == 1;
        EXPECT_TRUE(killed || sawParentGone) << "worker " << worker << ", status " << workerStatus;
        ended.insert(worker);
      }
    }
    return ended.size() == workers.size();
  });
  for (pid_t worker : workers) {
    if (ended.count(worker)) continue;
    ADD_FAILURE() << "worker " << worker << " still plays after its parent was killed";
    kill(worker, SIGKILL);
    waitpid(worker, &status, 0);
  }
  fs::remove_all(out);
}

}  // namespace
