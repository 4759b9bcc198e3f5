// Process-level services of the start-up: real-time priority and the
// single-instance guard.
#pragma once

#include <string>

namespace tk {

// Asks for the highest real-time priority the user may have for the process
// and its main thread. A refusal is ignored, as the start-up wants.
void raiseToRealtimePriority();

// The single-instance claim under a name. The lock is one the kernel drops
// with the process (flock on a file in the user's runtime directory), so a copy
// that crashed or was killed never blocks the next start.
class InstanceGuard {
 public:
  explicit InstanceGuard(const std::string& name);
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;
  ~InstanceGuard();  // gives the claim back

  bool created() const { return fd_ >= 0; }  // false: no lock file could be made
  bool acquired() const { return acquired_; }
  void release();

  // Where the lock file of a name lives ($XDG_RUNTIME_DIR, else the temp dir).
  static std::string lockPath(const std::string& name);

 private:
  int fd_ = -1;
  bool acquired_ = false;
};

}  // namespace tk
