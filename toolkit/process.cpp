#include "toolkit/process.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace tk {

void raiseToRealtimePriority() {
  // The highest round-robin priority the user may have; a user without the
  // right keeps the normal priority, which the start-up accepts.
  int top = sched_get_priority_max(SCHED_RR);
  if (top < 0) return;
  sched_param p{};
  p.sched_priority = top;
  if (sched_setscheduler(0, SCHED_RR, &p) != 0) {
    // Without real-time rights, at least ask for the best nice level allowed.
    errno = 0;
    (void)nice(-20);
  }
}

std::string InstanceGuard::lockPath(const std::string& name) {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir && std::filesystem::is_directory(dir)) return std::string(dir) + "/" + name + ".lock";
  // Outside a per-user directory the uid keeps users apart, so one user's
  // lock file never stops another user's copy.
  return std::filesystem::temp_directory_path().string() + "/" + name + "-" + std::to_string(getuid()) + ".lock";
}

InstanceGuard::InstanceGuard(const std::string& name) {
  fd_ = ::open(lockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;
  acquired_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

InstanceGuard::~InstanceGuard() {
  release();
  if (fd_ >= 0) ::close(fd_);
}

void InstanceGuard::release() {
  if (acquired_ && fd_ >= 0) ::flock(fd_, LOCK_UN);
  acquired_ = false;
}

}  // namespace tk
