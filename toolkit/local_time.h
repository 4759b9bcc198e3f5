// Wall-clock time in the user's time zone, for records a person reads.
#pragma once

#include <chrono>
#include <string>

namespace tk {

// "YYYY-MM-DD HH:MM:SS.mmm" in local time.
std::string localTimestamp(std::chrono::system_clock::time_point when);

}  // namespace tk
