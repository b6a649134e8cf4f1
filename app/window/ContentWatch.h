#pragma once
// Watches a content folder for changes of its files (Linux inotify, every folder below it), so
// that the window can reload what a designer saved without a restart.

#include <string>
#include <unordered_map>

namespace app {

class ContentWatch {
 public:
  /// Seconds without a further change before a change counts as settled: an editor's save is
  /// often several writes, a rename or a copy of many files.
  static constexpr double kSettleSeconds = 0.2;

  ContentWatch() = default;
  ~ContentWatch();
  ContentWatch(const ContentWatch&) = delete;
  ContentWatch& operator=(const ContentWatch&) = delete;

  /// Starts watching `folder` and every folder below it; false with `error` when it cannot.
  bool Start(const std::string& folder, std::string& error);
  /// Reads the changes that arrived (never blocks, allocates only for a new folder) and says,
  /// once, whether changes have settled: seen, then none for kSettleSeconds up to `now`
  /// (seconds on any steady clock).
  bool Settled(double now);

 private:
  void WatchTree(const std::string& folder);
  void Drain(double now);

  int fd_ = -1;
  std::unordered_map<int, std::string> folders_;  // watch descriptor -> folder
  bool pending_ = false;
  double lastChange_ = 0;
};

}  // namespace app
