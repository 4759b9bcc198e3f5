// Process-level services of the start-up: real-time priority, the
// single-instance guard and the executable's own path.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/result/result.h"

namespace tk {

// Asks for the highest real-time priority the user may have for the main
// thread. Threads started later (SDL's audio thread and the like) begin at
// normal priority: a helper at real-time priority could starve the machine.
// A refusal is ignored, as the start-up wants.
void raiseToRealtimePriority();

// The single-instance claim under a name, for this user on this display. The
// claim is an abstract Unix socket: it needs no writable folder and the
// kernel drops it with the process, so a copy that crashed or was killed
// never blocks the next start.
class InstanceGuard {
 public:
  // Tries the claim: a guard that holds it, or one that found it held by
  // another copy (acquired() false); fails where no claim could be tried.
  // Keyed by the display DISPLAY names.
  static Result<InstanceGuard> claim(const std::string& name);
  static Result<InstanceGuard> claim(const std::string& name, std::string_view display);
  InstanceGuard(InstanceGuard&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  InstanceGuard& operator=(InstanceGuard&&) = delete;
  ~InstanceGuard();  // gives the claim back

  bool acquired() const { return fd_ >= 0; }
  void release();

#ifndef _WIN32
  // The socket's name: the claim's name, the user id and the display without
  // its screen number (":0" and ":0.0" are one display; "unix:0" is ":0").
  // A display too long for a socket name is replaced by a hash of it.
  // (On Windows the claim is a named semaphore of the user's session, which
  // is one user on one display already: toolkit/platform/process_win32.cpp.)
  static std::string key(const std::string& name, uid_t uid, std::string_view display);
#endif

 private:
  explicit InstanceGuard(int fd) : fd_(fd) {}
  int fd_ = -1;  // the claim held, -1 for none
};

// How the program tells its user something before its window is up: the
// options' usage, a refused option, a start that failed. On Linux on
// standard output (information) or standard error (a failure, as a line of
// WriteErrorLine: error_line.h); on Windows, where a program with a window has
// neither, in a message box titled with the program file's name. text is
// UTF-8.
enum class Notice { Information, Failure };
void ShowNotice(Notice kind, std::string_view text);

#ifdef _WIN32
// The command line's arguments after the program's name, read as UTF-16
// and given as UTF-8, so that a path with umlauts survives whatever code
// page the machine runs under.
std::vector<std::string> CommandLineArguments();
#endif

#ifndef _WIN32
// The path of the running executable, or why it cannot be had: reads the
// link to it through readLink (readlink(2) of that link into a buffer of the
// given size), growing the buffer until the whole path fits. A link the kernel marks " (deleted)" names no file: the
// program file was removed or replaced while running; isRunningFile tells a
// file truly named so from that mark.
Result<std::string> ReadExecutablePath(const std::function<ssize_t(char*, size_t)>& readLink,
                                       const std::function<bool(const std::string&)>& isRunningFile);
// The same for this process (/proc/self/exe).
Result<std::string> ReadExecutablePath();
#endif

// This computer's name as the network knows it (the host name); empty when
// the system gives none.
std::string computerName();

}  // namespace tk
