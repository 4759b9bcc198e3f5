/*
 * Asks the scheduler about the calling thread and words the answer; the text and the yes/no answer
 * both clear the fork flag through PolicyOf, so they agree on what counts as real time.
 */
#include "check/priority.h"

#include <sched.h>
#include <sys/resource.h>

namespace check {

int PolicyOf(int reported) { return reported & ~SCHED_RESET_ON_FORK; }

std::string PriorityText(int reportedPolicy, int rtPriority, int niceLevel) {
  switch (PolicyOf(reportedPolicy)) {
    case SCHED_RR: return "Echtzeit (SCHED_RR " + std::to_string(rtPriority) + ")";
    case SCHED_FIFO: return "Echtzeit (SCHED_FIFO " + std::to_string(rtPriority) + ")";
    default: return "normal (nice " + std::to_string(niceLevel) + ", keine Echtzeit-Rechte)";
  }
}

std::string CurrentPriorityText() {
  sched_param p{};
  const int policy = sched_getscheduler(0);
  // A failed query gives policy -1, which matches no real-time case even with the flag cleared, so
  // the text reads "normal".
  if (policy < 0 || sched_getparam(0, &p) != 0) p.sched_priority = 0;
  return PriorityText(policy, p.sched_priority, getpriority(PRIO_PROCESS, 0));
}

bool CurrentlyRealtime() {
  const int policy = PolicyOf(sched_getscheduler(0));
  return policy == SCHED_RR || policy == SCHED_FIFO;
}

}  // namespace check
