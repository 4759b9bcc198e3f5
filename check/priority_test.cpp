#include "check/priority.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "toolkit/process.h"

namespace check {
namespace {

TEST(PriorityText, ReadsThePolicyWithOrWithoutTheResetOnForkFlag) {
  struct Case {
    int policy, priority, nice;
    const char* text;
  };
  const Case cases[] = {
      {SCHED_RR | SCHED_RESET_ON_FORK, 99, 0, "Echtzeit (SCHED_RR 99)"},
      {SCHED_RR, 50, 0, "Echtzeit (SCHED_RR 50)"},
      {SCHED_FIFO | SCHED_RESET_ON_FORK, 10, 0, "Echtzeit (SCHED_FIFO 10)"},
      {SCHED_OTHER | SCHED_RESET_ON_FORK, 0, -20, "normal (nice -20, keine Echtzeit-Rechte)"},
      {SCHED_OTHER, 0, 0, "normal (nice 0, keine Echtzeit-Rechte)"},
  };
  for (const Case& c : cases) EXPECT_EQ(PriorityText(c.policy, c.priority, c.nice), c.text) << c.policy;
}

// The line a child process prints after it asked for the program's priority
// as the check does, optionally as another user first.
std::string LineOfAChild(const passwd* as) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (as && (setgid(as->pw_gid) != 0 || setuid(as->pw_uid) != 0)) _exit(3);
    tk::raiseToRealtimePriority();
    const std::string text = CurrentPriorityText();
    _exit(write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 4);
  }
  close(fds[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + std::to_string(status);
  return text;
}

TEST(PriorityText, SaysWhatTheProgramsPriorityRequestGot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be root and then nobody";
  // Root gets the highest round-robin priority, flagged to reset on fork.
  const int top = sched_get_priority_max(SCHED_RR);
  EXPECT_EQ(LineOfAChild(nullptr), "Echtzeit (SCHED_RR " + std::to_string(top) + ")");
  // An ordinary user gets neither real time nor a better nice level.
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  // (a better nice level is refused: it keeps the one it inherited)
  EXPECT_EQ(LineOfAChild(nobody),
            "normal (nice " + std::to_string(getpriority(PRIO_PROCESS, 0)) + ", keine Echtzeit-Rechte)");
}

}  // namespace
}  // namespace check
