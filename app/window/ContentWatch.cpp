/*
 * Turns inotify events on a folder tree into one debounced signal. Start opens the descriptor and
 * WatchTree records each watched folder's path in folders_. Settled has to be polled: each call
 * empties the queue through Drain, which notes when changes were read and adds watches for new
 * folders.
 */
#include "app/window/ContentWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace app {

namespace {

constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_DELETE_SELF;

}  // namespace

ContentWatch::~ContentWatch() {
  if (fd_ >= 0) close(fd_);
}

bool ContentWatch::Start(const std::string& folder, std::string& error) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    error = std::string("cannot watch the content folder for changes: ") + std::strerror(errno);
    return false;
  }
  WatchTree(folder);
  if (folders_.empty()) {
    error = "cannot watch the content folder \"" + folder + "\" for changes: " + std::strerror(errno);
    return false;
  }
  return true;
}

void ContentWatch::WatchTree(const std::string& folder) {
  // Watching before listing means a subfolder made meanwhile is caught by one or the other; a
  // folder added twice gets the same descriptor, so its entry is merely overwritten.
  const int wd = inotify_add_watch(fd_, folder.c_str(), kEvents);
  if (wd < 0) return;
  folders_[wd] = folder;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec)) WatchTree(it->path().string());
}

void ContentWatch::Drain(double now) {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t length = read(fd_, buffer, sizeof buffer);
    if (length <= 0) return;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: a 16-byte header whose padded name gives len 16 advances 32 bytes.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      pending_ = true;
      lastChange_ = now;
      // A folder made (or moved in) after the start is watched too.
      if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0) {
        auto folder = folders_.find(event->wd);
        if (folder != folders_.end()) WatchTree(folder->second + "/" + event->name);
      }
    }
  }
}

bool ContentWatch::Settled(double now) {
  if (fd_ < 0) return false;
  Drain(now);
  // Changes drained at 10.0 and 10.1 hold this back until about 10.3.
  if (!pending_ || now - lastChange_ < kSettleSeconds) return false;
  pending_ = false;
  return true;
}

}  // namespace app
