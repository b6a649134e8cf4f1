// A slow disk for the figures of bench/slow_disk_hour.sh: loaded with LD_PRELOAD, it makes every
// fsync and fdatasync of the program wait KC_SYNC_MS milliseconds (4 unless set) before it runs,
// as a disk whose flush takes that long would. Nothing else changes.

#include <dlfcn.h>
#include <time.h>

#include <cstdlib>

namespace {

using SyncCall = int (*)(int);

void WaitForTheDisk() {
  static const long milliseconds = [] {
    const char* text = std::getenv("KC_SYNC_MS");
    return text != nullptr ? std::strtol(text, nullptr, 10) : 4L;
  }();
  timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0) {
  }
}

SyncCall Next(const char* name) { return reinterpret_cast<SyncCall>(dlsym(RTLD_NEXT, name)); }

}  // namespace

extern "C" int fsync(int fd) {
  static const SyncCall next = Next("fsync");
  WaitForTheDisk();
  return next(fd);
}

extern "C" int fdatasync(int fd) {
  static const SyncCall next = Next("fdatasync");
  WaitForTheDisk();
  return next(fd);
}
