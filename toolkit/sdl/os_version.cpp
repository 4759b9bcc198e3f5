/*
 * Parses a kernel release text from the front, each number read being cut off so that the next
 * check sees what follows it.
 */
#include "toolkit/sdl/os_version.h"

#include <sys/utsname.h>

#include <charconv>

namespace tk {

namespace {

// Reads a decimal number at the front of text and moves past it.
bool ReadNumber(std::string_view& text, uint32_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for 32 bits fails here too, and text is left as it was.
  if (ec != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return true;
}

}  // namespace

VersionInfo VersionFromRelease(std::string_view release) {
  VersionInfo v;
  std::string_view rest = release;
  if (!ReadNumber(rest, v.majorVersion)) return {};
  if (rest.empty() || rest.front() != '.') return {};
  rest.remove_prefix(1);
  if (!ReadNumber(rest, v.minorVersion)) return {};
  if (!rest.empty() && rest.front() == '.') {
    rest.remove_prefix(1);
    // An unreadable build number is no failure: "6.1.x" gives 6, 1 and build 0.
    if (!ReadNumber(rest, v.buildNumber)) v.buildNumber = 0;
  }
  v.platformId = 2;
  v.ok = true;
  return v;
}

VersionInfo RunningVersion() {
  utsname u{};
  if (uname(&u) != 0) return {};
  return VersionFromRelease(u.release);
}

}  // namespace tk
