// Wall-clock time in the user's time zone, for records a person reads.
#pragma once

#include <chrono>
#include <string>

namespace tk {

// "YYYY-MM-DD HH:MM:SS.mmm" in local time.
std::string localTimestamp(std::chrono::system_clock::time_point when);

// The local time's offset from UTC at that moment, "+01:00" or "-03:30".
std::string utcOffset(std::chrono::system_clock::time_point when);

}  // namespace tk
