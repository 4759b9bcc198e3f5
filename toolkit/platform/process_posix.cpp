#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolkit/error_line.h"
#include "toolkit/process.h"

namespace tk {

void raiseToRealtimePriority() {
  // SCHED_RESET_ON_FORK: every thread and process started from here on
  // begins with the normal policy and nice level, so only this thread, the
  // user-interface thread, runs at real-time priority.
  int top = sched_get_priority_max(SCHED_RR);
  if (top >= 0) {
    sched_param p{};
    p.sched_priority = top;
    if (sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &p) == 0) return;
  }
  // Without real-time rights, at least ask for the best nice level allowed,
  // again for this thread alone.
  sched_param normal{};
  (void)sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &normal);
  errno = 0;
  (void)nice(-20);
}

// ---------------------------------------------------------------------------
// The single-instance guard

namespace {

// The longest abstract socket name (sun_path without its leading NUL).
constexpr size_t kLongestKey = sizeof(sockaddr_un::sun_path) - 1;

// "host:display.screen" without the screen; the local host spelled "unix" is
// the local host left out.
std::string DisplayWithoutScreen(std::string_view display) {
  size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return std::string(display);
  std::string_view host = display.substr(0, colon);
  std::string_view number = display.substr(colon + 1);
  size_t dot = number.find('.');
  if (dot != std::string_view::npos) number = number.substr(0, dot);
  if (host == "unix") host = {};
  return std::string(host) + ":" + std::string(number);
}

std::string Fnv1aHex(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

std::string DisplayFromEnvironment() {
  const char* d = std::getenv("DISPLAY");
  return d ? d : "";
}

}  // namespace

std::string InstanceGuard::key(const std::string& name, uid_t uid, std::string_view display) {
  std::string head = name + ".uid" + std::to_string(uid) + ".display";
  std::string shown = DisplayWithoutScreen(display);
  if (head.size() + shown.size() > kLongestKey) shown = "#" + Fnv1aHex(shown);
  return head + shown;
}

Result<InstanceGuard> InstanceGuard::claim(const std::string& name) { return claim(name, DisplayFromEnvironment()); }

Result<InstanceGuard> InstanceGuard::claim(const std::string& name, std::string_view display) {
  std::string k = key(name, getuid(), display);
  if (k.size() > kLongestKey) return Error("der Name der Sperre \"" + k + "\" ist zu lang für einen Socket-Namen");
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Error("kein Socket für die Sperre", errno);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // An abstract name: sun_path starts with a NUL and has no file behind it.
  std::memcpy(addr.sun_path + 1, k.data(), k.size());
  socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + k.size());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0) return InstanceGuard(fd);
  int err = errno;
  ::close(fd);
  if (err == EADDRINUSE) return InstanceGuard(-1);  // another copy holds it
  return Error("die Sperre \"" + k + "\" lässt sich nicht setzen", err);
}

InstanceGuard::~InstanceGuard() { release(); }

void InstanceGuard::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// ---------------------------------------------------------------------------
// The executable's own path

Result<std::string> ReadExecutablePath(const std::function<ssize_t(char*, size_t)>& readLink,
                                       const std::function<bool(const std::string&)>& isRunningFile) {
  static constexpr std::string_view kDeleted = " (deleted)";
  std::vector<char> buf(256);
  for (;;) {
    errno = 0;
    ssize_t n = readLink(buf.data(), buf.size());
    if (n < 0) return Error("der Verweis ist nicht lesbar", errno);
    if (n == 0) return Error("der Verweis ist leer");
    // readlink cuts silently at the buffer's end: a full buffer may be a
    // cut path, so read again with room to spare.
    if (static_cast<size_t>(n) >= buf.size()) {
      if (buf.size() >= (size_t{1} << 24)) return Error("der Pfad ist länger als 16 MiB");
      buf.resize(buf.size() * 2);
      continue;
    }
    std::string path(buf.data(), static_cast<size_t>(n));
    if (path.size() > kDeleted.size() && path.ends_with(kDeleted) && !isRunningFile(path))
      return Error("die Programmdatei wurde während des Laufs gelöscht oder ersetzt: " + path);
    return path;
  }
}

Result<std::string> ReadExecutablePath() {
  constexpr const char* kLink = "/proc/self/exe";
  auto readLink = [&](char* buf, size_t size) { return ::readlink(kLink, buf, size); };
  auto isRunningFile = [&](const std::string& path) {
    struct stat named {
    }, running{};
    return ::stat(path.c_str(), &named) == 0 && ::stat(kLink, &running) == 0 && named.st_dev == running.st_dev &&
           named.st_ino == running.st_ino;
  };
  Result<std::string> result = ReadExecutablePath(readLink, isRunningFile);
  if (!result) return Error(std::string(kLink) + ": " + result.error().what());
  return result;
}

std::string computerName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// ---------------------------------------------------------------------------
// Notices before the window

void ShowNotice(Notice kind, std::string_view text) {
  if (kind == Notice::Information) {
    std::fprintf(stdout, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
    return;
  }
  WriteErrorLine(text);
}

}  // namespace tk
