#pragma once
// The machine's LAN query ports on 127.0.0.1 are one resource for every test process: a browser
// queries the whole port range, so two test processes running at once (CTest's parallel tests,
// the test binaries run side by side) would list each other's games. A test that makes LAN
// engines, reporters or browsers holds this lock for its duration; it is a lock file shared by
// every process of the user, and counted within a process, so nested fixtures take it once.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace test {

class LanPortsLock {
 public:
  LanPortsLock() {
    std::lock_guard<std::mutex> hold(State().mutex);
    if (State().holders++ > 0) return;
    const std::string path = "/tmp/fieldrun-lan-ports-" + std::to_string(getuid()) + ".lock";
    State().fd = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (State().fd >= 0) {
      while (flock(State().fd, LOCK_EX) != 0) {
      }
    }
  }
  ~LanPortsLock() {
    std::lock_guard<std::mutex> hold(State().mutex);
    if (--State().holders > 0 || State().fd < 0) return;
    flock(State().fd, LOCK_UN);
    close(State().fd);
    State().fd = -1;
  }
  LanPortsLock(const LanPortsLock&) = delete;
  LanPortsLock& operator=(const LanPortsLock&) = delete;

 private:
  struct Shared {
    std::mutex mutex;
    int holders = 0;
    int fd = -1;
  };
  static Shared& State() {
    static Shared shared;
    return shared;
  }
};

}  // namespace test
