// The priority line of the check: what the running thread got when it asked
// for the program's real-time priority.
#pragma once

#include <string>

namespace check {

// The policy sched_getscheduler reports, without the SCHED_RESET_ON_FORK
// flag the program asks for beside SCHED_RR (the call gives both back).
int PolicyOf(int reported);

// "Echtzeit (SCHED_RR 99)" or "normal (nice -5, keine Echtzeit-Rechte)".
std::string PriorityText(int reportedPolicy, int rtPriority, int niceLevel);
// The same for the calling thread.
std::string CurrentPriorityText();
// Whether the calling thread runs at a real-time priority.
bool CurrentlyRealtime();

}  // namespace check
